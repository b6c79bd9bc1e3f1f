/*
 * Plays two beta tour steps the way a player would: buying and selling potions at a merchant, then
 * storing one in a banker's trunk and taking it back. Both steps find their NPC through the menu
 * codes of its store, walk up to it, click it and pick a menu entry. Results are judged by the
 * login's model: a step notes a counter, acts, then waits with a time limit for the counter to
 * move. Shop runs before Trunk and leaves it the table and index of the potion it chose, which
 * Trunk looks for in the bag.
 */
#include <algorithm>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/NpcFeature.h"
#include "App/Features/PlayWindows.h"
#include "App/Features/ShopWindowFeature.h"
#include "App/Features/TrunkWindowFeature.h"
#include "App/Play/PointerInput.h"
#include "Base/Text.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Tables/ItemDef.h"
#include "Game/Tables/TableRecords.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Tables/ZqTables.h"
#include "Net/Session/ZqSession.h"
#include "Tours/Beta/ZqBetaTour.h"
#include "UI/Hud/HudNpcDialog.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Windows/Shop/ZqShopWindow.h"
#include "UI/Windows/Trunk/ZqTrunkWindow.h"
#include "UI/Windows/ZqWindows.h"

namespace zq {
namespace {

// The trunk's fixed test data: the same every run, so that a trunk made by an earlier run opens again.
constexpr std::string_view TrunkPassword = "4711";
constexpr std::string_view TrunkHint = "maple";

// These codes are used twice: Lists looks for them in a store's menu to pick the NPC, and NpcMenu
// sends them once the dialog is open.
constexpr int ShopMenu = 1, TrunkCreateMenu = 6, TrunkOpenMenu = 18;

bool Lists(const StoreEntry& store, int code) {
    return std::ranges::find(store.menu, code) != store.menu.end();
}

// The goods are a flat list of pairs, the item table first and the key second. The bound i + 1 <
// size drops an unpaired last entry: with five values only (0,1) and (2,3) are read. A key without
// an item definition is passed over.
bool SellsPotions(const StoreEntry& store) {
    for (size_t i = 0; i + 1 < store.goods.size(); i += 2) {
        const ItemDef* def = ZqStep3Data::ItemByKey(static_cast<ClientItemTable>(store.goods[i]),
                                                    static_cast<uint32_t>(store.goods[i + 1]));
        if (def && ZqStep3Data::ServerTable(def->Table) == ServerItemTable::Potion) return true;
    }
    return false;
}

}  // namespace

// Narrows Nearest to NPCs that have a store record. An NPC without one never reaches the test, so
// the test may rely on a valid store. The result is null when nothing matches, and callers must
// check it.
EntityRef ZqBetaTour::NearestNpc(const std::function<bool(const StoreEntry&)>& test) const {
    return Nearest(
        [&test](const WorldEntity& e) {
            const StoreEntry* store = e.Kind == ObjKind::Npc ? ZqTables::Store(e.StoreIndex) : nullptr;
            return store && test(*store);
        },
        Tour.Local().Pos);
}

// Both conditions are needed: an NPC may list the shop entry and yet sell no potions, and Shop
// could buy nothing from it.
EntityRef ZqBetaTour::Merchant() const {
    return NearestNpc([](const StoreEntry& store) { return Lists(store, ShopMenu) && SellsPotions(store); });
}

void ZqBetaTour::CloseDialog() {
    if (_app.Hud && _app.Hud->NpcDialog) _app.Hud->NpcDialog->CloseDialog();
}

bool ZqBetaTour::DialogOpen() const {
    return _app.Hud && _app.Hud->NpcDialog && _app.Hud->NpcDialog->DialogOpen();
}

Task<> ZqBetaTour::Shop() {
    Step3Model& step3 = Tour.Login().Step3;
    Tour.Admin(Format("/gm as {0} show me the rizazi 200000", Opt.Name));
    co_await Tour.Wait(1);
    const EntityRef merchant = Merchant();
    if (!Tour.Check("3 merchant selling potions in view", merchant != nullptr)) co_return;
    // Kept in the member only after the null check, so a failed search leaves the earlier value
    // alone.
    _shopNpc = merchant;
    co_await WalkTo(merchant->Pos, 120, 24, "to merchant " + merchant->Name);

    NpcFeature& npcs = FeatureOf<NpcFeature>(Tour.OfLogin());
    // Both baselines are read before the click, since what matters is the growth from here on and
    // not the totals. The waits may capture these locals by reference because they live in the
    // coroutine's frame, which outlasts each co_await in it.
    const int talks0 = npcs.NpcTalks;
    const int opens0 = npcs.ShopOpens;
    _app.Pointer.ClickObject(merchant, false);
    Tour.Check("3 NPC talk window", co_await Tour.Until([this] { return DialogOpen(); }, 10),
               Format("{0}, talks {1}", merchant->Name, npcs.NpcTalks - talks0));
    co_await Tour.Wait(0.8);
    co_await Tour.Shot("11_npc_dialog");
    ScanTexts("NPC dialog");
    npcs.NpcMenu(merchant, ShopMenu);
    Tour.Check("3 shop window opens", co_await Tour.Until([&] { return npcs.ShopOpens > opens0; }, 10));
    co_await Tour.Wait(1);

    ZqShopWindow* shop = FeatureOf<ShopWindowFeature>(Tour.OfLogin()).Window();
    ZqWindows& windows = Tour.Windows();
    // A copy held by this coroutine. The pointer chosen below points into it, so the vector must
    // not change while that pointer is in use. Without a window the list is empty, no good is
    // chosen, and the blocks that use shop are skipped.
    const std::vector<ZqShopWindow::Good> goods = shop ? shop->Goods() : std::vector<ZqShopWindow::Good>{};
    Tour.Info("3 shop", Format("store {0}, goods {1}, money {2}", step3.Store.ShopStore, goods.size(), step3.Rizazi));
    const ZqShopWindow::Good* good = nullptr;
    // Picks the cheapest potion of which three can be paid for; of equal prices the first one
    // stays. The price is widened to 64 bits before it is multiplied, so a large price cannot
    // overflow. With 100 money a price of 33 passes (99) and 34 does not (102).
    for (const ZqShopWindow::Good& candidate : goods) {
        const ItemDef* def = candidate.Def;
        if (!def || ZqStep3Data::ServerTable(def->Table) != ServerItemTable::Potion || def->Price <= 0 ||
            def->Currency != 0 || int64_t{def->Price} * 3 > step3.Rizazi)
            continue;
        if (!good || def->Price < good->Def->Price) good = &candidate;
    }
    if (Tour.Check("3 affordable potion in the shop", good != nullptr, Format("money {0}", step3.Rizazi))) {
        const ServerItemTable table = ZqStep3Data::ServerTable(good->Def->Table);
        const auto index = static_cast<uint16_t>(good->Def->Index);
        // Taken before the purchase starts: the potion count proves the goods arrived, and the two
        // store counters show that an answer came, good or bad.
        const int potions0 = Potions();
        const int buys0 = step3.Store.Buys;
        const int errors0 = step3.Store.StoreErrors;
        shop->SetShopMode(ZqShopWindow::BuyMode);
        shop->ClickGood(good, false);
        if (windows.Quantity && windows.Quantity->Open()) {
            Tour.Check("3 quantity dialog for a stackable good", true, Format("max {0}", windows.Quantity->Max));
            windows.Quantity->Set(3);
            co_await Tour.Wait(0.5);
            co_await Tour.Shot("12_shop_quantity");
            windows.Quantity->PressOk();
        } else {
            Tour.Check("3 quantity dialog for a stackable good", false);
        }
        shop->AddBuy(*good, 3);
        windows.DropHeld();
        shop->CommitShop();
        // Two waits in a row: the first ends on the store's answer, also on an error, and the
        // second gives the bag time to show the goods. The check that follows looks only at the
        // bag, so an answer alone does not pass it.
        co_await Tour.Until([&] { return step3.Store.Buys > buys0 || step3.Store.StoreErrors > errors0; }, 10);
        co_await Tour.Until([&] { return Potions() >= potions0 + 3; }, 5);
        Tour.Check("3 buy 3 potions", Potions() >= potions0 + 3,
                   Format("potions {0} -> {1}, store errors {2}, money {3}", potions0, Potions(),
                          step3.Store.StoreErrors - errors0, step3.Rizazi));
        // Left for Trunk, which prefers this potion for its deposit. It is set whether or not the
        // purchase went through, so Trunk has to cope with a bag that does not hold it.
        _boughtTable = static_cast<int>(table);
        _boughtIndex = index;

        // Dur serves as the stack's count here, as it does in Potions, so a stack with nothing
        // left is not offered for sale.
        const HeldItem stack = Bag(
            [table, index](const InvItem& item) { return item.Table == table && item.Index == index && item.Dur > 0; });
        if (stack) {
            // New baselines, because the purchase has changed both the potions and the money. The
            // sale passes only with exactly one potion fewer and more money than before: from 8
            // potions it must end at 7.
            const int potions1 = Potions();
            const int sells0 = step3.Store.Sells;
            const uint32_t money0 = step3.Rizazi;
            shop->SetShopMode(ZqShopWindow::SellMode);
            shop->AddSell(stack);
            // Whether the dialog came up is remembered for the report line only; the sale is
            // committed either way.
            const bool box = windows.Quantity && windows.Quantity->Open();
            if (box) {
                windows.Quantity->Set(1);
                windows.Quantity->PressOk();
            }
            shop->CommitShop();
            co_await Tour.Until([&] { return step3.Store.Sells > sells0 || step3.Store.StoreErrors > errors0; }, 10);
            co_await Tour.Until([&] { return Potions() == potions1 - 1; }, 5);
            const ItemDef* def = stack->Def();
            Tour.Check("3 sell 1 potion (quantity dialog)", Potions() == potions1 - 1 && step3.Rizazi > money0,
                       Format("'{0}' (price {1}), dialog {2}, potions {3} -> {4}, money {5} -> {6}",
                              def ? def->NameEn : "", def ? std::to_string(def->Price) : std::string(), TrueFalse(box),
                              potions1, Potions(), money0, step3.Rizazi));
        }
    }
    co_await Tour.Wait(0.5);
    co_await Tour.Shot("13_shop");
    ScanTexts("shop");
    windows.CloseAll();
    CloseDialog();
}

Task<> ZqBetaTour::Trunk() {
    Step4Trunk& trunk = Tour.Login().Step4.Trunk;
    Step3Model& step3 = Tour.Login().Step3;
    const EntityRef banker = NearestNpc([](const StoreEntry& store) { return Lists(store, TrunkOpenMenu); });
    if (!Tour.Check("3 banker in view", banker != nullptr)) co_return;
    co_await WalkTo(banker->Pos, 120, 24, "to banker " + banker->Name);
    // Any trunk error of the login ends every wait below at once: after one, nothing further is coming.
    const auto failed = [&trunk] { return trunk.TrunkErrors > 0; };
    _app.Pointer.ClickObject(banker, false);
    // The talk window alone is not enough: the cost state must also have left 255, because
    // HasTrunk is read straight after this and decides between creating and opening.
    Tour.Check("3 banker menu + (34,25)",
               co_await Tour.Until([&] { return DialogOpen() && trunk.CreateCostState != 255; }, 10),
               Format("cost state {0}, has trunk {1}", trunk.CreateCostState, TrueFalse(trunk.HasTrunk)));
    // Fixed here once. HasTrunk turns true during creation, so reading it again later would choose
    // the wrong branch.
    const bool create = !trunk.HasTrunk;
    FeatureOf<NpcFeature>(Tour.OfLogin()).NpcMenu(banker, create ? TrunkCreateMenu : TrunkOpenMenu);
    TrunkWindowFeature& trunkWindow = FeatureOf<TrunkWindowFeature>(Tour.OfLogin());
    co_await Tour.Until([&trunkWindow] { return trunkWindow.Window() && trunkWindow.Window()->TrunkMode() >= 0; }, 5);
    co_await Tour.Wait(0.5);
    ZqTrunkWindow* window = trunkWindow.Window();
    if (!window) throw std::logic_error("no storage window");
    // Filled in for both branches: creating uses the password, its repeat and the hint, and
    // opening an existing trunk needs the same password as the run that made it.
    window->SetTrunkInputs(TrunkPassword, TrunkPassword, TrunkHint);
    if (create) {
        co_await Tour.Shot("14_trunk_create");
        ScanTexts("trunk create");
        window->CreateOk();
        co_await Tour.Until([&] { return trunk.HasTrunk || failed(); }, 10);
        Tour.Check("3 trunk created", trunk.HasTrunk,
                   Format("error {0} money {1}", trunk.LastTrunkError, step3.Rizazi));
        co_await Tour.Wait(1.5);
        // A new trunk may already be open at this point; only if it is not are the fields filled
        // again and the login sent.
        if (trunk.HasTrunk && !trunk.TrunkOpen) {
            window->SetTrunkInputs(TrunkPassword, TrunkPassword, TrunkHint);
            window->LoginOk();
        }
    } else {
        window->LoginOk();
    }
    co_await Tour.Until([&] { return trunk.TrunkOpen || failed(); }, 10);
    if (!Tour.Check("3 trunk opens", trunk.TrunkOpen, Format("error {0}", trunk.LastTrunkError))) {
        CloseDialog();
        co_return;
    }
    HeldItem item = Bag(
        [this](const InvItem& it) { return static_cast<int>(it.Table) == _boughtTable && it.Index == _boughtIndex; });
    // Fallback when the bag lacks the potion noted by Shop: any potion whose English name does not
    // start with "Training". One without a definition is accepted too, since there is no name to
    // reject.
    if (!item) {
        item = Bag([](const InvItem& it) {
            const ItemDef* def = it.Def();
            return it.Table == ServerItemTable::Potion && !(def && def->NameEn.starts_with("Training"));
        });
    }
    if (!item) {
        Tour.Check("3 potion to deposit", false);
        window->CloseTrunk();
        CloseDialog();
        co_return;
    }
    // Serial and name are copied before the item leaves the bag. The serial identifies it
    // afterwards, both in the trunk and back in the bag.
    const uint16_t serial = item->Serial;
    const std::string name = item->Def() ? item->Def()->NameEn : std::string();
    const int ops0 = trunk.TrunkOps;
    Tour.Windows().PickUp(Tour.Windows().HeldItemOf(*item));
    window->ClickTrunkSlot(0);
    co_await Tour.Until([&] { return trunk.TrunkOps > ops0 || failed(); }, 10);
    const bool stored = trunk.Trunk.contains(serial);
    Tour.Check("3 trunk deposit", stored, Format("'{0}', error {1}", name, trunk.LastTrunkError));
    co_await Tour.Wait(1);
    co_await Tour.Shot("15_trunk");
    ScanTexts("trunk");
    if (stored) {
        trunk.Withdraw(trunk.Trunk.at(serial), BagSlot{-1});
        // The deposit was the first operation after ops0, so the withdrawal has to be the second:
        // from 4, the deposit gives 5 and this wait needs 6. Waiting for more than ops0 would end
        // at once.
        co_await Tour.Until([&] { return trunk.TrunkOps > ops0 + 1 || failed(); }, 10);
        const HeldItem back = step3.Items.Find(serial);
        Tour.Check("3 trunk withdraw", back && back->Storage == StorageCode::Bag,
                   Format("error {0}", trunk.LastTrunkError));
    }
    window->CloseTrunk();
    CloseDialog();
}

}  // namespace zq
