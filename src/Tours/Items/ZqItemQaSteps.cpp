/*
 * Plays the item steps of the tour on the live login: it gives the character items, throws them on
 * the ground, takes them back by click or key, and compares the client's model before and after. A
 * step notes its counters first, then acts, waits and hands the comparison to Tour.Check, so a
 * wait is as much part of a check as its condition. Stacking settles PotionTable and PotionIndex,
 * which SpaceLoot reads, so it has to run before that step. A step whose setup fails ends itself
 * early instead of judging a state that never came about.
 */
#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/LootFeature.h"
#include "App/Features/NpcFeature.h"
#include "App/Features/PlayWindows.h"
#include "App/Play/KeyLog.h"
#include "App/Play/PointerInput.h"
#include "Base/Text.h"
#include "Engine/Core/Engine.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Tables/ItemDef.h"
#include "Game/Tables/TableRecords.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Tables/ZqTables.h"
#include "Net/Session/ZqSession.h"
#include "Tours/Items/ZqItemQa.h"
#include "UI/Hud/HudLinkBar.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUiWindow.h"
#include "UI/Windows/Inventory/InventoryWindow.h"
#include "UI/Windows/ZqWindows.h"

namespace zq {
namespace {

// An empty handle gives an empty text, so the detail of a check can print a stack that was not
// found without a test at the call.
std::string AmountOf(const HeldItem& item) {
    return item ? std::to_string(item->Dur) : std::string();
}

// Takes the highest serial among the items that pass the test as the latest arrival. That is how a
// step finds what Give has just added when the bag already held similar items. Empty entries are
// skipped before the test sees them, and a bag without a match gives an empty handle.
HeldItem NewestOf(const std::vector<HeldItem>& bag, const std::function<bool(const InvItem&)>& test) {
    HeldItem newest;
    for (const HeldItem& item : bag) {
        if (item && test(*item) && (!newest || item->Serial > newest->Serial)) newest = item;
    }
    return newest;
}

}  // namespace

// Each part starts from the bag that the one before left, so their order is fixed. In a bag
// without other potions of the kind the amounts go: 5, less 2 thrown is 3, and 5 again after the
// pick-up; then 99 is given, 2 thrown leave 97, and the pick-up makes 99; the 5, thrown whole,
// come back as a stack of their own, since 99 + 5 is more than the full stack takes.
Task<> ZqItemQa::Stacking() {
    Step3Model& step3 = Tour.Login().Step3;
    Step3Loot& loot = step3.Loot;

    // A box of the potion merges onto its stack, and the client asks for the merge.
    co_await _roads.Give(std::string(TourRoads::PotionOf(RaceSex)), 5);
    // Give is asked by a text code, while the bag knows items by table and index. The new potion
    // is therefore recognised as the newest item whose table passes the overlap rule.
    const HeldItem potion =
        NewestOf(Bag(), [](const InvItem& item) { return ZqLootRules::Overlap(static_cast<int>(item.Table)); });
    if (!potion) {
        Tour.Check("give potions", false);
        co_return;
    }
    // The kind is kept as table and index, not as this handle, because later pick-ups may replace
    // the entry in the model.
    PotionTable = potion->Table;
    PotionIndex = potion->Index;
    const ServerItemTable t = PotionTable;
    const uint16_t ix = PotionIndex;
    const ItemDef* def = potion->Def();
    Tour.Write(Format("potion {0}:{1} '{2}' x{3} serial {4} slot {5}", int(t), ix, def ? def->NameEn : "", potion->Dur,
                      potion->Serial, potion->Slot));
    const std::optional<uint16_t> box = co_await Throw(potion, 2);
    if (!box) {
        Tour.Check("throw 2 potions", false);
        co_return;
    }
    // The log line needs both the map entry and the box in it. It prints the owner as sent next to
    // the owner that the model works out, so a refused pick-up can be explained from the log.
    if (const auto found = loot.Ground.find(*box); found != loot.Ground.end() && found->second) {
        const GroundBox& sent = found->second->Box;
        Tour.Write(Format("box {0} x{1} owner {2:X8} state {3} effective {4:X8}", *box, sent.Amount, sent.Owner,
                          sent.State, loot.OwnerOf(*found->second)));
    }
    // Counted after the throw, while the 3 left over still fill their slot. A merge has to leave
    // this number alone; a pick-up into a new slot would raise it by one.
    int slots0 = Count(t, ix);
    int merge0 = loot.TakeMergeSends;
    co_await Take(*box);
    HeldItem stack = StackOf(t, ix);
    // The three facts are needed together: the client sent the merging request, no slot was added,
    // and 3 + 2 came back to 5. The amount alone would not show which request was sent.
    Tour.Check("click pickup merges onto the stack",
               loot.TakeMergeSends > merge0 && Count(t, ix) == slots0 && stack && stack->Dur == 5,
               Format("stacks {0} (before {1}), amount {2}, merge sends {3}", Count(t, ix), slots0, AmountOf(stack),
                      loot.TakeMergeSends - merge0));
    W().SetInventory(true);
    co_await Tour.Wait(0.5);
    co_await Tour.Shot("stack_click_merge");

    // Two onto a stack of 97 make the largest stack; a box that fits no stack takes a new slot whole.
    co_await _roads.Give(std::string(TourRoads::PotionOf(RaceSex)), 99);
    // The two stacks are told apart by amount, so it does not matter which of them came first.
    // Both must be there, or the throws below have nothing to work with.
    const HeldItem full = StackOf(t, ix, [](const InvItem& item) { return item.Dur == 99; });
    const HeldItem small = StackOf(t, ix, [](const InvItem& item) { return item.Dur < 99; });
    if (!full || !small) {
        Tour.Check("overflow setup", false, Format("full {0} small {1}", AmountOf(full), AmountOf(small)));
        co_return;
    }
    // The full stack stays in the bag at 97, and the small one goes to the ground whole. Both
    // throws come before the first pick-up: with the 5 still in the bag, the box of 2 could land
    // on them and make 7 instead of filling the 97.
    const std::optional<uint16_t> b2 = co_await Throw(full, 2);
    const std::optional<uint16_t> b5 = co_await Throw(small, static_cast<int>(small->Dur));
    if (!b2 || !b5) {
        Tour.Check("overflow throws", false);
        co_return;
    }
    // The model may put a new entry in the old one's place: the full stack is asked for by its serial.
    const uint16_t fullSerial = full->Serial;
    // Looks the stack up anew at each call, so the amount is the present one. A serial that is
    // gone gives -1, which fails the comparison with 99.
    const auto fullNow = [&step3, fullSerial] {
        const HeldItem item = step3.Items.Find(fullSerial);
        return item ? static_cast<int64_t>(item->Dur) : -1;
    };
    merge0 = loot.TakeMergeSends;
    co_await Take(*b2);
    Tour.Check("2 onto the 97 stack: merged to 99", fullNow() == 99 && loot.TakeMergeSends > merge0,
               Format("stack {0}", fullNow()));

    // The counters are noted again after the first pick-up, so that its merge is not charged to
    // the second one.
    const int count0 = Count(t, ix);
    const int sends0 = loot.TakeSends;
    merge0 = loot.TakeMergeSends;
    co_await Take(*b5);
    // Leaving out the full stack's serial finds the entry that the box of 5 made, as long as the
    // bag holds no further stack of this potion.
    const HeldItem fresh = StackOf(t, ix, [fullSerial](const InvItem& item) { return item.Serial != fullSerial; });
    // A plain pick-up shows as TakeSends rising while TakeMergeSends stands still. The full stack
    // must still read 99 and the new one the whole 5.
    Tour.Check("overflow: a box that fits no stack goes into a new slot (a box is never split over stacks)",
               loot.TakeSends > sends0 && loot.TakeMergeSends == merge0 && Count(t, ix) == count0 + 1 &&
                   fullNow() == 99 && fresh && fresh->Dur == 5,
               Format("stacks {0} -> {1}, full {2}, new {3}", count0, Count(t, ix), fullNow(), AmountOf(fresh)));
    co_await Tour.Shot("stack_overflow_new_slot");

    // Ammunition never stacks.
    co_await _roads.Give(std::string(Bullet), 1);
    const HeldItem bullet = NewestOf(Bag(), [](const InvItem& item) { return item.Table == ServerItemTable::Bullet; });
    if (!bullet) {
        Tour.Check("give ammo", false);
        co_return;
    }
    // The second pack stays in the bag while the first is thrown. Without it there would be no
    // pack that the box could merge onto, and the check would prove nothing.
    co_await _roads.Give(std::string(Bullet), 1);
    // Counted before the throw, unlike the potions: the thrown pack is expected to free its slot
    // and the pick-up to fill one again. With two packs the count goes 2, 1, 2, while a merge
    // would leave it at 1.
    const int packs = Count(bullet->Table, bullet->Index);
    const std::optional<uint16_t> pack = co_await Throw(bullet, 1);
    if (!pack) co_return;
    merge0 = loot.TakeMergeSends;
    co_await Take(*pack);
    Tour.Check("ammo pickup: a new slot (bullets never stack in 2.1.5)",
               loot.TakeMergeSends == merge0 && Count(bullet->Table, bullet->Index) == packs,
               Format("bullet packs {0} -> {1}", packs, Count(bullet->Table, bullet->Index)));
}

// The checks form one chain, each starting from the windows as the last one left them, so a tap
// added or removed changes what the later ones test. What the chain follows is the remembered
// state of the bag: it closes and returns with the inventory until its own X closes it, and then
// stays away until the bag button is clicked.
Task<> ZqItemQa::WindowLinks() {
    ZqWindows& w = W();
    InventoryWindow* inventoryWindow = FeatureOf<PlayWindows>(*_app.OfLogin()).Inventory();
    // Without the window there is no rectangle to click, so the step throws here instead of
    // running its chain on nothing.
    if (!inventoryWindow) throw std::logic_error("no inventory window");
    InventoryWindow& links = *inventoryWindow;
    const auto inventory = [&w] { return w.IsOpen(ZqWindows::Kind::Inventory); };
    const auto bag = [&w] { return w.BagVisible(0); };
    // A key or click needs some frames before the windows show its effect; a state read at once
    // could still be the old one.
    const auto pause = [this] { return Tour.Wait(0.3); };
    const auto click = [this](Element* rect) { return Tour.Click(ElementHandle(rect)); };

    CloseAll();
    co_await pause();
    co_await Tour.Tap(Key::I);
    co_await pause();
    Tour.Check("INVENTORY opens with bag 1", inventory() && bag());
    co_await Tour.Shot("windows_open");

    if (Element* close = links.InventoryCloseRect()) {
        co_await click(close);
        co_await pause();
        Tour.Check("the inventory's X closes the bag too", !inventory() && !bag());
        co_await Tour.Shot("windows_closed_by_x");
    } else {
        Tour.Check("the inventory's X closes the bag too", false, "the inventory has no close button");
    }

    // The X closed the bag along with the inventory. That must not count as the player closing the
    // bag, so one tap has to bring both back.
    co_await Tour.Tap(Key::I);
    co_await pause();
    Tour.Check("reopened: the remembered bag comes back", inventory() && bag());
    co_await Tour.Tap(Key::I);
    co_await pause();
    Tour.Check("INVENTORY key closes both", !inventory() && !bag());

    co_await Tour.Tap(Key::I);
    co_await pause();
    co_await Tour.Tap(Key::Escape);
    co_await pause();
    // The last key action goes into the detail, because a failure here raises the question what
    // the client took the Esc for.
    Tour.Check("Esc closes the inventory with its bag", !inventory() && !bag(), "esc log " + _app.Keys.LastKeyAction());

    co_await Tour.Tap(Key::I);
    co_await pause();
    co_await click(links.BagCloseRect(0));
    co_await pause();
    Tour.Check("a bag's own X closes only the bag", inventory() && !bag());

    // The first tap closes the inventory, the second opens it again. Since the bag was closed by
    // its own X, it must stay away this time, the opposite of the reopen further up.
    co_await Tour.Tap(Key::I);
    co_await pause();
    co_await Tour.Tap(Key::I);
    co_await pause();
    Tour.Check("a bag closed before the inventory stays closed on the reopen", inventory() && !bag());

    // The inventory is still open from the tap before. Bringing the bag back also gives F12 two
    // windows to close.
    co_await click(links.BagButtonRect(0));
    co_await pause();
    Tour.Check("the bag button opens it", bag());

    co_await Tour.Tap(Key::F12);
    co_await pause();
    Tour.Check("F12 closes the inventory and the bag", !inventory() && !bag());
}

// Carries one bag item to another slot by a drag, home again by two clicks, onto a quick slot, and
// at last out over the world. The item is followed by its serial, because its slot changes on the
// way. The two clicks have to bring it home, since both later drags start from that slot. The last
// drag goes no further than the question whether to throw, which is then dismissed.
Task<> ZqItemQa::DragItems() {
    ZqWindows& w = W();
    Step3Model& step3 = Tour.Login().Step3;
    InventoryWindow* inventory = FeatureOf<PlayWindows>(*_app.OfLogin()).Inventory();
    CloseAll();
    // The bag is asked for separately, so its slots are on the screen whatever state was
    // remembered for it; the drags need their rectangles.
    w.SetInventory(true);
    w.ShowBag(0);
    co_await Tour.Wait(0.5);

    HeldItem item;
    // Takes the item in the lowest of the first 20 slots, and below it the first empty slot after
    // that. With items in slots 0, 1 and 4 the drag goes from 0 to 2.
    for (const HeldItem& candidate : Bag()) {
        if (candidate && candidate->Slot >= 0 && candidate->Slot < 20 && (!item || candidate->Slot < item->Slot))
            item = candidate;
    }
    int target = -1;
    // Without an item the count starts at 20 and the loop does not run. The target then stays -1,
    // as it does when the slots after the item are all taken, and the setup check fails.
    for (int slot = item ? item->Slot + 1 : 20; slot < 20 && target < 0; ++slot) {
        if (!step3.Inventory.BagAt(slot)) target = slot;
    }
    Element* from = item && inventory ? inventory->BagSlotRect(item->Slot) : nullptr;
    Element* to = target >= 0 && inventory ? inventory->BagSlotRect(target) : nullptr;
    if (!from || !to) {
        Tour.Check("drag setup", false);
        co_return;
    }
    const int home = item->Slot;
    const uint16_t serial = item->Serial;
    const auto slotNow = [&step3, serial] {
        const HeldItem now = step3.Items.Find(serial);
        return now ? now->Slot : -1;
    };
    // An empty hand and a hand with some other item both give false, so a press that caught the
    // wrong slot does not pass.
    const auto holds = [&w, serial] {
        const HeldPtr& held = w.Hold.Held();
        return held && held->Item() && held->Item()->Serial == serial;
    };
    const auto click = [this](Element* rect) { return Tour.Click(ElementHandle(rect)); };

    const Vec2 a = TourHarness::Centre(*from);
    const Vec2 b = TourHarness::Centre(*to);
    co_await Tour.MouseTo(a);
    co_await Tour.MouseDown(a);
    Tour.Check("a press picks the item up (0x5C16F0 event 1)", holds());
    // The pointer travels in eighths, so the game sees a movement with the button down and not a
    // jump. The eighth step, 8/8 of the way, ends on the centre of the target slot, where the
    // button is let go.
    for (int step = 1; step <= 8; ++step)
        co_await Tour.MouseTo(a + (b - a) * (float(step) / 8));
    co_await Tour.Shot("drag_held");
    co_await Tour.MouseUp(b);
    // The item must have left the hand and must lie in the target slot: one that still hangs on
    // the cursor fails, and so does one that fell back to its old slot.
    Tour.Check("drag released over another slot: moved there", !w.Holding() && slotNow() == target,
               Format("slot {0} -> {1}", home, slotNow()));

    // Here press and release happen on one spot. The first click must leave the item in the hand,
    // and a second one puts it down, whereas in the drag above the release ended the hold.
    co_await click(inventory->BagSlotRect(target));
    Tour.Check("click picks up", holds());
    co_await click(inventory->BagSlotRect(home));
    Tour.Check("click puts down", !w.Holding() && slotNow() == home, Format("slot {0}", slotNow()));

    // The part is passed over when the HUD or its link bar is not there; the drag over the world
    // below does not depend on it.
    if (Element* link = _app.Hud && _app.Hud->LinkBar ? _app.Hud->LinkBar->LinkSlotRect(9) : nullptr) {
        co_await Tour.Drag(TourHarness::Centre(*inventory->BagSlotRect(home)), TourHarness::Centre(*link));
        const Step3HotBar& bar = step3.HotBar;
        // The links of all pages lie in one array, ten to a page: with LinkPage 2, slot 9 is entry
        // 29. The page shown at this moment therefore decides which entry is compared.
        Tour.Check(
            "drag onto a quick slot links it",
            bar.Links[static_cast<size_t>(bar.LinkPage * 10 + 9)] == Step3HotBar::LinkValue(4, serial) && !w.Holding());
    }

    const int asked = w.ThrowsAsked;
    const Vec2i screen = Engine::Exists() ? Engine::Current().GetWindow().Size() : Vec2i(0);
    // The release point is a share of the window, at 1600 by 900 the point (560, 405). The check
    // counts on no window or HUD element lying there, since a release over one would not be a
    // release over the world.
    co_await Tour.Drag(TourHarness::Centre(*inventory->BagSlotRect(home)),
                       Vec2(0.35f * float(screen.x), 0.45f * float(screen.y)));
    Tour.Check("drag released over the world asks to throw (447)", w.ThrowsAsked > asked && !w.Holding());
    co_await Tour.Shot("drag_world_confirm");
    // What the release opened: the question by Esc, and the HUD's dialog.
    co_await Tour.Tap(Key::Escape);
    Tour.CloseDialogs();
    co_await Tour.Wait(0.3);
}

// Distance is measured in the ground plane, so a difference in height does not count. Starting the
// best value at 200 makes the radius and the comparison one test, and a monster at exactly 200 is
// left out. Dead ones are skipped, because the list may still hold a monster that was killed a
// moment ago.
EntityRef ZqItemQa::NearestMob() const {
    const glm::vec3 self = Tour.Local().Pos;
    EntityRef nearest;
    float best = 200;
    for (const EntityRef& entity : Tour.Login().Model.Entities()) {
        if (!entity || entity->Kind != ObjKind::Monster || entity->Dead) continue;
        const float distance = ZqCoords::DistXZ(entity->Pos, self);
        if (distance < best) {
            best = distance;
            nearest = entity;
        }
    }
    return nearest;
}

// Chooses a random direction on a circle around the avatar: at 0 degrees the point lies 45 further
// along x, at 90 degrees 45 further along z. The height is read from the ground there, as the
// avatar's own need not fit that spot. The task ends once the command is given and does not wait
// for the monster, so callers wait for NearestMob themselves.
Task<> ZqItemQa::SpawnNear() {
    const glm::vec3 self = Tour.Local().Pos;
    const float angle = glm::radians(static_cast<float>(std::rand() % 360));
    glm::vec3 at{self.x + 45 * std::cos(angle), self.y, self.z + 45 * std::sin(angle)};
    at.y = TourRoads::Ground(at);
    const int map = Tour.Session().Base.MapIndex;
    const char* code = map == 0 ? "00001" : map == 1 ? "00002" : "00000";
    Tour.Admin(Format("/monster spawn {0} {1} {2:0.0} {3:0.0} {4:0.0}", code, map, at.x, at.y, at.z));
    co_return;
}

// Takes boxes by key: a tap without a target, the key held, a box the avatar must first walk to,
// then Space with a target, which has to attack instead, and last X. Amounts are judged by the
// potion's sum over the bag, because it does not matter which stack grows, and by the number of
// stacks where a new one would show a missed merge.
Task<> ZqItemQa::SpaceLoot() {
    Step3Model& step3 = Tour.Login().Step3;
    Step3Loot& loot = step3.Loot;
    CombatModel& combat = Tour.Login().Combat;
    LootFeature& keys = FeatureOf<LootFeature>(*_app.OfLogin());
    const ServerItemTable t = PotionTable;
    const uint16_t ix = PotionIndex;
    const auto total = [this, t, ix] {
        int64_t sum = 0;
        for (const HeldItem& item : Bag()) {
            if (item && item->Table == t && item->Index == ix) sum += item->Dur;
        }
        return sum;
    };
    // The step throws one potion four times from this stack. From 6 it still has 2 left even if
    // none came back, and at 89 it is far enough below 99 to take them all again.
    const auto middling = [](const InvItem& item) { return item.Dur >= 6 && item.Dur <= 89; };
    HeldItem a = StackOf(t, ix, middling);
    if (!a) {
        co_await _roads.Give(std::string(TourRoads::PotionOf(RaceSex)), 10);
        a = StackOf(t, ix, middling);
    }
    if (!a) {
        Tour.Check("space setup", false);
        co_return;
    }
    // With a target Space attacks, so a target left from an earlier step would spoil the pick-ups.
    combat.CancelTarget();
    // Both boxes lie there before the first tap, as the held key needs one left over after it.
    const std::optional<uint16_t> b1 = co_await Throw(a, 1);
    const std::optional<uint16_t> b2 = co_await Throw(a, 1);
    if (!b1 || !b2) {
        Tour.Check("space throws", false);
        co_return;
    }
    const int64_t dur0 = total();
    const int slots0 = Count(t, ix);
    // The counts are noted before the key goes down. Noted afterwards, a quick answer would
    // already be in them and the wait would run its full time.
    int takes0 = loot.Takes;
    const int keys0 = keys.LootKeySends;
    _takeErrorMark = loot.TakeErrors;
    co_await Tour.Tap(Key::Space);
    co_await WaitTake(takes0, 8);
    Tour.Check("SPACE (no target) takes the nearest box onto a stack",
               keys.LootKeySends > keys0 && total() == dur0 + 1 && Count(t, ix) == slots0,
               Format("potions {0} -> {1} in {2} stacks, key sends {3}", dur0, total(), Count(t, ix),
                      keys.LootKeySends - keys0));

    takes0 = loot.Takes;
    co_await Tour.KeyDown(Key::Space);
    // The key is held until one more take is counted, or for 5 seconds at most. It is then let go
    // at once, because a key still down could go on to another box.
    co_await Tour.Until([&loot, takes0] { return loot.Takes > takes0; }, 5);
    co_await Tour.KeyUp(Key::Space);
    co_await Tour.Wait(0.6);
    // The start values still date from before the tap, so two potions more are expected by now,
    // not one.
    Tour.Check("SPACE held: the next box too",
               total() == dur0 + 2 && Count(t, ix) == slots0 && !loot.Ground.contains(*b2),
               Format("potions {0} in {1} stacks", total(), Count(t, ix)));

    if (const std::optional<uint16_t> far = co_await Throw(a, 1)) {
        // A box that is no longer on the ground gives 0. The wait for more than 60 thus cannot end
        // on a missing box, and the log line shows 0 after a take.
        const auto distance = [this, &loot, box = *far] {
            const auto found = loot.Ground.find(box);
            return found == loot.Ground.end() || !found->second
                       ? 0.0f
                       : ZqCoords::DistXZ(found->second->Pos, Tour.Local().Pos);
        };
        // The avatar is set down 80 further along x. That leaves some room above the 60 that the
        // check names, since the box need not lie exactly where the avatar stood.
        const glm::vec3 self = Tour.Local().Pos;
        const glm::vec3 away{self.x + 80, TourRoads::Ground({self.x + 80, self.y, self.z}), self.z};
        Tour.Admin(Format("/move setpos {0} {1:0.0} {2:0.0} {3:0.0}", _roads.Zone(), away.x, away.y, away.z));
        co_await Tour.Until([&distance] { return distance() > 60; }, 5);
        const float d0 = distance();
        takes0 = loot.Takes;
        const int64_t d1 = total();
        co_await Tour.Tap(Key::Space);
        // This wait is longer than the others because the avatar has to walk up to the box before
        // it can take it.
        co_await Tour.Until([&loot, takes0] { return loot.Takes > takes0; }, 25);
        co_await Tour.Wait(0.6);
        Tour.Check("SPACE on a box 60+ away: walk there, take on arrival", loot.Takes > takes0 && total() == d1 + 1,
                   Format("start distance {0:0}, now {1:0}, potions {2} -> {3}", d0, distance(), d1, total()));
        co_await Tour.Shot("space_walk_take");
    }

    // This box stays on the ground through the fight. It gives Space something that it could
    // wrongly take, without which the check for no pick-up would be empty, and it is what X takes
    // at the end.
    const std::optional<uint16_t> keep = co_await Throw(a, 1);
    co_await SpawnNear();
    co_await Tour.Until([this] { return NearestMob() != nullptr; }, 8);
    const EntityRef monster = NearestMob();
    if (!monster || !keep) co_return;
    _app.Pointer.ClickObject(monster, true);
    co_await Tour.Until([&combat, &monster] { return combat.Target == monster; }, 5);
    const int sends0 = loot.TakeSends;
    const int atk0 = combat.Loop.AttacksSent;
    co_await Tour.Tap(Key::Space);
    // Read straight after the tap, because the state may have changed again when the wait is over.
    // The check accepts either this or an attack sent in the meantime.
    const bool attacking = combat.Attacking;
    co_await Tour.Until([&combat, atk0] { return combat.Loop.AttacksSent > atk0; }, 4);
    Tour.Check("SPACE with a target: attack, no pickup",
               loot.TakeSends == sends0 && (attacking || combat.Loop.AttacksSent > atk0),
               Format("attacking {0}, attacks sent {1}, key {2}", attacking ? "True" : "False",
                      combat.Loop.AttacksSent - atk0, _app.Keys.LastKeyAction()));
    // The fight is ended first, so that the looting key is tried on an avatar without a target.
    combat.StopAttack();
    combat.CancelTarget();
    co_await Tour.Wait(0.5);

    takes0 = loot.Takes;
    _takeErrorMark = loot.TakeErrors;
    co_await Tour.Tap(Key::X);
    co_await WaitTake(takes0, 8);
    Tour.Check("ITEM_LOOTING (X) takes the nearest box", loot.Takes > takes0);
}

// Fills the ground by spawning and killing monsters, then holds Space until no box is left that
// the player may take, or 25 seconds have gone by. How many boxes drop is not known beforehand, so
// the check adapts: with none of its own near it passes, a single one must be taken, and from two
// upwards at least two.
Task<> ZqItemQa::MonsterLoot() {
    Step3Model& step3 = Tour.Login().Step3;
    Step3Loot& loot = step3.Loot;
    CombatModel& combat = Tour.Login().Combat;
    int kills = 0;
    // Ends after ten rounds or as soon as six boxes lie on the ground, whoever owns them and
    // whether or not they were there before.
    for (int round = 0; round < 10 && loot.Ground.size() < 6; ++round) {
        co_await SpawnNear();
        co_await Tour.Until([this] { return NearestMob() != nullptr; }, 8);
        const EntityRef monster = NearestMob();
        if (!monster) break;
        Tour.Admin(Format("/monster kill {0} die {1}", monster->Index, _roads.Zone()));
        if (co_await Tour.Until([&monster] { return monster->Dead; }, 5)) ++kills;
        // Gives the drop time to reach the client before the loop looks at the ground again.
        co_await Tour.Wait(1.5);
    }
    // The player's own boxes within reach that the rules let it take.
    const auto ownNear = [this, &step3, &loot](bool takable) {
        int count = 0;
        const glm::vec3 self = Tour.Local().Pos;
        for (const auto& [index, box] : loot.Ground) {
            if (!box || ZqCoords::DistXZ(box->Pos, self) >= 200 || loot.OwnerOf(*box) != step3.SelfSerial) continue;
            // A box that the plan refuses would stay where it is. Counting it would keep the key
            // down until the 25 seconds are over.
            if (takable && loot.PlanTake(*box, self).Step == TakePlan::TakeStep::Refused) continue;
            ++count;
        }
        return count;
    };
    const int boxes = ownNear(false);
    std::vector<std::string> listed;
    for (const auto& [index, box] : loot.Ground) {
        if (box) listed.push_back(Format("{0}:{1}x{2}", int(box->Box.Table), box->Box.ItemIndex, box->Box.Amount));
    }
    Tour.Write(Format("kills {0}, own boxes near {1}: {2}", kills, boxes, Join(listed, ", ")));

    combat.CancelTarget();
    const int takes0 = loot.Takes;
    const int sends0 = loot.TakeSends;
    const int merges0 = loot.TakeMergeSends;
    co_await Tour.KeyDown(Key::Space);
    const double down = Tour.Now();
    // One frame passes in each turn, so the game goes on while the key is down. The boxes are
    // counted anew each time, because taken ones vanish and the avatar moves.
    while (Tour.Now() - down < 25 && ownNear(true) > 0)
        co_await Tour.Frames(1);
    co_await Tour.KeyUp(Key::Space);
    co_await Tour.Wait(1);
    Tour.Check("monster loot: SPACE held picks the boxes up one by one",
               boxes == 0 || loot.Takes - takes0 >= std::min(boxes, 2),
               Format("boxes {0}, taken {1}, sends {2} (onto stacks {3}), refusals {4}", boxes, loot.Takes - takes0,
                      loot.TakeSends - sends0, loot.TakeMergeSends - merges0, loot.TakeRefusals));
    W().SetInventory(true);
    co_await Tour.Wait(0.5);
    co_await Tour.Shot("monster_loot_space");
}

// Looks for a merchant who sells a potion the bag already holds, goes up to it and buys 2 of that
// kind, which must land in a slot of their own. The window checks around the purchase ask who
// opened the inventory: opened by the shop it closes with the shop, opened beforehand it stays.
Task<> ZqItemQa::ShopBuy() {
    ZqWindows& w = W();
    Step3Model& step3 = Tour.Login().Step3;
    NpcFeature& npcs = FeatureOf<NpcFeature>(*_app.OfLogin());
    CloseAll();
    co_await Tour.Wait(0.5);

    HeldItem potion;
    // The smallest potion stack is the one most likely to have room for 2 more. Beside a full
    // stack, a new slot would not show that buying does not merge.
    for (const HeldItem& item : Bag()) {
        if (item && item->Table == ServerItemTable::Potion && (!potion || item->Dur < potion->Dur)) potion = item;
    }
    // The nearest merchant whose store sells that potion, and the good's place in its list.
    EntityRef merchant;
    uint32_t good = 0;
    const ItemDef* goodDef = nullptr;
    const glm::vec3 self = Tour.Local().Pos;
    std::vector<EntityRef> npcsByDistance;
    for (const EntityRef& entity : Tour.Login().Model.Entities()) {
        if (entity && entity->Kind == ObjKind::Npc) npcsByDistance.push_back(entity);
    }
    // Nearest first, so the search below can stop at the first store that has the potion.
    std::ranges::sort(npcsByDistance, [&self](const EntityRef& a, const EntityRef& b) {
        return ZqCoords::DistXZ(a->Pos, self) < ZqCoords::DistXZ(b->Pos, self);
    });
    for (const EntityRef& npc : npcsByDistance) {
        // Without a potion in the bag no store is looked up, and the missing merchant is reported
        // below.
        const StoreEntry* store = potion ? ZqTables::Store(npc->StoreIndex) : nullptr;
        if (!store) continue;
        // The goods lie in pairs of table and index, so a good's place is half its position: the
        // pair at 6 and 7 is good 3. Testing i + 1 against the size keeps the second read inside
        // the list when its length is odd.
        for (size_t i = 0; i + 1 < store->goods.size() && !merchant; i += 2) {
            const ItemDef* def = ZqStep3Data::ItemByKey(static_cast<ClientItemTable>(store->goods[i]),
                                                        static_cast<uint32_t>(store->goods[i + 1]));
            // The store names client tables and the bag server tables, so the good's table is
            // converted before the two are compared.
            if (def && ZqStep3Data::ServerTable(def->Table) == potion->Table && def->Index == potion->Index) {
                merchant = npc;
                good = static_cast<uint32_t>(i / 2);
                goodDef = def;
            }
        }
        if (merchant) break;
    }
    if (!merchant) {
        Tour.Check("a merchant selling the potion in view", false,
                   potion ? Format("potion {0}:{1}", int(potion->Table), potion->Index) : std::string("potion "));
        co_return;
    }

    const glm::vec3 toward = self - merchant->Pos;
    const float apart = glm::length(glm::vec2(toward.x, toward.z));
    glm::vec3 meet = merchant->Pos;
    // Goes 15 from the merchant towards the avatar: from 60 away the direction is scaled by 15/60,
    // a quarter of it. When both stand on the same spot there is no direction and the division
    // would be by zero, so the merchant's own place serves.
    if (apart >= 0.00001f) meet += glm::vec3(toward.x, 0, toward.z) * (15 / apart);
    meet.y = TourRoads::Ground(meet);
    Tour.Admin(Format("/move setpos {0} {1:0.0} {2:0.0} {3:0.0}", _roads.Zone(), meet.x, meet.y, meet.z));
    co_await Tour.Until([this, &merchant] { return ZqCoords::DistXZ(Tour.Local().Pos, merchant->Pos) < 30; }, 6);
    co_await Tour.Wait(1);

    const auto shop = [&w] { return w.IsOpen(ZqWindows::Kind::Shop); };
    const auto inventory = [&w] { return w.IsOpen(ZqWindows::Kind::Inventory); };
    npcs.NpcMenu(merchant, 1);
    co_await Tour.Until(shop, 8);
    // CloseAll ran at the start of the step, so the inventory and the bag being open now is the
    // shop's doing.
    Tour.Check("shop opens the inventory and the bag with it (window 7)", shop() && inventory() && w.BagVisible(0));

    const ServerItemTable t = potion->Table;
    const uint16_t ix = potion->Index;
    const uint16_t oldSerial = potion->Serial;
    // A stack that is gone gives an empty text. It then differs from the amount noted before the
    // purchase, and the check fails.
    const auto oldAmount = [&step3, oldSerial] {
        const HeldItem item = step3.Items.Find(oldSerial);
        return item ? std::to_string(item->Dur) : std::string();
    };
    const int count0 = Count(t, ix);
    const std::string amount0 = oldAmount();
    const int buys0 = step3.Store.Buys;
    const int errors0 = step3.Store.StoreErrors;
    // At 9999 or less the console is asked for more first, and the purchase waits until the model
    // shows it.
    if (step3.Rizazi <= 9999) {
        Tour.Admin(Format("/gm as {0} show me the rizazi 100000", _app.App.Config.CharName));
        co_await Tour.Until([&step3] { return step3.Rizazi > 9999; }, 5);
    }
    Tour.Write(Format("buy at store {0} good {1} '{2}', rizazi {3}", step3.Store.ShopStore, good,
                      goodDef ? goodDef->NameEn : "", step3.Rizazi));
    step3.Store.Buy(step3.Store.ShopStore, good, t, ix, 2);
    co_await Tour.Until([&step3, buys0] { return BuyAnswered(buys0, step3.Store.Buys, step3.Store.StoreErrors); }, 8);
    co_await Tour.Wait(0.5);
    // With one stack of 5 before, two stacks and an unchanged 5 are expected afterwards; a merge
    // would show as one stack of 7.
    Tour.Check("buy: a new slot (buying never merges, the client sends no merge)",
               step3.Store.Buys > buys0 && Count(t, ix) == count0 + 1 && oldAmount() == amount0,
               Format("stacks {0} -> {1}, old stack {2} -> {3}, buys {4}, store errors {5}", count0, Count(t, ix),
                      amount0, oldAmount(), step3.Store.Buys - buys0, step3.Store.StoreErrors - errors0));
    co_await Tour.Shot("shop_buy");

    w.Toggle(ZqWindows::Kind::Shop);
    co_await Tour.Wait(0.4);
    Tour.Check("shop closed: the inventory it opened closes too", !shop() && !inventory() && !w.BagVisible(0));

    // The same round again with the inventory opened ahead of the shop, so closing the shop must
    // now leave it alone.
    w.SetInventory(true);
    npcs.NpcMenu(merchant, 1);
    co_await Tour.Until(shop, 8);
    w.Toggle(ZqWindows::Kind::Shop);
    co_await Tour.Wait(0.4);
    Tour.Check("shop closed: an inventory open before stays open", inventory());
}

}  // namespace zq
