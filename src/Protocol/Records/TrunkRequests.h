#pragma once

#include "Protocol/Records/Record.h"

// The storage's requests, and the pages that it tells of.

namespace zq {

/// A new storage with its password, the question that hints at it and the answer to that question.
struct _trunk_est_request_clzo {
    static constexpr ZqOp Op{34, 1};
    TextField<13> szPassword{};
    uint8_t byHintIndex = 0;
    TextField<17> szHintAnswer{};

    static constexpr auto Fields(auto& r) { return std::tie(r.szPassword, r.byHintIndex, r.szHintAnswer); }
};
static_assert(WireSize<_trunk_est_request_clzo> == 31);

struct _trunk_download_request_clzo {
    static constexpr ZqOp Op{34, 3};
    TextField<13> szPassword{};

    static constexpr auto Fields(auto& r) { return std::tie(r.szPassword); }
};
static_assert(WireSize<_trunk_download_request_clzo> == 13);

struct _trunk_change_passwd_request_clzo {
    static constexpr ZqOp Op{34, 5};
    TextField<13> szPrevPassword{};
    TextField<13> szNextPassword{};
    uint8_t byHintIndex = 0;
    TextField<17> szHintAnswer{};

    static constexpr auto Fields(auto& r) {
        return std::tie(r.szPrevPassword, r.szNextPassword, r.byHintIndex, r.szHintAnswer);
    }
};
static_assert(WireSize<_trunk_change_passwd_request_clzo> == 44);

/// An item of the storage laid in another slot; the serial is widened to four bytes.
struct _trunk_alter_item_slot_request_clzo {
    static constexpr ZqOp Op{34, 9};
    uint32_t dwItemSerial = 0;
    uint8_t byClientSlotIndex = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwItemSerial, r.byClientSlotIndex); }
};
static_assert(WireSize<_trunk_alter_item_slot_request_clzo> == 5);

/// Part of a stack in the storage moved onto another stack of the same item.
struct _trunk_res_division_request_clzo {
    static constexpr ZqOp Op{34, 10};
    uint16_t wStartSerial = 0;
    uint16_t wTarSerial = 0;
    uint16_t wMoveAmount = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wStartSerial, r.wTarSerial, r.wMoveAmount); }
};
static_assert(WireSize<_trunk_res_division_request_clzo> == 6);

struct _trunk_potionsocket_division_request_clzo {
    static constexpr ZqOp Op{34, 12};
    uint16_t wStartSerial = 0;
    uint16_t wTarSerial = 0;
    uint16_t wMoveAmount = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wStartSerial, r.wTarSerial, r.wMoveAmount); }
};
static_assert(WireSize<_trunk_potionsocket_division_request_clzo> == 6);

/// An item moved between the bag and the storage, into a free slot.
struct _trunk_io_move_request_clzo {
    static constexpr ZqOp Op{34, 14};
    uint8_t byStartStorageIndex = 0;
    uint8_t byTarStorageIndex = 0;
    uint16_t wItemSerial = 0;
    uint8_t byClientSlotIndex = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byStartStorageIndex, r.byTarStorageIndex, r.wItemSerial, r.byClientSlotIndex);
    }
};
static_assert(WireSize<_trunk_io_move_request_clzo> == 5);

struct _trunk_io_swap_request_clzo {
    static constexpr ZqOp Op{34, 15};
    uint8_t byStartStorageIndex = 0;
    uint8_t byTarStorageIndex = 0;
    uint16_t wStartItemSerial = 0;
    uint16_t wTarItemSerial = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byStartStorageIndex, r.byTarStorageIndex, r.wStartItemSerial, r.wTarItemSerial);
    }
};
static_assert(WireSize<_trunk_io_swap_request_clzo> == 6);

struct _trunk_io_merge_request_clzo {
    static constexpr ZqOp Op{34, 16};
    uint8_t byStartStorageIndex = 0;
    uint8_t byTarStorageIndex = 0;
    uint16_t wStartItemSerial = 0;
    uint16_t wTarItemSerial = 0;
    uint16_t wMoveAmount = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byStartStorageIndex, r.byTarStorageIndex, r.wStartItemSerial, r.wTarItemSerial,
                        r.wMoveAmount);
    }
};
static_assert(WireSize<_trunk_io_merge_request_clzo> == 8);

/// Money put into the storage (0) or taken out of it.
struct _trunk_io_money_request_clzo {
    static constexpr ZqOp Op{34, 18};
    uint8_t byCase = 0;
    uint32_t dwDalant = 0;
    uint32_t dwGold = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byCase, r.dwDalant, r.dwGold); }
};
static_assert(WireSize<_trunk_io_money_request_clzo> == 9);

struct _trunk_hint_answer_request_clzo {
    static constexpr ZqOp Op{34, 22};
    TextField<17> szHintAnswer{};

    static constexpr auto Fields(auto& r) { return std::tie(r.szHintAnswer); }
};
static_assert(WireSize<_trunk_hint_answer_request_clzo> == 17);
/// The storage's pages: those of the account, those it may use and those that it shows.
struct trunk_pages {
    static constexpr ZqOp Op{90, 7};
    uint8_t byVersion = 0;
    uint8_t byBasePages = 0;
    uint8_t byUsablePages = 0;
    uint8_t byShownPages = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byVersion, r.byBasePages, r.byUsablePages, r.byShownPages);
    }
};
static_assert(WireSize<trunk_pages> == 4);
}  // namespace zq
