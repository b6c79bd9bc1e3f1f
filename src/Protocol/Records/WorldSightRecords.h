/*
 * Each record describes one message body about players or monsters in view: Op is its pair of
 * numbers, Fields ties the members in the order they travel, and the assertion pins the packed
 * size. The fuller records bring an index and appearance or state along with the serial, while the
 * plain move and stop records carry little more than the serial and position. The serial is the
 * one value that every record here carries, so it links the messages about the same player or
 * monster.
 */
#pragma once

#include "Protocol/Records/Record.h"

namespace zq {

// What the client sees come, move and go around it. Positions are whole server units: X, Y (the height) and Z; a
// target is X and Z.

struct _other_new_view_zocl {
    static constexpr ZqOp Op{3, 36};
    uint16_t wIndex = 0;
    uint32_t dwSerial = 0;
    uint16_t wEquipVer = 0;
    std::array<int16_t, 3> zPos{};
    uint8_t byRaceCode = 0;
    uint8_t byViewType = 0;
    uint64_t dwStateFlag = 0;
    // Starts at 0xFFFF rather than 0, so a record built without setting it does not carry effect
    // code 0.
    uint16_t wLastEffectCode = 0xFFFF;
    uint8_t byColor = 0;

    // The auto& parameter binds to a const or a mutable record, and std::tie yields references, so
    // one list serves both reading and filling.
    static constexpr auto Fields(auto& r) {
        return std::tie(r.wIndex, r.dwSerial, r.wEquipVer, r.zPos, r.byRaceCode, r.byViewType, r.dwStateFlag,
                        r.wLastEffectCode, r.byColor);
    }
};
// Packed sum: 2+4+2+6+1+1+8+2+1 = 27. Alignment padding usually makes the struct itself larger, so
// copying its raw memory would not give the wire layout.
static_assert(WireSize<_other_new_view_zocl> == 27);

// Nearly the fields of _other_new_view_zocl, but without byViewType, with the race ahead of the
// position and the effect code ahead of the state flag. The size assertion cannot catch two
// swapped fields, so the order in Fields needs care.
struct _player_fixpositon_zocl {
    static constexpr ZqOp Op{4, 9};
    uint16_t wIndex = 0;
    uint32_t dwSerial = 0;
    uint16_t wEquipVer = 0;
    uint8_t byRaceCode = 0;
    std::array<int16_t, 3> zCur{};
    uint16_t wLastEffectCode = 0xFFFF;
    uint64_t dwStateFlag = 0;
    uint8_t byColor = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.wIndex, r.dwSerial, r.wEquipVer, r.byRaceCode, r.zCur, r.wLastEffectCode, r.dwStateFlag,
                        r.byColor);
    }
};
static_assert(WireSize<_player_fixpositon_zocl> == 26);

/// A player seen on the move, with the speed and heading that only later servers send.
struct _player_real_move_zocl {
    static constexpr ZqOp Op{4, 21};
    uint16_t wIndex = 0;
    uint32_t dwSerial = 0;
    // Two bytes wide despite its prefix; a 32-bit type would make the body 35 bytes and fail the
    // assertion.
    uint16_t dwEquipVer = 0;
    uint8_t byRaceCode = 0;
    std::array<int16_t, 3> zCur{};
    // Element 1 is Z here, whereas element 1 of zCur is the height.
    std::array<int16_t, 2> zTar{};
    uint16_t wLastEffectCode = 0xFFFF;
    uint64_t dwStateFlag = 0;
    int16_t nAddSpeed = 0;
    // Together with nAddSpeed this takes three bytes ahead of byColor, which puts the colour at
    // offset 32; in a body without them it would be at 29.
    uint8_t byDirect = 0;
    uint8_t byColor = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.wIndex, r.dwSerial, r.dwEquipVer, r.byRaceCode, r.zCur, r.zTar, r.wLastEffectCode,
                        r.dwStateFlag, r.nAddSpeed, r.byDirect, r.byColor);
    }
};
static_assert(WireSize<_player_real_move_zocl> == 33);

// Has no index, race or equipment version, so the player can be identified by serial alone.
struct _player_move_zocl {
    static constexpr ZqOp Op{4, 4};
    uint32_t dwSerial = 0;
    std::array<int16_t, 3> zCur{};
    std::array<int16_t, 2> zTar{};
    int16_t nAddSpeed = 0;
    uint8_t byDirect = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwSerial, r.zCur, r.zTar, r.nAddSpeed, r.byDirect); }
};
static_assert(WireSize<_player_move_zocl> == 17);

struct _player_stop_zocl {
    static constexpr ZqOp Op{4, 20};
    uint32_t dwSerial = 0;
    std::array<int16_t, 3> zCur{};

    static constexpr auto Fields(auto& r) { return std::tie(r.dwSerial, r.zCur); }
};
static_assert(WireSize<_player_stop_zocl> == 10);

/// A player or monster stopped where it stands, its path given up.
struct _break_stop_result_zocl {
    static constexpr ZqOp Op{4, 30};
    // Comes first, so the serial starts at offset 1, not at 0 as in _player_stop_zocl.
    uint8_t byObjID = 0;
    uint32_t dwObjSerial = 0;
    std::array<int16_t, 3> zCur{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byObjID, r.dwObjSerial, r.zCur); }
};
static_assert(WireSize<_break_stop_result_zocl> == 11);

// Has the same field widths as _monster_destroy_zocl; only Op tells the two bodies apart.
struct _player_destroy_zocl {
    static constexpr ZqOp Op{3, 22};
    uint16_t wIndex = 0;
    uint32_t dwSerial = 0;
    uint8_t byState = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wIndex, r.dwSerial, r.byState); }
};
static_assert(WireSize<_player_destroy_zocl> == 7);

struct _other_map_out_zocl {
    static constexpr ZqOp Op{3, 39};
    uint8_t byMapOutType = 0;
    uint32_t dwSerial = 0;
    uint8_t byNextMap = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byMapOutType, r.dwSerial, r.byNextMap); }
};
static_assert(WireSize<_other_map_out_zocl> == 6);

struct _monster_create_zocl {
    static constexpr ZqOp Op{3, 16};
    // Precedes wIndex and has the same width, so exchanging the two would still pass the size
    // assertion.
    uint16_t wRecIndex = 0;
    uint16_t wIndex = 0;
    uint32_t dwSerial = 0;
    std::array<int16_t, 3> zPos{};
    uint8_t bYAngle = 0;
    uint16_t wStateInfo = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.wRecIndex, r.wIndex, r.dwSerial, r.zPos, r.bYAngle, r.wStateInfo);
    }
};
static_assert(WireSize<_monster_create_zocl> == 17);

struct _monster_fixpositon_zocl {
    static constexpr ZqOp Op{4, 11};
    uint16_t wRecIndex = 0;
    uint16_t wIndex = 0;
    uint32_t dwSerial = 0;
    // Sits between serial and position, which moves the position from offset 8 in
    // _monster_create_zocl to 10 and the total from 17 to 19.
    uint16_t wLastEffectCode = 0xFFFF;
    std::array<int16_t, 3> zCur{};
    uint8_t bYAngle = 0;
    uint16_t wStateInfo = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.wRecIndex, r.wIndex, r.dwSerial, r.wLastEffectCode, r.zCur, r.bYAngle, r.wStateInfo);
    }
};
static_assert(WireSize<_monster_fixpositon_zocl> == 19);

/// A monster seen on the move.
struct _monster_real_move_zocl {
    static constexpr ZqOp Op{4, 22};
    uint16_t wRecIndex = 0;
    uint16_t wIndex = 0;
    uint32_t dwSerial = 0;
    uint16_t wLastEffectCode = 0xFFFF;
    std::array<int16_t, 3> zCur{};
    std::array<int16_t, 2> zTar{};
    uint16_t wStateInfo = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.wRecIndex, r.wIndex, r.dwSerial, r.wLastEffectCode, r.zCur, r.zTar, r.wStateInfo);
    }
};
static_assert(WireSize<_monster_real_move_zocl> == 22);

// Matches _player_move_zocl up to the target but ends there, without the three bytes of speed and
// heading: 14 against 17.
struct _monster_move_zocl {
    static constexpr ZqOp Op{4, 5};
    uint32_t dwSerial = 0;
    std::array<int16_t, 3> zCur{};
    std::array<int16_t, 2> zTar{};

    static constexpr auto Fields(auto& r) { return std::tie(r.dwSerial, r.zCur, r.zTar); }
};
static_assert(WireSize<_monster_move_zocl> == 14);

/// The short form of (3,24): the same message also carries a storage refresh of 202 bytes.
struct _monster_destroy_zocl {
    // Since both forms share this pair, it cannot tell them apart; the body's length can.
    static constexpr ZqOp Op{3, 24};
    uint16_t wIndex = 0;
    uint32_t dwSerial = 0;
    uint8_t byDestroyCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wIndex, r.dwSerial, r.byDestroyCode); }
};
static_assert(WireSize<_monster_destroy_zocl> == 7);

struct _monster_change_state_zocl {
    static constexpr ZqOp Op{11, 151};
    uint32_t dwSerial = 0;
    uint16_t wMonsterState = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwSerial, r.wMonsterState); }
};
static_assert(WireSize<_monster_change_state_zocl> == 6);

// A monster that turns, picks a target or shows an emotion is still there; the client reads its serial alone.

struct _monster_change_rotate_zocl {
    static constexpr ZqOp Op{11, 152};
    uint32_t dwSerial = 0;
    // Stays in Fields although it goes unread, since the body is five bytes with it and four
    // without.
    uint8_t byFacing = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwSerial, r.byFacing); }
};
static_assert(WireSize<_monster_change_rotate_zocl> == 5);

struct _monster_change_target_player_zocl {
    static constexpr ZqOp Op{11, 153};
    uint32_t dwSerial = 0;
    uint32_t dwTargetSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwSerial, r.dwTargetSerial); }
};
static_assert(WireSize<_monster_change_target_player_zocl> == 8);

struct _monster_present_emotion_zocl {
    static constexpr ZqOp Op{11, 154};
    uint32_t dwSerial = 0;
    // Kept as raw bytes; they count toward the nine bytes of the body even though only the serial
    // is used.
    std::array<uint8_t, 5> byEmotion{};

    static constexpr auto Fields(auto& r) { return std::tie(r.dwSerial, r.byEmotion); }
};
static_assert(WireSize<_monster_present_emotion_zocl> == 9);

}  // namespace zq
