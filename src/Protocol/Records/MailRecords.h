#pragma once

#include "Protocol/Records/Record.h"

namespace zq {

/// The answer to sending a mail: the sender's gold afterwards.
struct _post_result_zocl {
    static constexpr ZqOp Op{58, 2};
    uint8_t Err = 0;
    uint32_t Gold = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.Err, r.Gold); }
};
static_assert(WireSize<_post_result_zocl> == 5);

/// One line of the mailbox: a mail that arrived or one of the list.
struct post_delivery {
    static constexpr ZqOp Op{58, 4};
    uint8_t Index = 0;
    uint32_t Serial = 0;
    TextField<17> Sender{};
    TextField<21> Title{};
    uint8_t Item = 0;  ///< not 0 when an item is attached
    uint8_t Gold = 0;  ///< not 0 when gold is attached
    uint8_t State = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.Index, r.Serial, r.Sender, r.Title, r.Item, r.Gold, r.State);
    }
};
static_assert(WireSize<post_delivery> == 46);

/// A mail's text and what is attached to it.
struct _post_content_result_zocl {
    static constexpr ZqOp Op{58, 6};
    uint8_t Err = 0;
    uint32_t Serial = 0;
    TextField<201> Content{};
    uint8_t Table = 0;
    uint16_t ItemIndex = 0;
    uint32_t Dur = 0;
    uint32_t Lv = 0;
    uint32_t Gold = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.Err, r.Serial, r.Content, r.Table, r.ItemIndex, r.Dur, r.Lv, r.Gold);
    }
};
static_assert(WireSize<_post_content_result_zocl> == 221);

/// The answer to deleting a mail.
struct post_delete_reply {
    static constexpr ZqOp Op{58, 12};
    uint32_t Serial = 0;
    uint8_t Err = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.Serial, r.Err); }
};
static_assert(WireSize<post_delete_reply> == 5);

/// A mail that the player sent came back, whole; `Err` says why.
struct _post_return_zocl {
    static constexpr ZqOp Op{58, 13};
    uint8_t Err = 0;
    uint32_t Serial = 0;
    TextField<17> RecvName{};
    TextField<21> Title{};
    TextField<201> Content{};
    uint8_t Table = 0;
    uint16_t ItemIndex = 0;
    uint32_t Dur = 0;
    uint32_t Lv = 0;
    uint32_t Gold = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.Err, r.Serial, r.RecvName, r.Title, r.Content, r.Table, r.ItemIndex, r.Dur, r.Lv, r.Gold);
    }
};
static_assert(WireSize<_post_return_zocl> == 259);

/// The answer to taking back what a returned mail holds.
struct post_return_confirm_result {
    static constexpr ZqOp Op{58, 15};
    uint8_t Err = 0;
    uint32_t Serial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.Err, r.Serial); }
};
static_assert(WireSize<post_return_confirm_result> == 5);

}  // namespace zq
