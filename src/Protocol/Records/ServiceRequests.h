#pragma once

#include "Protocol/Records/Record.h"

// The requests of the services that the server adds: the cash shop's purchase, the auto-loot switch and the daily
// tasks and event chains.

namespace zq {

/// One good bought, as the client's catalogue shows it: its price, discount, item, store number, count and events.
struct _request_csi_buy_clzo____item {
    int32_t nPrice = 0;
    uint8_t byDiscount = 0;
    uint8_t byTableCode = 0;
    uint16_t wItemIndex = 0;
    uint16_t wStoreIndex = 0;
    uint8_t byCount = 0;
    std::array<int32_t, 8> nEvent{};
    uint8_t byEventType = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.nPrice, r.byDiscount, r.byTableCode, r.wItemIndex, r.wStoreIndex, r.byCount, r.nEvent,
                        r.byEventType);
    }
};

/// A purchase of up to ten goods, or of a set; only as many lines come as `byNum` says.
struct _request_csi_buy_clzo {
    static constexpr ZqOp Op{57, 3};
    uint8_t byNum = 0;
    uint8_t bySetKind = 0;
    static constexpr size_t MaxLines = 10;
    std::array<_request_csi_buy_clzo____item, MaxLines> item{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byNum, r.bySetKind, r.item); }
};
static_assert(WireSize<_request_csi_buy_clzo> == 442);

/// The auto-loot wanted on (1) or off, then the constant 1.
struct auto_loot_set {
    static constexpr ZqOp Op{90, 8};
    uint8_t byWanted = 0;
    uint8_t byVersion = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byWanted, r.byVersion); }
};
static_assert(WireSize<auto_loot_set> == 2);

/// The daily board asked for again.
struct daily_query {
    static constexpr ZqOp Op{90, 29};
    uint8_t byVersion = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byVersion); }
};
static_assert(WireSize<daily_query> == 1);

/// The event chains asked for again.
struct chain_query {
    static constexpr ZqOp Op{90, 37};
    uint8_t byVersion = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byVersion); }
};
static_assert(WireSize<chain_query> == 1);

/// The reward of a daily task claimed: slot 0 is the day's bonus, 1 to 5 a task.
struct daily_claim {
    static constexpr ZqOp Op{90, 30};
    uint8_t byVersion = 0;
    uint8_t bySlot = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byVersion, r.bySlot); }
};
static_assert(WireSize<daily_claim> == 2);

/// A daily task in slots 2 to 5 swapped for another.
struct daily_replace {
    static constexpr ZqOp Op{90, 32};
    uint8_t byVersion = 0;
    uint8_t bySlot = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byVersion, r.bySlot); }
};
static_assert(WireSize<daily_replace> == 2);

/// The reward of a stage of an event chain claimed.
struct chain_claim {
    static constexpr ZqOp Op{90, 39};
    uint8_t byVersion = 0;
    uint16_t wChainId = 0;
    uint8_t byStage = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byVersion, r.wChainId, r.byStage); }
};
static_assert(WireSize<chain_claim> == 4);

/// A talk to the NPC that a stage of an event chain names, by the NPC's store index.
struct chain_npc {
    static constexpr ZqOp Op{90, 40};
    uint8_t byVersion = 0;
    uint16_t wChainId = 0;
    uint8_t byStage = 0;
    int16_t nNpc = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byVersion, r.wChainId, r.byStage, r.nNpc); }
};
static_assert(WireSize<chain_npc> == 6);
}  // namespace zq
