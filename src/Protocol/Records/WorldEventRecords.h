#pragma once

#include "Protocol/Records/Record.h"

namespace zq {

/// The race leader's ten prepared shouts, each a zero-padded text.
struct _notify_raceboss_cry_msg_request_zocl {
    static constexpr ZqOp Op{13, 105};
    std::array<TextField<65>, 10> wszCryMsg{};

    static constexpr auto Fields(auto& r) { return std::tie(r.wszCryMsg); }
};
static_assert(WireSize<_notify_raceboss_cry_msg_request_zocl> == 650);

/// The race leader's shouts asked for; the body is one zero.
struct _patriarch_shout_msg_load_request_clzo {
    static constexpr ZqOp Op{13, 104};
    uint8_t byZero = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byZero); }
};
static_assert(WireSize<_patriarch_shout_msg_load_request_clzo> == 1);

/// The next page of a radar scan asked for; the body is all zeros.
struct _radar_char_list_request_clzo {
    static constexpr ZqOp Op{7, 51};
    std::array<uint8_t, 10> byZero{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byZero); }
};
static_assert(WireSize<_radar_char_list_request_clzo> == 10);

/// The holy stones' battle has begun.
struct holystone_inform_18 {
    static constexpr ZqOp Op{25, 18};
    uint8_t byUnread = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byUnread); }
};
static_assert(WireSize<holystone_inform_18> == 1);

/// The war waits for its stones again, and its clock stops.
struct holystone_inform_45 {
    static constexpr ZqOp Op{25, 45};
    uint8_t byUnread = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byUnread); }
};
static_assert(WireSize<holystone_inform_45> == 1);

/// A holy stone's share of its hit points, in 1/10000.
struct holystone_inform_14 {
    static constexpr ZqOp Op{25, 14};
    uint32_t dwSerial = 0;
    uint8_t bOper = 0;
    uint16_t wCurHPRate = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwSerial, r.bOper, r.wCurHPRate); }
};
static_assert(WireSize<holystone_inform_14> == 7);

/// A holy stone in view: its monster record, index, serial and place, the race that guards it and its state.
struct stone_fixposition {
    static constexpr ZqOp Op{4, 166};
    uint16_t wRecIndex = 0;
    uint16_t wIndex = 0;
    uint32_t dwSerial = 0;
    std::array<int16_t, 3> zPos{};
    uint8_t byMasterRace = 0;
    uint8_t byWorked = 0;
    uint8_t byChip = 0;
    int32_t nControlSec = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.wRecIndex, r.wIndex, r.dwSerial, r.zPos, r.byMasterRace, r.byWorked, r.byChip, r.nControlSec);
    }
};
static_assert(WireSize<stone_fixposition> == 21);

/// The stones' keeper in view (4,167) or just made (3,212): its monster record, index, serial and place.
template <uint8_t Type, uint8_t Sub>
struct _keeper_place_zocl {
    static constexpr ZqOp Op{Type, Sub};
    uint16_t wRecIndex = 0;
    uint16_t wIndex = 0;
    uint32_t dwSerial = 0;
    std::array<int16_t, 3> zPos{};

    static constexpr auto Fields(auto& r) { return std::tie(r.wRecIndex, r.wIndex, r.dwSerial, r.zPos); }
};
using keeper_fixposition = _keeper_place_zocl<4, 167>;
using keeper_create = _keeper_place_zocl<3, 212>;
static_assert(WireSize<keeper_fixposition> == 14);

/// A holy stone gone, with the reason.
struct stone_destroy {
    static constexpr ZqOp Op{3, 209};
    uint32_t dwSerial = 0;
    uint8_t byDestroyCode = 0;
    uint32_t dwUnread = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwSerial, r.byDestroyCode, r.dwUnread); }
};
static_assert(WireSize<stone_destroy> == 9);

/// The stones' keeper gone, with the reason.
struct keeper_destroy {
    static constexpr ZqOp Op{3, 210};
    uint32_t dwSerial = 0;
    uint8_t byDestroyCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwSerial, r.byDestroyCode); }
};
static_assert(WireSize<keeper_destroy> == 5);

/// The stones' HP panel closes.
struct _notify_holy_stone_destroyed_zocl {
    static constexpr ZqOp Op{13, 34};
    uint8_t byUnread = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byUnread); }
};
static_assert(WireSize<_notify_holy_stone_destroyed_zocl> == 1);

/// A race's strike is over; the class of the leader who held its control.
struct _nuclear_explosion_success_zocl {
    static constexpr ZqOp Op{60, 8};
    uint8_t byRace = 0;
    uint8_t byClass = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRace, r.byClass); }
};
static_assert(WireSize<_nuclear_explosion_success_zocl> == 2);

/// The ship's state: sailing or docked, its way, and how long its phase has lasted.
struct _trans_ship_state_inform_zocl {
    static constexpr ZqOp Op{33, 1};
    uint8_t byState = 0;
    uint8_t byHurry = 0;  ///< Not 0 while the docked ship is about to leave.
    uint8_t byDirect = 0;
    uint32_t dwPassedMs = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byState, r.byHurry, r.byDirect, r.dwPassedMs); }
};
static_assert(WireSize<_trans_ship_state_inform_zocl> == 7);

/// The map's surroundings as the server keeps them, and the server's clock in Unix seconds.
struct map_env_code_inform {
    static constexpr ZqOp Op{8, 5};
    std::array<uint8_t, 5> byUnread{};
    uint32_t dwServerTime = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byUnread, r.dwServerTime); }
};
static_assert(WireSize<map_env_code_inform> == 9);

/// Whether the player's ticket paid the passage.
struct _trans_ship_ticket_pass_inform_zocl {
    static constexpr ZqOp Op{33, 3};
    uint8_t byPaid = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byPaid); }
};
static_assert(WireSize<_trans_ship_ticket_pass_inform_zocl> == 1);

/// The strike control's answer to a race leader: go ahead, choose the drop point, or not usable.
struct nuclear_result_code {
    static constexpr ZqOp Op{60, 0};
    uint8_t byCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byCode); }
};
static_assert(WireSize<nuclear_result_code> == 1);

/// The drop point taken, for the class of the leader who chose it.
struct nuclear_position_result {
    static constexpr ZqOp Op{60, 3};
    uint32_t dwUnread = 0;
    WirePosition fPos{};
    uint8_t byClass = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwUnread, r.fPos, r.byClass); }
};
static_assert(WireSize<nuclear_position_result> == 17);

/// A strike is on its way, by the race and class of the leader who sent it.
struct _nuclear_find_rader_result_zocl {
    static constexpr ZqOp Op{60, 4};
    uint8_t byRace = 0;
    uint8_t byClass = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRace, r.byClass); }
};
static_assert(WireSize<_nuclear_find_rader_result_zocl> == 2);

/// Where a race's strike is to fall.
struct _nuclear_bomb_position_inform_zocl {
    static constexpr ZqOp Op{60, 7};
    uint8_t byRace = 0;
    uint8_t byClass = 0;
    WirePosition fPos{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byRace, r.byClass, r.fPos); }
};
static_assert(WireSize<_nuclear_bomb_position_inform_zocl> == 14);

/// A player asked to come to another: the call's id and the caller's name.
struct notify_recall_request {
    static constexpr ZqOp Op{17, 33};
    uint16_t wCallID = 0;
    TextField<17> wszCallerName{};

    static constexpr auto Fields(auto& r) { return std::tie(r.wCallID, r.wszCallerName); }
};
static_assert(WireSize<notify_recall_request> == 19);

/// The answer to a call sent to another player: the result and the name of the player called.
struct recall_request_result {
    static constexpr ZqOp Op{17, 32};
    uint8_t byRetCode = 0;
    TextField<17> wszName{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode, r.wszName); }
};
static_assert(WireSize<recall_request_result> == 18);

/// Why the answer to a call could not be followed, and the map that the failure names (the text of one error shows
/// the map's name).
struct decide_recall_error_result {
    static constexpr ZqOp Op{17, 35};
    uint8_t byErrCode = 0;
    int32_t nMapCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byErrCode, r.nMapCode); }
};
static_assert(WireSize<decide_recall_error_result> == 5);

/// A strike's missile fell: the striking race's leader class and where.
struct _nuclear_bomb_drop_result_zocl {
    static constexpr ZqOp Op{60, 5};
    uint8_t byRaceCode = 0;
    uint8_t byUnread = 0;
    uint16_t wUnread = 0;
    uint8_t byClass = 0;
    WirePosition fPos{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byRaceCode, r.byUnread, r.wUnread, r.byClass, r.fPos); }
};
static_assert(WireSize<_nuclear_bomb_drop_result_zocl> == 17);

struct _nuclear_bomb_explosion_result_zocl {
    static constexpr ZqOp Op{60, 6};
    uint8_t byRace = 0;
    uint8_t byClass = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRace, r.byClass); }
};
static_assert(WireSize<_nuclear_bomb_explosion_result_zocl> == 2);

/// One strike under way, as a newcomer learns of it.
struct _nuclear_bomb_current_state_zocl____nuclear {
    uint8_t byRace = 0;
    uint8_t byClass = 0;
    WirePosition fPos{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byRace, r.byClass, r.fPos); }
};
static_assert(WireSize<_nuclear_bomb_current_state_zocl____nuclear> == 14);

/// The strikes under way; the server cuts the body after `nNum` of them.
struct _nuclear_bomb_current_state_zocl {
    static constexpr ZqOp Op{60, 10};
    uint8_t nNum = 0;
    std::array<_nuclear_bomb_current_state_zocl____nuclear, 9> nuclear{};

    static constexpr auto Fields(auto& r) { return std::tie(r.nNum, r.nuclear); }
};
static_assert(WireSize<_nuclear_bomb_current_state_zocl> == 127);

}  // namespace zq
