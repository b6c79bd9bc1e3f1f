/*
 * Turns the zone's auction answers into changes of the auction model, the purse, the bag and the
 * messages the player sees. OnAuctionPacket first offers a packet to OnAuctionPortPacket, which
 * takes the market options and credit messages, then dispatches the rest by operation. The
 * handlers parse the body, drop it if malformed, update `_auction` and Step3, and report through a
 * box, a spoken line or an event entry. They share the Busy mark and the pending-request fields
 * with the sending side of the feature. TickAuction releases a Busy mark whose answer never came
 * and closes the windows when the player walks away.
 */
#include "App/Core/LoginContext.h"
#include "App/Features/AuctionFeature.h"
#include "App/Features/CashShopFeature.h"
#include "App/Session/TextTemplates.h"
#include "Base/Format.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Items/InvItem.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Services/ZqNpcServiceWatch.h"
#include "Game/Tables/ItemDef.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "Game/World/WorldModel.h"
#include "Net/Connection/RecvRule.h"
#include "Net/Feeds/Chat/ZqText.h"
#include "Net/Feeds/Services/ZqAuctionFeed.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/ItemRecords.h"
#include "Protocol/Records/MarketRecords.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Windows/Auction/ZqAuctionWindows.h"

namespace zq {
namespace {

std::string Money(int64_t amount) {
    return ZqUi::Money(amount);
}

/// A numbered text filled with its arguments in order.
std::string Fmt(int32_t id, std::initializer_list<std::string> arguments) {
    std::vector<TextTemplates::Argument> list(arguments.begin(), arguments.end());
    return TextTemplates::Fmt(id, list);
}

std::string Text(int32_t id) {
    return ZqStep3Data::Text(id);
}

template <WireMessage T>
std::optional<T> Read(ByteView body) {
    return ZqMessages::TryRead<T>(body);
}

}  // namespace

// AuctionAnswers is raised before the switch and lowered again in the default branch, so it counts
// the operations claimed here, malformed bodies included. The market messages return earlier and
// are not counted.
bool AuctionFeature::OnAuctionPacket(ZqOp op, ByteView body) {
    if (OnAuctionPortPacket(op, body)) return true;
    ++AuctionAnswers;
    switch (op.Key()) {
        case Op::a_trade_sell_inform.Key(): OnSold(body); break;
        case Op::a_trade_adjust_price_result_zocl.Key(): OnRepriced(body); break;
        case Op::a_trade_clear_item_result_zocl.Key(): OnCancelled(body); break;
        case Op::atrade_taxrate_result_zocl.Key(): {
            const auto tax = ZqAuctionFeed::ParseTaxRate(body);
            if (!tax) break;
            _auction.TaxKnown = true;
            _auction.TaxRate = tax->rate;
            // TaxShow is a one-time request to show the rate. It is cleared before the windows are
            // asked for, so it does not linger when they cannot be made; the rate is kept either
            // way.
            if (TaxShow) {
                TaxShow = false;
                if (EnsureAuctionWindows()) _windows->ShowTax(tax->rate, ZqText::CStr(ByteView(tax->guild)));
            }
            _auction.Touch();
            break;
        }
        case Op::unmannedtrader_Regist_item_inform_zocl.Key(): {
            const auto inform = ZqAuctionFeed::ParseRegistInform(body);
            if (!inform) break;
            // The tuple is positional: serial, listing number, price, seconds left, list index.
            // The last four share a type, so a swap would still compile.
            std::vector<std::tuple<uint16_t, uint32_t, uint32_t, uint32_t, uint32_t>> list;
            for (const auto& own : EntriesOf(inform->List, inform->count))
                list.emplace_back(own.serial, own.regist, own.price, own.leftSec, own.listIndex);
            _auction.OnRegistInform(list);
            FillAuctionItems();
            _login.Step3.Touch();
            break;
        }
        case Op::unmannedtrader_sell_wait_item_inform.Key(): OnSoldAway(body); break;
        // Both expiry messages share OnExpired; the flag tells it whether the body is a single
        // closed listing or a counted list.
        case Op::unmannedtrader_close_item_inform_zocl.Key(): OnExpired(body, false); break;
        case Op::unmannedtrader_regist_item_success_result_zocl.Key(): OnRegistered(body); break;
        case Op::unmannedtrader_regist_item_error_result.Key(): {
            const auto error = ZqAuctionFeed::ParseRegistError(body);
            if (!error) break;
            LastAuctionCode = error->ret;
            // A refusal ends the wait, so Busy and the pending registration are both dropped
            // before the reason is shown.
            _auction.Busy = false;
            RegWaiting.reset();
            AuctionSay(error->ret);
            _login.App.Log.Info("auction", "{0} register refused {1}", Op::unmannedtrader_regist_item_error_result,
                                error->ret);
            _auction.Touch();
            break;
        }
        case Op::unmannedtrader_buy_item_result_zocl.Key(): OnBought(body); break;
        case Op::unmannedtrader_search_list_result_zocl.Key(): OnSearched(body); break;
        // Stores the same rate as the tax-rate inform below, but also tells the player that it
        // changed.
        case Op::unmannedtrader_re_regist_taxrate_update_inform_zocl.Key():
            if (const auto rate = Read<_unmannedtrader_re_regist_taxrate_update_inform_zocl>(body)) {
                _auction.FeeRate = rate->byTaxRate;
                Say(Text(3222));
            }
            break;
        case Op::unmannedtrader_re_regist_result_zocl.Key(): OnReRegistered(body); break;
        case Op::unmannedtrader_continue_item_inform_zocl.Key(): OnExpired(body, true); break;
        case Op::unmannedtrader_taxrate_inform_zocl.Key():
            if (const auto rate = Read<_unmannedtrader_taxrate_inform_zocl>(body)) _auction.FeeRate = rate->byTaxRate;
            break;
        default: --AuctionAnswers; return false;
    }
    return true;
}

// Any other operation returns false untouched, so OnAuctionPacket goes on to its switch. For the
// three market messages a malformed body is logged and still claimed: the comma expression logs
// first and then returns true.
bool AuctionFeature::OnAuctionPortPacket(ZqOp op, ByteView body) {
    if (op != Op::market_options && op != Op::market_coin_ids && op != Op::market_coin_buy) return false;
    INetLog& log = _login.App.Log;
    if (op == Op::market_options) {
        const std::optional<market_options> options = ZqAuctionFeed::ParseOptions(body);
        if (!options) return log.Warning("auction", "{0} malformed ({1} B)", Op::market_options, body.size()), true;
        _auction.Options = options;
        log.Info("auction", "{0} remote {1} credits {2}: 1 credit = {3}, max {4}", Op::market_options,
                 options->Remote() ? "True" : "False", options->Coin() ? "True" : "False", options->CoinRizazi,
                 options->CoinMaxPrice);
        _auction.Touch();
    } else if (op == Op::market_coin_ids) {
        const std::optional<market_coin_ids> ids = ZqAuctionFeed::ParseCoinIds(body);
        if (!ids) return log.Warning("auction", "{0} malformed ({1} B)", Op::market_coin_ids, body.size()), true;
        // The array has a fixed place in the record; EntriesOf limits it to the entries counted.
        _auction.OnCoinIds(EntriesOf(ids->ids, ids->count));
    } else {
        const std::optional<market_coin_buy> buy = ZqAuctionFeed::ParseCoinBuy(body);
        if (!buy) return log.Warning("auction", "{0} malformed ({1} B)", Op::market_coin_buy, body.size()), true;
        LastCoinBuy = buy;
        // The balance is the account's, which the cash shop shows and the auction's cart checks; a negative one is
        // not told.
        if (buy->Balance >= 0) _cashShop.Shop.SetCredits(buy->Balance);
        log.Info("auction", "{0} credit buy {1} for {2}: ret {3}, balance {4}", Op::market_coin_buy, buy->Regist,
                 buy->Price, buy->Ret, buy->Balance);
    }
    return true;
}

void AuctionFeature::OnSold(ByteView body) {
    const auto record = ZqAuctionFeed::ParseSellInform(body);
    if (!record) return;
    const a_trade_sell_inform& sold = *record;
    int32_t amount = 1;
    // The name and the credit test come before RemoveOwn, while the listing is still among the
    // player's own.
    const std::string name = AuctionItemName(sold.serial, amount);
    uint32_t credits = 0;
    const bool coin = _auction.CoinSale(sold.serial, sold.sell, sold.tax, credits);
    // The listing is removed by item serial here, with 0 in place of the listing number;
    // OnCancelled passes both.
    _auction.RemoveOwn(0, sold.serial);
    SetRizazi(sold.rizazi);
    const std::string currency = AuctionCurrency();
    const std::string detail =
        coin ? ZqLang::F(905411, "Listing [%s] sold: %s credits went to your account.", name, Money(credits))
             : Fmt(1892, {Money(sold.tax), currency, Money(sold.sell), currency, name});
    // The detail text is captured by value, because the box opens from the event entry after this
    // function and its locals are gone.
    _login.App.Events.Add(
        EventKind::Auction, true, [] { return Text(1891); }, [this, detail] { Box(detail); }, nullptr, NowMs(), false);
    _login.Step3.Touch();
    _login.App.Log.Info("auction", "{0} sold {1}: +{2} (tax {3}), rizazi {4}", Op::a_trade_sell_inform, sold.serial,
                        sold.sell, sold.tax, sold.rizazi);
}

void AuctionFeature::OnRepriced(ByteView body) {
    const auto record = ZqAuctionFeed::ParseReprice(body);
    if (!record) return;
    const _a_trade_adjust_price_result_zocl& answer = *record;
    LastAuctionCode = answer.ret;
    _auction.Busy = false;
    // The pending request is taken out whatever the result, so a refusal cannot leave it to be
    // matched with a later answer.
    const std::optional<RepricePending> pending = std::exchange(RepriceWaiting, std::nullopt);
    if (answer.ret != 0) {
        AuctionSay(answer.ret);
    } else {
        uint32_t oldPrice = 0;
        const auto found = std::ranges::find_if(
            _auction.Own, [&](const ZqAuction::OwnPtr& own) { return own->Regist == answer.regist; });
        // A listing among the own ones gets the new price directly; otherwise the one held by the
        // pending request does. The old price comes from the pending request in both cases, since
        // the listing's is overwritten here. With a pending 500 and an answer of 700, the box
        // shows 500 and 700; without a pending request the old price shows as 0.
        if (found != _auction.Own.end()) {
            (*found)->Price = answer.price;
            oldPrice = pending ? pending->OldPrice : 0;
        } else if (pending && pending->Listing) {
            pending->Listing->Price = answer.price;
            oldPrice = pending->OldPrice;
        }
        SetRizazi(answer.rizazi);
        int32_t amount = 1;
        const std::string name = AuctionItemName(answer.serial, amount);
        // The unit depends on the listing, credits or the race's currency, and covers both prices.
        // The tax after them is always shown in the currency.
        const std::string unit = _auction.IsCoin(answer.regist) ? ZqAuction::CreditUnit() : AuctionCurrency();
        Box(Text(1744) +
            Fmt(1745, {"", name, std::to_string(amount), Money(oldPrice), unit, Money(answer.price), unit}) +
            Fmt(1963, {Money(answer.tax), AuctionCurrency()}));
    }
    _auction.Touch();
}

void AuctionFeature::OnCancelled(ByteView body) {
    const auto answer = ZqAuctionFeed::ParseCancel(body);
    if (!answer) return;
    LastAuctionCode = answer->ret;
    _auction.Busy = false;
    if (answer->ret != 0) {
        AuctionSay(answer->ret);
        _auction.Touch();
        return;
    }
    // A closed listing may sit among the own ones or the expired ones, so it is removed from both.
    _auction.RemoveOwn(answer->regist, answer->serial);
    std::erase_if(_auction.Expired, [&](const ZqAuction::OwnPtr& own) { return own->Regist == answer->regist; });
    _login.Step3.Touch();
    _login.App.Log.Info("auction", "{0} listing {1} closed, item {2} free", Op::a_trade_clear_item_result_zocl,
                        answer->regist, answer->serial);
}

// Reports a batch of sales in one box. The purse is set before the test for an empty list, so the
// new balance is taken even when no sale is listed.
void AuctionFeature::OnSoldAway(ByteView body) {
    const auto record = ZqAuctionFeed::ParseSellWait(body);
    if (!record) return;
    const unmannedtrader_sell_wait_item_inform& report = *record;
    SetRizazi(report.rizazi);
    const auto sales = EntriesOf(report.List, report.count);
    if (sales.empty()) return;
    const std::string currency = AuctionCurrency();
    std::string text = Text(2851);
    int number = 0;
    for (const auto& sale : sales) {
        int32_t amount = 1;
        const std::string name = AuctionItemName(sale.serial, amount);
        const std::string head = Fmt(2852, {"", std::to_string(++number), name, std::to_string(amount)});
        uint32_t credits = 0;
        // CoinSale can recognise a credit sale without knowing the amount. It then leaves 0 in
        // credits, and the line says only that credits were paid.
        if (_auction.CoinSale(sale.serial, sale.sell, sale.tax, credits)) {
            text += credits > 0
                        ? ZqLang::F(905412, "%s\nsold for: %s credits (to your account)\n", head, Money(credits))
                        : ZqLang::F(905413, "%s\nsold for credits (to your account)\n", head);
        } else {
            // The texts are nested: each filled text becomes the first argument of the next, so
            // the line grows from its head to the sale price and then the tax. The totals below
            // are built the same way.
            text += Fmt(3216, {Fmt(3215, {head, Money(sale.sell), currency}), Money(sale.tax), currency});
        }
        _auction.RemoveOwn(0, sale.serial);
    }
    text += Fmt(3219, {Fmt(3218, {Fmt(3217, {"", Money(report.total), currency}), Money(report.tax), currency}),
                       Money(report.rizazi), currency});
    Box(text);
}

void AuctionFeature::OnExpired(ByteView body, bool list) {
    std::vector<std::tuple<uint16_t, uint32_t, uint32_t>> expired;
    if (!list) {
        if (const auto closed = ZqAuctionFeed::ParseClose(body))
            expired.emplace_back(closed->serial, closed->regist, closed->price);
    } else if (const auto ran = ZqAuctionFeed::ParseContinue(body)) {
        for (const auto& entry : EntriesOf(ran->List, ran->count))
            expired.emplace_back(entry.serial, entry.regist, entry.price);
    }
    // A malformed body of either kind also ends here, as nothing was added.
    if (expired.empty()) return;
    _auction.OnExpired(expired);
    FillAuctionItems();
    // The register window opens only if the auction is still in re-register mode when the entry's
    // action runs, not when the message arrived.
    _login.App.Events.Add(
        EventKind::Auction, false, [] { return Text(3107); },
        [this] {
            if (EnsureAuctionWindows() && _auction.ReRegisterMode()) _windows->OpenRegister();
        },
        nullptr, NowMs(), false);
    _login.Step3.Touch();
}

void AuctionFeature::OnRegistered(ByteView body) {
    const auto record = ZqAuctionFeed::ParseRegistOk(body);
    if (!record) return;
    const _unmannedtrader_regist_item_success_result_zocl& answer = *record;
    Step3Model& step3 = _login.Step3;
    uint16_t listed = answer.serial;
    const HeldItem source = step3.Items.Find(answer.serial);
    // A serial other than NoItemSerial means that part of a stack was listed under its own serial.
    // Listing 30 out of 100 leaves 70 in the source and puts a new item of 30 in the bag, and the
    // new serial is the one listed.
    if (answer.sepaSerial != NoItemSerial && source) {
        listed = answer.sepaSerial;
        if (source->Dur > answer.sepaAmount) source->Dur -= answer.sepaAmount;
        // Inserted only if the bag does not hold the serial yet, so the part is never doubled. It
        // takes over the source's Upt either way.
        if (!step3.Items.Find(answer.sepaSerial))
            step3.Inventory.Insert(StorageCode::Bag, source->Table, source->Index, answer.sepaSerial,
                                   answer.sepaAmount);
        if (const HeldItem part = step3.Items.Find(answer.sepaSerial)) part->Upt = source->Upt;
    }
    RegWaiting.reset();
    _auction.OnRegistered(listed, answer.regist, answer.price);
    SetRizazi(answer.rizazi);
    FillAuctionItems();
    step3.Touch();
    _login.App.Log.Info("auction", "{0} listed {1} reg {2} price {3}{4} fee {5}",
                        Op::unmannedtrader_regist_item_success_result_zocl, listed, answer.regist, answer.price,
                        _auction.IsCoin(answer.regist) ? " credits" : "", answer.tax);
}

// Handles a whole cart at once: each line may succeed or fail on its own, and the box lists
// purchases first, then refusals, then the total.
void AuctionFeature::OnBought(ByteView body) {
    const std::optional<_unmannedtrader_buy_item_result_zocl> purchase = ZqAuctionFeed::ParseBuy(body);
    // Cleared before the parse result is tested, so a malformed answer does not leave the auction
    // waiting.
    _auction.Busy = false;
    if (!purchase) return;
    LastAuctionCode = purchase->ret;
    // A refusal is its code alone: the lines come only with the count.
    const bool lines = Holds(body, &_unmannedtrader_buy_item_result_zocl::count);
    // Codes 0 and 255 go on to the separate lines, provided the body reaches the count. Any other
    // code refuses the whole cart.
    if (!lines || (purchase->ret != 0 && purchase->ret != 255)) {
        Box(Text(1540));
        if (purchase->ret == 52) {
            Say(Text(2910));
            // LastResultMs is moved far back before AuctionRefresh is called, as at the end of a
            // successful purchase; keep the two steps in this order.
            _auction.LastResultMs = LongAgoMs;
            AuctionRefresh();
        }
        _login.App.Log.Info("auction", "{0} buy refused {1}", Op::unmannedtrader_buy_item_result_zocl, purchase->ret);
        return;
    }
    Step3Model& step3 = _login.Step3;
    SetRizazi(purchase->rizazi);
    // This decides the unit of the total, and of lines that have no matching cart entry.
    const bool cartCoin = _auction.CartIsCoin();
    std::string main = Text(1901), refusals;
    int bought = 0, refused = 0;
    uint64_t total = 0;
    const auto items = EntriesOf(purchase->List, purchase->count);
    for (size_t at = 0; at < items.size(); ++at) {
        const auto& entry = items[at];
        const auto table = static_cast<ServerItemTable>(entry.Table);
        // Answer lines are matched to the cart by position. With two cart entries and three lines,
        // the third has no cart entry and falls back to the table and index in the answer. The
        // pointer leads into the cart, so the cart may only be cleared after the loop.
        const AuctionCartItem* cart = at < _auction.Cart.size() ? &_auction.Cart[at] : nullptr;
        const ItemDef* def =
            cart ? ZqStep3Data::ItemOf(cart->L.Table, cart->L.Index) : ZqStep3Data::ItemOf(table, entry.Index);
        // Items that do not stack count as 1, whatever their Dur holds.
        const uint32_t amount = def && def->Stackable() ? (cart ? cart->L.Dur : entry.Dur) : 1;
        const std::string name = def ? def->Name() : std::string();
        if (entry.Ret != 0) {
            std::string reason;
            // The reason is looked for as a credit error first, then as a numbered text; an
            // unknown code is shown as its number.
            if (const auto coin = ZqAuction::CoinErrorText(entry.Ret)) {
                reason = *coin;
            } else if (const int32_t id = ZqAuction::BuyReasonText(entry.Ret); id >= 1) {
                reason = Text(id);
            } else {
                reason = std::to_string(entry.Ret);
            }
            refusals += Fmt(1754, {"", std::to_string(++refused), name, std::to_string(amount), reason});
            continue;
        }
        // An item already held is not inserted again. With a full bag only the insert is skipped:
        // the line is still listed and added to the total.
        if (!step3.Items.Find(entry.Serial)) {
            if (step3.Inventory.FreeBagSlot() < 0) {
                Say(Text(722));
            } else {
                step3.Inventory.Insert(StorageCode::Bag, table, entry.Index, entry.Serial, entry.Dur, -1, entry.Lv);
            }
        }
        const bool coin = cart ? _auction.IsCoin(&cart->L) : cartCoin;
        main += Fmt(2093, {"", std::to_string(++bought), name, std::to_string(amount), Money(entry.Price),
                           coin ? ZqAuction::CreditUnit() : AuctionCurrency()});
        // Summed in 64 bits: two lines of 3000000000 give 6000000000, which 32 bits cannot hold.
        total += entry.Price;
    }
    // With refusals, the purchases are wrapped in a text of their own and the refused lines
    // follow; otherwise they stand alone.
    const std::string text = refused > 0 ? Fmt(1902, {main + "\n"}) + refusals : main;
    Box(Fmt(2095, {text}) + Money(static_cast<int64_t>(total)) + " " +
        (cartCoin ? ZqAuction::CreditUnit() : AuctionCurrency()));
    _auction.Cart.clear();
    step3.Touch();
    _login.App.Log.Info("auction", "{0} bought {1}, refused {2}, paid {3}, rizazi {4}",
                        Op::unmannedtrader_buy_item_result_zocl, bought, refused, purchase->pay, purchase->rizazi);
    _auction.LastResultMs = LongAgoMs;
    AuctionRefresh();
}

void AuctionFeature::OnSearched(ByteView body) {
    const std::optional<AuctionPage> page = ZqAuctionFeed::ParseSearch(body);
    if (!page) {
        _auction.Busy = false;
        return;
    }
    // The page is filed under the last request sent, not under anything in the answer, so
    // LastRequest must still be the request being answered.
    const ZqAuction::Key key = LastRequest;
    LastAuctionCode = page->Ret;
    // Code 62 discards the cached pages that share the first three parts of the key, whatever
    // their remaining parts: a request for page 0 also drops page 5. This runs before OnSearch, so
    // what that stores for the new page is not swept away.
    if (page->Ret == 62) {
        std::erase_if(_auction.Cache, [&](const auto& entry) {
            return entry.first[0] == key[0] && entry.first[1] == key[1] && entry.first[2] == key[2];
        });
    }
    if (page->Ret != 0) AuctionSay(page->Ret);
    // The page is a local that ends with this function, so the pointer is good only during the
    // call.
    _auction.OnSearch(&*page, key, NowMs());
    _login.App.Log.Info("auction", "{0} ret {1}: {2} listings, page {3}/{4} ver {5}",
                        Op::unmannedtrader_search_list_result_zocl, page->Ret, page->Items.size(), key[4],
                        page->MaxPage, page->Ver);
}

// Builds one line for each listing from its own code, then updates the model, shows the box and
// closes the windows.
void AuctionFeature::OnReRegistered(ByteView body) {
    const auto answer = ZqAuctionFeed::ParseReRegist(body);
    if (!answer) return;
    SetRizazi(answer->rizazi);
    const auto lines = EntriesOf(answer->List, answer->count);
    std::string text = Text(1910) + "\n";
    int number = 0;
    for (const auto& entry : lines) {
        int32_t amount = 1;
        const std::string name = AuctionItemName(entry.Serial, amount);
        const std::string head = Fmt(1966, {std::to_string(++number) + ".", name, std::to_string(amount)});
        // The order matters: 201 has its own text, credit errors have theirs, and only the
        // remaining codes appear as a bare number. For code 0, the listing number chooses between
        // two texts.
        if (entry.Ret == 201) {
            text += Fmt(3220, {head});
        } else if (const auto coin = ZqAuction::CoinErrorText(entry.Ret)) {
            text += head + " ( " + *coin + " )\n";
        } else if (entry.Ret != 0) {
            text += Fmt(3221, {head, std::to_string(entry.Ret)});
        } else {
            text += Fmt(entry.Regist ? 1967 : 1913, {head});
        }
    }
    _auction.OnReRegistered(lines);
    FillAuctionItems();
    Box(text);
    if (_windows) _windows->ForceClose();
    _login.Step3.Touch();
}

// An answer that never arrives would leave Busy set, so a mark that has gone stale is released
// here. The range check needs an open register or buy window and a known auction NPC.
void AuctionFeature::TickAuction() {
    if (_auction.Busy && ZqPendingMark::Stale(_auction.BusySinceMs, NowMs())) {
        _auction.Busy = false;
        _auction.Touch();
    }
    if (!_windows || !(_windows->RegisterOpen() || _windows->BuyOpen()) || !AuctionNpc) return;
    const LocalPlayer* local = _login.Local();
    const EntityRef npc = _login.Model.TryGet(ObjKind::Npc, AuctionNpc->Serial);
    // If the NPC is not in the world model there is no distance to measure, and the windows stay
    // as they are.
    if (!local || !npc) return;
    if (ZqRangeWatch::Beyond(local->Pos, npc->Pos, ZqRangeRule::Auction())) {
        _windows->ForceClose();
        // Forgetting the NPC ends the range check until another one is set.
        AuctionNpc = {};
    }
}

}  // namespace zq
