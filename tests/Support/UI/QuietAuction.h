#pragma once

#include "UI/Windows/Auction/ZqAuctionWindows.h"

namespace zq {

/// Services of the auction windows that show nothing and know nothing, for tests and benches to override in part.
inline ZqAuctionWindows::Services QuietAuctionServices() {
    return {.ItemIcon = [](const ItemDef*) { return SpritePtr(); },
            .ItemTip = [](const ItemDef*, const InvItem*) { return std::string(); },
            .ShowTip = [](std::string_view, const std::string&, const Element&, SpritePtr) {},
            .HideTip = [](std::string_view) {},
            .HideAnyTip = [] {},
            .HeldItem = [] { return HeldItem(); },
            .Holding = [] { return false; },
            .DropHeld = [] {},
            .Say = [](const std::string&) {},
            .SelfSerial = [] { return uint32_t{1}; },
            .Credits = [] { return int64_t{-1}; },
            .Play = [](int) {}};
}

/// Requests of the auction windows that go nowhere.
inline ZqAuctionWindows::Requests QuietAuctionRequests() {
    return {.Register = [](const InvItem&, int, uint32_t, bool) {},
            .Reprice = [](const ZqAuction::OwnPtr&, uint32_t) {},
            .Cancel = [](const ZqAuction::OwnPtr&) {},
            .ReRegister = [] {},
            .Search = [](int) {},
            .Refresh = [] {},
            .Buy = [] {}};
}

}  // namespace zq
