/*
 * Serves the auction's requests: listing an item, changing its price, cancelling, searching,
 * buying, and listing again or taking back what ran out. A listed item stays in the seller's bag
 * and carries the registration in `Listing`, while the matching AuctionLot lives in Book, so both
 * must change together. A purchase puts a copy in the buyer's bag, and Settle pays the seller: one
 * in the world is told at once, for one who is away the lot stays Sold until OnEntered tells of
 * it. Tick marks lots whose time is up as Expired.
 */
#include "server/People/AuctionHouse.h"

#include <chrono>
#include <span>
#include <stdexcept>

#include "Base/Format.h"
#include "Game/Tables/ZqField.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Tables/ZqTables.h"
#include "Net/Feeds/Chat/ZqText.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/AuctionRequests.h"
#include "Protocol/Records/CountedRecord.h"
#include "Protocol/Records/ItemRecords.h"
#include "Protocol/Records/MarketRecords.h"
#include "Protocol/Records/StorageRecords.h"
#include "server/Admin/AdminCommands.h"
#include "server/People/StoreFeature.h"

namespace zq {
namespace {

constexpr size_t MaxLines = 10, CoinIdsMax = 20, NameBytes = 17;
constexpr float Reach = 60;
// The same bit has two meanings: 2 marks a listing or purchase in credits, but in a search it asks
// for race money alone.
constexpr uint32_t FlagCoin = 2, FlagOnlyRace = 2, FlagOnlyCoin = 4;

uint64_t CoinGross(uint32_t credits) {
    return std::min<uint64_t>(uint64_t{credits} * AuctionHouse::CoinRizazi, AuctionHouse::MaxPrice);
}

bool Stackable(const ItemDef* def) {
    return def && def->Stackable();
}

TextField<NameBytes> NameField(std::string_view name) {
    TextField<NameBytes> field{};
    std::ranges::copy(ZqText::Cp1251(name, NameBytes), field.begin());
    return field;
}

}  // namespace

// Every listing time here comes from WallSeconds, in seconds, while Tick is paced by the
// milliseconds it is given; the two must not be mixed. The handlers capture `this`, so the object
// must stay where it is for as long as the router and the context may call them.
AuctionHouse::AuctionHouse(ServerContext& context, ItemFeature& items, CreditsFeature& credits)
    : WallSeconds([] {
          return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
              .count();
      }),
      Book(context.State),
      _context(context),
      _clients(*context.Clients),
      _items(items),
      _credits(credits) {
    Router& router = context.ZoneRouter;
    router.Take(Op::a_trade_reg_item_request_clzo, [this](Peer& peer, ByteView body) { OnRegister(peer, body); });
    router.Take(Op::a_trade_adjust_price_request_clzo, [this](Peer& peer, ByteView body) { OnReprice(peer, body); });
    router.Take(Op::a_trade_clear_item_request_clzo, [this](Peer& peer, ByteView body) { OnCancel(peer, body); });
    router.Take(Op::atrade_tax_rate, [this](Peer& peer, ByteView) { OnTaxRate(peer); });
    router.Take(Op::unmannedtrader_buy_item_request_clzo, [this](Peer& peer, ByteView body) { OnBuy(peer, body); });
    router.Take(Op::unmannedtrader_search_list_request_clzo,
                [this](Peer& peer, ByteView body) { OnSearch(peer, body); });
    router.Take(Op::unmannedtrader_re_regist_request_clzo,
                [this](Peer& peer, ByteView body) { OnReRegister(peer, body); });
    context.EnteredHandlers.push_back([this](ZoneClient& client) { OnEntered(client); });
    // _told is keyed by the peer's address in memory. Left in, the key of a closed connection
    // could match a later peer at the same address, which OnEntered would then pass over.
    context.ClosedHandlers.push_back([this](Peer& peer) { _told.erase(&peer); });
    context.Ticks.push_back([this](int64_t nowMs) { Tick(nowMs); });
    if (context.Admin) AddCommands(*context.Admin);
}

// Handlers call this before they touch Character or Login, which they use without a null check. A
// request from outside the world ends here with an exception, before its body is read.
ZoneClient& AuctionHouse::InWorld(Peer& peer, const char* what) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld()) throw std::runtime_error(Format("{0} outside the world", what));
    return client;
}

bool AuctionHouse::Reaches(const ZoneClient& client, int store) const {
    // With the lowest bit of OptionFlags set, the player may trade from anywhere and the store is
    // not looked at. Otherwise the store must exist, its menu must hold entry 20, and NearStoreNpc
    // must find the player within Reach.
    if ((OptionFlags & 1) != 0) return true;
    const StoreEntry* entry = ZqTables::Store(store);
    return entry && std::ranges::find(entry->menu, 20) != entry->menu.end() &&
           NearStoreNpc(_context.Content, client, store, Reach);
}

int AuctionHouse::Limit(const CharacterRecord& character) const {
    const ClassDef* cls = ZqField::ClassByCode(character.ClassCode);
    return cls && cls->type == 3 ? SpecialistLimit : OwnLimit;
}

// Works out the charge for putting a price on a lot, or nothing when the price is zero or above
// its currency's maximum. A race price pays FeeRate thousandths, rounded down: at a rate of 50, a
// price of 1,990 costs 99. A credit price is first turned into rizazi by CoinGross and pays a
// thousandth plus the sale tax in advance: at a TaxRate of 5, a gross of 100,000 costs 100 + 5,000
// = 5,100. Settle therefore takes no tax from a credit sale.
std::optional<uint32_t> AuctionHouse::FeeOf(uint32_t price, bool coin) const {
    if (price == 0) return std::nullopt;
    if (!coin) {
        if (price > MaxPrice) return std::nullopt;
        return static_cast<uint32_t>(uint64_t{price} * FeeRate / 1000);
    }
    if (price > CoinMaxPrice) return std::nullopt;
    const uint64_t gross = CoinGross(price);
    return static_cast<uint32_t>(gross / 1000 + gross * TaxRate / 100);
}

// The pointer leads into the seller's Items, so an insert or erase there can make it invalid. Null
// means that no item in the bag carries this registration, and callers must allow for that; an
// item moved to another storage is not found.
StoredItem* AuctionHouse::ItemOf(CharacterRecord& seller, uint32_t regist) {
    const auto found = std::ranges::find_if(seller.Items, [regist](const StoredItem& item) {
        return item.Storage == StorageCode::Bag && item.Listing == regist;
    });
    return found == seller.Items.end() ? nullptr : &*found;
}

void AuctionHouse::OnRegister(Peer& peer, ByteView body) {
    ZoneClient& client = InWorld(peer, "a listing");
    CharacterRecord& me = *client.Character;
    // The item's table and index are the server's own to know, and its fee rate holds over the client's.
    const auto listing = ZqWire::Read<_a_trade_reg_item_request_clzo>(body);
    const uint8_t store = listing.byStoreIndex;
    const uint16_t serial = listing.wItemSerial;
    const uint8_t amount = listing.byAmount;
    const uint32_t price = listing.dwPrice;
    const bool coin = (listing.dwFlags & FlagCoin) != 0;
    const auto refuse = [&](uint8_t result) {
        peer.Send(unmannedtrader_regist_item_error_result{.ret = result, .serial = serial});
    };
    // These checks come before Book.Add, so a refusal among them leaves item, book and money
    // untouched.
    if (!Reaches(client, store)) return refuse(TooFar);
    const auto item = std::ranges::find_if(me.Items, [serial](const StoredItem& held) {
        return held.Storage == StorageCode::Bag && held.Serial == serial;
    });
    if (item == me.Items.end()) return refuse(NoItem);
    const ItemDef* def = ZqStep3Data::ItemOf(static_cast<ServerItemTable>(item->Table), item->Index);
    const std::optional<AuctionShelf> shelf = def ? AuctionBook::ShelfOf(*def, item->Table) : std::nullopt;
    // A non-zero Listing means that the item already backs a lot; a second one would let the same
    // item be sold twice.
    if (item->Listing != 0 || !def || !def->Tradable || !shelf) return refuse(NotListable);
    // Expired lots count toward the limit until they are listed again or taken back; sold ones
    // that wait for their seller do not.
    const auto open = std::ranges::count_if(Book.OfSeller(me.Serial),
                                            [](const AuctionLot* lot) { return lot->Now != AuctionLot::Sold; });
    if (open >= Limit(me)) return refuse(TooMany);
    if (coin && (price == 0 || price > CoinMaxPrice)) return refuse(CoinPrice);
    const std::optional<uint32_t> fee = FeeOf(price, coin);
    if (!fee) return refuse(BadPrice);
    if (*fee > me.Rizazi) return refuse(NoMoney);
    // A stack with Dur 0 counts as one. For a stack of 50, an amount of 20 lists a part, 0 is
    // raised to 1, and 200 is cut to 50, the whole. An item that does not stack is listed whole
    // and its Dur goes into the lot unchanged.
    const uint32_t held = std::max<uint32_t>(item->Dur, 1);
    const uint32_t listed = Stackable(def) ? std::clamp<uint32_t>(amount, 1, held) : 1;
    const bool part = Stackable(def) && listed < held;

    const int64_t now = WallSeconds();
    AuctionLot& lot = Book.Add({.Seller = me.Serial,
                                .Account = client.Login->Serial,
                                .SellerName = me.Name,
                                .Table = item->Table,
                                .Index = item->Index,
                                .Dur = Stackable(def) ? listed : item->Dur,
                                .Upt = item->Upt,
                                .Price = price,
                                .Coin = coin,
                                .ListedAt = now,
                                .EndsAt = now + ListingSeconds,
                                .Shelf = *shelf});
    uint16_t partSerial = WholeItem;
    if (part) {
        StoredItem split = *item;
        split.Dur = listed;
        split.Listing = lot.Regist;
        // Kept as a position, since Insert adds to Items and may move its storage, after which
        // `item` no longer holds.
        const size_t at = static_cast<size_t>(item - me.Items.begin());
        // The lot had to come first, as the split stack carries its registration. With no room for
        // a second stack the lot is taken back out, and the old stack is still whole, since it
        // shrinks only after the insert.
        if (!_items.Insert(client, split)) {
            Book.Remove(lot.Regist);
            return refuse(NoRoom);
        }
        me.Items[at].Dur -= listed;
        partSerial = me.Items.back().Serial;
    } else {
        item->Listing = lot.Regist;
    }
    // The fee is gone for good: neither a cancel nor running out returns it.
    me.Rizazi -= *fee;
    ++Listed;
    _context.Accounts.Changed(*client.Login);
    if (coin) SendCoinIds(peer, {lot.Regist});
    peer.Send(_unmannedtrader_regist_item_success_result_zocl{.serial = serial,
                                                              .price = price,
                                                              .regist = lot.Regist,
                                                              .tax = *fee,
                                                              .rizazi = me.Rizazi,
                                                              .sepaSerial = partSerial,
                                                              .sepaAmount = static_cast<uint8_t>(listed)});
}

void AuctionHouse::OnReprice(Peer& peer, ByteView body) {
    ZoneClient& client = InWorld(peer, "a price change");
    CharacterRecord& me = *client.Character;
    const auto change = ZqWire::Read<_a_trade_adjust_price_request_clzo>(body);
    const uint8_t store = change.byStoreIndex;
    const uint16_t serial = change.wItemSerial;
    const uint32_t price = change.dwNewPrice;
    const uint32_t regist = change.dwRegistSerial;
    AuctionLot* lot = Book.Find(regist);
    const auto answer = [&](uint8_t result, uint32_t fee) {
        peer.Send(_a_trade_adjust_price_result_zocl{.ret = result,
                                                    .taxRate = TaxRate,
                                                    .rizazi = me.Rizazi,
                                                    .tax = fee,
                                                    .serial = serial,
                                                    .price = price,
                                                    .regist = regist});
    };
    if (!Reaches(client, store)) return answer(TooFar, 0);
    if (!lot || lot->Seller != me.Serial) return answer(NoListing, 0);
    if (lot->Now != AuctionLot::OnSale) return answer(NotOnSale, 0);
    // An unchanged price is turned away before the fee, which is otherwise due in full on the new
    // price, not on the difference. EndsAt stays as it was, so a new price buys no more time.
    if (price == lot->Price) return answer(SamePrice, 0);
    const std::optional<uint32_t> fee = FeeOf(price, lot->Coin);
    if (!fee) return answer(lot->Coin ? CoinPrice : BadPrice, 0);
    if (*fee > me.Rizazi) return answer(NoMoney, 0);
    lot->Price = price;
    Book.Update(*lot);
    me.Rizazi -= *fee;
    _context.Accounts.Changed(*client.Login);
    answer(Ok, *fee);
}

void AuctionHouse::OnCancel(Peer& peer, ByteView body) {
    ZoneClient& client = InWorld(peer, "a cancel");
    const auto cancel = ZqWire::Read<_a_trade_clear_item_request_clzo>(body);
    const uint8_t store = cancel.byStoreIndex;
    const uint16_t serial = cancel.wItemSerial;
    const uint32_t regist = cancel.dwRegistSerial;
    const AuctionLot* lot = Book.Find(regist);
    const auto answer = [&](uint8_t result) {
        peer.Send(_a_trade_clear_item_result_zocl{.ret = result, .serial = serial, .regist = regist});
    };
    if (!Reaches(client, store)) return answer(TooFar);
    // Both running and expired lots can be cancelled. A sold one cannot: its buyer already has the
    // goods, and the item left in the seller's bag waits for OnEntered to delete it.
    if (!lot || lot->Seller != client.Character->Serial || lot->Now == AuctionLot::Sold) return answer(NoListing);
    // The mark is cleared so that the item can be listed again; after Remove, `lot` no longer
    // points at a listing and only the copied `regist` is used.
    if (StoredItem* item = ItemOf(*client.Character, regist)) item->Listing = 0;
    Book.Remove(regist);
    _context.Accounts.Changed(*client.Login);
    answer(Ok);
}

void AuctionHouse::OnTaxRate(Peer& peer) {
    const ZoneClient& client = InWorld(peer, "a tax question");
    // The guild that levies the tax is named with its emblem; none while the seller's race has no guild.
    const std::optional<Levier> levier = TaxLevier ? TaxLevier(*client.Character) : std::nullopt;
    peer.Send(_atrade_taxrate_result_zocl{.rate = TaxRate,
                                          .back = levier ? levier->EmblemBack : 0,
                                          .mark = levier ? levier->EmblemMark : 0,
                                          .guild = NameField(levier ? levier->Name : std::string())});
    peer.Send(market_options{.Ver = 1, .Flags = OptionFlags, .CoinRizazi = CoinRizazi, .CoinMaxPrice = CoinMaxPrice});
}

void AuctionHouse::OnSearch(Peer& peer, ByteView body) {
    const ZoneClient& client = InWorld(peer, "a search");
    // The version that the client holds is not asked about: every answer carries the page whole.
    const auto search = ZqWire::Read<_unmannedtrader_search_list_request_clzo>(body);
    const uint8_t store = search.byStoreIndex;
    const AuctionShelf shelf{search.byDivision, search.byClass, search.bySubClass};
    const uint8_t sort = search.bySortType;
    const uint8_t page = search.byPageIndex;
    const uint32_t flags = search.dwFlags;
    const auto currency = (flags & FlagOnlyCoin) != 0   ? AuctionBook::Currency::Credits
                          : (flags & FlagOnlyRace) != 0 ? AuctionBook::Currency::Race
                                                        : AuctionBook::Currency::All;
    // Out of reach the client still gets an answer: an empty page with TooFar and the division's
    // present version. The lots are pointers into Book, good here because nothing is added or
    // removed before the answer is built.
    const AuctionBook::Page found = Reaches(client, store) ? Book.Search(shelf, sort, page, currency, WallSeconds())
                                                           : AuctionBook::Page{.Version = Book.Version(shelf)};
    std::vector<uint32_t> coins;
    for (const AuctionLot* lot : found.Lots)
        if (lot->Coin) coins.push_back(lot->Regist);
    // The rows below say nothing of the currency, so the registrations priced in credits are sent
    // ahead of the page.
    if (!coins.empty()) SendCoinIds(peer, coins);
    _unmannedtrader_search_list_result_zocl out{.Ret = Reaches(client, store) ? Ok : TooFar,
                                                .Division = shelf.Division,
                                                .Class = shelf.Class,
                                                .SubClass = shelf.SubClass,
                                                .Sort = sort,
                                                .Ver = found.Version,
                                                .Page = found.At,
                                                .MaxPage = found.Pages};
    const int64_t now = WallSeconds();
    for (const AuctionLot* lot : found.Lots) {
        if (out.count == out.List.size()) break;
        // The name goes in the client's code page, as every name does.
        out.List[out.count++] = {.Regist = lot->Regist,
                                 .Table = lot->Table,
                                 .Index = lot->Index,
                                 .Dur = lot->Dur,
                                 .Upt = lot->Upt,
                                 .Price = lot->Price,
                                 .Owner = lot->Seller,
                                 .OwnerName = NameField(lot->SellerName),
                                 .LeftSec = static_cast<uint32_t>(std::max<int64_t>(0, lot->EndsAt - now))};
    }
    peer.Send(ZqWire::BuildCounted(out, &_unmannedtrader_search_list_result_zocl::List, out.count));
}

void AuctionHouse::OnBuy(Peer& peer, ByteView body) {
    ZoneClient& client = InWorld(peer, "a purchase");
    CharacterRecord& me = *client.Character;
    const auto purchase = ZqWire::Read<_unmannedtrader_buy_item_request_clzo>(body);
    const AuctionShelf shelf{purchase.byDivision, purchase.byClass, purchase.bySubClass};
    const uint32_t version = purchase.dwVer;
    const uint8_t store = purchase.byStoreIndex;
    // The count is the client's word, so it is capped at MaxLines before the rows are read.
    // Registration and price are kept together: the price is the one that the buyer agreed to.
    std::vector<std::pair<uint32_t, uint32_t>> lines;
    for (const auto& line : std::span(purchase.List).first(std::min<size_t>(purchase.byNum, MaxLines)))
        lines.emplace_back(line.dwRegistSerial, line.dwPrice);
    const bool coin = (purchase.dwFlags & FlagCoin) != 0;
    const auto refuse = [&](uint8_t result) {
        peer.Send(ZqWire::BuildThrough(_unmannedtrader_buy_item_result_zocl{.ret = result},
                                       &_unmannedtrader_buy_item_result_zocl::ret));
    };
    if (!Reaches(client, store) || lines.empty()) return refuse(TooFar);
    const auto isCoin = [this](const auto& line) {
        const AuctionLot* lot = Book.Find(line.first);
        return lot && lot->Coin;
    };
    // A credit lot is bought alone. Below, each line is compared with the whole credit balance,
    // and the credit answer has room for one registration.
    if (lines.size() > 1 && std::ranges::any_of(lines, isCoin)) return refuse(CoinAlone);
    // A page that changed meanwhile is asked for again, unless everything on it still stands as it was shown.
    const bool stale = std::ranges::any_of(lines, [&](const auto& line) {
        const AuctionLot* lot = Book.Find(line.first);
        return !lot || lot->Now != AuctionLot::OnSale || lot->Price != line.second;
    });
    // Both must hold. A newer version with every line still on sale at the price shown goes on, so
    // an unrelated change in the division does not stop a purchase; a stale line under the present
    // version goes on too and gets its own result below.
    if (stale && version != Book.Version(shelf)) return refuse(ListChanged);

    struct Line {
        uint8_t Result = Ok;
        uint32_t Price = 0;
        StoredItem Item;
    };
    std::vector<Line> done;
    // Race money is added up here and taken off after the loop, so each line is weighed together
    // with those before it: with 1,000 held, lines of 600 and 500 give 600, then 1,100, and the
    // second is Short. The 64-bit sum cannot wrap over ten 32-bit prices.
    uint64_t paid = 0;
    const int64_t now = WallSeconds();
    for (const auto& [regist, price] : lines) {
        AuctionLot* lot = Book.Find(regist);
        Line line{.Price = price};
        if (lot) line.Item = {.Table = lot->Table, .Index = lot->Index, .Dur = lot->Dur, .Upt = lot->Upt};
        const uint32_t credits = _credits.Balance(client);
        // The order counts: the null test guards the ones after it, and Insert comes last because
        // it changes the bag, so it runs when nothing else stands in the way. A registration named
        // twice is bought once; after Settle the second line finds it sold or missing and gets
        // Gone.
        if (!lot || lot->Now != AuctionLot::OnSale || lot->EndsAt <= now) {
            line.Result = Gone;
        } else if (lot->Price != price) {
            line.Result = PriceMoved;
        } else if (lot->Seller == me.Serial) {
            line.Result = OwnListing;
        } else if (lot->Coin && lot->Account == client.Login->Serial) {
            line.Result = OwnAccount;
        } else if (lot->Coin ? credits < price : paid + price > me.Rizazi) {
            line.Result = lot->Coin ? uint8_t{NoCredits} : uint8_t{Short};
        } else if (!_items.Insert(client, line.Item)) {
            line.Result = BagFull;
        } else {
            line.Item = me.Items.back();
            if (lot->Coin) {
                _credits.Pay(client, price);
            } else {
                paid += price;
            }
            // Settle may erase the lot, so nothing below may use `lot`.
            Settle(*lot);
            ++Bought;
        }
        done.push_back(line);
    }
    me.Rizazi -= static_cast<uint32_t>(paid);
    _context.Accounts.Changed(*client.Login);
    // A settled lot may be gone from the book, where isCoin no longer finds it, so the request's
    // own flag is asked first.
    if (coin || std::ranges::any_of(lines, isCoin)) {
        const Line& line = done.front();
        peer.Send(market_coin_buy{.Ver = 1,
                                  .Ret = line.Result,
                                  .Regist = lines.front().first,
                                  .Price = line.Price,
                                  .Balance = _credits.Told(client)});
    }
    // The overall answer is Ok even when lines failed; each row carries its own result, and a
    // failed one has NoItemSerial for its serial.
    _unmannedtrader_buy_item_result_zocl out{.ret = Ok, .pay = static_cast<uint32_t>(paid), .rizazi = me.Rizazi};
    for (const Line& line : done) {
        out.List[out.count++] = {.Ret = line.Result,
                                 .Price = line.Price,
                                 .Serial = line.Result == Ok ? line.Item.Serial : NoItemSerial,
                                 .Table = line.Item.Table,
                                 .Index = line.Item.Index,
                                 .Dur = line.Item.Dur,
                                 .Lv = line.Item.Upt};
    }
    peer.Send(ZqWire::BuildCounted(out, &_unmannedtrader_buy_item_result_zocl::List, out.count));
}

// Pays the seller of a lot just bought and closes it. The caller must not use `lot` afterwards,
// since two of the three ways out remove it from Book. In race money the tax is rounded down and
// kept back: at a TaxRate of 5, a price of 1,990 gives 99 tax and 1,891 to the seller.
void AuctionHouse::Settle(AuctionLot& lot) {
    const uint32_t tax = lot.Coin ? 0 : static_cast<uint32_t>(uint64_t{lot.Price} * TaxRate / 100);
    const auto pay = [&](CharacterRecord& seller, uint32_t account) {
        if (lot.Coin) {
            _credits.Add(account, lot.Price);
        } else {
            seller.Rizazi =
                static_cast<uint32_t>(std::min<uint64_t>(uint64_t{seller.Rizazi} + lot.Price - tax, UINT32_MAX));
            if (TaxPaid && tax > 0) TaxPaid(seller, tax);
        }
    };
    if (ZoneClient* seller = _clients.ByAvatar(lot.Seller); seller && seller->Character && seller->InWorld()) {
        CharacterRecord& character = *seller->Character;
        pay(character, seller->Login->Serial);
        StoredItem* item = ItemOf(character, lot.Regist);
        // Copied out of the item, because Delete erases it and leaves the pointer invalid. The
        // notice names the item by this serial, so it is sent ahead of the deletion.
        const uint16_t serial = item ? item->Serial : NoItemSerial;
        seller->Link.Send(a_trade_sell_inform{
            .serial = serial, .sell = lot.Coin ? 0 : lot.Price, .tax = tax, .rizazi = character.Rizazi});
        if (item) Delete(*seller, serial);
        _context.Accounts.Changed(*seller->Login);
        Book.Remove(lot.Regist);
        return;
    }
    // The seller is away: paid now, told and rid of the item at the next entry.
    const std::shared_ptr<Account> account = _context.Accounts.FindBySerial(lot.Account);
    CharacterRecord* character = nullptr;
    if (account) {
        for (auto& slot : account->Characters)
            if (slot && slot->Serial == lot.Seller) character = &*slot;
    }
    if (!character) return Book.Remove(lot.Regist);
    pay(*character, account->Serial);
    _context.Accounts.Changed(*account);
    // The lot stays as Sold so that OnEntered can tell the seller; the item stays in the bag with
    // its mark until then. The tax is stored with it, so that the notice shows what was really
    // taken even if the rate has changed.
    lot.Now = AuctionLot::Sold;
    lot.Tax = tax;
    Book.Update(lot);
    ++SoldAway;
}

void AuctionHouse::Delete(ZoneClient& client, uint16_t serial) {
    std::erase_if(client.Character->Items, [serial](const StoredItem& item) {
        return item.Storage == StorageCode::Bag && item.Serial == serial;
    });
    client.Link.Send(_delete_storage_inform_zocl{.byStorageCode = StorageCode::Bag, .wSerial = serial});
}

void AuctionHouse::OnReRegister(Peer& peer, ByteView body) {
    ZoneClient& client = InWorld(peer, "a re-listing");
    CharacterRecord& me = *client.Character;
    // A row's amount, table and index are the listing's own; the fee rate is the server's.
    const auto request = ZqWire::Read<_unmannedtrader_re_regist_request_clzo>(body);
    _unmannedtrader_re_regist_result_zocl out{};
    const int64_t now = WallSeconds();
    // Rows stand alone: one that fails does not hold up the next. The fee is taken within the
    // loop, unlike the sum in OnBuy, so each row is weighed against what is left: 100 held and
    // fees of 60 and 50 leave 40 after the first, and the second gets NoMoney.
    for (const auto& row : std::span(request.List).first(std::min<size_t>(request.byNum, MaxLines))) {
        const bool again = row.byRegist != 0;
        const uint16_t serial = row.wItemSerial;
        const uint32_t price = row.dwPrice;
        const uint32_t regist = row.dwRegistSerial;
        AuctionLot* lot = Book.Find(regist);
        uint8_t result = Ok;
        uint32_t fee = 0;
        // Expired alone is accepted, so a row repeated after it succeeded fails the second time,
        // the lot being on sale again or removed by then.
        if (!lot || lot->Seller != me.Serial || lot->Now != AuctionLot::Expired) {
            result = NoListing;
        } else if (again) {
            const std::optional<uint32_t> due = FeeOf(price, lot->Coin);
            if (!due) {
                result = lot->Coin ? CoinPrice : BadPrice;
            } else if (*due > me.Rizazi) {
                result = NoMoney;
            } else {
                fee = *due;
                me.Rizazi -= fee;
                lot->Price = price;
                lot->Now = AuctionLot::OnSale;
                // Both times start afresh, so the lot counts as new in the Newest sort and gets a
                // full term.
                lot->ListedAt = now;
                lot->EndsAt = now + ListingSeconds;
                Book.Update(*lot);
            }
        } else {
            if (StoredItem* item = ItemOf(me, regist)) item->Listing = 0;
            Book.Remove(regist);
        }
        out.List[out.count++] = {.Ret = result,
                                 .Regist = static_cast<uint8_t>(again && result == Ok ? 1 : 0),
                                 .Serial = serial,
                                 .Price = price,
                                 .Regist2 = regist,
                                 .Tax = fee};
    }
    _context.Accounts.Changed(*client.Login);
    out.rizazi = me.Rizazi;
    peer.Send(ZqWire::BuildCounted(out, &_unmannedtrader_re_regist_result_zocl::List, out.count));
}

// Sends the registrations priced in credits in batches of at most CoinIdsMax: 45 ids go as 20, 20
// and 5. An empty list sends nothing.
void AuctionHouse::SendCoinIds(Peer& peer, const std::vector<uint32_t>& ids) {
    for (size_t first = 0; first < ids.size(); first += CoinIdsMax) {
        const size_t count = std::min(CoinIdsMax, ids.size() - first);
        market_coin_ids out{.Ver = 1, .count = static_cast<uint8_t>(count)};
        std::copy_n(ids.begin() + static_cast<std::ptrdiff_t>(first), count, out.ids.begin());
        peer.Send(ZqWire::BuildCounted(out, &market_coin_ids::ids, count));
    }
}

// Tells the player of the lots on sale whose item is in the bag, ten at most, since the message
// pairs each item's serial with its registration. It goes out even with no rows.
void AuctionHouse::SendOwn(ZoneClient& client) {
    CharacterRecord& me = *client.Character;
    const int64_t now = WallSeconds();
    _unmannedtrader_Regist_item_inform_zocl own{};
    std::vector<uint32_t> coins;
    for (const AuctionLot* lot : Book.OfSeller(me.Serial)) {
        const StoredItem* item = ItemOf(me, lot->Regist);
        if (lot->Now != AuctionLot::OnSale || !item || own.count == MaxLines) continue;
        own.List[own.count++] = {.serial = item->Serial,
                                 .regist = lot->Regist,
                                 .price = lot->Price,
                                 .leftSec = static_cast<uint32_t>(std::max<int64_t>(0, lot->EndsAt - now))};
        if (lot->Coin) coins.push_back(lot->Regist);
    }
    if (!coins.empty()) SendCoinIds(client.Link, coins);
    client.Link.Send(ZqWire::BuildCounted(own, &_unmannedtrader_Regist_item_inform_zocl::List, own.count));
}

void AuctionHouse::OnEntered(ZoneClient& client) {
    // The insert into _told lets this run once for each connection; entering the world again over
    // the same one does nothing.
    if (!client.Character || !_told.insert(&client.Link).second) return;
    CharacterRecord& me = *client.Character;
    // Before SendOwn, so that the list shows the shortened times.
    Lapse(client);
    client.Link.Send(_unmannedtrader_taxrate_inform_zocl{.byTaxRate = FeeRate});
    SendOwn(client);

    // What sold while the player was away: told with the items' serials of this session, then the items go.
    unmannedtrader_sell_wait_item_inform sold{};
    std::vector<uint16_t> gone;
    std::vector<uint32_t> settled;
    for (const AuctionLot* lot : Book.OfSeller(me.Serial)) {
        if (lot->Now != AuctionLot::Sold) continue;
        settled.push_back(lot->Regist);
        const StoredItem* item = ItemOf(me, lot->Regist);
        if (!item || sold.count == MaxLines) continue;
        const uint32_t takings = lot->Coin ? 0 : lot->Price;
        sold.List[sold.count++] = {.serial = item->Serial, .sell = takings, .tax = lot->Tax};
        gone.push_back(item->Serial);
        sold.total += takings;
        sold.tax += lot->Tax;
    }
    if (sold.count > 0) {
        // The money was added by Settle at the time of the sale, so it is reported here and not
        // paid again.
        sold.rizazi = me.Rizazi;
        client.Link.Send(ZqWire::BuildCounted(sold, &unmannedtrader_sell_wait_item_inform::List, sold.count));
    }
    for (const uint16_t serial : gone)
        Delete(client, serial);
    // Sold lots whose item is no longer in the bag are in this list too, or they would stay in the
    // book for good.
    for (const uint32_t regist : settled)
        Book.Remove(regist);

    _unmannedtrader_continue_item_inform_zocl expired{};
    // Expired lots are told and left as they are: OnReRegister or OnCancel settles them, so an
    // unanswered one is told again at the next connection.
    for (const AuctionLot* lot : Book.OfSeller(me.Serial)) {
        const StoredItem* item = ItemOf(me, lot->Regist);
        if (lot->Now != AuctionLot::Expired || !item || expired.count == MaxLines) continue;
        expired.List[expired.count++] = {.serial = item->Serial, .regist = lot->Regist, .price = lot->Price};
    }
    if (expired.count > 0) {
        client.Link.Send(
            ZqWire::BuildCounted(expired, &_unmannedtrader_continue_item_inform_zocl::List, expired.count));
    }
    if (!gone.empty()) _context.Accounts.Changed(*client.Login);
}

// Applies a time set by the lapse command, once, at the entry of the character with that name. It
// shortens and never lengthens: a lot that ends sooner keeps its end.
void AuctionHouse::Lapse(ZoneClient& client) {
    const auto lapse = _lapses.find(client.Character->Name);
    if (lapse == _lapses.end()) return;
    const int64_t ends = WallSeconds() + lapse->second;
    _lapses.erase(lapse);
    for (AuctionLot* lot : Book.OfSeller(client.Character->Serial)) {
        if (lot->Now != AuctionLot::OnSale || lot->EndsAt <= ends) continue;
        lot->EndsAt = ends;
        Book.Update(*lot);
    }
    // Lets the next Tick look at once instead of waiting out its second.
    _nextExpiryMs = 0;
}

void AuctionHouse::Tick(int64_t nowMs) {
    if (nowMs < _nextExpiryMs) return;
    _nextExpiryMs = nowMs + 1000;
    const int64_t now = WallSeconds();
    // Lots() is read-only, so Find gives the pointer to change. Update rewrites a lot in place and
    // does not move it, so the pointers gathered hold through the loop below.
    std::vector<AuctionLot*> ended;
    for (const auto& [regist, lot] : Book.Lots())
        if (lot.Now == AuctionLot::OnSale && lot.EndsAt <= now) ended.push_back(Book.Find(regist));
    for (AuctionLot* lot : ended) {
        lot->Now = AuctionLot::Expired;
        Book.Update(*lot);
        ZoneClient* seller = _clients.ByAvatar(lot->Seller);
        // A seller who is away is told by OnEntered, as the lot is already stored as Expired.
        if (!seller || !seller->InWorld() || !seller->Character) continue;
        const StoredItem* item = ItemOf(*seller->Character, lot->Regist);
        seller->Link.Send(_unmannedtrader_close_item_inform_zocl{
            .serial = item ? item->Serial : NoItemSerial, .regist = lot->Regist, .price = lot->Price});
    }
}

void AuctionHouse::AddCommands(AdminCommands& commands) {
    commands.Add("/auction expire", "NAME: every listing of that character runs out now", [this](auto words) {
        CharacterRecord* character = _context.Accounts.FindCharacter(AdminArguments::Word(words, 0));
        if (!character) return std::string("no such character");
        int count = 0;
        for (AuctionLot* lot : Book.OfSeller(character->Serial)) {
            if (lot->Now != AuctionLot::OnSale) continue;
            // Ends the lots but does not mark them: Tick takes an end equal to the present second
            // as run out, marks the lot and tells the seller.
            lot->EndsAt = WallSeconds();
            Book.Update(*lot);
            ++count;
        }
        _nextExpiryMs = 0;
        return Format("expired {0}", count);
    });
    commands.Add("/auction lapse",
                 "NAME SECONDS: the listings on sale of that character run out so long after its next entry",
                 [this](auto words) {
                     const std::string& name = AdminArguments::Word(words, 0);
                     const int seconds = AdminArguments::Int(words, 1);
                     if (seconds < 0) throw std::invalid_argument("a lapse is 0 seconds or more");
                     // Held in memory under the name until that character enters; a second command
                     // for the same name replaces the first, and 0 ends the lots at entry.
                     _lapses[name] = seconds;
                     return Format("{0}'s listings run out {1} s after the next entry", name, seconds);
                 });
    commands.Add("/auction credits", "NAME [CREDITS]: shows or sets the credits of that player's account",
                 [this](auto words) {
                     ZoneClient* client = _clients.ByName(AdminArguments::Word(words, 0));
                     if (!client || !client->Login) return std::string("no such player");
                     if (words.size() > 1) {
                         const int amount = AdminArguments::Int(words, 1);
                         if (amount < 0) throw std::invalid_argument("a balance is 0 or more");
                         _credits.Set(*client, static_cast<uint32_t>(amount));
                     }
                     return Format("credits {0}", _credits.Balance(*client));
                 });
    commands.Add("/auction seed", "NAME COUNT TABLE INDEX AMOUNT PRICE: lists that many new stacks for the player",
                 [this](auto words) {
                     ZoneClient* client = _clients.ByName(AdminArguments::Word(words, 0));
                     if (!client || !client->Character) return std::string("no such player");
                     const int count = AdminArguments::Int(words, 1);
                     const auto table = static_cast<uint8_t>(AdminArguments::Int(words, 2));
                     const auto index = static_cast<uint16_t>(AdminArguments::Int(words, 3));
                     const auto amount = static_cast<uint32_t>(AdminArguments::Int(words, 4));
                     const int price = AdminArguments::Int(words, 5);
                     const ItemDef* def = ZqStep3Data::ItemOf(static_cast<ServerItemTable>(table), index);
                     const auto shelf = def ? AuctionBook::ShelfOf(*def, table) : std::nullopt;
                     // A shelf and a price above 0 are all that is asked: no fee, limit or
                     // Tradable check applies, unlike in OnRegister.
                     if (!shelf || price <= 0) return std::string("not listable");
                     const int64_t now = WallSeconds();
                     int listed = 0;
                     for (int i = 0; i < count; ++i) {
                         StoredItem* item = _items.Give(*client, table, index, amount);
                         if (!item) break;
                         // Each a little dearer than the last, so that the sorts have something to order.
                         item->Listing = Book.Add({.Seller = client->Character->Serial,
                                                   .Account = client->Login->Serial,
                                                   .SellerName = client->Character->Name,
                                                   .Table = table,
                                                   .Index = index,
                                                   .Dur = amount,
                                                   .Price = static_cast<uint32_t>(price + i),
                                                   .ListedAt = now + i,
                                                   .EndsAt = now + ListingSeconds,
                                                   .Shelf = *shelf})
                                             .Regist;
                         ++listed;
                     }
                     _context.Accounts.Changed(*client->Login);
                     SendOwn(*client);
                     return Format("listed {0}", listed);
                 });
    commands.Add("/auction show", "the listings, a line each", [this](auto) {
        std::string out;
        // In order of registration, with the state as a number: 0 on sale, 1 expired, 2 sold and
        // waiting for its seller.
        for (const auto& [regist, lot] : Book.Lots()) {
            out += Format("lot {0} seller {1} item {2}.{3} x{4} price {5}{6} state {7}\n", regist, lot.SellerName,
                          lot.Table, lot.Index, lot.Dur, lot.Price, lot.Coin ? " credits" : "", int(lot.Now));
        }
        return out.empty() ? std::string("none") : out;
    });
}

}  // namespace zq
