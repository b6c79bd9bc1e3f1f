/*
 * Picks a target key by distance, the smaller key first on a tie. Next sorts a copy and steps past
 * the current key; Nearest finds the front of that same order in one pass, so a cycle begins where
 * Nearest points.
 */
#include "UI/Touch/ZqTouchTargeting.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zq {

int64_t ZqTouchTargeting::Next(std::span<const Candidate> cands, int64_t currentKey) {
    // A distance that is not a number would leave the sort without an order; such a candidate is never a target.
    std::vector<Candidate> order;
    order.reserve(cands.size());
    std::ranges::copy_if(cands, std::back_inserter(order),
                         [](const Candidate& cand) { return std::isfinite(cand.Dist); });
    if (order.empty()) return -1;
    std::ranges::sort(order, [](const Candidate& a, const Candidate& b) {
        return a.Dist != b.Dist ? a.Dist < b.Dist : a.Key < b.Key;
    });
    // With key 7 at distance 3 and keys 2 and 9 at 5, the order is 7, 2, 9: after 2 comes 9, and
    // after 9 comes 7 again.
    const auto current = std::ranges::find(order, currentKey, &Candidate::Key);
    if (current == order.end()) return order.front().Key;
    const auto next = std::next(current);
    return next == order.end() ? order.front().Key : next->Key;
}

int64_t ZqTouchTargeting::Nearest(std::span<const Candidate> cands) {
    const Candidate* kept = nullptr;
    for (const Candidate& cand : cands) {
        if (!std::isfinite(cand.Dist)) continue;
        if (!kept || cand.Dist < kept->Dist || (cand.Dist == kept->Dist && cand.Key < kept->Key)) kept = &cand;
    }
    return kept ? kept->Key : -1;
}

}  // namespace zq
