/*
 * Names the auction messages to receive, among them those of the credit market, and turns a search
 * answer into an AuctionPage. The other answers are read by inline parsers in the header, which
 * return the wire records as they are; the search page alone is converted to types of the game
 * model. The requests of the same namespace are built apart from this.
 */
#include "Net/Feeds/Services/ZqAuctionFeed.h"

#include "Net/Feeds/Chat/ZqText.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/MarketRecords.h"

namespace zq::ZqAuctionFeed {
namespace {

// A purchase's answer is a refusal's code alone or the lines that its count names, and a search page may be padded
// behind its listings: their entries say so.
using SearchPage = _unmannedtrader_search_list_result_zocl;

constexpr RecvRule Table[] = {
    Handles(Op::a_trade_sell_inform),
    Handles(Op::a_trade_adjust_price_result_zocl),
    Handles(Op::a_trade_clear_item_result_zocl),
    Handles(Op::atrade_taxrate_result_zocl),
    Handles(Op::unmannedtrader_Regist_item_inform_zocl),
    Handles(Op::unmannedtrader_sell_wait_item_inform),
    Handles(Op::unmannedtrader_close_item_inform_zocl),
    Handles(Op::unmannedtrader_regist_item_success_result_zocl),
    Handles(Op::unmannedtrader_regist_item_error_result),
    Handles(Op::unmannedtrader_buy_item_result_zocl),
    Handles(Op::unmannedtrader_search_list_result_zocl),
    Handles(Op::unmannedtrader_re_regist_taxrate_update_inform_zocl),
    Handles(Op::unmannedtrader_re_regist_result_zocl),
    Handles(Op::unmannedtrader_continue_item_inform_zocl),
    Handles(Op::unmannedtrader_taxrate_inform_zocl),
    Handles(Op::market_options),
    Handles(Op::market_coin_ids),
    Handles(Op::market_coin_buy),
};

// OwnerName is a fixed field in the record and becomes a string of its own here, so a listing can
// outlive the body it was read from.
AuctionListing ListingOf(const _unmannedtrader_search_list_result_zocl___list& line) {
    return {.Regist = line.Regist,
            .Table = static_cast<ServerItemTable>(line.Table),
            .Index = line.Index,
            .Dur = line.Dur,
            .Upt = line.Upt,
            .Price = line.Price,
            .Owner = line.Owner,
            .OwnerName = ZqText::CStr(ByteView(line.OwnerName)),
            .LeftSec = line.LeftSec};
}

}  // namespace

RecvRuleList Rules() {
    return Table;
}

// Nothing means that the body did not fit. A refusal by the server still gives a page, so the
// caller has to look at Ret as well before using the listings.
std::optional<AuctionPage> ParseSearch(ByteView body) {
    const std::optional<SearchPage> record = ZqMessages::TryRead<SearchPage>(body);
    if (!record) return std::nullopt;
    AuctionPage page{.Ret = record->Ret,
                     .ListIndex = record->ListIndex,
                     .Division = record->Division,
                     .Class = record->Class,
                     .SubClass = record->SubClass,
                     .Sort = record->Sort,
                     .Page = record->Page,
                     .Ver = record->Ver,
                     .MaxPage = record->MaxPage};
    // Reading stops at the record's count, which keeps padding behind the listings from turning
    // into empty items.
    for (const auto& line : EntriesOf(record->List, record->count))
        page.Items.push_back(ListingOf(line));
    return page;
}

}  // namespace zq::ZqAuctionFeed
