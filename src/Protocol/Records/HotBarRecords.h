#pragma once

#include "Protocol/Records/Record.h"

namespace zq {

/// The hot bar as the character keeps it: its fifty links, its lock and whether the window's layout was saved (the
/// second word of `dwSkill` not 0).
struct _linkboard_download_result_zocl {
    static constexpr ZqOp Op{3, 45};
    static constexpr size_t Links = 50;
    std::array<uint16_t, Links> wLinkBoard{};
    uint8_t byLinkLock = 0;
    std::array<uint32_t, 2> dwSkill{};
    std::array<uint8_t, 48> byRest{};

    static constexpr auto Fields(auto& r) { return std::tie(r.wLinkBoard, r.byLinkLock, r.dwSkill, r.byRest); }
};
static_assert(WireSize<_linkboard_download_result_zocl> == 157);

/// The character's macros as the client keeps them: the three potion rows with their links and values, the thirty
/// steps of the three action sets, and the ten chat lines. The stand-in sends them and the client saves them back
/// in this one layout.
struct MacroBook {
    std::array<uint32_t, 3> dwPotionLink{};
    std::array<uint32_t, 3> dwPotionValue{};
    std::array<uint32_t, 30> dwStepLink{};
    std::array<TextField<81>, 10> szChat{};

    static constexpr auto Fields(auto& r) { return std::tie(r.dwPotionLink, r.dwPotionValue, r.dwStepLink, r.szChat); }
};
static_assert(WireSize<MacroBook> == 954);

struct macro_result : MacroBook {
    static constexpr ZqOp Op{3, 50};
};
static_assert(WireSize<macro_result> == 954);

struct _macro_save_request_clzo : MacroBook {
    static constexpr ZqOp Op{13, 36};
};
static_assert(WireSize<_macro_save_request_clzo> == 954);

}  // namespace zq
