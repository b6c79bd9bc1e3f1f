/*
 * Handles both directions of the cash shop's traffic: it names the messages to receive, converts
 * the catalogue and the event messages to the shop's own types, and builds the requests for goods
 * and purchases. A catalogue part passes the same check in the receive table and in its parser.
 * Both kinds of purchase end in BuildBuy, which enforces the limits on lines and premium packages.
 */
#include "Net/Feeds/Services/ZqCashShopFeed.h"

#include <algorithm>

#include "Net/Feeds/Common/FeedRecords.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/CountedRecord.h"
#include "Protocol/Records/ServiceRequests.h"

namespace zq::ZqCashShopFeed {
namespace {

/// The layout's version, a catalogue version, and a part that lies within the parts.
bool IsCatalogPart(ByteView body) {
    // The version and the counted list are tested on the raw body first, so that decoding happens
    // only for a body of the known layout.
    if (!FieldIs<&cash_catalog::Ver, 1>(body) ||
        !HoldsCountedList(body, &cash_catalog::Count, &cash_catalog::Goods, true))
        return false;
    const cash_catalog head = DecodeRecord<cash_catalog>(body);
    // Parts are numbered from 0: with Parts 3, Part 2 passes and Part 3 does not. A Version of 0
    // is refused.
    return head.Version != 0 && head.Part < head.Parts;
}

constexpr RecvRule Table[] = {
    Handles(Op::result_csi_error),       Handles(Op::result_csi_goods_list_zocl),
    Handles(Op::result_csi_buy_zocl),    Handles(Op::cash_discount_event_inform_zocl),
    Handles(Op::cash_event_inform_zocl), Handles(Op::cash_catalog, IsCatalogPart),
};

CashGood GoodOf(const cash_catalog___good& good) {
    return {.Store = good.Store,
            .Table = static_cast<ServerItemTable>(good.Table),
            .Index = good.Index,
            .Price = good.Price,
            .Discount = good.Discount,
            .View = good.View,
            .Method = good.Method,
            .Lend = good.Lend,
            .Event = good.Event};
}

// View, Method and Lend stay behind, as the purchase line has no place for them; price, discount
// and events go back as the catalogue gave them.
_request_csi_buy_clzo____item LineOf(const BuyLine& line) {
    const CashGood& good = line.Good;
    return {.nPrice = good.Price,
            .byDiscount = good.Discount,
            .byTableCode = static_cast<uint8_t>(good.Table),
            .wItemIndex = good.Index,
            .wStoreIndex = good.Store,
            .byCount = line.Count,
            .nEvent = good.Event,
            .byEventType = line.EventType};
}

}  // namespace

RecvRuleList Rules() {
    return Table;
}

// Both conditions are needed, and the base itself is excluded: in the premium table, store 0xFF01
// is a premium package and 0xFF00 is not.
bool IsPremium(const CashGood& good) {
    return good.Table == PremiumTable && good.Store > PremiumStoreBase;
}

std::optional<CatalogPart> ParseCatalog(ByteView body) {
    const std::optional<cash_catalog> record = ZqMessages::TryRead<cash_catalog>(body);
    // The check is repeated because a caller may pass a body that never went through the receive
    // table.
    if (!record || !IsCatalogPart(body)) return std::nullopt;
    CatalogPart part{.Version = record->Version, .Total = record->Total, .Part = record->Part, .Parts = record->Parts};
    for (const cash_catalog___good& good : EntriesOf(record->Goods, record->Count))
        part.Goods.push_back(GoodOf(good));
    return part;
}

std::optional<_result_csi_goods_list_zocl> ParseGoodsList(ByteView body) {
    return ZqMessages::TryRead<_result_csi_goods_list_zocl>(body);
}

std::optional<_result_csi_buy_zocl> ParseBuy(ByteView body) {
    return ZqMessages::TryRead<_result_csi_buy_zocl>(body);
}

std::optional<CashEventInfo> ParseDiscountEvent(ByteView body) {
    const auto sale = ZqMessages::TryRead<_cash_discount_event_inform_zocl>(body);
    if (!sale) return std::nullopt;
    return CashEventInfo{.Kind = CashEventKind::Discount, .Status = sale->Status, .Period = sale->Period};
}

std::optional<CashEventInfo> ParseCashEvent(ByteView body) {
    const auto offer = ZqMessages::TryRead<_cash_event_inform_zocl>(body);
    if (!offer) return std::nullopt;
    // The wire numbers differ from the order of CashEventKind, where 0 is Discount and 2 is Set,
    // so a cast would give the wrong kind.
    switch (offer->byEventType) {
        case 0: return CashEventInfo{.Kind = CashEventKind::Set, .Status = offer->Status, .Period = offer->Period};
        case 1:
            return CashEventInfo{.Kind = CashEventKind::OnePlusOne, .Status = offer->Status, .Period = offer->Period};
        default: return std::nullopt;
    }
}

Bytes BuildGoodsList(std::span<const uint16_t> visible) {
    goods_list request;
    // Store numbers beyond the array's size are dropped without notice, which keeps the copy
    // inside the record.
    std::ranges::copy(AtMost(request.wStoreIndex.size(), visible), request.wStoreIndex.begin());
    return ZqWire::Build(request);
}

std::optional<Bytes> BuildBuy(std::span<const BuyLine> lines, uint8_t setKind) {
    // Too many lines refuse the whole purchase instead of being cut, so the player never buys just
    // a part of the selection. The limit also keeps the count within a byte.
    if (lines.empty() || lines.size() > MaxBuyLines) return std::nullopt;
    // A premium package passes only as the single line; beside any other line, even a second
    // premium one, it refuses the purchase.
    if (lines.size() > 1 && std::ranges::any_of(lines, IsPremium, &BuyLine::Good)) return std::nullopt;

    _request_csi_buy_clzo request{.byNum = static_cast<uint8_t>(lines.size()), .bySetKind = setKind};
    std::ranges::transform(lines, request.item.begin(), LineOf);
    return ZqWire::BuildCounted(request, &_request_csi_buy_clzo::item, lines.size());
}

std::optional<Bytes> BuildPremiumBuy(const CashGood& good) {
    if (!IsPremium(good)) return std::nullopt;
    // Discounts and events never apply to a premium package.
    const BuyLine line{.Good = {.Store = good.Store, .Table = good.Table, .Index = good.Index, .Price = good.Price},
                       .Count = 1};
    // The span refers to the local line, which lives until BuildBuy has returned its bytes. One
    // line meets the rule for premium packages.
    return BuildBuy({&line, 1}, 0);
}

}  // namespace zq::ZqCashShopFeed
