#pragma once

#include <optional>

#include "Protocol/Records/NamedList.h"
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

/// The buddy list: the length of what follows and the count of the buddies, each a `BuddyListRow`.
struct _buddy_download_result_zocl {
    static constexpr ZqOp Op{31, 4};
    uint16_t wDataSize = 0;
    uint8_t byCount = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wDataSize, r.byCount); }
};
static_assert(WireSize<_buddy_download_result_zocl> == 3);

/// What follows a buddy's name in the list: its serial and whether it is in the world.
struct BuddyListEntry {
    uint32_t dwSerial = 0;
    uint8_t byOnline = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwSerial, r.byOnline); }
};

/// Where a buddy in the world stands, behind its entry.
struct BuddyPlace {
    uint8_t byMapCode = 0;
    uint8_t byRegion = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byMapCode, r.byRegion); }
};

/// One buddy of the list: the name and entry, and the place when the entry says the buddy is in the world.
struct BuddyListRow {
    using Named = NamedList<BuddyListEntry, 255>;

    Named::Item Buddy;
    std::optional<BuddyPlace> At;

    static void Append(Bytes& out, const BuddyListRow& row) {
        Named::Item item = row.Buddy;
        item.Fields.byOnline = row.At ? 1 : 0;
        Named::Append(out, item);
        if (row.At) {
            const auto place = EncodeRecord(*row.At);
            out.insert(out.end(), place.begin(), place.end());
        }
    }

    /// The row at `at`, which moves behind it; nothing (and `at` unmoved) when a part of it lies past `data`.
    static std::optional<BuddyListRow> Read(ByteView data, size_t& at) {
        size_t next = at;
        auto buddy = Named::ReadItem(data, next);
        if (!buddy) return std::nullopt;
        BuddyListRow row{.Buddy = std::move(*buddy)};
        if (row.Buddy.Fields.byOnline != 0) {
            if (data.size() - next < WireSize<BuddyPlace>) return std::nullopt;
            row.At = DecodeRecord<BuddyPlace>(data.subspan(next));
            next += WireSize<BuddyPlace>;
        }
        at = next;
        return row;
    }
};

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
