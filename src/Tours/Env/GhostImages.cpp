/*
 * Turns captured pictures, frame times and screen points into the figures, strips and text of the
 * ghost and follow probes. A GhostState needs SetBackground first, then MarkNoisy to mask restless
 * pixels, then Capture for each frame. Capture finds the band beside the avatar with TrailBand,
 * counts in it with TrailPixels and stores crops in pairs, which GhostStrip can join into one
 * picture. The free functions keep no state, so the frame time, judder and walk figures depend on
 * their arguments alone.
 */
#include "Tours/Env/GhostImages.h"

#include <algorithm>
#include <cmath>

#include "Base/Format.h"
#include "Tours/Env/EnvImages.h"

namespace zq::GhostImages {
namespace {

// The mask is the more sensitive of the two: a change of 0.04 marks a pixel as noisy but would not
// count as trail.
constexpr float NoisyStep = 0.03f, TrailStep = 0.06f;

bool SameSize(const Image& a, const Image& b) {
    return a.Width == b.Width && a.Height == b.Height && a.Pixels.size() == b.Pixels.size();
}

}  // namespace

std::vector<uint8_t> NoisyMask(const Image& first, const Image& second) {
    const int w = first.Width, h = first.Height;
    std::vector<uint8_t> noisy(first.Pixels.size(), 0);
    // Pictures of different sizes give a clear mask, still with one flag for each pixel of the
    // first, so indexing by that picture stays valid.
    if (!SameSize(first, second)) return noisy;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            if (std::abs(EnvImages::Luminance(second.Pixels[i]) - EnvImages::Luminance(first.Pixels[i])) <= NoisyStep)
                continue;
            // Marks a 5 x 5 block cut off at the borders; a change at (0, 0) marks 9 pixels.
            for (int yy = std::max(0, y - 2); yy <= std::min(h - 1, y + 2); ++yy) {
                for (int xx = std::max(0, x - 2); xx <= std::min(w - 1, x + 2); ++xx)
                    noisy[size_t(yy) * size_t(w) + size_t(xx)] = 1;
            }
        }
    }
    return noisy;
}

std::optional<Band> TrailBand(ProbeStats::Rect r, float feetY, int w, int h) {
    const int right = std::max(r.X, r.X + r.W);
    // On a screen 800 wide, a right edge of 797 passes and 798 does not. The height test also
    // keeps the clamps below from getting an upper bound under their lower one.
    if (r.W < 8 || r.X < 3 || right >= w - 2 || h <= 0) return std::nullopt;
    Band band;
    // A screen point far off (a camera looking away) must not overflow the conversion.
    const float feet = std::clamp(feetY, -1e6f, 1e6f);
    // With feet at 100.7 and a rectangle at (300, 90), 200 high, on a screen 600 high, the band is
    // rows 114 to 289 and columns 80 to 299. Row0 can reach or pass Row1; the band is then empty
    // and TrailPixels counts 0.
    band.Row0 = std::clamp(int(feet) + 14, 0, h - 1);
    band.Row1 = std::clamp(std::max(r.Y, r.Y + r.H), 0, h);
    band.Col0 = std::max(0, r.X - 220);
    band.Col1 = r.X;
    return band;
}

int TrailPixels(const Image& frame, const Image& background, const std::vector<uint8_t>& noisy, Band band) {
    // A mismatch gives 0, the same as a frame without a trail; Capture compares the sizes first,
    // so such frames are not measured.
    if (!SameSize(frame, background) || noisy.size() != frame.Pixels.size()) return 0;
    const int w = frame.Width;
    int count = 0;
    for (int y = std::max(0, band.Row0); y < std::min(band.Row1, frame.Height); ++y) {
        for (int x = std::max(0, band.Col0); x < std::min(band.Col1, w); ++x) {
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            if (noisy[i]) continue;
            if (std::abs(EnvImages::Luminance(frame.Pixels[i]) - EnvImages::Luminance(background.Pixels[i])) >
                TrailStep)
                ++count;
        }
    }
    return count;
}

Image Crop(const Image& image, int x, int y, int w, int h) {
    Image crop(w, h, {0, 0, 0, 255});
    for (int row = 0; row < h; ++row) {
        const int sy = y + row;
        // Skipped rows and columns keep the black fill.
        if (sy < 0 || sy >= image.Height) continue;
        for (int col = 0; col < w; ++col) {
            const int sx = x + col;
            if (sx >= 0 && sx < image.Width) crop.At(col, row) = image.At(sx, sy);
        }
    }
    return crop;
}

Vec2i CropCorner(int x, int y, int cw, int ch, int w, int h) {
    // The inner max keeps the clamp's bounds in order when the crop is larger than the screen. A
    // crop 360 wide asked for at 700 on a screen 800 wide moves to 440; on one 300 wide it goes to
    // 0.
    return {std::clamp(x, 0, std::max(0, w - cw)), std::clamp(y, 0, std::max(0, h - ch))};
}

Image DiffImage(const Image& a, const Image& b) {
    Image diff(a.Width, a.Height, {0, 0, 0, 255});
    if (!SameSize(a, b)) return diff;
    for (size_t i = 0; i < a.Pixels.size(); ++i) {
        const float d = std::abs(EnvImages::Luminance(a.Pixels[i]) - EnvImages::Luminance(b.Pixels[i]));
        // A difference of 0.06, the trail threshold, becomes grey 61; from 0.25 on the pixel is
        // white.
        const auto v = uint8_t(std::clamp(d * 4 * 255, 0.0f, 255.0f));
        diff.Pixels[i] = {v, v, v, 255};
    }
    return diff;
}

void GhostState::SetBackground(Image background) {
    // The size is read before the picture is moved away.
    W = background.Width;
    H = background.Height;
    Bg = std::move(background);
    // Clears the marks made against an earlier background; the counts, frame times and strips are
    // left as they were.
    Noisy.assign(Bg.Pixels.size(), 0);
}

void GhostState::MarkNoisy(const Image& second) {
    const std::vector<uint8_t> marks = NoisyMask(Bg, second);
    // Marks are only ever added, so several captures can be merged into one mask.
    for (size_t i = 0; i < Noisy.size() && i < marks.size(); ++i)
        Noisy[i] = uint8_t(Noisy[i] | marks[i]);
}

void GhostState::Capture(float dt, const Image& frame, ProbeStats::Rect avatar, float feetY) {
    // Stored before the early returns, so frame times cover unmeasured frames as well and Dt can
    // be longer than Frames.
    Dt.push_back(dt);
    if (frame.Width != W || frame.Height != H || frame.Pixels.size() != Bg.Pixels.size()) return;
    const std::optional<Band> band = TrailBand(avatar, feetY, W, H);
    if (!band) return;
    const int n = TrailPixels(frame, Bg, Noisy, *band);
    TrailMax = std::max(TrailMax, n);
    Frames += 1;
    TrailSum += n;
    if (Strip.size() < MaxCrops && Frames > 20) {
        const float feet = std::clamp(feetY, -1e6f, 1e6f);
        // 240 of the crop's 360 columns lie left of the avatar's middle, on the side where the
        // trail is counted. A rectangle at X 500, 40 wide, with feet at 100 asks for the corner
        // (280, 80).
        const Vec2i at = CropCorner(int(float(avatar.X) + float(avatar.W) * 0.5f) - 240, int(feet) - 20, GhostCropW,
                                    GhostCropH, W, H);
        Image crop = Crop(frame, at.x, at.y, GhostCropW, GhostCropH);
        // The difference has to be made before the crop is moved into the strip. Both lists grow
        // together, so equal indices belong to the same frame.
        StripDiff.push_back(DiffImage(crop, Crop(Bg, at.x, at.y, GhostCropW, GhostCropH)));
        Strip.push_back(std::move(crop));
    }
}

Image GhostStrip(const std::vector<Image>& strip, const std::vector<Image>& diff) {
    if (strip.empty()) return {};
    const int n = int(strip.size());
    Image picture(n * GhostCropW, 2 * GhostCropH, {0, 0, 0, 255});
    for (int k = 0; k < n; ++k) {
        for (int y = 0; y < GhostCropH; ++y) {
            for (int x = 0; x < GhostCropW; ++x) {
                Color32 top = strip[size_t(k)].At(x, y);
                top.A = 255;
                // Rows run upward, so the added height puts the colour crop in the upper half.
                // Every crop is read at the full constant size and must have it; a missing
                // difference image leaves its place black.
                picture.At(k * GhostCropW + x, GhostCropH + y) = top;
                if (size_t(k) < diff.size()) picture.At(k * GhostCropW + x, y) = diff[size_t(k)].At(x, y);
            }
        }
    }
    return picture;
}

Image FollowStrip(const std::vector<Image>& crops) {
    if (crops.empty()) return {};
    Image picture(int(crops.size()) * FollowCropW, FollowCropH, {0, 0, 0, 255});
    for (size_t k = 0; k < crops.size(); ++k) {
        for (int y = 0; y < FollowCropH; ++y) {
            for (int x = 0; x < FollowCropW; ++x) {
                Color32 c = crops[k].At(x, y);
                c.A = 255;
                picture.At(int(k) * FollowCropW + x, y) = c;
            }
        }
    }
    return picture;
}

FrameFigures FrameTimes(const std::vector<float>& seconds) {
    FrameFigures figures;
    // Also keeps the divisor below from being zero or wrapping round.
    if (seconds.size() <= 2) return figures;
    double sum = 0;
    for (size_t i = 2; i < seconds.size(); ++i) {
        sum += seconds[i];
        figures.MaxMs = std::max(figures.MaxMs, seconds[i] * 1000);
    }
    const double mean = sum / double(seconds.size() - 2);
    figures.MeanMs = float(mean * 1000);
    // A second pass, since the limit needs the finished mean, slow frames included. Counted times
    // of 10, 10, 10 and 30 ms have a mean of 15 and a limit of 24, so one is uneven.
    for (size_t i = 2; i < seconds.size(); ++i)
        if (seconds[i] > 1.6 * mean) ++figures.Uneven;
    return figures;
}

Judder JudderOf(const std::vector<Vec2>& points) {
    Judder judder;
    double sum = 0;
    // The first step measured runs from the sixth point to the seventh; with fewer than seven
    // points all figures stay 0.
    for (size_t i = 6; i < points.size(); ++i) {
        const float step = glm::length(points[i] - points[i - 1]);
        sum += step;
        judder.Max = std::max(judder.Max, step);
        ++judder.Steps;
    }
    if (judder.Steps > 0) judder.Mean = float(sum / judder.Steps);
    return judder;
}

uint64_t ScreenHash(const Image& image) {
    uint64_t hash = 0;
    // 996 of every 997 pixels go unread, so different pictures can share a value; equal hashes
    // don't prove equal pictures.
    for (size_t i = 0; i < image.Pixels.size(); i += 997) {
        const Color32 c = image.Pixels[i];
        hash = hash * 31 + c.R + 7 * uint64_t(c.G) + 13 * uint64_t(c.B);
    }
    return hash;
}

Vec3 FlatUnit(Vec3 v) {
    // The height goes before the length is measured, so a sloping vector still comes out with
    // length 1.
    v.y = 0;
    const float length = glm::length(v);
    return length <= 1e-5f ? Vec3(0) : v / length;
}

Vec3 WalkDirection(Vec3 cameraRight) {
    const Vec3 right = FlatUnit(cameraRight);
    return {-right.x, 0, -right.z};
}

float WalkSeconds(float speed) {
    // Speeds below 1 count as 1, which rules out a division by zero and limits the walk to 120
    // seconds.
    return 2 * HalfWalk / std::max(speed, 1.0f);
}

Vec3 WalkAt(Vec3 target, Vec3 direction, float speed, float t) {
    // The walk starts 60 units before the target and, at speeds of 1 or more, ends 60 past it. At
    // speed 40 it takes 3 seconds and is 20 units short of the target after 1. Times outside the
    // walk stay at its ends.
    return target + direction * (speed * std::clamp(t, 0.0f, WalkSeconds(speed)) - HalfWalk);
}

bool Passes(int meanTrail, float judder) {
    // A judder that is not a number fails as well.
    return meanTrail <= TrailLimit && judder <= JudderLimit;
}

std::string FramesText(const GhostState& state) {
    const FrameFigures times = FrameTimes(state.Dt);
    // The mean here is a fraction, unlike MeanTrail: 7 pixels over 4 frames are 1.75 here and 1
    // there.
    return Format(
        " | frames {0} | trail px/frame mean {1:0} max {2} | frame time mean {3:0.0} ms max {4:0.0} ms, {5} "
        "uneven",
        state.Frames, state.Frames > 0 ? float(state.TrailSum) / float(state.Frames) : 0.0f, state.TrailMax,
        times.MeanMs, times.MaxMs, times.Uneven);
}

std::string FollowText(float mean, float max, const std::string& follow) {
    // The last text follows "px" directly, so it has to bring its own separator.
    return Format(" | follow cam: screen judder mean {0:0.00} px max {1:0.0} px{2}", mean, max, follow);
}

}  // namespace zq::GhostImages
