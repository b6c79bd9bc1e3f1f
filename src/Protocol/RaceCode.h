#pragma once

#include <algorithm>
#include <cstdint>

namespace zq {

/// The race in a character's race-and-sex code, whose lowest bit is the sex: codes 0 and 1 are the first race, 2 and
/// 3 the second, 4 the third. A code past them counts as the third race, so that it still indexes a race's table.
constexpr uint8_t RaceOfCode(uint8_t raceSex) {
    return std::min<uint8_t>(raceSex / 2, 2);
}

}  // namespace zq
