/*
 * Drives the client's combine and upgrade windows through the tour's steps and judges each outcome
 * from the models. A combine step opens the window, has the console give its materials, lays them
 * with `Put`, presses through `Combine` and then deals with the result that `Combine` leaves open.
 * Verdicts rest on differences: running counters and a census of the bag are noted before an
 * action and compared after it, so what earlier steps left behind does not count. `OpenCombine`
 * has to come before `Put`, which does nothing without the combine windows. The steps are
 * coroutines and the game runs on during their waits, so state that may change is read again
 * afterwards.
 */
#include <algorithm>

#include "App/Core/FeatureOf.h"
#include "App/Core/SessionScope.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/CombineFeature.h"
#include "App/Features/ItemUseFeature.h"
#include "App/Features/NpcFeature.h"
#include "App/Features/UpgradeWindowFeature.h"
#include "App/Lobby/LobbyLink.h"
#include "Base/Text.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combine/CombineModel.h"
#include "Game/Combine/ZqCombine.h"
#include "Game/Exchange/Step4Model.h"
#include "Game/Tables/ItemDef.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Net/Session/ZqSession.h"
#include "Tours/Combine/ZqCombineQa.h"
#include "UI/Hud/HudNpcDialog.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Lobby/ZqLobby.h"
#include "UI/Windows/Combine/ZqCombineWindows.h"
#include "UI/Windows/Upgrade/ZqUpgradeWindow.h"
#include "UI/Windows/ZqWindows.h"

namespace zq {
namespace {

// Table and index of the Upgrader that `Upgrade` looks for in the bag before it asks the console
// for one.
constexpr uint8_t ToolTable = 11;
constexpr uint16_t ToolIndex = 3;
// Searched for any talic in the bag when the console's gift shows up as no new item.
constexpr uint8_t TalicTable = 18;
constexpr int CombineMenu = 22;

// Wording for the log and the check details only; the verdicts in `Upgrade` compare the number
// itself. A code without its own text keeps its number, so 7 reads "refused 7".
std::string UpgradeText(uint8_t code) {
    switch (code) {
        case 0: return "success";
        case 100: return "failed (talic lost)";
        case 101: return "talics reset";
        case 102: return "item destroyed";
        default: return Format("refused {0}", code);
    }
}

}  // namespace

// Reaches the combine window through the Hero's dialog. A dialog that is already open is used as
// it stands; otherwise the Hero is spoken to and the briefing read first. Without a Hero it
// returns before any check is written.
Task<> ZqCombineQa::OpenCombine() {
    const EntityRef hero = HeroNpc();
    if (!hero) co_return;
    HudNpcDialog& dialog = *_app.Hud->NpcDialog;
    if (!dialog.DialogOpen()) {
        Npcs().Talk(hero);
        co_await ReadBriefing();
        co_await Tour.Until([&dialog] { return dialog.DialogOpen(); }, 5);
    }
    // Noted before the menu is chosen: the check wants this counter unchanged, so a menu that ends
    // in the stub message fails even if a combine window happens to be visible.
    const int missing = Npcs().NpcMenuMissing;
    Npcs().NpcMenu(hero, CombineMenu);
    co_await Tour.Until([this] { return Combining().Windows() && Combining().Windows()->CombineVisible(); }, 5);
    Tour.Check("menu 22 opens the combine window (no stub message)",
               Combining().Windows() && Combining().Windows()->CombineVisible() && Npcs().NpcMenuMissing == missing &&
                   !dialog.DialogOpen());
}

// Moves an item as the mouse would: picked up from the bag, then dropped by a click on the slot.
// An empty item, as when the console gave nothing, is passed over, and the caller's own check then
// shows the gap.
Task<> ZqCombineQa::Put(int slot, HeldItem item, int amount) {
    if (!item || !Combining().Windows()) co_return;
    ZqWindows& windows = Tour.Windows();
    windows.PickUp(windows.HeldItemOf(*item), -1, DragSource::Bag);
    Combining().Windows()->ClickSlot(slot);
    // Only a quantity box left open by the click takes the amount; without one `amount` goes
    // unused.
    if (ZqUiKit::LastQuantity && ZqUiKit::LastQuantity->Open()) {
        ZqUiKit::LastQuantity->Set(amount);
        ZqUiKit::LastQuantity->PressOk();
    }
    co_await Tour.Frames(2);
}

// One whole combine: press, confirm the fee, press again, wait for the answer. Returns nothing
// when the fee box did not come or no success answered this press. The result is not accepted
// here; that is left to the caller. `shot` is the prefix of the two screenshots, and none are
// taken without it.
Task<std::optional<CombineResult>> ZqCombineQa::Combine(std::optional<std::string> shot) {
    // Both counters run on over the whole session, so their values before the press are what marks
    // an answer as this press's own.
    const int requests = C().Requests, results = C().Results;
    Combining().CombinePress();
    co_await Tour.Frames(2);
    // With no recipe the amount looked for is 0, so a box that names a real fee does not match by
    // accident of a missing lookup.
    const CombineRecipe* recipe = ZqCombine::Recipe(C().Recipe);
    // The box itself is kept over the screenshot's frames: the kit's last box may be another one by then.
    const auto box = ZqUiKit::LastMessage;
    const bool asked = box && box->Open() && box->Text.find(ZqUi::Money(recipe ? recipe->Fee : 0)) != std::string::npos;
    Tour.Check("box 2632 with the fee", asked, BoxText());
    if (shot) co_await Tour.Shot(*shot + "_a_fee");
    // Without the fee box there is nothing to confirm, and waiting for an answer would only run
    // into the 10 s limit.
    if (!asked) co_return std::nullopt;
    if (box->Open()) box->PressOk();
    co_await Tour.Wait(1.2);
    if (shot) co_await Tour.Shot(*shot + "_b_anim");
    // A second press after the fee was confirmed. Whatever it does in the window, the check below
    // allows a single request and a single result for both presses together.
    Combining().CombinePress();
    co_await Tour.Until([this, results] { return C().Results > results; }, 10);
    Tour.Check(
        "one (7,32), one (7,33)", C().Requests == requests + 1 && C().Results == results + 1,
        Format("requests {0}, results {1}, err {2}", C().Requests - requests, C().Results - results, C().LastError));
    co_return AnswerOf(C(), results);
}

// A lone talic matches no recipe, so the press has to end in the notice with the request counter
// unmoved. It also covers the lock on an item lying in a slot and the right click that takes it
// out again.
Task<> ZqCombineQa::Refused() {
    co_await OpenCombine();
    co_await Tour.Shot("03_combine_empty");
    const HeldItem talic = BagItem(co_await Give("irtal01", 1));
    co_await Put(0, talic, 1);
    // An item in a combine slot stays in the bag and is merely locked there, which is why the
    // censuses of the later steps still count materials that are already laid in.
    const bool locked = talic && St().ItemLocked(*talic);
    Tour.Check("the talic lies in slot 0 and is locked in the bag", C().Slots[0].has_value() && locked);
    const int requests = C().Requests;
    Combining().CombinePress();
    co_await Tour.Frames(2);
    Tour.Check("no recipe: notice 2291, nothing sent", BoxSays(TextNoRecipe) && C().Requests == requests, BoxText());
    co_await Tour.Shot("04_refused_2291");
    CloseBoxes();
    if (Combining().Windows()) Combining().Windows()->RightSlot(0);
    Tour.Check("right click: back to the bag", !C().Slots[0].has_value());
    Combining().CloseCombine();
}

// The result kind that hands over everything: one material in slot 2 gives dialog 1 with 4 items,
// all of which arrive on accept. The material and the fee go with the answer, before the accept,
// and are checked first.
Task<> ZqCombineQa::CombineAll() {
    co_await OpenCombine();
    const HeldItem material = BagItem(co_await Give("iycsa13", 1));
    co_await Put(2, material, 1);
    co_await Tour.Shot("05_combine_filled");
    const Census before = Count();
    const uint32_t rizazi = St().Rizazi;
    const std::optional<CombineResult> r = co_await Combine("06");
    Tour.Check("dialog 1 with 4 items", r && C().ResultOpen && r->Dlg == 1 && r->Items.size() == 4,
               r ? Format("dlg {0}, {1} items", r->Dlg, r->Items.size()) : "no result");
    co_await Tour.Wait(0.6);
    // The serial identifies this very piece, so another item of the same kind in the bag cannot
    // hide that it was not consumed.
    const uint16_t serial = material ? material->Serial : 0;
    Tour.Check("material consumed once, fee paid", !Has(serial) && rizazi == St().Rizazi + AllFee,
               Format("bag {0}, rizazi {1} -> {2}", Diff(before, Count()), rizazi, St().Rizazi));
    co_await Tour.Shot("07_result_all");
    const int accepts = C().Accepts;
    // Taken after the material has gone and before the accept, so the difference to `after` is the
    // results alone: 4 listed items must raise the total by 4.
    const Census mid = Count();
    // Two accepts in a row stand for a double click; the counter may rise by one only, or the
    // results could be asked for twice.
    Combining().CombineAccept(false);
    Combining().CombineAccept(false);
    Tour.Check("one (7,35) for a double click", C().Accepts == accepts + 1);
    co_await Tour.Wait(2);
    const Census after = Count();
    Tour.Check("the 4 results arrive once", r && Total(after) - Total(mid) == static_cast<int64_t>(r->Items.size()),
               "bag " + Diff(mid, after));
    Tour.Check("window 58 closed", Combining().Windows() && !Combining().Windows()->ResultVisible() && !C().ResultOpen);
    co_await Tour.Shot("08_bag_after_all");
}

// The result kind with a choice: the race's own package offers 15 items, of which 5 may be taken.
// Accepting with `true` is the Continue button, which has to bring the combine window back.
Task<> ZqCombineQa::CombineSelect() {
    co_await OpenCombine();
    co_await Put(0, BagItem(co_await Give(std::string(Races[static_cast<size_t>(_race)].Package), 1)), 1);
    const std::optional<CombineResult> r = co_await Combine("09");
    Tour.Check("dialog 0: choose 5 of 15",
               r && C().ResultOpen && r->Dlg == 0 && r->SelectCount == 5 && r->Items.size() == 15,
               r ? Format("dlg {0}, select {1}, {2} items", r->Dlg, r->SelectCount, r->Items.size()) : "no result");
    // The steps below need a selectable list; the check above has already recorded the mismatch.
    if (!r || r->Dlg != 0) co_return;
    co_await Tour.Shot("10_result_select_none");
    // Six toggles against a limit of 5: entries 0 to 4 are taken and the sixth must be refused,
    // leaving 5 chosen.
    for (int i = 0; i < 6; ++i)
        C().Toggle(i);
    const int chosen = C().SelectedCount();
    Tour.Check("at most 5 chosen", chosen == 5, Format("{0}", chosen));
    co_await Tour.Frames(2);
    co_await Tour.Shot("11_result_select_5");
    // Copied before the accept, which may clear the model's result. A kind chosen twice is listed
    // twice, but one arrival satisfies both entries; the total of exactly 5 in the check covers
    // the number.
    std::vector<Kind> kinds;
    if (C().Result)
        for (const CombineOut& out : C().Result->Items)
            if (out.Selected) kinds.emplace_back(static_cast<uint8_t>(out.Table), out.Index);
    const Census mid = Count();
    Combining().CombineAccept(true);
    co_await Tour.Wait(2);
    const Census after = Count();
    Tour.Check("the 5 chosen items arrive once",
               Total(after) - Total(mid) == 5 &&
                   std::ranges::all_of(kinds, [&](Kind kind) { return Delta(mid, after, kind) > 0; }),
               Diff(mid, after));
    Tour.Check("Continue: the combine window again", Combining().Windows() && Combining().Windows()->CombineVisible());
    co_await Tour.Shot("12_continue");
    Combining().CloseCombine();
}

// Repeats a recipe that can fail until one failure is seen, at most 8 times. Successes are
// accepted and tried again, and an attempt without an answer counts as neither. If the 80 % in the
// last check is the chance of failure per try, all eight succeed with 0.2^8, about 1 in 390,000.
Task<> ZqCombineQa::CombineFail() {
    static constexpr std::array<std::string_view, 4> Materials{"icdls01", "icdms01", "iybla01", "irtal03"};
    int failures = 0, successes = 0;
    for (int attempt = 0; attempt < 8 && failures == 0; ++attempt) {
        Gm("clear inven");
        co_await Tour.Wait(1);
        co_await OpenCombine();
        std::vector<HeldItem> noted;
        for (const std::string_view code : Materials)
            noted.push_back(BagItem(co_await Give(std::string(code), 1)));
        // The order of `Materials` is the slot order: the first code goes to slot 0, the last to
        // slot 3. A gift that did not arrive leaves its slot empty.
        for (size_t k = 0; k < noted.size(); ++k)
            co_await Put(static_cast<int>(k), noted[k], 1);
        // This race is refused the recipe, so one press settles the step. It returns from inside
        // the loop, which also skips the final check for a seen failure.
        if (_race == 2) {
            const int requests = C().Requests;
            Combining().CombinePress();
            co_await Tour.Frames(2);
            Tour.Check("Davadezi may not combine recipe 586: 2291", BoxSays(TextNoRecipe) && C().Requests == requests,
                       BoxText());
            co_await Tour.Shot("13_race_refused");
            CloseBoxes();
            Combining().CloseCombine();
            co_return;
        }
        // The four materials are laid in but still in the bag, so they are part of this census.
        const Census before = Count();
        const std::optional<CombineResult> r =
            co_await Combine(attempt == 0 ? std::optional<std::string>("13") : std::nullopt);
        co_await Tour.Wait(0.6);
        const Census now = Count();
        if (r && r->Dlg == 1) {
            ++successes;
            Tour.Write(Format("attempt {0}: success ({1} items), again", attempt, r->Items.size()));
            Combining().CombineAccept(false);
            co_await Tour.Wait(1.5);
        } else if (r && r->Dlg == 2) {
            // On a failure the result lists what was lost: 3 entries, and the bag's total must
            // fall by the same 3, so one of the four materials stays.
            ++failures;
            Tour.Check("failure: the listed materials are gone, the rest stays",
                       r->Items.size() == 3 && Total(before) - Total(now) == 3,
                       Format("{0} listed, bag {1}", r->Items.size(), Diff(before, now)));
            co_await Tour.Shot("14_result_failed");
            // After a failure nothing is left to collect: OK may only close the result, with the
            // accept counter unmoved.
            const int accepts = C().Accepts;
            Combining().CombineAccept(false);
            Tour.Check("failure: OK sends nothing", C().Accepts == accepts && !C().ResultOpen);
        }
        Combining().CloseCombine();
    }
    Tour.Check("a failure seen within 8 tries (80 % each)", failures > 0,
               Format("{0} failed, {1} succeeded", failures, successes));
}

// Upgrades one weapon, or the race's armour, for up to three rounds. Each round lays in the item
// and a talic, presses twice, waits for the answer and compares the item's `Upt` and the bag with
// what that answer code means. Any of the codes 0, 100, 101 and 102 is a valid outcome, since the
// step checks consistency and not luck.
Task<> ZqCombineQa::Upgrade(bool weapon) {
    Tour.CloseWindows();
    Gm("clear inven");
    co_await Tour.Wait(1);
    HeldItem tool = ItemsNow().FindIf([](const InvItem& it) {
        return it.Storage == StorageCode::Bag && static_cast<uint8_t>(it.Table) == ToolTable && it.Index == ToolIndex;
    });
    if (!tool) {
        const std::vector<HeldItem> got = co_await Give("immmm04", 1);
        tool = got.empty() ? nullptr : got.front();
    }
    const std::vector<HeldItem> items =
        co_await Give(weapon ? "iwevn01" : std::string(Races[static_cast<size_t>(_race)].Armour), 1);
    const HeldItem item = items.empty() ? nullptr : items.front();
    const std::vector<HeldItem> talics = co_await Give(weapon ? "irtal01" : "irtal06", 5);
    // When no new item arrived, a talic of any kind already in the bag will do; `talicKind` below
    // then follows whichever was found.
    HeldItem talic = talics.empty() ? ItemsNow().FindIf([](const InvItem& it) {
        return it.Storage == StorageCode::Bag && static_cast<uint8_t>(it.Table) == TalicTable;
    })
                                    : talics.front();
    const auto name = [](const HeldItem& it) {
        const ItemDef* def = it ? it->Def() : nullptr;
        return def ? def->NameEn : std::string();
    };
    // Everything after this point dereferences the three items, so the step ends here if one is
    // missing.
    if (!Tour.Check("upgrader, item and talics in the bag", tool && item && talic,
                    Format("tool {0}, item {1} upt {2:X8}, talic {3} x{4}", tool ? tool->Serial : 0, name(item),
                           item ? item->Upt : 0, name(talic), talic ? talic->Dur : 0)))
        co_return;
    FeatureOf<ItemUseFeature>(Tour.OfLogin()).UseItem(tool);
    // The window, the upgrade model and the play windows are read afresh after every wait, never kept over one.
    const auto window = [this] { return FeatureOf<UpgradeWindowFeature>(Tour.OfLogin()).Window(); };
    co_await Tour.Until([window] { return window() && window()->UpgradeVisible(); }, 5);
    Tour.Check("right click on the Upgrader opens the upgrade window",
               Up().UpgradeOpen && window() && window()->UpgradeVisible());
    // Baseline for the count of sent upgrades; it is moved forward after each press so that every
    // round expects exactly one more.
    int requests = Up().Upgrades;
    // Kind and serial are kept as plain values, because the items themselves are looked up anew in
    // each round.
    const Kind talicKind{static_cast<uint8_t>(talic->Table), talic->Index};
    const uint16_t serial = item->Serial;
    const auto drop = [this, window](const HeldItem& it, int slot) {
        if (!it || !window()) return;
        ZqWindows& windows = Tour.Windows();
        windows.PickUp(windows.HeldItemOf(*it), -1, DragSource::Bag);
        window()->DropUpg(slot);
    };
    // Five talics are given and a round consumes one, so three rounds do not run out. The loop
    // ends early when the item or the last talic is gone.
    for (int round = 0; round < 3; ++round) {
        const HeldItem t = ItemsNow().FindIf([talicKind](const InvItem& it) {
            return it.Storage == StorageCode::Bag && static_cast<uint8_t>(it.Table) == talicKind.first &&
                   it.Index == talicKind.second;
        });
        const HeldItem now = ItemsNow().Find(serial);
        if (!now || !t) break;
        drop(now, ZqUpgradeWindow::ItemSlot);
        drop(t, ZqUpgradeWindow::TalicSlot);
        // Only the middle round adds a jewel, so upgrades with and without one are both seen.
        if (round == 1) {
            const std::vector<HeldItem> jewel = co_await Give("irgef01", 1);
            if (!jewel.empty()) drop(jewel.front(), ZqUpgradeWindow::FirstJewelSlot);
        }
        Tour.Check(
            Format("round {0}: item and talic in the window", round),
            Up().UpgItem && Up().UpgItem->Serial == serial && Up().UpgTalic && Up().UpgTalic->Serial == t->Serial);
        co_await Tour.Frames(3);
        if (round == 0) co_await Tour.Shot(weapon ? "15_upgrade_weapon_ready" : "18_upgrade_armour_ready");
        const Census before = Count();
        // Copied before the press: the comparison needs the old value even if the answer changes
        // the item in place.
        const uint32_t upt0 = now->Upt;
        const int rank0 = Step4Upgrade::Rank(upt0);
        // Read from the model and not from the gift, so the jewel check below runs only if a jewel
        // really lay in the slot.
        const HeldItem jewel = Up().UpgJewels[0];
        const int answers = Up().UpgradeResults;
        const bool sent = Up().Upgrade();
        // The second press comes before any answer and must send nothing; the counter check that
        // follows allows one upgrade for both.
        Up().Upgrade();
        Tour.Check(Format("round {0}: one (7,17)", round), sent && Up().Upgrades == requests + 1,
                   Format("upgrades {0}", Up().Upgrades));
        requests = Up().Upgrades;
        co_await Tour.Until([this, answers] { return Up().UpgradeResults > answers; }, 8);
        // The answer and the bag's changes need not come together; the census is taken after this
        // pause.
        co_await Tour.Wait(0.8);
        // Only this round's own answer is judged: without one the code is the last round's, or 255.
        const bool answered = TourHarness::SafeBool([this, answers] { return Up().UpgradeResults > answers; });
        const uint8_t code = Up().LastUpgradeResult;
        const Census after = Count();
        const int64_t used = Delta(before, after, talicKind);
        const HeldItem later = ItemsNow().Find(serial);
        const uint32_t upt = later ? later->Upt : 0;
        Tour.Write(Format("round {0}: (7,18) {1} {2}; upt {3:X8} -> {4:X8}; bag {5}", round, code, UpgradeText(code),
                          upt0, upt, Diff(before, after)));
        const bool known = answered && (code == 0 || code >= 100);
        Tour.Check(Format("round {0}: an answer the original knows", round), known,
                   answered ? UpgradeText(code) : "no answer");
        if (known) {
            // Later minus earlier, counted in pieces of a stack: 5 talics before and 4 after give
            // -1.
            Tour.Check(Format("round {0}: the talic consumed once", round), used == -1, Format("{0}", used));
            // The jewel's own kind: the bag must not hold more of it than before, and the piece set is gone.
            if (jewel)
                Tour.Check(Format("round {0}: the jewel consumed once", round),
                           Delta(before, after, {static_cast<uint8_t>(jewel->Table), jewel->Index}) < 1 &&
                               !Has(jewel->Serial));
            // Used for a destroyed item: its serial must be gone and the count of its kind down by
            // exactly one, so that a replacement of the same kind would be noticed.
            const Kind itemKind{static_cast<uint8_t>(now->Table), now->Index};
            if (code == 0)
                Tour.Check(Format("round {0}: +1 level, the socket limit kept", round),
                           later && Step4Upgrade::Rank(upt) == rank0 + 1 &&
                               Step4Upgrade::SocketLimit(upt) == Step4Upgrade::SocketLimit(upt0),
                           Format("{0:X8} -> {1:X8}", upt0, upt));
            else if (code == 100)
                Tour.Check(Format("round {0}: failure keeps the item as it was", round), later && upt == upt0);
            else if (code == 101)
                Tour.Check(Format("round {0}: reset empties the sockets, keeps the limit", round),
                           later && Step4Upgrade::Rank(upt) == 0 &&
                               Step4Upgrade::SocketLimit(upt) == Step4Upgrade::SocketLimit(upt0),
                           Format("{0:X8} -> {1:X8}", upt0, upt));
            else if (code == 102)
                Tour.Check(Format("round {0}: destroyed = gone from the bag", round),
                           !later && Delta(before, after, itemKind) == -1);
        }
        if (round == 0) co_await Tour.Shot(weapon ? "16_upgrade_weapon_result" : "19_upgrade_armour_result");
        // A destroyed item leaves nothing to upgrade in the next round.
        if (!later) break;
    }
    co_await Tour.Shot(weapon ? "17_upgrade_weapon_after" : "20_upgrade_armour_after");
    Up().CloseUpgrade();
}

// Combines with no free bag slot, so that the results have to be split between the bag and the
// ground. The material must be given before the bag is filled, or there would be no room for it.
Task<> ZqCombineQa::FullBag() {
    Gm("clear inven");
    co_await Tour.Wait(1.5);
    co_await OpenCombine();
    const HeldItem material = BagItem(co_await Give("iycsa13", 1));
    // Adds one weapon at a time and waits up to 4 s for each, until no slot is free. The limit of
    // 120 ends the loop if gifts stop arriving, and the "bag full" check then fails.
    for (int i = 0; i < 120 && St().Inventory.FreeBagSlot() >= 0; ++i) {
        const size_t items = ItemsNow().Size();
        Tour.QuietAdmin(Format("/player give {0} iwevn01 1", Tour.Session().Base.ZoneIndex));
        co_await Tour.Until([this, items] { return ItemsNow().Size() > items; }, 4);
    }
    size_t inBag = 0;
    ItemsNow().ForEach([&inBag](const HeldItem& item) { inBag += item->Storage == StorageCode::Bag ? 1 : 0; });
    Tour.Check("bag full", St().Inventory.FreeBagSlot() < 0, Format("{0} items, {1} bags", inBag, St().BagNum));
    co_await Put(0, material, 1);
    const size_t ground = St().Loot.Ground.size();
    const Census before = Count();
    const std::optional<CombineResult> r = co_await Combine("21");
    if (!r || !C().ResultOpen) co_return;
    Combining().CombineAccept(false);
    co_await Tour.Wait(3);
    // Net change of the bag, in which the consumed material already counts as -1; adding 1 to it
    // gives the number of results that went into the bag.
    const int64_t d = Total(Count()) - Total(before);
    const int64_t g = static_cast<int64_t>(St().Loot.Ground.size()) - static_cast<int64_t>(ground);
    const auto n = static_cast<int64_t>(r->Items.size());
    // With 4 results, one takes the freed slot and 3 fall: d = -1 + 1 = 0 and g = 3, so 0 + 1 + 3
    // = 4 and 4 = 3 + 1. Both conditions together demand that exactly one result is in the bag.
    Tour.Check("full bag: the material's slot takes one result, the rest lie on the ground (original MakeNewItems)",
               d + 1 + g == n && n == g + 1, Format("bag +{0}, ground boxes +{1}, results {2}", d + 1, g, n));
    co_await Tour.Wait(1);
    co_await Tour.Shot("22_full_bag_ground");
}

// Leaves a result unaccepted, logs out and in again, and expects the same result to be offered
// once more. After accepting it, the same accept is sent a second time and must add nothing to the
// bag.
Task<> ZqCombineQa::Relog() {
    Gm("clear inven");
    co_await Tour.Wait(1.5);
    co_await OpenCombine();
    co_await Put(0, BagItem(co_await Give("iycsa13", 1)), 1);
    const std::optional<CombineResult> r = co_await Combine(std::nullopt);
    Tour.Check("a result waits", r && C().ResultOpen, r ? Format("key {0:X8}", r->Key) : "none");
    if (!r) co_return;
    // The key is what ties the result after the relog to this one; a fresh result with equal items
    // would not pass.
    const uint32_t key = r->Key;
    Tour.Session().Logout();
    // Either sign of the logout is enough: the login page, or a session that reports itself
    // closed.
    co_await Tour.Until(
        [this] {
            return (Tour.Game().Lobby.Lobby() && Tour.Lobby().Current == ZqLobby::Page::Login) ||
                   (Tour.Game().Session() && Tour.Session().State == SessionState::Closed);
        },
        30);
    co_await Tour.Wait(3);
    co_await EnterWorld();
    co_await Tour.Until([this] { return C().ResultOpen; }, 20);
    const bool same =
        TourHarness::SafeBool([this, key] { return C().ResultOpen && C().Result && C().Result->Key == key; });
    Tour.Check("after the relog the result is shown again (same key)", same,
               TourHarness::SafeBool([this] { return C().Result.has_value(); }) ? Format("key {0:X8}", C().Result->Key)
                                                                                : "no result");
    co_await Tour.Shot("23_relog_result");
    if (!TourHarness::SafeBool([this] { return C().Result.has_value(); })) co_return;
    const Census mid = Count();
    // The number is taken before the accept closes the result; the copy in `r` from before the
    // logout serves if the model holds none.
    const size_t entries = C().Result ? C().Result->Items.size() : r->Items.size();
    Combining().CombineAccept(false);
    co_await Tour.Wait(2);
    const Census after = Count();
    Tour.Check("accepted after the relog: the items arrive once",
               Total(after) - Total(mid) == static_cast<int64_t>(entries), Diff(mid, after));
    // Straight to the zone, past the model, which would refuse an accept with no result open.
    if (TourHarness::SafeBool([this] { return Tour.Session().State == SessionState::InWorld; }) &&
        Tour.Session().Send(ZqCombine::BuildAccept(key, r->Dlg, {})))
        co_await Tour.Wait(1.5);
    // Compared with `after`, which already holds the accepted items, so a second delivery would
    // show as a higher total.
    const Census replayed = Count();
    Tour.Check("a replayed accept makes nothing", Total(replayed) == Total(after), Diff(after, replayed));
}

}  // namespace zq
