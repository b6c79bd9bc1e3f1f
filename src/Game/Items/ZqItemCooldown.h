#pragma once

#include <algorithm>
#include <cstdint>

namespace zq {

/// How long an item stays unusable after a use: an end stamp and the full length, both in milliseconds of the
/// real-time clock. Item icons and tooltips read it.
struct ZqItemCooldown {
    int64_t Until = 0;
    int64_t Total = 0;

    static const ZqItemCooldown None;

    constexpr ZqItemCooldown() = default;
    constexpr ZqItemCooldown(int64_t until, int64_t total) : Until(until), Total(std::max<int64_t>(1, total)) {}

    constexpr int64_t LeftMs(int64_t now) const { return std::max<int64_t>(0, Until - now); }
    constexpr bool Running(int64_t now) const { return now < Until; }
    /// The part of the delay still to run, from 1 just after the use down to 0.
    constexpr double Fraction(int64_t now) const {
        if (now >= Until) return 0;
        return std::min(1.0, static_cast<double>(LeftMs(now)) / static_cast<double>(std::max<int64_t>(1, Total)));
    }

    constexpr bool operator==(const ZqItemCooldown&) const = default;
};

inline constexpr ZqItemCooldown ZqItemCooldown::None{};

}  // namespace zq
