/*
 * Drives the live shop model and its window through a fixed run of purchases and records each
 * outcome as a check in the tour's log. The constructor spawns Main, which waits for the app,
 * enters the world, awaits Run and then writes the done file and quits. Purchases take one of two
 * ways: the view's buy button, which passes the client's own checks, or SendDirect, which builds
 * the frame itself. Both go through BuyAndWait, which watches the model's answer counter. The
 * steps of Run build on each other, since the good bought first is used again for the wrong price
 * and for filling the bag.
 */
#include "Tours/CashShop/ZqCashShopQa.h"

#include <algorithm>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/CashShopFeature.h"
#include "App/Features/PlayWindows.h"
#include "App/Lobby/LobbyLink.h"
#include "Base/Console.h"
#include "Base/Text.h"
#include "Engine/Canvas/Element.h"
#include "Engine/Core/Engine.h"
#include "Game/Tables/ItemDef.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Net/Session/ZqSession.h"
#include "UI/CashShop/IZqCashShopView.h"
#include "UI/CashShop/ZqCashShopWindow.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Windows/ZqWindows.h"

namespace zq {
namespace {

TourParams CashParams() {
    return {.MainOption = std::string(ZqCashShopQa::Option),
            .Name = "ZQ cash shop QA",
            .Lines = {.Lines = TourLines::Feature, .ConsolePrefix = "[zq cashqa] "},
            .Steps = TourSteps::Feature,
            .ShotPrefix = "live",
            .ShotFramesBefore = 0,
            .ShotFramesAfter = 0,
            .IsLocalHost = [](std::string_view host) { return TourHarness::LoopbackAddress(host); }};
}

}  // namespace

// One pass that keeps the best good so far. With 100 credits and the prices 0, 120, 40 (store 9)
// and 40 (store 4), the first two are skipped and store 4 wins the tie. No match, or an empty
// lookup, gives nullopt.
std::optional<CashGood> ZqCashShopQa::Cheapest(const std::vector<CashGood>& goods, int32_t credits,
                                               const ItemLookup& itemOf) {
    std::optional<CashGood> best;
    for (const CashGood& good : goods) {
        // The lookup is tested before it is called, because calling an empty std::function throws.
        if (good.Price <= 0 || good.Price > credits || !itemOf || !itemOf(good.Table, good.Index)) continue;
        if (!best || good.Price < best->Price || (good.Price == best->Price && good.Store < best->Store)) best = good;
    }
    return best;
}

// The counterpart of Cheapest: a good priced exactly at the balance counts as affordable and is
// skipped here. With 100 credits and the prices 100, 150 and 300 the answer is 300; among equal
// prices the first in the list stays.
std::optional<CashGood> ZqCashShopQa::Dearest(const std::vector<CashGood>& goods, int32_t credits,
                                              const ItemLookup& itemOf) {
    std::optional<CashGood> best;
    for (const CashGood& good : goods) {
        if (good.Price <= credits || !itemOf || !itemOf(good.Table, good.Index)) continue;
        if (!best || good.Price > best->Price) best = good;
    }
    return best;
}

// Store, table and index stay as they are, so the request still names the same good and its price
// is what disagrees: 40 becomes 41.
CashGood ZqCashShopQa::WrongPriced(const CashGood& good) {
    CashGood wrong{.Store = good.Store,
                   .Table = good.Table,
                   .Index = good.Index,
                   .Price = good.Price + 1,
                   .Discount = good.Discount,
                   .View = 1,
                   .Method = good.Method,
                   .Lend = good.Lend};
    wrong.Event = good.Event;
    return wrong;
}

// The range of free is tested first, since a negative count would make a product below any
// balance. The product is taken in 64 bits so that it can't overflow. For 10 slots at 30 credits,
// a balance of 300 gives false and 301 gives true.
bool ZqCashShopQa::CanFill(int free, int32_t price, int32_t credits) {
    return free >= 0 && free <= MostFreeSlots && int64_t{free} * int64_t{price} < int64_t{credits};
}

ZqCashShopQa::ZqCashShopQa(ZqGameApp& app, std::span<const std::string> arguments)
    : Tour(CashParams(), arguments), _app(app), _roads(Tour) {
    // App is set before Main is spawned, so the run finds it in place from its first line.
    Tour.App = &app;
    _tasks.Spawn(Main());
}

ZqCashShopQa::~ZqCashShopQa() {
    // The run is cancelled before App is cleared, so that no step resumes with a null App.
    _tasks.CancelAll();
    Tour.App = nullptr;
}

CashShopFeature& ZqCashShopQa::Cash() const {
    return FeatureOf<CashShopFeature>(*Tour.Game().OfLogin());
}

ZqCashShop& ZqCashShopQa::Shop() const {
    return Cash().Shop;
}

// The result is a reference, so a missing view has to be an exception; inside Run it ends the
// scenario and Main records it as the failed check "tour".
IZqCashShopView& ZqCashShopQa::View() const {
    IZqCashShopView* view = Cash().View();
    if (!view) throw std::logic_error("no cash shop view");
    return *view;
}

// A shop that can't be reached counts as 0 answers. BuyAndWait polls this, so a login lost during
// a purchase lets the wait run out instead of throwing from the poll.
int ZqCashShopQa::Answers() const {
    try {
        return Shop().Answers;
    } catch (const std::exception&) {
        return 0;
    }
}

std::vector<HeldItem> ZqCashShopQa::Bag() const {
    return Tour.Login().Step3.Inventory.InStorage(StorageCode::Bag);
}

// The lookup holds a reference to the shop model, so it must not outlive that model. The callers
// here use it at once and don't keep it.
ZqCashShopQa::ItemLookup ZqCashShopQa::Items() const {
    // The model's own lookup when it has one, else the game's tables, as the model itself reads them.
    return [&shop = Shop()](ServerItemTable table, uint16_t index) {
        return shop.ItemOf ? shop.ItemOf(table, index) : ZqStep3Data::ItemOf(table, index);
    };
}

std::string ZqCashShopQa::NameOf(const CashGood& good) const {
    const ItemDef* def = Items()(good.Table, good.Index);
    return def ? def->Name() : std::string();
}

Task<> ZqCashShopQa::Main() {
    const bool ready = co_await Tour.Until(
        [this] { return Tour.Game().Started && Tour.Game().Lobby.Lobby() != nullptr; }, Tour.Params.AppWaitSeconds);
    // This exit comes before the log is opened and skips LeaveAndQuit, so the run leaves no totals
    // and no done file, only the exit code 3.
    if (!ready || !Tour.HostIsLocal()) {
        Console::Warning("[zq cashqa] local stack only");
        if (_app.App.Quit) _app.App.Quit(NotLocalExit);
        co_return;
    }
    const ZqGameConfig& config = _app.App.Config;
    _name = config.CharName;
    if (!Tour.Folder.empty()) Tour.Log.Open(Tour.Folder / Format("cashqa_{0}.log", _name), false);
    const Vec2i screen = Engine::Exists() ? Engine::Current().GetWindow().Size() : Vec2i(0);
    Tour.Write(Format("=== cash shop QA {0}, screen {1}x{2}", _name, screen.x, screen.y));
    // A failed login is the check "login"; a character that is missing is made with race-sex 0.
    const bool entered =
        co_await _roads.Enter({.Account = config.Account, .Password = _app.App.Password, .Name = _name, .RaceSex = 0});
    if (entered && TourHarness::SafeBool([this] { return Tour.Session().State == SessionState::InWorld; })) {
        // Item tables are part of the wait because Items and NameOf look goods up in them; the bag
        // and balance checks of Run also need the character's data loaded.
        co_await Tour.Until(
            [this] {
                const Step3Model& step3 = Tour.Login().Step3;
                return step3.CumLoaded && step3.HotBar.LinkLoaded && ZqStep3Data::ItemsReady();
            },
            30);
        Tour.Write(Format("in world: map {0}, bags {1}, bag items {2}",
                          TourRoads::MapCode(Tour.Session().Base.MapIndex), Tour.Login().Step3.BagNum, Bag().size()));
        Tour.CloseWindows();
        co_await Tour.Wait(2);
        // An exception of the run ends it as a failed check, so the tour still reaches its end and exit code.
        try {
            co_await Run();
        } catch (const Cancelled&) {
            throw;
        } catch (...) {
            Tour.Check("tour", false, TourHarness::Describe(std::current_exception()));
        }
    }
    // The done file follows the totals line, so that whoever waits for it finds the log whole.
    co_await Tour.LeaveAndQuit(2, [this] {
        if (Tour.Folder.empty()) return;
        try {
            Files::WriteAtomically(Tour.Folder / Format("cashqa_done_{0}.txt", _name),
                                   Format("{0} {1}", Tour.Log.Passed(), Tour.Log.Failed()));
        } catch (const std::exception&) {
            // The done file is a courtesy; the log and the exit code say the same.
        }
    });
}

// The counter is read before sending, so an answer that arrives at once still counts. A timeout
// doesn't throw; the check that follows the call has to show it. The callable is taken by value
// because the coroutine keeps it across its suspensions.
Task<> ZqCashShopQa::BuyAndWait(std::function<void()> send) {
    const int before = Answers();
    send();
    co_await Tour.Until([this, before] { return Answers() > before; }, 10);
    co_await Tour.Wait(0.3);
}

void ZqCashShopQa::SendDirect(const CashGood& good) {
    const ZqCashShopFeed::BuyLine line{.Good = good, .Count = 1, .EventType = 0};
    // The span covers one local line, which lives until the frame has been built.
    const std::optional<Bytes> frame = ZqCashShopFeed::BuildBuy({&line, 1}, 0);
    if (!frame) throw std::logic_error("no purchase request for the good");
    Cash().SendFrame(*frame);
}

void ZqCashShopQa::CloseBoxes() {
    Tour.CloseMessageBoxes();
}

// The name is taken by value, so it stays valid across the waits when a caller passes a temporary.
Task<> ZqCashShopQa::Shot(std::string name) {
    co_await Tour.Wait(0.6);
    co_await Tour.Shot(name);
    co_await Tour.Wait(0.4);
    Tour.Write(Format("shot live_{0}.png", name));
}

// This only flips the window's state, so callers pair two calls around a picture to leave the
// inventory as it was.
void ZqCashShopQa::ToggleInventory() {
    if (ZqWindows* windows = FeatureOf<PlayWindows>(*Tour.Game().OfLogin()).EnsureWindows())
        windows->Toggle(ZqWindows::Kind::Inventory);
}

Task<> ZqCashShopQa::Run() {
    // The counters are held by reference and change while the run waits. Later steps therefore
    // save a value first and compare against it.
    MenuMemory::CashCounters& counts = Cash().Counts;
    // 1-5: the shop opens on the catalogue and the balance.
    Cash().ToggleCashShop();
    // Balance and catalogue are separate answers, so both flags are awaited. Running out of time
    // doesn't stop the run here; the checks below report what is absent.
    co_await Tour.Until([this] { return Shop().CreditsKnown && Shop().CatalogFromServer; }, 15);
    ZqCashShop& shop = Shop();
    Tour.Check("open: (90,4) catalogue", shop.CatalogFromServer && !shop.Goods.empty(),
               Format("{0} goods, version {1:X8}, {2} parts", shop.Goods.size(), shop.CatalogVersion,
                      counts.CashCatalogParts));
    Tour.Check("open: (57,2) balance", shop.CreditsKnown && shop.Credits > 0,
               Format("{0} credits, window '{1}'", shop.Credits, View().CreditsText()));
    const std::optional<std::string> first = View().CellName(0);
    Tour.Check("open: window", View().Open() && first.has_value(),
               Format("page {0}, cell 0 '{1}'", View().PageText(), first.value_or("")));
    co_await Shot("1_open_balance");

    // 6: the first item category that holds goods, else the whole shop.
    int cat = -1;
    // Category 0 is the whole shop, so the search starts at 1 and ends at the first category with
    // goods. If 1 and 2 are empty and 3 is not, cat becomes 3; if none has goods it falls back to
    // 0.
    for (int i = 1; i < static_cast<int>(ZqCashShop::CategoryTexts.size()) && cat == -1; ++i) {
        shop.SetCategory(i);
        if (!shop.Filtered().empty()) cat = i;
    }
    if (cat == -1) cat = 0;
    shop.SetCategory(cat);
    const std::vector<CashGood> page = shop.PageGoods();
    Tour.Check(
        "category", std::ranges::all_of(page, [&](const CashGood& good) { return shop.InCategory(good, cat); }),
        Format("{0}: {1} goods", ZqStep3Data::Text(ZqCashShop::CategoryTexts.at(size_t(cat))), shop.Filtered().size()));
    co_await Shot("2_category");

    // 7: the classic window's second page.
    shop.SetCategory(0);
    // Only the classic window is checked for its page text; another view skips this step. Pages
    // count from 0 in the model and from 1 on screen, so SetPage(1) must show "2 /".
    if (dynamic_cast<ZqCashShopWindow*>(&View()) && shop.Pages() >= 2) {
        shop.SetPage(1);
        Tour.Check("page 2", View().PageText().starts_with("2 /"), View().PageText());
        co_await Shot("2b_page2");
        shop.SetPage(0);
    }

    // 8-10: the cheapest affordable good, bought from the view.
    const std::optional<CashGood> cheap = Cheapest(shop.Goods, shop.Credits, Items());
    if (!cheap) {
        Tour.Check("affordable good", false, "none");
        co_return;
    }
    Tour.Check("affordable good", true, Format("{0} {1}", NameOf(*cheap), cheap->Price));
    shop.Select(&*cheap);
    shop.Count = 1;
    Tour.Check("buy board", View().BuyBoardShown());
    co_await Shot("3_buy_board");
    // Balance and bag size are saved before the purchase because the model changes in place. From
    // 1000 credits, a good at 40 must leave 960.
    const int32_t before = shop.Credits;
    const size_t items = Bag().size();
    co_await BuyAndWait([this] { View().PressBuyNow(); });
    Tour.Check(
        "buy: (57,4)", counts.CashErrors == 0 && shop.Credits == before - cheap->Price,
        Format("credits {0} -> {1} (price {2}), error {3}", before, shop.Credits, cheap->Price, counts.LastCashError));
    const std::vector<HeldItem> bag = Bag();
    // The size and the kind are checked together: the size alone would accept a different item,
    // and the kind alone would accept one held before the purchase.
    const bool held = std::ranges::any_of(
        bag, [&](const HeldItem& item) { return item && item->Table == cheap->Table && item->Index == cheap->Index; });
    Tour.Check("buy: item in the bag", bag.size() == items + 1 && held,
               Format("bag items {0} -> {1}", items, bag.size()));
    Tour.Check("buy: window balance", View().CreditsText() == ZqUi::Money(shop.Credits), View().CreditsText());
    ToggleInventory();
    co_await Shot("4_after_buy_bag");
    ToggleInventory();

    // 11: a good above the balance, refused by the client and then by the server.
    const std::optional<CashGood> dear = Dearest(shop.Goods, shop.Credits, Items());
    if (dear && Tour.Login().Step3.Inventory.FreeBagSlot() == -1) {
        Tour.Write("server refusal 13: skipped, the bag is full (the server answers 16 first)");
        co_await Tour.Wait(1.2);
    } else if (!dear) {
        Tour.Check("expensive good", false, "no good above the balance");
        co_await Tour.Wait(1.2);
    } else {
        // An unchanged request counter shows that the client refused the good by itself. With 460
        // credits and a price of 500, pressing the button must not raise it.
        const int requests = shop.Requests;
        shop.Select(&*dear);
        shop.Count = 1;
        View().PressBuyNow();
        Tour.Check("local credit check (box 2712)", shop.Requests == requests,
                   Format("{0} {1} > {2}", NameOf(*dear), dear->Price, shop.Credits));
        co_await Shot("5a_local_not_enough");
        CloseBoxes();
        const int err0 = counts.CashErrors;
        // The same good now goes past the view, which would stop it again. The error counter must
        // rise by exactly one as well, because LastCashError alone could still hold an earlier
        // code.
        co_await BuyAndWait([this, good = *dear] { SendDirect(good); });
        Tour.Check("server refusal 13", counts.CashErrors == err0 + 1 && counts.LastCashError == NoCredits,
                   Format("error {0}", counts.LastCashError));
        co_await Shot("5b_server_not_enough");
        co_await Tour.Wait(1.2);
    }

    // 12: the catalogue's good at another price.
    const int e1 = counts.CashErrors;
    co_await BuyAndWait([this, good = WrongPriced(*cheap)] { SendDirect(good); });
    Tour.Check("server refusal 5 (price differs)", counts.CashErrors == e1 + 1 && counts.LastCashError == WrongPrice,
               Format("error {0}", counts.LastCashError));

    // 13: the cheapest good until the bag is full.
    const int bags = Tour.Login().Step3.BagNum;
    // Each bag counts as 20 slots, so 2 bags with 33 items leave 40 - 33 = 7 free.
    const int free = bags * 20 - static_cast<int>(Bag().size());
    Tour.Write(Format("bag: {0} bags, {1} items, {2} free, credits {3}, cheapest {4}", bags, Bag().size(), free,
                      shop.Credits, cheap->Price));
    if (CanFill(free, cheap->Price, shop.Credits)) {
        // The loop ends at the first bag-full answer. The bound keeps it finite when that answer
        // never comes: with 7 free slots it makes at most 9 attempts. Good and count are set anew
        // for each one.
        for (int i = 0; i < free + 2 && counts.LastCashError != BagFull; ++i) {
            co_await Tour.Wait(1.15);
            Shop().Select(&*cheap);
            Shop().Count = 1;
            co_await BuyAndWait([this] { View().PressBuyNow(); });
        }
        Tour.Check("bag full refusal 16", counts.LastCashError == BagFull,
                   Format("error {0}, bag items {1} of {2}", counts.LastCashError, Bag().size(), bags * 20));
        ToggleInventory();
        co_await Shot("6_bag_full");
    } else {
        Tour.Write(Format("bag full: skipped ({0} free slots x {1} credits vs {2})", free, cheap->Price, shop.Credits));
    }
    Tour.Write(Format("end: credits {0}, requests {1}, answers {2}, items received {3}", Shop().Credits,
                      Shop().Requests, Answers(), counts.CashItemsReceived));
}

}  // namespace zq
