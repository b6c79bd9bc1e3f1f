#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Render/Image.h"
#include "Tours/Env/ProbeStats.h"

namespace zq {

/// The pure side of the ghost and follow probes: a walking avatar's trail against the empty background, the walk
/// itself, the avatar's judder under the following camera, the strips and the lines. Pixels in, figures out; rows
/// run from the bottom, as in `Image`.
namespace GhostImages {

/// The colour crops of the ghost strip and of the follow strip.
inline constexpr int GhostCropW = 360, GhostCropH = 300, FollowCropW = 300, FollowCropH = 360;
inline constexpr int MaxCrops = 8;
/// The walk: 60 server units either side of the spot.
inline constexpr float HalfWalk = 60;
/// The verdict: a trail of at most 150 pixels a frame and a judder of at most 1.5 pixels.
inline constexpr int TrailLimit = 150;
inline constexpr float JudderLimit = 1.5f;

/// One flag a pixel: set where the background changed between two captures by more than 0.03 in luminance, with the
/// pixels up to 2 away, so that water and leaves are left out of the trail. Both pictures are w x h.
std::vector<uint8_t> NoisyMask(const Image& first, const Image& second);

/// The band in which a frame's trail is counted: rows [Row0, Row1) and columns [Col0, Col1), left of the avatar.
struct Band {
    int Row0 = 0, Row1 = 0, Col0 = 0, Col1 = 0;
    bool operator==(const Band&) const = default;
};
/// The band for the avatar's rectangle `r` and the screen height `feetY` of its feet on a w x h screen; none when the
/// rectangle is narrower than 8 pixels or lies within 3 pixels of the left or right edge.
std::optional<Band> TrailBand(ProbeStats::Rect r, float feetY, int w, int h);
/// The band's pixels that are not noisy and differ from the background by more than 0.06 in luminance.
int TrailPixels(const Image& frame, const Image& background, const std::vector<uint8_t>& noisy, Band band);

/// A w x h block of `image` with its bottom-left corner at (x, y); pixels beyond the picture are black, so a crop never
/// reaches outside the screen however small the screen is.
Image Crop(const Image& image, int x, int y, int w, int h);
/// The bottom-left corner (x, y) of a cw x ch crop, moved onto a w x h screen; at 0 on a side the crop does not fit.
Vec2i CropCorner(int x, int y, int cw, int ch, int w, int h);
/// The grey difference image: |L(a) - L(b)| x 4 x 255, clamped and truncated.
Image DiffImage(const Image& a, const Image& b);

/// What the ghost pass shares with its capture at the end of every frame: the background, the measured frames and
/// the strip.
struct GhostState {
    Image Bg;
    std::vector<uint8_t> Noisy;
    int W = 0, H = 0;
    std::string Name;
    int Frames = 0;
    int TrailSum = 0, TrailMax = 0;
    std::vector<float> Dt;
    std::vector<Image> Strip, StripDiff;

    /// Sets the background; no pixel is noisy yet.
    void SetBackground(Image background);
    /// The second background capture marks what changed as noisy.
    void MarkNoisy(const Image& second);
    /// One captured frame: its frame time, and unless its size differs from the background's, its trail when the
    /// avatar's rectangle allows, and from the 21st measured frame a crop while the strip has room.
    void Capture(float dt, const Image& frame, ProbeStats::Rect avatar, float feetY);
    /// Integer mean trail of the measured frames; 0 without any.
    int MeanTrail() const { return Frames > 0 ? TrailSum / Frames : 0; }
};

/// The crops side by side, colour crops in the upper half and their difference images below; RGB (alpha 255). Empty
/// without crops.
Image GhostStrip(const std::vector<Image>& strip, const std::vector<Image>& diff);
/// The follow crops side by side.
Image FollowStrip(const std::vector<Image>& crops);

/// The frame times without the first two: mean and largest in milliseconds, and those above 1.6 x the mean.
struct FrameFigures {
    float MeanMs = 0, MaxMs = 0;
    int Uneven = 0;
};
FrameFigures FrameTimes(const std::vector<float>& seconds);

/// The avatar's steps on the screen from the seventh point on: their count, mean and largest length in pixels.
struct Judder {
    int Steps = 0;
    float Mean = 0, Max = 0;
};
Judder JudderOf(const std::vector<Vec2>& points);

/// A check value of a picture: every 997th pixel, hash x 31 + r + 7 g + 13 b, wrapping.
uint64_t ScreenHash(const Image& image);

/// The walk's direction in server units: the camera's flat right vector turned into the server's axes, which run to
/// the right across the screen; zero when the right vector is vertical.
Vec3 WalkDirection(Vec3 cameraRight);
/// The flat right vector, normalised; zero when its length is 1e-5 or less.
Vec3 FlatUnit(Vec3 v);
/// Seconds for the whole walk at `speed` server units a second.
float WalkSeconds(float speed);
/// Where the walk is after `t` seconds.
Vec3 WalkAt(Vec3 target, Vec3 direction, float speed, float t);

/// Whether a ghost case passes.
bool Passes(int meanTrail, float judder);

/// " | frames ... uneven" of a pass.
std::string FramesText(const GhostState& state);
/// " | follow cam: ..." of a pass.
std::string FollowText(float mean, float max, const std::string& follow);

}  // namespace GhostImages
}  // namespace zq
