/*
 * Tracks the ground boxes the server reports and carries out taking and throwing. PlanTake gathers
 * the model's state and passes it to the free functions in ZqLootRules, whose plan Take then
 * sends; OnTake or OnTakeMerge later applies the answer to the held items. A throw works the same
 * way, except that its answer names no item, so Throw records the one pending item for OnThrow to
 * finish.
 */
#include "Game/Character/Step3Loot.h"

#include <algorithm>
#include <cmath>

#include "Base/Format.h"
#include "Game/Character/Step3Model.h"
#include "Game/MoneyLoot/ZqMoneyLoot.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqItemResults.h"
#include "Net/Feeds/Character/ZqStep3Feed.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/RaceCode.h"

namespace zq {
namespace {

// Sent in place of a stack serial when the item joins no known stack.
constexpr uint16_t NewSlot = 0xFFFF;
constexpr int TextThrowRefused = 448;
constexpr int ThrowErrorWithText = 4;

}  // namespace

// A sealed box does not tell its item, so there is nothing to look up.
const ItemDef* GroundItem::Def() const {
    return Sealed() ? nullptr : ZqStep3Data::ItemOf(Box.Table, Box.ItemIndex);
}

std::string TakePlan::ToString() const {
    switch (Step) {
        case TakeStep::Send: return Format("send add {0:X4}", AddSerial);
        case TakeStep::Approach: return "approach";
        default: return Format("refused {0}", Text);
    }
}

namespace ZqLootRules {

// Lists the table numbers whose items may share a slot; the stack searches and OnThrow rely on it.
bool Overlap(int table) {
    switch (table) {
        case 13:
        case 17:
        case 18:
        case 20:
        case 22:
        case 23:
        case 26:
        case 30:
        case 31:
        case 32:
        case 34:
        case 35: return true;
        default: return false;
    }
}

// Turns a box's owner into the one that counts for taking. With state 0 the named owner stands,
// except that a party member's box is open to all in loot mode 0: owner 50 in the party gives
// Anyone, but 50 in mode 1. In any other state only race decides, and race 255 passes as the own
// race.
uint32_t EffectiveOwner(uint8_t state, uint32_t owner, uint8_t race, int myRace, uint32_t self,
                        const PartyTest& isParty, int partyLootMode) {
    const bool ownRace = race == 255 || race == myRace;
    if (state != 0) return ownRace ? Anyone : Nobody;
    if (ownRace && owner != self && isParty && isParty(owner) && partyLootMode == 0) return Anyone;
    return owner;
}

// Finds the closest box that is the character's own or open to anyone. Boxes held by a party
// member are passed over, although MayTake would allow them. Gives null when none is nearer than
// KeyRange.
GroundRef Nearest(const std::map<uint16_t, GroundRef>& boxes, glm::vec3 self,
                  const std::function<uint32_t(const GroundItem&)>& owner, uint32_t selfSerial) {
    float best = KeyRange;
    GroundRef nearest;
    for (const auto& [index, box] : boxes) {
        const uint32_t who = owner(*box);
        if (who != selfSerial && who != Anyone) continue;
        const float d = ZqCoords::DistXZ(self, box->Pos);
        // The strict comparison excludes a box at exactly 200 and, on a tie, keeps the one with
        // the lower box index.
        if (d < best) {
            best = d;
            nearest = box;
        }
    }
    return nearest;
}

bool MayTake(uint32_t effectiveOwner, uint32_t self, const PartyTest& isParty) {
    if (effectiveOwner == Anyone || effectiveOwner == self) return true;
    return isParty && isParty(effectiveOwner);
}

// Finds one held stack that can take the whole amount, looking through the open bag first and then
// the rest in order: bag 2 open out of 4 gives 2, 0, 1, 3. Within a bag the lowest slot wins.
// Gives null for tables that do not stack.
HeldItem ChooseStack(const ItemBag& items, int currentBag, int bagNum, int table, uint16_t index, int amount,
                     const LockTest& locked, int cap) {
    if (!Overlap(table)) return nullptr;
    // Five bags of 20 slots fill the array of 100 exactly, so this limit keeps the index below at
    // 99 or less.
    const int bags = std::clamp(bagNum, 1, 5);
    std::array<HeldItem, 100> bySlot{};
    items.ForEach([&](const HeldItem& item) {
        if (item->Storage == StorageCode::Bag && item->Slot >= 0 && item->Slot < 100 && !bySlot[item->Slot]) {
            bySlot[item->Slot] = item;
        }
    });
    std::vector<int> order;
    if (currentBag >= 0 && currentBag < bags) order.push_back(currentBag);
    for (int bag = 0; bag < bags; ++bag) {
        if (bag != currentBag) order.push_back(bag);
    }
    for (const int bag : order) {
        for (int at = 0; at < 20; ++at) {
            const HeldItem& item = bySlot[bag * 20 + at];
            if (!item || static_cast<int>(item->Table) != table || item->Index != index) continue;
            if (locked && locked(*item)) continue;
            if (ZqStackRules::Fits(item->Dur, std::max(0, amount), cap)) return item;
        }
    }
    return nullptr;
}

// Unlike ChooseStack, adds up the room of all matching stacks: room for 3 and for 4 is enough for
// 7, though neither stack could take it alone. A negative table means the item is unknown, and
// then any stack with room will do.
bool StackRoomForServer(const ItemBag& items, int table, uint16_t index, int amount, const LockTest& locked, int cap) {
    if (table >= 0 && !Overlap(table)) return false;
    int64_t room = 0;
    bool any = false;
    items.ForEach([&](const HeldItem& item) {
        if (item->Storage != StorageCode::Bag || item->Slot < 0 || !Overlap(static_cast<int>(item->Table))) return;
        if (table >= 0 && (static_cast<int>(item->Table) != table || item->Index != index)) return;
        if (locked && locked(*item)) return;
        const int64_t r = ZqStackRules::Room(item->Dur, cap);
        room += r;
        any = any || r > 0;
    });
    return table < 0 ? any : room >= std::max(1, amount);
}

// The order of the tests decides the answer: a distant box gives Approach even if it belongs to
// someone else, and a trade refuses before distance matters. A matching stack is preferred to a
// free slot.
TakePlan Plan(float distance, bool trading, bool mayTake, const HeldItem& stack, bool freeSlot, bool serverMayStack) {
    using enum TakePlan::TakeStep;
    if (trading) return {Refused, 0, TextTrade};
    if (distance > TakeRange) return {Approach, 0, 0};
    if (!mayTake) return {Refused, 0, TextNotYours};
    if (stack) return {Send, stack->Serial, 0};
    // Without a free slot the request still goes out if the server may spread the amount over
    // several stacks.
    if (freeSlot || serverMayStack) return {Send, NewSlot, 0};
    return {Refused, 0, TextBagFull};
}

// Gives the point 27 from the box on the line towards the character, at the box's height: from
// (100, 0, 0) to a box at (0, 5, 0) it is (27, 5, 0). A character already closer than that gets a
// point further out.
glm::vec3 ApproachPoint(glm::vec3 self, glm::vec3 box) {
    const float dx = self.x - box.x;
    const float dz = self.z - box.z;
    const float n2 = dx * dx + dz * dz;
    // Standing on the box leaves no direction, and the division below would be by almost zero.
    if (n2 < 1e-6f) return box;
    const float n = std::sqrt(n2);
    return {box.x + dx / n * ApproachStop, box.y, box.z + dz / n * ApproachStop};
}

}  // namespace ZqLootRules

void Step3Loot::OnBox(const GroundBox& box, bool created) {
    auto item = std::make_shared<GroundItem>();
    item->Box = box;
    item->Pos = {static_cast<float>(box.X), static_cast<float>(box.Y), static_cast<float>(box.Z)};
    item->Fresh = created;
    // Replaces the whole entry for this index, so a GroundRef taken earlier keeps pointing to the
    // old object.
    Ground[box.BoxIndex] = std::move(item);
    BoxChanged.Emit(box.BoxIndex, false);
}

void Step3Loot::OnBoxState(uint16_t box, uint32_t owner, uint8_t state) {
    const auto found = Ground.find(box);
    if (found == Ground.end()) return;
    found->second->Box.Owner = owner;
    found->second->Box.State = state;
    BoxChanged.Emit(box, false);
}

void Step3Loot::OnBoxDestroy(uint16_t box) {
    if (Ground.erase(box) != 0) BoxChanged.Emit(box, true);
}

uint32_t Step3Loot::OwnerOf(const GroundItem& g) const {
    return ZqLootRules::EffectiveOwner(
        g.Box.State, g.Box.Owner, g.Box.ThrowerRace, RaceOfCode(_m.RaceSex), _m.SelfSerial,
        [this](uint32_t serial) { return _m.Group.IsParty(serial); }, _m.Group.PartyLootMode);
}

bool Step3Loot::MayTake(const GroundItem* g) const {
    if (g == nullptr) return false;
    return ZqLootRules::MayTake(OwnerOf(*g), _m.SelfSerial,
                                [this](uint32_t serial) { return _m.Group.IsParty(serial); });
}

GroundRef Step3Loot::NearestLoot(glm::vec3 self) const {
    return ZqLootRules::Nearest(Ground, self, [this](const GroundItem& g) { return OwnerOf(g); }, _m.SelfSerial);
}

HeldItem Step3Loot::StackFor(const GroundItem* g) const {
    if (g == nullptr || g->Sealed()) return nullptr;
    return ZqLootRules::ChooseStack(_m.Items, _m.CurrentBag(), _m.BagNum, static_cast<int>(g->Box.Table),
                                    g->Box.ItemIndex, g->Box.Amount, Locked(), _m.Inventory.OverlapCap);
}

TakePlan Step3Loot::PlanTake(const GroundItem& g, glm::vec3 self) const {
    const float distance = ZqCoords::DistXZ(self, g.Pos);
    const bool trading = _m.Trading();
    // Planned as if a slot were free, so full bags do not refuse a box that needs no room.
    if (!ZqMoneyLoot::NeedsBagRoom(&g)) return ZqLootRules::Plan(distance, trading, MayTake(&g), nullptr, true, false);
    const HeldItem stack = StackFor(&g);
    const bool freeSlot = _m.Inventory.FreeBagSlot() >= 0;
    bool serverMayStack = false;
    // Plan looks at this value only when there is neither a stack nor a free slot, so the search
    // is skipped otherwise.
    if (!stack && !freeSlot) {
        const int table = g.Sealed() ? -1 : static_cast<int>(g.Box.Table);
        serverMayStack = ZqLootRules::StackRoomForServer(_m.Items, table, g.Box.ItemIndex, g.Box.Amount, Locked(),
                                                         _m.Inventory.OverlapCap);
    }
    return ZqLootRules::Plan(distance, trading, MayTake(&g), stack, freeSlot, serverMayStack);
}

// Gives true only when a request was sent. The plan is filled in either way, so the caller can see
// that it must approach first; for a null box it is just the default, whose step reads Send.
bool Step3Loot::Take(const GroundRef& g, glm::vec3 self, TakePlan& plan) {
    plan = {};
    if (!g) return false;
    plan = PlanTake(*g, self);
    switch (plan.Step) {
        case TakePlan::TakeStep::Send: {
            const int64_t now = _m.NowMs();
            // 499 ms after the last request is still too soon, 500 ms is enough.
            if (now - _lastTakeSend <= ZqLootRules::SendGapMs - 1) return false;
            if (!_m.SendFrame(ZqStep3Feed::BuildTake(g->Box.BoxIndex, plan.AddSerial))) return false;
            // Set only after a successful send, so a failed one may be repeated at once.
            _lastTakeSend = now;
            ++TakeSends;
            if (plan.AddSerial != NewSlot) ++TakeMergeSends;
            return true;
        }
        case TakePlan::TakeStep::Refused:
            LastTakeText = plan.Text;
            ++TakeRefusals;
            if (plan.Text > 0) _m.Note(ZqStep3Data::Text(plan.Text));
            return false;
        default: return false;
    }
}

bool Step3Loot::Take(const GroundRef& g) {
    TakePlan plan;
    // Using the box's own position makes the distance 0, so this form never ends in Approach.
    return g && Take(g, g->Pos, plan);
}

void Step3Loot::OnTake(int8_t err, const NetItem& n) {
    if (err != 0) {
        ++TakeErrors;
        if (std::optional<std::string> text = ZqItemResults::Text(Op::itembox_take_new_result, err)) _m.Note(*text);
        return;
    }
    ++Takes;
    // The serial comes from the server, while Insert chooses the slot and queues its report.
    _m.Inventory.Insert(StorageCode::Bag, n.Table, n.Index, n.Serial, n.Dur, -1, n.Upt);
}

void Step3Loot::OnTakeMerge(int8_t err, uint16_t serial, uint8_t amount) {
    if (err != 0) {
        ++TakeErrors;
        if (std::optional<std::string> text = ZqItemResults::Text(Op::itembox_take_add_result_zocl, err))
            _m.Note(*text);
        return;
    }
    ++Takes;
    if (const HeldItem item = _m.Items.Find(serial)) {
        // The answer carries the new total of the stack, not the amount added.
        item->Dur = amount;
        _m.Bump();
    }
}

bool Step3Loot::Throw(const HeldItem& it, int num) {
    if (!it) return false;
    // The answer names no item: a second throw before it would make the first answer act on the second item.
    if (_throwSerial != 0xFFFF && _m.NowMs() - _throwSince < PendingTimeoutMs) {
        ++ThrowRefusals;
        return false;
    }
    // The count travels in one byte: 300 out of a stack of 500 becomes 255, and 0 becomes 1.
    const int n = std::clamp(std::min<int64_t>(num, it->Amount()), int64_t{1}, int64_t{255});
    if (!_m.SendFrame(ZqStep3Feed::BuildThrow(it->Storage, it->Serial, static_cast<uint8_t>(n)))) return false;
    _throwNum = n;
    _throwSerial = it->Serial;
    _throwSince = _m.NowMs();
    return true;
}

void Step3Loot::OnThrow(uint8_t err) {
    const uint16_t serial = _throwSerial;
    const int n = _throwNum;
    // Cleared before the error is looked at, so either outcome lets the next throw through.
    _throwSerial = 0xFFFF;
    _throwNum = 0;
    if (err != 0) {
        LastThrowError = err;
        ++ThrowErrors;
        if (err == ThrowErrorWithText) _m.Note(ZqStep3Data::Text(TextThrowRefused));
        return;
    }
    const HeldItem item = _m.Items.Find(serial);
    if (!item) return;
    const ItemDef* def = item->Def();
    // Only part of a stack is subtracted here: throwing 4 of 10 leaves 6, while throwing all 10
    // leaves the entry as it is.
    if (def != nullptr && def->Stackable() && ZqLootRules::Overlap(static_cast<int>(item->Table)) &&
        static_cast<uint32_t>(n) < item->Dur) {
        item->Dur -= static_cast<uint32_t>(n);
        _m.Bump();
    }
}

ZqLootRules::LockTest Step3Loot::Locked() const {
    // Holds a reference to the model, so the test must not outlive it.
    return [&model = _m](const InvItem& item) { return model.ItemLocked(item); };
}

}  // namespace zq
