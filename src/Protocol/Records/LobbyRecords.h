/*
 * Describes the messages of the character lobby, each as a struct with its opcode and the list of
 * members that travel. The client gets the character list, then creates, deletes or selects a
 * character by slot index; each of those three requests has a reply whose second opcode number is
 * one higher. `Fields` ties references to the members in wire order, so one list serves both a
 * const record and one being filled. The asserts pin the byte count of each layout.
 */
#pragma once

#include "Protocol/Records/Record.h"

namespace zq {

/// A worn item; -1 for none.
struct _EQUIPKEY {
    // The default 0 differs from the -1 that marks an empty slot, so code that fills a record has
    // to write -1 itself.
    int16_t zItemIndex = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.zItemIndex); }
};
static_assert(WireSize<_EQUIPKEY> == 2);

/// One character of the account.
struct _REGED_AVATOR_DB {
    TextField<17> m_wszAvatorName{};
    uint32_t m_dwRecordNum = 0;
    uint8_t m_byRaceSexCode = 0;
    uint8_t m_bySlotIndex = 0;
    TextField<5> m_szClassCode{};
    uint8_t m_byLevel = 0;
    uint32_t m_dwRizazi = 0;
    uint32_t m_dwGold = 0;
    uint32_t m_dwBaseShape = 0;
    std::array<_EQUIPKEY, 8> m_EquipKey{};
    std::array<uint8_t, 8> m_byEquipLv{};
    uint32_t m_dwLastConnTime = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.m_wszAvatorName, r.m_dwRecordNum, r.m_byRaceSexCode, r.m_bySlotIndex, r.m_szClassCode,
                        r.m_byLevel, r.m_dwRizazi, r.m_dwGold, r.m_dwBaseShape, r.m_EquipKey, r.m_byEquipLv,
                        r.m_dwLastConnTime);
    }
};
// 17 + 4 + 1 + 1 + 5 + 1 + 4 + 4 + 4 + 16 + 8 + 4 = 69: the members are packed without alignment
// gaps, so `sizeof` cannot stand in for `WireSize`.
static_assert(WireSize<_REGED_AVATOR_DB> == 69);

/// The character list. The server cuts the body after `byCharNum` entries.
struct _reged_char_result_zone {
    static constexpr ZqOp Op{1, 9};
    uint8_t byRetCode = 0;
    uint8_t byCharNum = 0;
    // Room for three entries of 69 bytes. With `byCharNum` 1 the body ends after 2 + 69 = 71
    // bytes, so a reader has to accept less than the full 209.
    std::array<_REGED_AVATOR_DB, 3> RegedList{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode, r.byCharNum, r.RegedList); }
};
static_assert(WireSize<_reged_char_result_zone> == 209);

struct _add_char_request_zone {
    static constexpr ZqOp Op{1, 10};
    uint8_t bySlotIndex = 0;
    TextField<17> wszCharName{};
    uint8_t byRaceSexCode = 0;
    TextField<5> szClassCode{};
    uint32_t dwBaseShape = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.bySlotIndex, r.wszCharName, r.byRaceSexCode, r.szClassCode, r.dwBaseShape);
    }
};
static_assert(WireSize<_add_char_request_zone> == 28);

struct _add_char_result_zone {
    static constexpr ZqOp Op{1, 11};
    /// Codes of `byRetCode` besides 0 (created): a request the server will not take, and a name already in use.
    static constexpr uint8_t Refused = 1, NameTaken = 2;
    // A default-built reply means created, so a refusal has to set this explicitly.
    uint8_t byRetCode = 0;
    uint8_t byAddSlotIndex = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode, r.byAddSlotIndex); }
};
static_assert(WireSize<_add_char_result_zone> == 2);

struct _del_char_request_zone {
    static constexpr ZqOp Op{1, 12};
    uint8_t bySlotIndex = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.bySlotIndex); }
};
static_assert(WireSize<_del_char_request_zone> == 1);

struct _del_char_result_zone {
    static constexpr ZqOp Op{1, 13};
    uint8_t byRetCode = 0;
    uint8_t bySlotIndex = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode, r.bySlotIndex); }
};
static_assert(WireSize<_del_char_result_zone> == 2);

struct _sel_char_request_zone {
    static constexpr ZqOp Op{1, 14};
    uint8_t bySlotIndex = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.bySlotIndex); }
};
static_assert(WireSize<_sel_char_request_zone> == 1);

struct _sel_char_result_zone {
    static constexpr ZqOp Op{1, 15};
    uint8_t byRetCode = 0;
    uint8_t bySlotIndex = 0;
    uint32_t dwWorldSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode, r.bySlotIndex, r.dwWorldSerial); }
};
static_assert(WireSize<_sel_char_result_zone> == 6);

/// A notice of the zone server to the client in the lobby; the client shows the low byte of its code.
struct _server_notify_inform_zone {
    static constexpr ZqOp Op{1, 16};
    // A code of 0x0102 is shown as 2, so codes that differ only in the high byte look the same to
    // the player.
    uint16_t wMsgCode = 0;
    uint32_t dwUnread = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wMsgCode, r.dwUnread); }
};
static_assert(WireSize<_server_notify_inform_zone> == 6);

}  // namespace zq
