/*
 * Picks and lays out ground labels in two steps: Select sorts and trims the list, then Stack
 * relies on that order.
 */
#include "View/Assets/Ground/ZqGroundNames.h"

#include <algorithm>
#include <cmath>

namespace zq::ZqGroundNames {

bool ByDistance(const GroundNameCand& a, const GroundNameCand& b) {
    const bool aNan = std::isnan(a.DistSq);
    const bool bNan = std::isnan(b.DistSq);
    if (aNan != bNan) return aNan;
    if (!aNan && a.DistSq != b.DistSq) return a.DistSq < b.DistSq;
    return a.Box < b.Box;
}

// A negative `max` sets no limit.
int Select(std::vector<GroundNameCand>& c, int max) {
    if (c.size() > 1) std::ranges::sort(c, ByDistance);
    if (max >= 0 && c.size() > size_t(max)) c.resize(size_t(max));
    return int(c.size());
}

// Passes repeat because leaving one label may hit another: with a line height of 14, three labels
// at Y 100 end at 100, 86 and 72.
void Stack(std::vector<GroundNameCand>& c, float lineH) {
    for (size_t i = 1; i < c.size(); ++i) {
        float y = c[i].Y;
        bool moved = true;
        for (size_t pass = 0; moved && pass <= i; ++pass) {
            moved = false;
            for (size_t j = 0; j < i; ++j) {
                if (std::abs(c[i].X - c[j].X) * 2 < c[i].W + c[j].W && std::abs(y - c[j].Y) < lineH) {
                    y = c[j].Y - lineH;
                    moved = true;
                }
            }
        }
        c[i].Y = y;
    }
}

}  // namespace zq::ZqGroundNames
