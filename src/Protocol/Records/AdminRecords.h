#pragma once

#include "Protocol/Records/CombatRequestRecords.h"
#include "Protocol/Records/Record.h"

namespace zq {

// What the console pushes to the players' screens: notices, race and war figures, and potions and resistances on one
// player.

/// A notice to everyone: its length, then the text and a terminating zero; the body is cut behind the zero. The
/// world message (13) and the GM notice (14) are laid out alike.
template <uint8_t Sub>
struct _trans_gm_msg_inform_zocl {
    static constexpr ZqOp Op{2, Sub};
    static constexpr size_t MaxText = 1280;
    uint16_t wMsgSize = 0;
    std::array<uint8_t, MaxText + 1> wszMsg{};

    static constexpr auto Fields(auto& r) { return std::tie(r.wMsgSize, r.wszMsg); }
};
using all_user_msg_inform = _trans_gm_msg_inform_zocl<13>;
using all_user_gm_notice_inform = _trans_gm_msg_inform_zocl<14>;
static_assert(WireSize<all_user_msg_inform> == 1283);

/// The holy stones' HP by race, in 1/10000 of the whole.
struct _holy_stone_hp_inform_zocl {
    static constexpr ZqOp Op{13, 33};
    std::array<uint16_t, 3> wHPRate{};

    static constexpr auto Fields(auto& r) { return std::tie(r.wHPRate); }
};
static_assert(WireSize<_holy_stone_hp_inform_zocl> == 6);

/// The race's war win rates: of this period and in total, and the battles fought and won.
struct _notify_race_boss_winrate_zocl {
    static constexpr ZqOp Op{13, 123};
    uint8_t byWinTotal = 0;
    uint8_t byWinCur = 0;
    uint32_t dwAccTotal = 0;
    uint32_t dwAccWin = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byWinTotal, r.byWinCur, r.dwAccTotal, r.dwAccWin); }
};
static_assert(WireSize<_notify_race_boss_winrate_zocl> == 10);

/// A potion that another used on the player, with the player's points after it.
struct _use_potion_result_other_zocl {
    static constexpr ZqOp Op{7, 108};
    uint8_t byRetCode = 0;
    uint16_t wPotionIndex = 0;
    _CHRID idPerformer{};
    _CHRID idDster{};
    uint16_t wHP = 0;
    uint16_t wFP = 0;
    uint16_t wSP = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byRetCode, r.wPotionIndex, r.idPerformer, r.idDster, r.wHP, r.wFP, r.wSP);
    }
};
static_assert(WireSize<_use_potion_result_other_zocl> == 23);

/// The player's four resistances: earth, wind, fire and water.
struct _alter_tol_inform_zocl {
    static constexpr ZqOp Op{11, 20};
    std::array<int16_t, 4> zTol{};

    static constexpr auto Fields(auto& r) { return std::tie(r.zTol); }
};
static_assert(WireSize<_alter_tol_inform_zocl> == 8);

}  // namespace zq
