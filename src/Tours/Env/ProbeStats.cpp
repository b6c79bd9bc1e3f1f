/*
 * Computes block means and window maxima over luminance images, short names from model specs, and
 * the screen rectangle of projected corners. The functions keep no state; the image ones index row
 * by row with `y * w + x` and rely on the caller for a list of matching size.
 */
#include "Tours/Env/ProbeStats.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace zq::ProbeStats {

// With w = 10 and s = 4 there are two blocks a row, and columns 8 and 9 count nowhere. A block
// size of 0 or less takes the same way out as an image smaller than one block.
std::vector<float> BlockMeans(const std::vector<float>& l, int w, int h, int s) {
    const int bw = s > 0 ? w / s : 0, bh = s > 0 ? h / s : 0;
    if (bw <= 0 || bh <= 0) return {0.0f};
    std::vector<float> means(size_t(bw) * bh, 0.0f);
    const float scale = 1.0f / float(s * s);
    for (int i = 0; i < bh; ++i) {
        for (int j = 0; j < bw; ++j) {
            float sum = 0;
            for (int y = s * i; y < s * i + s; ++y)
                for (int x = s * j; x < s * j + s; ++x)
                    sum += l[size_t(y) * w + x];
            means[size_t(i) * bw + j] = sum * scale;
        }
    }
    return means;
}

// Reads up to (2r + 1)² pixels a call, which suits a few chosen pixels; MaxFilter gives the same
// values for a whole image.
float WinMax(const std::vector<float>& l, int w, int h, int i, int r) {
    const int y = i / w, x = i % w;
    float best = 0;
    for (int yy = std::max(0, y - r); yy <= std::min(h - 1, y + r); ++yy)
        for (int xx = std::max(0, x - r); xx <= std::min(w - 1, x + r); ++xx)
            best = std::max(best, l[size_t(yy) * w + xx]);
    return best;
}

// The maximum of a square is the maximum of its rows' maxima, so two passes of 2r + 1 reads a
// pixel replace (2r + 1)² reads. The second pass must read `rows`, not `l`.
std::vector<float> MaxFilter(const std::vector<float>& l, int w, int h, int r) {
    std::vector<float> rows(l.size(), 0.0f), result(l.size(), 0.0f);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float best = 0;
            for (int xx = std::max(0, x - r); xx <= std::min(w - 1, x + r); ++xx)
                best = std::max(best, l[size_t(y) * w + xx]);
            rows[size_t(y) * w + x] = best;
        }
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float best = 0;
            for (int yy = std::max(0, y - r); yy <= std::min(h - 1, y + r); ++yy)
                best = std::max(best, rows[size_t(yy) * w + x]);
            result[size_t(y) * w + x] = best;
        }
    }
    return result;
}

std::string ModelName(std::string_view spec) {
    const size_t colon = spec.find(':');
    std::string_view rest = colon == std::string_view::npos ? spec : spec.substr(colon + 1);
    // The cut at "+" comes before the search for the last slash, which would otherwise land in the
    // last part's path. "glb:Chars/Body.glb+Chars/Sword.glb" becomes "Chars/Body.glb", then
    // "Body.glb", "Body" and at last "body".
    rest = rest.substr(0, rest.find('+'));
    if (const size_t slash = rest.find_last_of("/\\"); slash != std::string_view::npos) rest = rest.substr(slash + 1);
    if (const size_t dot = rest.rfind('.'); dot != std::string_view::npos && dot > 0) rest = rest.substr(0, dot);
    if (spec.starts_with("monster:")) return "monster" + std::string(rest);
    if (spec.starts_with("npc:")) return "npc" + std::string(rest);
    std::string name(rest);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return name;
}

namespace {
/// Drops the fraction of a screen coordinate that may lie far off the screen, without overflowing an int.
int Whole(float v) {
    // Converting a float beyond int's range is undefined, and the limit also leaves room to add
    // the margin afterwards.
    constexpr float limit = 1e9f;
    return int(std::clamp(v, -limit, limit));
}
}  // namespace

Rect ScreenRect(const std::vector<ScreenPoint>& corners, int w, int h, int margin) {
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    bool any = false;
    for (const ScreenPoint& p : corners) {
        if (!(p.Depth > 0)) continue;
        any = true;
        minX = std::min(minX, p.X), maxX = std::max(maxX, p.X);
        minY = std::min(minY, p.Y), maxY = std::max(maxY, p.Y);
    }
    if (!any || w <= 0 || h <= 0) return {};
    Rect rect;
    // The near edge stops at w - 1 and the far edge at w, as the far one is exclusive. With w =
    // 100 and margin 5, corners from 10.7 to 40.2 give X = 5, right = 45 and W = 40; corners
    // wholly left of the screen give W = 0.
    rect.X = std::clamp(Whole(minX) - margin, 0, w - 1);
    rect.Y = std::clamp(Whole(minY) - margin, 0, h - 1);
    const int right = std::clamp(Whole(maxX) + margin, 0, w);
    const int top = std::clamp(Whole(maxY) + margin, 0, h);
    rect.W = std::max(0, right - rect.X);
    rect.H = std::max(0, top - rect.Y);
    return rect;
}

}  // namespace zq::ProbeStats
