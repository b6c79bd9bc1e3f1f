#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace zq {

/// Seconds since the application started, as the feature models are given them.
using SecondsClock = std::function<double()>;

/// The daily time of a timed server service (autofarm, training) as last reported, counted on from the moment
/// the report arrived so that the figures move between reports.
struct ZqServiceTime {
    uint32_t RemainAtReceipt = 0;
    uint32_t UsedAtReceipt = 0;
    uint32_t Limit = 0;  ///< 0: no daily limit
    uint32_t ResetInAtReceipt = 0;
    double ReceivedAt = 0;

    /// Whole seconds since the report, never negative.
    int64_t Gone(double now) const {
        const double elapsed = std::floor(now - ReceivedAt);
        return elapsed > 0 && elapsed < 1e15 ? static_cast<int64_t>(elapsed) : 0;
    }
    int64_t Remaining(double now, bool active) const {
        return active ? std::max<int64_t>(0, int64_t{RemainAtReceipt} - Gone(now)) : RemainAtReceipt;
    }
    int64_t UsedNow(double now, bool active) const {
        const int64_t used = int64_t{UsedAtReceipt} + (active ? Gone(now) : 0);
        return Limit != 0 ? std::min<int64_t>(used, Limit) : used;
    }
    int64_t ResetIn(double now) const { return std::max<int64_t>(0, int64_t{ResetInAtReceipt} - Gone(now)); }
};

}  // namespace zq
