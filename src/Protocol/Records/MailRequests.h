/*
 * Describes what a client asks of the mail: to send a letter, read it, take its item and gold,
 * delete it, or recover a returned one. All but sending name the letter by its 32-bit serial
 * alone. Each reply keeps the first opcode number, 58, and raises the second by one.
 */
#pragma once

#include "Protocol/Records/Record.h"

// The mail's requests.

namespace zq {

/// A letter to send: the texts are zero-padded, and an item serial of 65535 attaches no item.
struct post_send {
    static constexpr ZqOp Op{58, 1};
    TextField<17> wszRecvName{};
    TextField<21> wszTitle{};
    TextField<201> wszContent{};
    uint8_t byStorageCode = 0;
    // The default 0 is not the mark for no item; a letter without one has to set 65535 here.
    uint16_t wItemSerial = 0;
    uint8_t byAmount = 0;
    uint32_t dwGold = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.wszRecvName, r.wszTitle, r.wszContent, r.byStorageCode, r.wItemSerial, r.byAmount, r.dwGold);
    }
};
static_assert(WireSize<post_send> == 247);

struct _post_content_request_clzo {
    static constexpr ZqOp Op{58, 5};
    uint32_t dwPostSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwPostSerial); }
};
static_assert(WireSize<_post_content_request_clzo> == 4);

// `post_itemgold_reply` carries an error code but no serial, so the client has to remember which
// letter it asked about.
struct _post_itemgold_request_clzo {
    static constexpr ZqOp Op{58, 9};
    uint32_t dwPostSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwPostSerial); }
};
static_assert(WireSize<_post_itemgold_request_clzo> == 4);

struct _post_delete_request_clzo {
    static constexpr ZqOp Op{58, 11};
    uint32_t dwPostSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwPostSerial); }
};
static_assert(WireSize<_post_delete_request_clzo> == 4);

/// The returned letter whose contents the sender takes back.
struct post_return_confirm {
    static constexpr ZqOp Op{58, 14};
    uint32_t dwPostSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwPostSerial); }
};
static_assert(WireSize<post_return_confirm> == 4);
}  // namespace zq
