#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Engine/Core/Color.h"
#include "Engine/Render/Image.h"

namespace zq {

/// The bench's image checks as pure functions: pixels in, figures and a verdict out, so that a planted fault can be
/// shown to fail without drawing anything. Rows run from the bottom, as in `Image`.
namespace EnvImages {

/// 0.3 r + 0.59 g + 0.11 b of channels in 0..1.
inline float Luminance(Color32 c) {
    return (0.3f * c.R + 0.59f * c.G + 0.11f * c.B) / 255.0f;
}

/// The smoke check's picture: 160 x 90, of which the bottom 40 rows are the ground.
inline constexpr int SmokeW = 160, SmokeH = 90, SmokeRows = 40;
struct SmokeFigures {
    double GroundStd = 0;
    double FogDistance = 0;
    bool Pass = false;
};
/// Throws unless the picture is 160 x 90.
SmokeFigures Smoke(const Image& scaled, Color fog);

/// A block of the full picture, in pixels from the bottom left.
struct Box {
    int X = 0, Y = 0, W = 0, H = 0;
    bool Empty() const { return W <= 0 || H <= 0; }
};
/// The character box of a screen: centred, `half` of the width to each side, 75 % of the height from 15 % above the
/// bottom; cut to the screen, and empty for a half width of 0 or less.
Box CharacterBox(int screenW, int screenH, float half);
/// The box's luminances, row by row from the bottom; empty for an empty box. The box is cut to the picture.
std::vector<float> Luminances(const Image& image, Box box);

/// The flicker check's picture: 320 x 180, with a fixed block in the middle where the character stands.
inline constexpr int FlickerW = 320, FlickerH = 180, FlickerCells = FlickerW * FlickerH;
struct FlickerFigures {
    double MeanChange = 0;
    double ChangedShare = 0;
    double BoxChange = 0;
};
/// The change of every cell of the small picture, summed over frames.
class ChangeSum {
public:
    /// Throws unless the picture is 320 x 180.
    void Add(const Image& scaled);
    int Frames() const { return _frames; }
    /// Averaged over `steps` frame-to-frame changes (15 for 16 frames).
    FlickerFigures Figures(int steps) const;
    /// Red for the cells that changed most, green for the rest of the change.
    Image Picture(int steps) const;

private:
    std::vector<float> _previous;
    std::vector<float> _sum = std::vector<float>(FlickerCells, 0.0f);
    int _frames = 0;
};

struct Sparkles {
    int Pixels = 0;
    double Fraction = 0;
    float MaxSpike = 0;
    /// Per box pixel, its largest spike; empty without sparkles.
    std::vector<float> PixelSpike;
};
/// Box pixels that spike above 0.2 against the mean of their neighbours in more than two middle frames.
Sparkles FindSparkles(const std::vector<std::vector<float>>& boxes);
/// The box with its spikes in red over its first frame in grey.
Image SparklePicture(const Sparkles& sparkles, const std::vector<float>& first, Box box);

struct FlickerLimits {
    static constexpr double Sparkles = 0.0005;
    static constexpr double BoxChange = 0.02;
    static constexpr double ChangedShare = 0.01;
    static constexpr double MeanChange = 0.006;
};
bool FlickerPasses(const FlickerFigures& figures, const Sparkles& sparkles, bool viewStateOk);

/// Pops of the long watch: many box pixels bright against both frames before.
class PopFinder {
public:
    struct Pop {
        int Pixels = 0;
        int Median = 0;
        /// Screen pixels from the bottom left.
        float X = 0, Y = 0;
    };
    /// The frame's box; a pop when it is one. The first two frames never are.
    std::optional<Pop> Add(std::vector<float> box, Box at);
    const std::vector<float>& Previous() const { return _l1; }

private:
    std::vector<float> _l1, _l2;
    std::vector<int> _counts;
};

/// The frame rate figures of one measurement: the first time is dropped when there are three or more.
struct FrameFigures {
    double AvgFps = 0;
    double LowFps = 0;
    double P95Ms = 0;
    int Frames = 0;
};
/// Throws for an empty list.
FrameFigures Measure(std::vector<float> seconds);

}  // namespace EnvImages
}  // namespace zq
