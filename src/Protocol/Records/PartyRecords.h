#pragma once

#include "Protocol/Records/Record.h"

namespace zq {

/// A member left the party of their own will.
struct _party_leave_self_result_zocl {
    static constexpr ZqOp Op{16, 10};
    uint32_t dwExiterSerial = 0;
    uint8_t bWorldExit = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwExiterSerial, r.bWorldExit); }
};
static_assert(WireSize<_party_leave_self_result_zocl> == 5);

/// A member was put out of the party by its boss.
struct _party_leave_compulsion_result_zocl {
    static constexpr ZqOp Op{16, 12};
    uint32_t dwExiterSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwExiterSerial); }
};
static_assert(WireSize<_party_leave_compulsion_result_zocl> == 4);

/// The party was dissolved when the flag is not zero.
struct _party_disjoint_result_zocl {
    static constexpr ZqOp Op{16, 14};
    uint8_t bDisjointed = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.bDisjointed); }
};
static_assert(WireSize<_party_disjoint_result_zocl> == 1);

/// The party's new boss; 255 in the whole serial says that no one took over.
struct _party_succession_result_zocl {
    static constexpr ZqOp Op{16, 16};
    uint32_t dwSuccessorSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwSuccessorSerial); }
};
static_assert(WireSize<_party_succession_result_zocl> == 4);

struct _party_lock_result_zocl {
    static constexpr ZqOp Op{16, 18};
    uint8_t byRetCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode); }
};
static_assert(WireSize<_party_lock_result_zocl> == 1);

/// One lasting effect on a party member.
struct _party_member_info_upd___EFFECT {
    uint16_t wEffectCode = 0;
    uint8_t byEffectLv = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wEffectCode, r.byEffectLv); }
};

/// A party member's place and the lasting effects on them; only as many effects come as `byEffectNum` says.
struct _party_member_info_upd {
    static constexpr ZqOp Op{16, 19};
    static constexpr size_t MaxEffects = 16;
    uint32_t dwMemSerial = 0;
    uint16_t wHPRate = 0;
    uint16_t wFPRate = 0;
    uint16_t wSPRate = 0;
    uint8_t byLv = 0;
    uint8_t byMapCode = 0;
    int16_t zX = 0;
    int16_t zZ = 0;
    uint8_t byEffectNum = 0;
    std::array<_party_member_info_upd___EFFECT, MaxEffects> Effect{};

    static constexpr auto Fields(auto& r) {
        return std::tie(r.dwMemSerial, r.wHPRate, r.wFPRate, r.wSPRate, r.byLv, r.byMapCode, r.zX, r.zZ, r.byEffectNum,
                        r.Effect);
    }
};
static_assert(WireSize<_party_member_info_upd> == 65);

/// Where a member of the party stands, by map and ground position.
struct party_member_pos_upd {
    static constexpr ZqOp Op{16, 24};
    uint32_t dwSerial = 0;
    uint8_t byMapCode = 0;
    int16_t zX = 0;
    int16_t zZ = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwSerial, r.byMapCode, r.zX, r.zZ); }
};
static_assert(WireSize<party_member_pos_upd> == 9);

/// An effect laid on (code 0) or taken off a member of the party.
struct party_member_effect_upd {
    static constexpr ZqOp Op{16, 26};
    uint32_t dwSerial = 0;
    uint8_t byAlterCode = 0;
    uint16_t wEffectCode = 0;
    uint8_t byEffectLv = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwSerial, r.byAlterCode, r.wEffectCode, r.byEffectLv); }
};
static_assert(WireSize<party_member_effect_upd> == 8);

struct _alter_party_loot_share_result_zocl {
    static constexpr ZqOp Op{16, 29};
    uint8_t byLootShareMode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byLootShareMode); }
};
static_assert(WireSize<_alter_party_loot_share_result_zocl> == 1);

/// What a member of the party picked up: the item by its table and index, and how many.
struct take_loot_item_inform {
    static constexpr ZqOp Op{16, 30};
    uint32_t dwMemberSerial = 0;
    uint8_t byTableCode = 0;
    uint16_t wItemIndex = 0;
    uint8_t byAmount = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.dwMemberSerial, r.byTableCode, r.wItemIndex, r.byAmount);
    }
};
static_assert(WireSize<take_loot_item_inform> == 8);

/// The experience that a kill in a party brought the player.
struct _party_mode_monsterkillexp_inform_zocl {
    static constexpr ZqOp Op{11, 30};
    float fExp = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.fExp); }
};
static_assert(WireSize<_party_mode_monsterkillexp_inform_zocl> == 4);

}  // namespace zq
