/*
 * Coroutine steps that drive a live client through handling item stacks up to 9999 and check the
 * amounts it shows. The usual pattern is to have items given, note counters, send a request, wait
 * for a change with a time limit, then check, since a wait that times out reports nothing itself.
 * Loot leaves its full stack in _big; Throw255, Shop and TradeMain draw on it, so Loot runs before
 * them. TradeMain and TradePeer run in two clients that meet through small files.
 */
#include <fstream>
#include <sstream>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/LootFeature.h"
#include "App/Features/NpcFeature.h"
#include "App/Features/NpcStubsFeature.h"
#include "Base/Text.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Tables/ItemDef.h"
#include "Game/Tables/TableRecords.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Tables/ZqTables.h"
#include "Net/Session/ZqSession.h"
#include "Tours/ItemStack/ZqStackQa.h"
#include "Tours/Smoke/ZqMorningQa.h"
#include "UI/Windows/ZqWindows.h"

namespace zq {
namespace {

// The amount of a stack is read from Dur. An empty handle gives empty text, so a failed check can
// still build its message.
std::string AmountOf(const HeldItem& item) {
    return item ? std::to_string(item->Dur) : std::string();
}

std::string BoxAmount(const GroundRef& box) {
    return box ? std::to_string(box->Box.Amount) : std::string();
}

// A negative amount stands for a stack that is not there and prints as a blank; a real zero still
// prints as 0.
std::string Shown(int64_t amount) {
    return amount < 0 ? std::string() : std::to_string(amount);
}

}  // namespace

// The limits and bag steps.

Task<> ZqStackQa::Limits(int want, bool known) {
    // Both values must match at the same moment, and the wait gives up after 5 seconds. The values
    // are read again below, because a timeout looks the same as success here.
    co_await Tour.Until(
        [this, want, known] {
            const Step3Items& items = St().Inventory;
            return items.LimitsKnown == known && items.OverlapCap == want;
        },
        5);
    const Step3Items& items = St().Inventory;
    Tour.Check(Format("(90,2) stack size: client works with {0}", want),
               items.OverlapCap == want && items.LimitsKnown == known,
               Format("cap {0}, known {1}", items.OverlapCap, TrueFalse(items.LimitsKnown)));
}

Task<> ZqStackQa::Loot() {
    // The second stack is one more than the 9 that the first has room for. Its 10 pieces therefore
    // feed both cases: 9 that fill the stack to 9999, then 1 that finds it full.
    const HeldItem a = co_await Give(std::string(Pot), 9990);
    const HeldItem b = co_await Give(std::string(Pot), 10);
    if (!Tour.Check("GM give 9990 + 10", a && b && AmountNow(a) == 9990 && AmountNow(b) == 10,
                    Format("{0} {1}", Shown(AmountNow(a)), Shown(AmountNow(b)))))
        co_return;
    // The kind is copied out once, so that stacks of it can be counted before and after each
    // pickup.
    const ServerItemTable t = a->Table;
    const uint16_t ix = a->Index;
    const GroundRef g9 = co_await ThrowPart(b, 9);
    if (!Tour.Check("throw 9: a box of 9", g9 && g9->Box.Amount == 9 && AmountNow(b) == 1,
                    Format("box {0}, left {1}", BoxAmount(g9), Shown(AmountNow(b)))))
        co_return;
    // Taken before the pickup. Afterwards the merge counter must have risen while the number of
    // stacks stays the same, which tells a merge from a box that landed in a new slot.
    int merges = St().Loot.TakeMergeSends;
    int stacks = Count(t, ix);
    // Two stacks have room at this point, a with 9990 and b with 1, so this also fixes which of
    // them is preferred. Serials are compared because they identify the stack itself.
    const HeldItem choice = St().Loot.StackFor(g9.get());
    Tour.Check("stack choice: the 9990 stack (9990 + 9 <= 9999)", choice && choice->Serial == a->Serial);
    co_await TakeBox(g9);
    Tour.Check("pickup into the 9990 stack: 9999",
               AmountNow(a) == 9999 && St().Loot.TakeMergeSends > merges && Count(t, ix) == stacks,
               Format("stack {0}, stacks {1} -> {2}", Shown(AmountNow(a)), stacks, Count(t, ix)));
    co_await ShowBag("loot_9990_to_9999");

    // The throw has to empty b and remove it from the bag. Were it still there, the box could go
    // back onto it and the overflow case below would not arise.
    const GroundRef g1 = co_await ThrowPart(b, 1);
    if (!Tour.Check("throw the last 1", g1 && !Now(b))) co_return;
    // For the overflow the two counters must part: TakeSends rises because a pickup was sent,
    // while TakeMergeSends stays put because it was not a merge.
    const int sends = St().Loot.TakeSends;
    merges = St().Loot.TakeMergeSends;
    stacks = Count(t, ix);
    Tour.Check("stack choice: the full 9999 stack takes nothing", St().Loot.StackFor(g1.get()) == nullptr);
    co_await TakeBox(g1);
    HeldItem fresh;
    // With b gone, the first stack of this kind whose serial differs from a's is taken for the new
    // one. That holds as long as the bag has no further stack of the kind.
    for (const HeldItem& item : Bag()) {
        if (item && item->Table == t && item->Index == ix && item->Serial != a->Serial) {
            fresh = item;
            break;
        }
    }
    Tour.Check("overflow: the box goes to a new slot, the 9999 stack unchanged",
               St().Loot.TakeSends > sends && St().Loot.TakeMergeSends == merges && fresh && AmountNow(a) == 9999 &&
                   fresh->Dur == 1,
               Format("stack {0}, new {1}", Shown(AmountNow(a)), AmountOf(fresh)));
    co_await ShowBag("overflow_new_slot");
    // Reached only when the earlier checks that guard the step have passed. After an early return
    // _big is not set here, and the later steps test it before they use it.
    _big = a;
}

Task<> ZqStackQa::BagMerge() {
    const HeldItem c = co_await Give(std::string(Pot), 600);
    const HeldItem d = co_await Give(std::string(Pot), 9500);
    if (!Tour.Check("GM give 600 + 9500", c && d)) co_return;
    // Room on the target is 9999 - 9500 = 499, so the source keeps 600 - 499 = 101. Both lambdas
    // read the amounts anew on each call and so serve the two checks below.
    const auto merged = [this, c, d] { return AmountNow(d) == 9999 && AmountNow(c) == 101; };
    const auto detail = [this, c, d] {
        return Format("target {0}, source {1}", Shown(AmountNow(d)), Shown(AmountNow(c)));
    };
    // The source comes first, the target second. With at most 255 pieces in a request, 499 takes
    // two, 255 and 244, so the wait looks for the final amount and not for a first change.
    Looting().MergeItems(Now(c), Now(d));
    co_await Tour.Until([this, d] { return AmountNow(d) == 9999; }, 6);
    // The wait ends on the target's amount alone; this pause leaves time for the source's amount
    // to follow before both are checked.
    co_await Tour.Wait(0.5);
    Tour.Check("bag merge 600 onto 9500: 9999 + 101 (requests of <= 255, (20,3) both)", merged(), detail());
    // No change is expected, so there is no condition to wait for. A fixed pause gives a wrong
    // move time to show, and the same amounts must still hold.
    Looting().MergeItems(Now(c), Now(d));
    co_await Tour.Wait(1.5);
    Tour.Check("merge onto a full stack: nothing moves", merged(), detail());
    co_await ShowBag("bag_merge");
}

Task<> ZqStackQa::Throw255() {
    // Without the stack from Loot there is nothing to throw, and the step ends without a failed
    // check.
    if (!_big) co_return;
    const GroundRef g = co_await ThrowPart(_big, 255);
    if (!Tour.Check("throw 255 of 9999: one box of 255", g && g->Box.Amount == 255 && AmountNow(_big) == 9744,
                    Format("box {0}, left {1}", BoxAmount(g), Shown(AmountNow(_big)))))
        co_return;
    co_await Tour.Shot("throw_255_box");
    // The fit is exact: 9744 + 255 = 9999, so the limit itself must still count as room.
    const HeldItem choice = St().Loot.StackFor(g.get());
    Tour.Check("stack choice for 255: back onto the 9744 stack", choice && choice->Serial == _big->Serial);
    // Taking the box back also restores _big to 9999, the amount from which the sale in Shop works
    // out its 9399.
    co_await TakeBox(g);
    Tour.Check("pickup 255 onto 9744: 9999 ((7,4) 255 + (20,3) 9999)", AmountNow(_big) == 9999,
               Format("stack {0}", Shown(AmountNow(_big))));
}

Task<> ZqStackQa::OldClient() {
    // The amounts are picked around the limit of 99: 9999 and 150 lie above it, and only the 10
    // can still take pieces. The step uses its own stacks and leaves _big alone.
    const HeldItem big = co_await Give(std::string(Pot), 9999);
    const HeldItem small = co_await Give(std::string(Pot), 10);
    const HeldItem mid = co_await Give(std::string(Pot), 150);
    if (!Tour.Check("server-made stacks above 99 arrive with their 32-bit amounts",
                    big && small && mid && AmountNow(big) == 9999 && AmountNow(small) == 10 && AmountNow(mid) == 150))
        co_return;
    co_await ShowBag("old_client_big_stacks");
    // Throwing 3 leaves 7, and 7 + 3 = 10 is within 99, so the small stack is the one valid
    // target. A missing box gives no choice and fails the check.
    const GroundRef g = co_await ThrowPart(small, 3);
    const HeldItem choice = g ? St().Loot.StackFor(g.get()) : nullptr;
    Tour.Check("old stack choice: the 99 rule (onto the 7 stack, never the 150 / 9999 stacks)",
               g && choice && choice->Serial == small->Serial);
    co_await TakeBox(g);
    Tour.Check("pickup onto the 7 stack: 10",
               AmountNow(small) == 10 && AmountNow(big) == 9999 && AmountNow(mid) == 150);
    // The small stack is back at 10, and 10 + 255 = 265 is over 99. The box therefore has no stack
    // to join and must show up as a separate stack of 255.
    const GroundRef g2 = co_await ThrowPart(big, 255);
    Tour.Check("throw 255 of 9999", g2 && AmountNow(big) == 9744);
    co_await TakeBox(g2);
    const std::vector<HeldItem> bag = Bag();
    Tour.Check("the 255 box: a new slot (no stack below 99 has room)",
               std::ranges::any_of(bag, [this](const HeldItem& item) { return IsPot(item) && item->Dur == 255; }) &&
                   AmountNow(big) == 9744);

    const EntityRef merchant =
        co_await GoToNpc([this](const StoreEntry& store) { return HasMenu(store, {ShopMenu}) && SellsPotion(store); });
    // A missing merchant ends this step quietly, while the same search in Shop reports it as a
    // failed check.
    if (!merchant) co_return;
    Npcs().NpcMenu(merchant, ShopMenu);
    co_await Tour.Until([this] { return Tour.Windows().IsOpen(ZqWindows::Kind::Shop); }, 8);
    // Noted before the request goes out, so the wait below reacts to the answer to this sale and
    // not to an earlier one.
    const Counts sold0 = Sells();
    // The whole stack is asked for, but a single line of 255 is expected, which leaves 9744 - 255
    // = 9489. Shop expects several lines for a larger sale instead.
    const std::vector<ZqStep3Feed::SellLine> lines = St().Store.SellLines(Now(big), 9744);
    St().Store.SellList(St().Store.ShopStore, lines);
    co_await Tour.Until([this, sold0] { return AnsweredSince(sold0, Sells()); }, 8);
    co_await Tour.Wait(0.6);
    Tour.Check("old sell of a 9744 stack: one line of 255 (the live client's clamp), 9489 left",
               lines.size() == 1 && AmountNow(big) == 9489,
               Format("lines {0}, stack {1}", lines.size(), Shown(AmountNow(big))));
    Tour.Windows().Toggle(ZqWindows::Kind::Shop);
}

Task<> ZqStackQa::Sync() {
    // Lets late updates from the previous step arrive, so that they do not count as differences.
    co_await Tour.Wait(1);
    const std::vector<std::string> reply = Tour.QuietAdmin(Format("/player inv {0} 0", _roads.Zone()));
    const std::vector<ServerEntry> server = ServerBag(reply);
    const std::vector<HeldItem> bag = Bag();
    const Step3Model& step3 = Tour.Login().Step3;
    const Step4Trunk& trunk = Tour.Login().Step4.Trunk;
    // Tells the comparison whether the client knows a serial at all, in its items or in the trunk.
    // The client's keys have 16 bits, so a wider serial is turned down first: 65537 would shrink
    // to 1 and could match a different item.
    const BagDifferences differences = CompareBag(bag, server, [&step3, &trunk](uint32_t serial) {
        const auto small = static_cast<uint16_t>(serial);
        return serial == small && (step3.Items.Find(small) || trunk.Trunk.contains(small));
    });
    // The server's list must hold at least one entry. Otherwise a reply that parsed to nothing
    // would agree with an empty client bag.
    Tour.Check("client bag == server bag (no desync)", differences.Count == 0 && !server.empty(),
               Format("server {0} items, client {1}, differences {2}{3}", server.size(), bag.size(), differences.Count,
                      differences.Text));
    co_await ShowBag("final_bag");
}

// The steps with an NPC or the second client.

Task<> ZqStackQa::Shop() {
    const EntityRef merchant =
        co_await GoToNpc([this](const StoreEntry& store) { return HasMenu(store, {ShopMenu}) && SellsPotion(store); });
    if (!Tour.Check("a merchant selling the potion", merchant != nullptr)) co_return;
    Npcs().NpcMenu(merchant, ShopMenu);
    co_await Tour.Until([this] { return Tour.Windows().IsOpen(ZqWindows::Kind::Shop); }, 8);
    // An open window is not enough: ShopStore is passed to Buy and SellList below, so it must hold
    // something other than 0xFFFF as well.
    if (!Tour.Check("shop open", Tour.Windows().IsOpen(ZqWindows::Kind::Shop) && St().Store.ShopStore != 0xFFFF))
        co_return;

    const StoreEntry* store = ZqTables::Store(merchant->StoreIndex);
    size_t good = 0;
    // The goods are a flat list of pairs, table first and item key second, and good counts pairs:
    // good 3 reads entries 6 and 7. The bound tests the second entry of the pair, so a list of odd
    // length is not read past its end.
    while (store && 2 * good + 1 < store->goods.size() && !IsPotionGood(*store, good))
        ++good;
    // The loop also stops when it runs out of pairs. With 8 entries and no potion it ends at good
    // 4, where 2 * 4 + 1 = 9 is past the end.
    if (!store || 2 * good + 1 >= store->goods.size()) throw std::runtime_error("the merchant sells no potion");
    const ItemDef* def = store ? ZqStep3Data::ItemByKey(static_cast<ClientItemTable>(store->goods[2 * good]),
                                                        static_cast<uint32_t>(store->goods[2 * good + 1]))
                               : nullptr;
    if (!def) throw std::runtime_error("the merchant's potion has no item definition");
    // The shop list names goods by the client's table and key, while bag items carry the server's
    // table and an index. Both are converted before stacks are counted or the request is sent.
    const ServerItemTable t = ZqStep3Data::ServerTable(def->Table);
    const uint16_t ix = static_cast<uint16_t>(def->Index);
    const int stacks = Count(t, ix);
    const Counts bought0 = Buys();
    const uint32_t money = St().Rizazi;
    // The second argument is the position in pairs, not in the flat list.
    St().Store.Buy(St().Store.ShopStore, static_cast<uint32_t>(good), t, ix, 200);
    co_await Tour.Until([this, bought0] { return AnsweredSince(bought0, Buys()); }, 8);
    co_await Tour.Wait(0.6);
    // Other stacks of this kind may already be in the bag, so the purchase is taken to be the one
    // with the highest serial.
    HeldItem newest;
    for (const HeldItem& item : Bag())
        if (item && item->Table == t && item->Index == ix && (!newest || item->Serial > newest->Serial)) newest = item;
    // The wait can also end on a refusal, so Done is tested separately. The stack count must grow
    // by one, because a merge would leave it unchanged.
    Tour.Check("buy 200 in one line: a new slot of 200 (no merge on buy, like the original)",
               Buys().Done > bought0.Done && newest && Count(t, ix) == stacks + 1 && newest->Dur == 200,
               Format("stacks {0} -> {1}, new {2}, rizazi {3} -> {4}", stacks, Count(t, ix), AmountOf(newest), money,
                      St().Rizazi));

    if (_big) {
        const Counts sold0 = Sells();
        const uint32_t before = St().Rizazi;
        // 600 splits into 255 + 255 + 90, hence three lines that all draw on the same stack.
        const std::vector<ZqStep3Feed::SellLine> lines = St().Store.SellLines(Now(_big), 600);
        St().Store.SellList(St().Store.ShopStore, lines);
        co_await Tour.Until([this, sold0] { return AnsweredSince(sold0, Sells()); }, 8);
        co_await Tour.Wait(0.6);
        // The money only has to grow; the price itself is not checked.
        Tour.Check("sell 600 of 9999 in one request (3 lines of one stack): 9399 left",
                   Sells().Done > sold0.Done && AmountNow(_big) == 9399 && St().Rizazi > before,
                   Format("lines {0}, stack {1}, rizazi {2} -> {3}", lines.size(), Shown(AmountNow(_big)), before,
                          St().Rizazi));
    }
    co_await Tour.Shot("shop_buy_sell");
    Tour.Windows().Toggle(ZqWindows::Kind::Shop);
    co_await Tour.Wait(0.4);
}

Task<> ZqStackQa::Trunk() {
    const EntityRef keeper =
        co_await GoToNpc([](const StoreEntry& store) { return HasMenu(store, {TrunkOpenMenu, TrunkCreateMenu}); });
    if (!Tour.Check("a trunk keeper", keeper != nullptr)) co_return;
    // Each wait ends on an answer to its own request: a refusal counted earlier does not end it.
    const auto answered = [this](Counts before) {
        // The counts are captured by value, so moves can be reassigned for the next request
        // without touching a wait that was already built.
        return [this, before] { return AnsweredSince(before, TrunkMoves()); };
    };
    if (!TrunkModel().HasTrunk) {
        // A new trunk is made closed: it is opened with the same password once the server has made it.
        const int errors = TrunkModel().TrunkErrors;
        TrunkModel().CreateTrunk(_trunkPassword, 0, _trunkAnswer);
        // Ends on a new error as well as on success, so a refusal does not use up the full 8
        // seconds.
        co_await Tour.Until([this, errors] { return TrunkModel().HasTrunk || TrunkModel().TrunkErrors > errors; }, 8);
    }
    // A trunk that is already open is left as it is; one that could not be made fails the check
    // below.
    if (TrunkModel().HasTrunk && !TrunkModel().TrunkOpen) TrunkModel().OpenTrunk(_trunkPassword);
    co_await Tour.Until([this] { return TrunkModel().TrunkOpen; }, 8);
    if (!Tour.Check("trunk open", TrunkModel().TrunkOpen,
                    Format("errors {0} last {1}", TrunkModel().TrunkErrors, int(TrunkModel().LastTrunkError))))
        co_return;

    const HeldItem e = co_await Give(std::string(Pot), 9399);
    if (!e) throw std::runtime_error("no 9399 stack came");
    Counts moves = TrunkMoves();
    // Slot 0 is named outright, here and in the next deposit, so that the second stack lands on
    // the first and has to merge with it.
    TrunkModel().Deposit(Now(e), TrunkSlot{0});
    co_await Tour.Until(answered(moves), 8);
    const HeldItem t = TrunkModel().TrunkAt(0);
    Tour.Check("trunk in: a 9399 stack (move)", t && t->Dur == 9399 && !Now(e), Format("trunk {0}", AmountOf(t)));
    // Without the trunk stack the step goes on, and its checks fail on what they see.
    const std::optional<uint16_t> serial = t ? std::optional(t->Serial) : std::nullopt;
    // Looks the stack up by serial on each call, so the checks see the trunk's current entry and
    // not the handle taken earlier. A missing serial or entry gives an empty handle.
    const auto inTrunk = [this, serial] {
        const auto found = serial ? TrunkModel().Trunk.find(*serial) : TrunkModel().Trunk.end();
        return found == TrunkModel().Trunk.end() ? HeldItem() : found->second;
    };

    // The trunk stack has room for 9999 - 9399 = 600, so 900 - 600 = 300 pieces must stay behind
    // in the bag.
    const HeldItem f = co_await Give(std::string(Pot), 900);
    if (!f) throw std::runtime_error("no 900 stack came");
    moves = TrunkMoves();
    TrunkModel().Deposit(Now(f), TrunkSlot{0});
    co_await Tour.Until(answered(moves), 8);
    co_await Tour.Wait(0.8);
    Tour.Check("trunk merge in: 900 onto 9399 -> trunk 9999, 300 stay in the bag",
               inTrunk() && inTrunk()->Dur == 9999 && AmountNow(f) == 300,
               Format("trunk {0}, bag {1}", AmountOf(inTrunk()), Shown(AmountNow(f))));

    moves = TrunkMoves();
    const HeldItem bagF = Now(f);
    // Aiming at the slot that f occupies is what makes this a merge. The 300 there have room for
    // 9699, so 9999 - 9699 = 300 remain in the trunk. If f is gone, a free slot is used and the
    // check fails.
    TrunkModel().Withdraw(inTrunk(), bagF ? BagSlot{bagF->Slot} : BagSlot::FirstFree);
    co_await Tour.Until(answered(moves), 8);
    co_await Tour.Wait(0.8);
    Tour.Check("trunk merge out: 9999 onto 300 -> bag 9999, trunk 300",
               AmountNow(f) == 9999 && inTrunk() && inTrunk()->Dur == 300,
               Format("bag {0}, trunk {1}", Shown(AmountNow(f)), AmountOf(inTrunk())));

    // The server is asked for its own list of the trunk, so the result does not rest on the
    // client's model alone.
    const std::vector<std::string> reply =
        Tour.QuietAdmin(Format("/player inv {0} {1}", _roads.Zone(), int(Step4Trunk::TrunkStorage)));
    std::string line;
    // The space at the end matters: without it, serial 12 would also match a line with serial 123.
    const std::string wanted = serial ? Format("serial {0} ", *serial) : std::string();
    for (const std::string& text : reply) {
        // One reply text may hold several lines. The first match is kept and copied, because the
        // pieces are views into the reply.
        for (const std::string_view one : SplitLines(text)) {
            if (serial && line.empty() && one.find(wanted) != std::string_view::npos) line = std::string(one);
        }
    }
    // The space before the number keeps an amount such as 1300 from passing as 300.
    Tour.Check("server trunk agrees", !line.empty() && line.ends_with(" dur 300"), line.empty() ? "none" : line);

    moves = TrunkMoves();
    // The 300 left over cannot join f, which is full at 9999, so they go to a free slot and the
    // trunk gives up its test stack.
    if (inTrunk()) TrunkModel().Withdraw(inTrunk(), BagSlot::FirstFree);
    co_await Tour.Until(answered(moves), 8);
    co_await ShowBag("trunk_in_out");
    TrunkModel().CloseTrunk();
}

Task<> ZqStackQa::Exchange() {
    const EntityRef trader = co_await GoToNpc([](const StoreEntry& store) { return HasMenu(store, {ExchangeMenu}); });
    if (!Tour.Check("the gem trader (recipe 41)", trader != nullptr)) co_return;
    // 9998 leaves room for exactly one gift. The first exchange fills the stack and the second has
    // to overflow, and the two ores pay for one exchange each.
    const HeldItem gift = co_await Give(std::string(Gift), 9998);
    const HeldItem ore = co_await Give(std::string(Ore), 2);
    if (!Tour.Check("GM give 9998 Master's Small Gifts + 2 ores", gift && ore && AmountNow(gift) == 9998,
                    Format("{0} {1}", Shown(AmountNow(gift)), Shown(AmountNow(ore)))))
        co_return;
    // RecipeResults is noted before the menu call and must rise. LastRecipeError alone could still
    // hold the outcome of an earlier exchange.
    int results = Desk().RecipeResults;
    Npcs().NpcMenu(trader, ExchangeMenu);
    co_await Tour.Until([this, results] { return Desk().RecipeResults > results; }, 10);
    co_await Tour.Wait(0.6);
    Tour.Check(
        "exchange (7,28) onto the 9998 stack: 9999 ((7,29) dwDurPoint)",
        Desk().RecipeResults > results && Desk().LastRecipeError == 0 && AmountNow(gift) == 9999 && AmountNow(ore) == 1,
        Format("error {0}, gifts {1}, ores {2}", int(Desk().LastRecipeError), Shown(AmountNow(gift)),
               Shown(AmountNow(ore))));
    // Counted after the first exchange, so the second must add exactly one stack while the full
    // one stays at 9999.
    const int stacks = Count(gift->Table, gift->Index);
    results = Desk().RecipeResults;
    co_await Tour.Wait(1.2);
    Npcs().NpcMenu(trader, ExchangeMenu);
    co_await Tour.Until([this, results] { return Desk().RecipeResults > results; }, 10);
    co_await Tour.Wait(0.6);
    Tour.Check(
        "exchange with the stack full: a new slot",
        Desk().RecipeResults > results && Desk().LastRecipeError == 0 && AmountNow(gift) == 9999 &&
            Count(gift->Table, gift->Index) == stacks + 1,
        Format("error {0}, stacks {1} -> {2}", int(Desk().LastRecipeError), stacks, Count(gift->Table, gift->Index)));
    co_await ShowBag("exchange_9999");
}

Task<> ZqStackQa::TradeMain() {
    // Trading needs the other client's character name and a _big that is still in the bag. Without
    // them the step is logged as skipped and not as a failure.
    if (!_peer || _peer->empty() || !Now(_big)) {
        Tour.Write("no peer: trade skipped");
        co_return;
    }
    // The order of the files is the handshake: the peer reports ready, this side writes its
    // position, and the peer moves there.
    co_await Tour.Until([this] { return Arrived(PeerReadyFile); }, 240);
    if (!Tour.Check("peer in the world", Arrived(PeerReadyFile))) co_return;
    if (!ZqMorningQa::WriteWhole(Meeting(MeetFile), MeetText(Tour.Local().Pos)))
        throw std::runtime_error("the meeting point could not be written");
    const std::string peer = *_peer;
    EntityRef partner;
    // The search starts afresh on each poll, so a partner who has left is not kept. It ends early
    // once a player of that name is closer than 40; the locals it captures by reference live on in
    // the coroutine while it waits.
    co_await Tour.Until(
        [&] {
            partner = nullptr;
            for (const EntityRef& entity : Tour.Login().Model.Entities()) {
                if (!entity || entity->Kind != ObjKind::Player || entity->Name != peer) continue;
                if (!partner) partner = entity;
                if (ZqCoords::DistXZ(entity->Pos, Tour.Local().Pos) < 40) return true;
            }
            return false;
        },
        30);
    if (!Tour.Check("peer next to me", partner != nullptr)) co_return;

    // The result is measured against the amount held now, not against 9999. After Shop's sale, for
    // example, 9399 has to become 9144.
    const int64_t before = AmountNow(_big);
    const int done = TradeModel().TradesDone;
    TradeModel().AskTrade(partner->Index, partner->Serial, partner->Name, false);
    co_await Tour.Until([this] { return TradeModel().Trading; }, 15);
    if (!Tour.Check("trade open", TradeModel().Trading)) co_return;
    // Offers more than a trade slot can carry. The amounts in MineAmount are single bytes, so 255
    // is the most that can appear there.
    TradeModel().Offer(Now(_big), 9999);
    const uint16_t serial = _big->Serial;
    const auto offered = [this, serial] {
        for (const HeldItem& item : TradeModel().Mine)
            if (item && item->Serial == serial) return true;
        return false;
    };
    co_await Tour.Until(offered, 6);
    Tour.Check("offer: 255 of the stack (a trade slot is 1 byte)",
               std::ranges::any_of(TradeModel().MineAmount, [](uint8_t amount) { return amount == 255; }));
    co_await Tour.Wait(0.5);
    TradeModel().Lock(0, 0);
    // Confirming comes after both sides have locked; the peer likewise locks only once it sees
    // this side's lock.
    co_await Tour.Until([this] { return TradeModel().Locked && TradeModel().PartnerLocked; }, 15);
    co_await Tour.Shot("trade_255");
    TradeModel().Confirm();
    // A trade that closes without completing also ends the wait, and the TradesDone test then
    // tells the two apart.
    co_await Tour.Until([this, done] { return TradeModel().TradesDone > done || !TradeModel().Trading; }, 15);
    co_await Tour.Wait(1);
    Tour.Check("trade done: 255 left my 9999 stack", TradeModel().TradesDone > done && before == AmountNow(_big) + 255,
               Format("stack {0} -> {1}", before, Shown(AmountNow(_big))));
    // Written even when the check above failed, because the peer waits for this file before it
    // finishes.
    ZqMorningQa::WriteWhole(Meeting(TradeDoneFile), "ok");
}

Task<> ZqStackQa::TradePeer() {
    const size_t items0 = Bag().size();
    // Must come before the wait for the meeting point, since the other client writes that file
    // only after it has seen this one.
    if (!ZqMorningQa::WriteWhole(Meeting(PeerReadyFile), _name))
        throw std::runtime_error("the peer's ready file could not be written");
    co_await Tour.Until([this] { return Arrived(MeetFile); }, 600);
    if (!Tour.Check("meeting point", Arrived(MeetFile))) co_return;
    std::ifstream in(Meeting(MeetFile));
    std::stringstream text;
    text << in.rdbuf();
    // The fields are views into the text, which lives on past their use.
    const std::string meeting = text.str();
    const std::vector<std::string_view> fields = Split(Trim(meeting), " ");
    // Three fields are used below, so a shorter text is stopped here before it is indexed.
    if (fields.size() < 3) throw std::runtime_error("the meeting point has fewer than three numbers");
    Tour.Admin(Format("/move setpos {0} {1} {2} {3}", _roads.Zone(), fields[0], fields[1], fields[2]));

    const int done = TradeModel().TradesDone;
    const double began = Tour.Now();
    // Each pass acts on the state it finds: accept the request, lock after the partner, confirm
    // after the partner's OK. The tests for what was already done keep an action from being
    // repeated, and the loop gives up after 120 seconds.
    while (Tour.Now() - began < 120 && TradeModel().TradesDone == done) {
        if (TradeModel().Asked && !TradeModel().Trading) TradeModel().AnswerTrade(true);
        if (TradeModel().Trading && TradeModel().PartnerLocked && !TradeModel().Locked) TradeModel().Lock(0, 0);
        if (TradeModel().Trading && TradeModel().Locked && TradeModel().PartnerLocked && TradeModel().PartnerOk &&
            !TradeModel().OkSent)
            TradeModel().Confirm();
        co_await Tour.Wait(0.3);
    }
    co_await Tour.Wait(1);
    const std::vector<HeldItem> bag = Bag();
    // Finding a potion stack of 255 is not enough, as one could have been there before, so a
    // completed trade is required too.
    Tour.Check("trade received: a new stack of 255",
               std::ranges::any_of(bag,
                                   [](const HeldItem& item) {
                                       return item && item->Table == ServerItemTable::Potion && item->Dur == 255;
                                   }) &&
                   TradeModel().TradesDone > done,
               Format("trades {0}, bag {1} -> {2}", TradeModel().TradesDone - done, items0, bag.size()));
    co_await ShowBag("trade_received");
    // Keeps this client around until the other has checked its side, for at most 30 seconds. No
    // check depends on it.
    co_await Tour.Until([this] { return Arrived(TradeDoneFile); }, 30);
}

}  // namespace zq
