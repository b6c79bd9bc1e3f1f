#pragma once

#include <cstdint>

namespace zq {

/// The 32-bit links that the macro record stores: a skill or force by board, type and index, or a bag slot.
namespace ZqMacroLink {

constexpr uint32_t None = 0xFFFFFFFF;
constexpr uint8_t BoardBag = 0;
constexpr uint8_t BoardForce = 3;
constexpr uint8_t BoardSkill = 7;

struct SfCode {
    int32_t Type = -1;
    int32_t Index = -1;

    bool operator==(const SfCode&) const = default;
};

/// The skill or force that a link names; both -1 when it names none.
constexpr SfCode SfOf(uint32_t link) {
    if (link >= 0x10000000) return {};
    const uint32_t board = link & 0xFF;
    const uint32_t type = link >> 8 & 0xFF;
    const bool valid = (board == BoardForce && type == 1) || (board == BoardSkill && (type == 0 || type == 2));
    if (!valid) return {};
    return {static_cast<int32_t>(type), static_cast<int32_t>(link >> 16)};
}

constexpr uint32_t OfSf(int32_t type, int32_t index) {
    if (type < 0 || type > 2 || index < 0 || index > 4095) return None;
    const uint32_t board = type == 1 ? BoardForce : BoardSkill;
    return board | static_cast<uint32_t>(type) << 8 | static_cast<uint32_t>(index) << 16;
}

}  // namespace ZqMacroLink
}  // namespace zq
