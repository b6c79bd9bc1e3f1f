#include "Net/Feeds/Services/ZqCashShopFeed.h"

#include <algorithm>

#include "Net/Feeds/Common/BodyReader.h"
#include "Net/Feeds/Common/RequestWriter.h"

namespace zq::ZqCashShopFeed {
namespace {

constexpr size_t GoodsListSize = 43;
constexpr size_t PurchaseHead = 6;
constexpr size_t DiscountEventSize = 13;
constexpr size_t CashEventSize = 14;
constexpr size_t VisibleGoods = 8;

constexpr LayoutCheck IsPurchase = CountedList<4, PurchaseHead, BoughtItem, MaxBuyLines>;

constexpr RecvRule Table[] = {
    Handles(Error),         Handles(GoodsList), Handles(BuyResult, IsPurchase),
    Handles(DiscountEvent), Handles(CashEvent), Handles(Catalog, CatalogLayoutOk),
};

CatalogPart ReadCatalogHead(BodyReader& in) {
    in.Skip(1);  // the version of the layout
    return {.Version = in.U32(), .Total = in.U16(), .Part = in.U8(), .Parts = in.U8()};
}

CashGood ReadGood(BodyReader& in) {
    return {.Store = in.U16(),
            .Table = in.Table(),
            .Index = in.U16(),
            .Price = in.I32(),
            .Discount = in.U8(),
            .View = in.U8(),
            .Method = in.U8(),
            .Lend = in.I32(),
            .Event = in.Array<int32_t, 8>()};
}

CashBought ReadBought(BodyReader& in) {
    return {.Table = in.Table(),
            .Index = in.U16(),
            .Dur = in.U32(),
            .Up = in.U32(),
            .Serial = in.U32(),
            .CsMethod = in.U8(),
            .T = in.U32()};
}

CashEventInfo ReadEvent(BodyReader& in, CashEventKind kind) {
    return {.Kind = kind,
            .Status = in.U8(),
            .Year0 = in.U16(),
            .Year1 = in.U16(),
            .Month0 = in.U8(),
            .Month1 = in.U8(),
            .Day0 = in.U8(),
            .Day1 = in.U8(),
            .Hour0 = in.U8(),
            .Hour1 = in.U8(),
            .Minute0 = in.U8(),
            .Minute1 = in.U8()};
}

void WriteLine(RequestWriter& request, const BuyLine& line) {
    const CashGood& good = line.Good;
    request.I32(good.Price).U8(good.Discount).Table(good.Table).U16(good.Index).U16(good.Store).U8(line.Count);
    for (const int32_t value : good.Event) {
        request.I32(value);
    }
    request.U8(line.EventType);
}

}  // namespace

RecvRuleList Rules() {
    return Table;
}

bool IsPremium(const CashGood& good) {
    return good.Table == PremiumTable && good.Store > PremiumStoreBase;
}

bool CatalogLayoutOk(ByteView body) {
    if (!AllOf<HasVersion<1>, CountedList<CatalogHeader - 1, CatalogHeader, CatalogEntry, CatalogPerPart>>(body)) {
        return false;
    }
    BodyReader in(body);
    const CatalogPart head = ReadCatalogHead(in);
    return head.Version != 0 && head.Part < head.Parts;
}

std::optional<CatalogPart> ParseCatalog(ByteView body) {
    if (!CatalogLayoutOk(body)) return std::nullopt;
    BodyReader in(body);
    CatalogPart part = ReadCatalogHead(in);
    part.Goods = in.List(in.U8(), CatalogEntry, ReadGood);
    return part;
}

std::optional<ShopState> ParseGoodsList(ByteView body) {
    if (body.size() != GoodsListSize) return std::nullopt;
    BodyReader in(body);
    const int32_t credits = in.I32();
    in.Skip(VisibleGoods * 2 * sizeof(uint16_t));  // the goods asked about, and their stock
    return ShopState{.Credits = credits,
                     .Discount = in.Bool(),
                     .OnePlus = in.Bool(),
                     .Set = in.Bool(),
                     .SetRates = in.Array<uint8_t, 4>()};
}

std::optional<Purchase> ParseBuy(ByteView body) {
    if (!IsPurchase(body)) return std::nullopt;
    BodyReader in(body);
    const int32_t credits = in.I32();
    const size_t count = in.U8();
    in.Seek(PurchaseHead);
    return Purchase{.Credits = credits, .Items = in.List(count, BoughtItem, ReadBought)};
}

std::optional<CashEventInfo> ParseDiscountEvent(ByteView body) {
    if (body.size() != DiscountEventSize) return std::nullopt;
    BodyReader in(body);
    return ReadEvent(in, CashEventKind::Discount);
}

std::optional<CashEventInfo> ParseCashEvent(ByteView body) {
    if (body.size() != CashEventSize) return std::nullopt;
    BodyReader in(body);
    switch (in.U8()) {
        case 0: return ReadEvent(in, CashEventKind::Set);
        case 1: return ReadEvent(in, CashEventKind::OnePlusOne);
        default: return std::nullopt;
    }
}

Bytes BuildGoodsList(std::span<const uint16_t> visible) {
    RequestWriter request(GoodsListReq);
    for (size_t place = 0; place < VisibleGoods; ++place) {
        request.U16(place < visible.size() ? visible[place] : 0);
    }
    return request.Frame();
}

std::optional<Bytes> BuildBuy(std::span<const BuyLine> lines, uint8_t setKind) {
    if (lines.empty() || lines.size() > MaxBuyLines) return std::nullopt;
    if (lines.size() > 1 && std::ranges::any_of(lines, IsPremium, &BuyLine::Good)) return std::nullopt;

    RequestWriter request(BuyReq);
    request.Count(lines.size()).U8(setKind);
    for (const BuyLine& line : lines) {
        WriteLine(request, line);
    }
    return request.Frame();
}

std::optional<Bytes> BuildPremiumBuy(const CashGood& good) {
    if (!IsPremium(good)) return std::nullopt;
    // Discounts and events never apply to a premium package.
    const BuyLine line{.Good = {.Store = good.Store, .Table = good.Table, .Index = good.Index, .Price = good.Price},
                       .Count = 1};
    return BuildBuy({&line, 1}, 0);
}

}  // namespace zq::ZqCashShopFeed
