#pragma once

#include "Protocol/Records/Record.h"

namespace zq {

/// A buddy logged in, or moved: where it stands now.
struct buddy_login_inform {
    static constexpr ZqOp Op{31, 1};
    uint32_t dwSerial = 0;
    uint8_t byMapCode = 0;
    uint8_t byRegion = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwSerial, r.byMapCode, r.byRegion); }
};
static_assert(WireSize<buddy_login_inform> == 6);

/// A buddy logged off.
struct _buddy_off_reged_player_inform_zocl {
    static constexpr ZqOp Op{31, 2};
    uint32_t dwSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwSerial); }
};
static_assert(WireSize<_buddy_off_reged_player_inform_zocl> == 4);

/// As the login, for a buddy that moved.
struct _buddy_pos_inform_zocl {
    static constexpr ZqOp Op{31, 5};
    uint32_t dwSerial = 0;
    uint8_t byMapCode = 0;
    uint8_t byRegion = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwSerial, r.byMapCode, r.byRegion); }
};
static_assert(WireSize<_buddy_pos_inform_zocl> == 6);

/// A buddy could not be added, with the name asked for.
struct _buddy_add_fail_zocl {
    static constexpr ZqOp Op{31, 10};
    uint8_t byRetCode = 0;
    TextField<17> wszDstName{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode, r.wszDstName); }
};
static_assert(WireSize<_buddy_add_fail_zocl> == 18);

/// Another player asks to become the player's buddy.
struct _buddy_add_ask_zocl {
    static constexpr ZqOp Op{31, 11};
    uint16_t wAskerIndex = 0;
    uint32_t dwAskerSerial = 0;
    TextField<17> wszAskerName{};

    static constexpr auto Fields(auto& r) { return std::tie(r.wAskerIndex, r.dwAskerSerial, r.wszAskerName); }
};
static_assert(WireSize<_buddy_add_ask_zocl> == 23);

/// How an asking ended, for the asker and for the one asked.
struct buddy_add_result {
    static constexpr ZqOp Op{31, 13};
    uint8_t byRetCode = 0;
    uint8_t bAccept = 0;
    uint32_t dwAskerSerial = 0;
    uint16_t wUnread = 0;
    uint32_t dwTargetSerial = 0;
    TextField<17> wszName{};

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byRetCode, r.bAccept, r.dwAskerSerial, r.wUnread, r.dwTargetSerial, r.wszName);
    }
};
static_assert(WireSize<buddy_add_result> == 29);

/// A buddy was taken off the list.
struct buddy_del_result {
    static constexpr ZqOp Op{31, 16};
    uint8_t byRetCode = 0;
    uint32_t dwSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode, r.dwSerial); }
};
static_assert(WireSize<buddy_del_result> == 5);

}  // namespace zq
