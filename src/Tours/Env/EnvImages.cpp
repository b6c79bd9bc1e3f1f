/*
 * Reduces pixels and frame times to a few figures and compares them with fixed limits. Brightness
 * is measured as Luminance throughout. CharacterBox chooses a block of the screen and Luminances
 * flattens it row by row, an order that the sparkle picture and PopFinder rely on to turn an index
 * back into a position. ChangeSum and PopFinder carry state from call to call, so they must be fed
 * frames in the order these were drawn; the other functions depend on their arguments alone.
 */
#include "Tours/Env/EnvImages.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

namespace zq::EnvImages {
namespace {

// The clamp comes before the cast because a uint8_t wraps: 2.0 would become 510 and be stored as
// 254, not 255.
uint8_t Byte(float value) {
    return uint8_t(std::lround(std::clamp(value, 0.0f, 1.0f) * 255));
}

void RequireSize(const Image& image, int width, int height, const char* what) {
    if (image.Width != width || image.Height != height) throw std::invalid_argument(what);
}

}  // namespace

SmokeFigures Smoke(const Image& scaled, Color fog) {
    RequireSize(scaled, SmokeW, SmokeH, "the smoke check's picture is not 160 x 90");
    double sum = 0, squares = 0, distance = 0;
    for (int y = 0; y < SmokeRows; ++y) {
        for (int x = 0; x < SmokeW; ++x) {
            const Color32 c = scaled.At(x, y);
            const double l = Luminance(c);
            sum += l;
            squares += l * l;
            // Plain distance between the two colours with channels in 0..1, so it runs from 0 for
            // the fog colour itself to about 1.73 for black against white.
            const double r = c.R / 255.0 - fog.R, g = c.G / 255.0 - fog.G, b = c.B / 255.0 - fog.B;
            distance += std::sqrt(r * r + g * g + b * b);
        }
    }
    constexpr double count = SmokeW * SmokeRows;
    const double mean = sum / count;
    SmokeFigures figures;
    // The variance is the mean of the squares less the square of the mean: half the pixels at 0.2
    // and half at 0.3 give 0.065 - 0.0625 = 0.0025, a deviation of 0.05. On an even picture
    // rounding can push this just below zero, and the max keeps the root from becoming NaN.
    figures.GroundStd = std::sqrt(std::max(0.0, squares / count - mean * mean));
    figures.FogDistance = distance / count;
    // Ground of one even colour fails the first limit, and ground that has faded into the fog
    // fails the second.
    figures.Pass = figures.GroundStd >= 0.02 && figures.FogDistance >= 0.06;
    return figures;
}

Box CharacterBox(int screenW, int screenH, float half) {
    // Written as a negated comparison so that NaN is turned away too; `half <= 0` would let it
    // through.
    if (!(half > 0) || screenW <= 0 || screenH <= 0) return {};
    // For 1920 x 1080 and a half width of 0.125 this gives X 720, Y 162, W 480 and H 810.
    Box box{.X = int((0.5 - double(half)) * screenW),
            .Y = int(0.15 * screenH),
            .W = int(2 * double(half) * screenW),
            .H = int(0.75 * screenH)};
    // A half width above one half would reach past the screen's edges.
    const int left = std::max(0, box.X), right = std::min(screenW, box.X + box.W);
    // With a half width of 0.75 on 1920 pixels the box starts as X -480, W 2880 and is cut to X 0,
    // W 1920.
    box.X = left;
    box.W = std::max(0, right - left);
    box.H = std::min(box.H, screenH - box.Y);
    return box;
}

std::vector<float> Luminances(const Image& image, Box box) {
    const int x0 = std::clamp(box.X, 0, image.Width), y0 = std::clamp(box.Y, 0, image.Height);
    // The far edges are clamped to no less than the near ones. A negative width or height would
    // turn into a huge size_t in the reserve below.
    const int x1 = std::clamp(box.X + box.W, x0, image.Width), y1 = std::clamp(box.Y + box.H, y0, image.Height);
    std::vector<float> values;
    values.reserve(size_t(x1 - x0) * size_t(y1 - y0));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            values.push_back(Luminance(image.At(x, y)));
        }
    }
    return values;
}

void ChangeSum::Add(const Image& scaled) {
    RequireSize(scaled, FlickerW, FlickerH, "the flicker check's picture is not 320 x 180");
    std::vector<float> now(FlickerCells);
    for (size_t i = 0; i < now.size(); ++i) {
        now[i] = Luminance(scaled.Pixels[i]);
        // The first picture has nothing to be compared with and is only stored, so after n
        // pictures the sums hold n - 1 changes.
        if (!_previous.empty()) _sum[i] += std::abs(now[i] - _previous[i]);
    }
    _previous = std::move(now);
    ++_frames;
}

FlickerFigures ChangeSum::Figures(int steps) const {
    const float divisor = float(std::max(1, steps));
    FlickerFigures figures;
    double total = 0;
    int changed = 0;
    for (const float sum : _sum) {
        const float m = sum / divisor;
        total += m;
        // A cell counts as changed by its average over the run. One flash from 0 to 1 and back
        // adds 2, which over 15 steps is 0.133 and passes the 0.05 mark.
        changed += m > 0.05f;
    }
    double box = 0;
    // The block spans 72 rows and 32 columns around the centre of the small picture, matching the
    // divisor 32 * 72 below. It does not follow CharacterBox.
    for (int y = 54; y <= 125; ++y) {
        for (int x = 144; x <= 175; ++x) {
            box += _sum[size_t(y * FlickerW + x)] / divisor;
        }
    }
    figures.MeanChange = total / FlickerCells;
    figures.ChangedShare = double(changed) / FlickerCells;
    figures.BoxChange = box / (32 * 72);
    return figures;
}

Image ChangeSum::Picture(int steps) const {
    const float divisor = float(std::max(1, steps));
    Image picture(FlickerW, FlickerH);
    for (size_t i = 0; i < _sum.size(); ++i) {
        const float m = _sum[i] / divisor;
        // Green shows weak change and red strong change: an average of 0.02 gives red 0.2 and
        // green 0.18. Green stops at 0.3, reached at about 0.033, while red goes on to full at
        // 0.1.
        picture.Pixels[i] = {Byte(10 * m), Byte(0.3f * std::clamp(30 * m, 0.0f, 1.0f)), 0, 255};
    }
    return picture;
}

Sparkles FindSparkles(const std::vector<std::vector<float>>& boxes) {
    Sparkles found;
    // A spike is measured against the frame before and the frame after, so fewer than three frames
    // have none.
    if (boxes.size() < 3 || boxes.front().empty()) return found;
    size_t length = boxes.front().size();
    // Boxes can differ in length, and only the indexes that all of them have are compared.
    for (const std::vector<float>& box : boxes) {
        length = std::min(length, box.size());
    }
    found.PixelSpike.assign(boxes.front().size(), 0.0f);
    for (size_t j = 0; j < length; ++j) {
        int spikes = 0;
        for (size_t k = 1; k + 1 < boxes.size(); ++k) {
            // A steady fade cancels out: 0.2, 0.4, 0.6 gives 0. A flash of 0.2, 0.8, 0.2 gives
            // 0.6, and with 0.2 on either side it also gives 0.3 in the frames before and after,
            // so it counts as three spikes.
            const float spike = std::abs(boxes[k][j] - (boxes[k - 1][j] + boxes[k + 1][j]) / 2);
            spikes += spike > 0.2f;
            found.PixelSpike[j] = std::max(found.PixelSpike[j], spike);
        }
        found.MaxSpike = std::max(found.MaxSpike, found.PixelSpike[j]);
        found.Pixels += spikes > 2;
    }
    found.Fraction = double(found.Pixels) / double(boxes.front().size());
    return found;
}

Image SparklePicture(const Sparkles& sparkles, const std::vector<float>& first, Box box) {
    Image picture(box.W, box.H);
    for (size_t j = 0; j < picture.Pixels.size() && j < first.size(); ++j) {
        const float base = 0.4f * first[j];
        const float spike = j < sparkles.PixelSpike.size() ? sparkles.PixelSpike[j] : 0;
        // The first frame is dimmed to 40 % to leave room for the red on top.
        picture.Pixels[j] = {Byte(2 * spike + base), Byte(base), Byte(base), 255};
    }
    return picture;
}

bool FlickerPasses(const FlickerFigures& figures, const Sparkles& sparkles, bool viewStateOk) {
    return sparkles.Fraction <= FlickerLimits::Sparkles && viewStateOk &&
           figures.BoxChange <= FlickerLimits::BoxChange && figures.ChangedShare <= FlickerLimits::ChangedShare &&
           figures.MeanChange <= FlickerLimits::MeanChange;
}

std::optional<PopFinder::Pop> PopFinder::Add(std::vector<float> box, Box at) {
    std::optional<Pop> event;
    // Boxes of different sizes cannot be compared index by index; such a frame finds no pixels and
    // enters the history as 0.
    const bool comparable = !_l2.empty() && _l1.size() == box.size() && _l2.size() == box.size();
    if (!_l2.empty()) {
        int count = 0;
        double sumX = 0, sumY = 0;
        for (size_t i = 0; comparable && i < box.size(); ++i) {
            const float l = box[i];
            // Both earlier frames are tested so that blinking is not taken for a pop: in 0.9, 0.4,
            // 0.9 the last value is well above the one before it but equal to the one before that.
            if (l > 0.7f && l - _l1[i] > 0.3f && l - _l2[i] > 0.3f) {
                ++count;
                sumX += double(i % size_t(std::max(1, at.W)));
                sumY += double(i / size_t(std::max(1, at.W)));
            }
        }
        _counts.push_back(count);
        // The median covers up to 120 of the latest counts, this frame's included, so the list is
        // never empty here.
        std::vector<int> recent(_counts.end() - std::min<ptrdiff_t>(120, ptrdiff_t(_counts.size())), _counts.end());
        std::ranges::sort(recent);
        const int median = recent[recent.size() / 2];
        // The count must stand out from the usual noise as well as be large: a median of 10 calls
        // for at least 41 pixels, a median of 0 for 21.
        if (count > 20 && count > 4 * std::max(1, median)) {
            event = Pop{
                .Pixels = count, .Median = median, .X = float(sumX / count + at.X), .Y = float(sumY / count + at.Y)};
        }
    }
    _l2 = std::exchange(_l1, std::move(box));
    return event;
}

FrameFigures Measure(std::vector<float> seconds) {
    if (seconds.empty()) throw std::runtime_error("no frame times were measured");
    if (seconds.size() >= 3) seconds.erase(seconds.begin());
    const size_t count = seconds.size();
    const double sum = std::accumulate(seconds.begin(), seconds.end(), 0.0);
    std::ranges::sort(seconds);
    FrameFigures figures;
    figures.Frames = int(count);
    // Frames over total time, not the mean of the single rates: 10 ms and 30 ms give 50, where the
    // mean of 100 and 33.3 would be 66.7.
    figures.AvgFps = sum > 0 ? double(count) / sum : 0;
    figures.P95Ms = seconds[std::min(count - 1, size_t(double(count) * 0.95))] * 1000.0;
    // The low figure is the rate over the slowest hundredth of the frames, and at least one: 250
    // times use the last 2 of the sorted list, 50 times use 1.
    const size_t n = std::max<size_t>(1, count / 100);
    const double largest = std::accumulate(seconds.end() - ptrdiff_t(n), seconds.end(), 0.0);
    figures.LowFps = largest > 0 ? double(n) / largest : 0;
    return figures;
}

}  // namespace zq::EnvImages
