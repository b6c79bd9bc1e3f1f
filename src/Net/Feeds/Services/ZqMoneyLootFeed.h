#pragma once

#include <optional>

#include "Base/Bytes.h"
#include "Net/Connection/RecvRule.h"
#include "Protocol/Records/StorageRecords.h"

namespace zq {

/// What a money pouch on the ground holds.
struct MoneyBoxMsg {
    uint16_t Box = 0;
    uint8_t Tier = 0;
    uint8_t Currency = 0;  ///< 1 for gold, otherwise the race's own currency.
    uint32_t Amount = 0;

    bool operator==(const MoneyBoxMsg&) const = default;
};

/// The result of picking up a pouch.
struct MoneyTakeMsg {
    uint8_t Result = 0;  ///< 0 when taken, otherwise the server's refusal.
    uint8_t Tier = 0;
    uint8_t Currency = 0;
    uint32_t Amount = 0;
    uint32_t Total = 0;  ///< The new total of that currency.
    uint8_t Shared = 0;
    uint8_t Flags = 0;

    bool AutoLoot() const { return (Flags & 1) != 0; }
    bool PartyShare() const { return (Flags & 2) != 0; }
    bool operator==(const MoneyTakeMsg&) const = default;
};

/// The two extension messages about money pouches. Unlike most extensions they have no version byte.
namespace ZqMoneyLootFeed {

constexpr ZqOp Box = money_box::Op;
constexpr ZqOp Take = money_take::Op;
constexpr size_t BoxSize = WireSize<money_box>;
constexpr size_t TakeSize = WireSize<money_take>;

RecvRuleList Rules();

/// Nothing for a short body, and for an empty pouch.
std::optional<MoneyBoxMsg> TryBox(ByteView body);
std::optional<MoneyTakeMsg> TryTake(ByteView body);

}  // namespace ZqMoneyLootFeed
}  // namespace zq
