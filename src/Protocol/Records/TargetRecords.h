#pragma once

#include "Protocol/Records/Record.h"

namespace zq {

/// The answer to marking a group target: the slot of the three that it took and the object marked.
struct _set_group_target_object_result_zocl {
    static constexpr ZqOp Op{13, 107};
    uint8_t byRetCode = 0;
    uint8_t bySlot = 0;
    uint8_t byUnread = 0;
    uint8_t byFlag = 0;  ///< Not 0 where the own character may be marked.
    uint32_t dwSerial = 0;
    std::array<uint8_t, 12> byRest{};

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byRetCode, r.bySlot, r.byUnread, r.byFlag, r.dwSerial, r.byRest);
    }
};
static_assert(WireSize<_set_group_target_object_result_zocl> == 20);

/// A group target slot cleared.
struct _release_group_target_object_request_zocl {
    static constexpr ZqOp Op{13, 109};
    uint8_t bySlot = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.bySlot); }
};
static_assert(WireSize<_release_group_target_object_request_zocl> == 1);

/// A group target that the server marks or moves.
struct refesh_group_target_position {
    static constexpr ZqOp Op{13, 110};
    uint8_t bySlot = 0;
    uint8_t byUnread = 0;
    uint8_t byFlag = 0;
    uint32_t dwSerial = 0;
    std::array<uint8_t, 12> byRest{};

    static constexpr auto Fields(auto& r) { return std::tie(r.bySlot, r.byUnread, r.byFlag, r.dwSerial, r.byRest); }
};
static_assert(WireSize<refesh_group_target_position> == 19);

/// The answer to the own target request: the target as the request named it, its health rate and a player's grade.
struct _set_target_object_result_zocl {
    static constexpr ZqOp Op{13, 27};
    uint8_t byRetCode = 0;
    uint8_t byKind = 0;
    uint8_t byID = 0;
    uint32_t dwSerial = 0;
    uint16_t wHPRate = 0;
    uint8_t byGrade = 0;
    uint8_t byUnread = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byRetCode, r.byKind, r.byID, r.dwSerial, r.wHPRate, r.byGrade, r.byUnread);
    }
};
static_assert(WireSize<_set_target_object_result_zocl> == 11);

/// A fighting object's health rate as it now stands, by the object's id and serial.
struct target_object_hp_inform {
    static constexpr ZqOp Op{13, 29};
    uint8_t byUnread = 0;
    uint8_t byID = 0;
    uint32_t dwSerial = 0;
    uint16_t wHPRate = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byUnread, r.byID, r.dwSerial, r.wHPRate); }
};
static_assert(WireSize<target_object_hp_inform> == 8);

}  // namespace zq
