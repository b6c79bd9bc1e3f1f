/*
 * Turns the two money pouch messages into plain values, after checking that the body is long
 * enough to decode.
 */
#include "Net/Feeds/Services/ZqMoneyLootFeed.h"

namespace zq::ZqMoneyLootFeed {

RecvRuleList Rules() {
    static constexpr RecvRule Table[] = {
        Handles(Box),
        Handles(Take),
    };
    return Table;
}

std::optional<MoneyBoxMsg> TryBox(ByteView body) {
    // The body must reach through byReserved, although that byte is not passed on.
    if (!Holds(body, &money_box::byReserved)) return std::nullopt;
    const auto box = DecodeRecord<money_box>(body);
    if (box.dwAmount == 0) return std::nullopt;
    return MoneyBoxMsg{.Box = box.wBoxIndex, .Tier = box.byTier, .Currency = box.byCurrency, .Amount = box.dwAmount};
}

std::optional<MoneyTakeMsg> TryTake(ByteView body) {
    if (!Holds(body, &money_take::byFlags)) return std::nullopt;
    const auto take = DecodeRecord<money_take>(body);
    // A refused pickup is also returned as a value, so callers must look at Result before they use
    // the amounts; nothing is returned only for a short body.
    return MoneyTakeMsg{.Result = take.byResult,
                        .Tier = take.byTier,
                        .Currency = take.byCurrency,
                        .Amount = take.dwAmount,
                        .Total = take.dwTotal,
                        .Shared = take.byShared,
                        .Flags = take.byFlags};
}

}  // namespace zq::ZqMoneyLootFeed
