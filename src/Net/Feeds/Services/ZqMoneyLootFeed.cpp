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
    if (body.size() < BoxSize) return std::nullopt;
    ByteReader in(body);
    const MoneyBoxMsg pouch{.Box = in.U16(), .Tier = in.U8(), .Currency = in.U8(), .Amount = in.U32()};
    if (pouch.Amount == 0) return std::nullopt;
    return pouch;
}

std::optional<MoneyTakeMsg> TryTake(ByteView body) {
    if (body.size() < TakeSize) return std::nullopt;
    ByteReader in(body);
    return MoneyTakeMsg{.Result = in.U8(),
                        .Tier = in.U8(),
                        .Currency = in.U8(),
                        .Amount = in.U32(),
                        .Total = in.U32(),
                        .Shared = in.U8(),
                        .Flags = in.U8()};
}

}  // namespace zq::ZqMoneyLootFeed
