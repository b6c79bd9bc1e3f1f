/*
 * Runs the upgrade window: the player places an item, then a talic and jewels, and Upgrade sends
 * either an upgrade or, with the restoration talic, a downgrade. What was sent is copied to _sent,
 * because the window can change before the answer arrives. The result handlers work from that copy
 * to use up materials and edit the item's Upt. Upt packs seven levels of four bits each, lowest
 * first, with 15 marking an empty level and the top four bits kept apart.
 */
#include "Game/Exchange/Step4Upgrade.h"

#include <vector>

#include "Game/Exchange/Step4Model.h"
#include "Game/Text/ZqItemResults.h"
#include "Net/Feeds/Character/ZqStep4Feed.h"
#include "Protocol/Catalogue/Op.h"

namespace zq {
namespace {

constexpr uint32_t NoLevel = 15;
constexpr int Levels = 7;
constexpr int ResourceTable = 18;

// In 0x0FFFFF21, level 0 is 1, level 1 is 2 and level 2 is 15, so empty.
uint32_t LevelAt(uint32_t upt, int level) {
    return upt >> (4 * level) & 0xF;
}

// Clears the four bits before writing, and masks the kind so that it cannot spill into the next
// level.
uint32_t WithLevel(uint32_t upt, int level, uint32_t kind) {
    const uint32_t shift = 4 * static_cast<uint32_t>(level);
    return (upt & ~(0xFu << shift)) | (kind & 0xF) << shift;
}

// An empty handle becomes storage 0 with serial 0xFFFF, so a position can be sent even when no
// item is there.
ItemPosition PositionOf(const HeldItem& item) {
    return item ? ItemPosition{item->Storage, item->Serial} : ItemPosition{0, 0xFFFF};
}

}  // namespace

// Counts filled levels up to the first empty one, so 0x0FFFFF21 has rank 2. The result stays
// within 0 to 7, and the top four bits are never read.
int Step4Upgrade::Rank(uint32_t upt) {
    int rank = 0;
    while (rank < Levels && LevelAt(upt, rank) != NoLevel)
        ++rank;
    return rank;
}

// The result is an index into a talic's UpgAllow list, or -1 when the table has none. Table 6
// splits by weapon type: 5 to 8 give 7, and the rest, including a missing definition, give 5.
int Step4Upgrade::TalicKindOf(const InvItem& item) {
    const int table = static_cast<int>(item.Table);
    if (table >= 0 && table <= 4) return table;
    if (table == 5) return 6;
    if (table == 6) {
        const ItemDef* def = item.Def();
        const int type = def != nullptr ? def->WeaponType : -1;
        return type >= 5 && type <= 8 ? 7 : 5;
    }
    return table == 7 ? 9 : -1;
}

// Slot 0 is the item to upgrade, 1 the talic and 2 to 5 the jewels; -1 means it has no place in
// the window.
int Step4Upgrade::UpgradeSlotOf(const InvItem& item) {
    const int table = static_cast<int>(item.Table);
    if (table < 8) return 0;
    if (table != ResourceTable) return -1;
    const ItemDef* def = item.Def();
    if (def == nullptr || !def->UpgMaterial || def->UpgSlot < 1 || def->UpgSlot > 5) return -1;
    return def->UpgSlot;
}

int Step4Upgrade::UpgradeResultSound(uint8_t err) {
    if (err == 0) return 273009;
    return err >= 100 && err <= 102 ? 273010 : 0;
}

// Opening empties the choices but leaves _upgPending and _sent alone, so a request under way still
// blocks a new one and its result is still applied.
void Step4Upgrade::OpenUpgrade(const HeldItem& tool) {
    UpgTool = tool;
    UpgradeOpen = true;
    UpgItem.reset();
    UpgTalic.reset();
    UpgJewels.fill(nullptr);
    _m.Fire();
}

void Step4Upgrade::CloseUpgrade() {
    UpgradeOpen = false;
    UpgItem.reset();
    UpgTalic.reset();
    UpgJewels.fill(nullptr);
    _m.Fire();
}

// Does not fire the model, unlike opening and closing; a caller that needs a refresh must do that
// itself.
void Step4Upgrade::ClearSlot(int slot) {
    if (slot == 0) UpgItem.reset();
    if (slot == 1) UpgTalic.reset();
    if (slot >= 2 && slot <= 5) UpgJewels[static_cast<size_t>(slot - 2)].reset();
}

// Returns 0 when the talic may be used, or the id of the text that says why not. Without an item
// there is nothing to compare with, so it also returns 0.
int Step4Upgrade::TalicRefusal(const HeldItem& talic) const {
    if (!talic || talic->Index == RestorationTalic || !UpgItem) return 0;
    const ItemDef* def = talic->Def();
    const int kind = TalicKindOf(*UpgItem);
    // The size is tested before the list is indexed, because a definition may list fewer kinds
    // than exist.
    if (def == nullptr || kind < 0 || static_cast<int>(def->UpgAllow.size()) <= kind || def->UpgAllow[kind] == 0) {
        return 378;
    }
    if (UpgItem->Table == ServerItemTable::Weapon && talic->Index >= 27 && talic->Index <= 30) {
        // Talics 27 to 30 are turned down when one of the weapon's filled levels already holds a
        // resist talic.
        for (int level = 0; level < Rank(UpgItem->Upt); ++level) {
            if (IsResistTalic(static_cast<int>(LevelAt(UpgItem->Upt, level)))) return 379;
        }
    }
    return 0;
}

// Returns the slot that was filled, or -1 after a refusal. The item has to come first, since
// talics are judged against it.
int Step4Upgrade::PutUpgrade(const HeldItem& item) {
    if (!item || !UpgradeOpen) return -1;
    if (item->Storage != StorageCode::Bag) return _m.Say(375), -1;
    const int slot = UpgradeSlotOf(*item);
    if (slot == 0) {
        const ItemDef* def = item->Def();
        if (def == nullptr || def->Sockets <= 0) return _m.Say(376), -1;
        UpgItem = item;
        // The talic was accepted for the previous item, so it is checked again and dropped if it
        // does not suit the new one.
        if (UpgTalic && TalicRefusal(UpgTalic) != 0) UpgTalic.reset();
        _m.Fire();
        return 0;
    }
    if (slot < 0) return _m.Say(static_cast<int>(item->Table) == ResourceTable ? 380 : 376), -1;
    if (!UpgItem) return _m.Say(381), -1;
    HeldItem& place = slot == 1 ? UpgTalic : UpgJewels[slot - 2];
    // Compares the kind, not the serial, so a second stack of the same material is refused too.
    if (place && place->Table == item->Table && place->Index == item->Index) return _m.Say(377), -1;
    if (slot == 1) {
        if (const int refusal = TalicRefusal(item); refusal != 0) return _m.Say(refusal), -1;
        UpgTalic = item;
        // A downgrade request carries no jewels, so any already placed are taken out.
        if (item->Index == RestorationTalic) UpgJewels.fill(nullptr);
    } else {
        place = item;
    }
    _m.Fire();
    return slot;
}

bool Step4Upgrade::Upgrade() {
    if (!UpgradeOpen || _upgPending) return false;
    if (!UpgItem) return _m.Say(382), false;
    if (!UpgTalic) return _m.Say(383), false;
    bool sent = false;
    if (UpgTalic->Index == RestorationTalic) {
        // With level 0 empty there is nothing to take off.
        if (LevelAt(UpgItem->Upt, 0) == NoLevel) return _m.Say(385), false;
        sent = _m.Send(ZqStep4Feed::Downgrade(PositionOf(UpgItem), PositionOf(UpgTalic), PositionOf(UpgTool)));
    } else {
        const uint32_t upt = UpgItem->Upt;
        if (upt == 0xFFFFFFFF || Rank(upt) >= SocketLimit(upt)) return _m.Say(384), false;
        std::vector<ItemPosition> jewels;
        for (const HeldItem& jewel : UpgJewels) {
            if (jewel) jewels.push_back(PositionOf(jewel));
        }
        sent = _m.Send(ZqStep4Feed::Upgrade(PositionOf(UpgItem), PositionOf(UpgTalic), PositionOf(UpgTool), jewels));
    }
    if (!sent) return false;
    _upgPending = true;
    // Stored only after a successful send, so the copy matches the request that the next result
    // answers.
    _sent = {UpgItem, UpgTalic, UpgJewels};
    ++Upgrades;
    return true;
}

void Step4Upgrade::Consume(const HeldItem& item) {
    if (!item) return;
    Step3Model& s = _m.Character();
    // Makes sure that the serial still belongs to this very item, so a different one now using the
    // serial is not used up.
    if (s.Items.Find(item->Serial) != item) return;
    const ItemDef* def = item->Def();
    // A stack of 5 becomes 4, while the last piece or an unstackable item is removed altogether.
    if (def != nullptr && def->Stackable() && item->Dur > 1)
        --item->Dur;
    else
        s.Items.Remove(item->Serial);
}

void Step4Upgrade::ClearMaterials(const Sent& sent) {
    // Clears only places that still hold what was sent, so materials chosen in the meantime stay.
    if (UpgTalic == sent.Talic) UpgTalic.reset();
    for (size_t i = 0; i < UpgJewels.size(); ++i) {
        if (UpgJewels[i] == sent.Jewels[i]) UpgJewels[i].reset();
    }
}

void Step4Upgrade::OnUpgradeResult(uint8_t err) {
    _upgPending = false;
    LastUpgradeResult = err;
    ++UpgradeResults;
    if (const int sound = UpgradeResultSound(err); sound != 0) UpgradeSound.Emit(sound);
    if (std::optional<std::string> text = ZqItemResults::Text(Op::upgrade_item_result_zocl, err))
        _m.Character().Say(*text);
    // Codes 1 to 99 leave the item and materials untouched. Anything else uses up the materials: 0
    // adds a level, 101 empties the levels and 102 removes the item.
    if (err >= 1 && err <= 99) return _m.Fire();
    // Emptying _sent while taking it means a repeated result finds nothing more to use up.
    const Sent sent = std::exchange(_sent, {});
    Consume(sent.Talic);
    for (const HeldItem& jewel : sent.Jewels)
        Consume(jewel);
    const HeldItem& item = sent.Item;
    if (item && err == 0) {
        // Zero would read as seven filled levels, so it is first turned into seven empty ones.
        uint32_t upt = item->Upt == 0 ? 0x0FFFFFFF : item->Upt;
        const int rank = Rank(upt);
        // Without this test, rank 7 would write over the top four bits. Adding kind 5 to
        // 0x0FFFFF21 fills level 2 and gives 0x0FFFF521.
        if (rank < Levels)
            upt = WithLevel(upt, rank, sent.Talic ? static_cast<uint32_t>(TalicOf(sent.Talic->Index)) : NoLevel);
        item->Upt = upt;
    } else if (item && err == 102) {
        Step3Model& s = _m.Character();
        if (s.Items.Find(item->Serial) == item) s.Items.Remove(item->Serial);
        if (UpgItem == item) UpgItem.reset();
    } else if (item && err == 101) {
        // Empties all seven levels but keeps the top four bits: 0x4FFFF521 becomes 0x4FFFFFFF.
        item->Upt = (item->Upt & 0xF0000000) | 0x0FFFFFFF;
    }
    ClearMaterials(sent);
    _m.Fire();
}

// Only code 0 uses up the talic and changes the item, but the sent copy is dropped and the talic
// leaves the window whatever the code.
void Step4Upgrade::OnDowngradeResult(uint8_t err) {
    _upgPending = false;
    LastUpgradeResult = err;
    ++UpgradeResults;
    if (std::optional<std::string> text = ZqItemResults::Text(Op::downgrade_item_result_zocl, err))
        _m.Character().Say(*text);
    const Sent sent = std::exchange(_sent, {});
    if (err == 0) {
        Consume(sent.Talic);
        if (sent.Item) {
            const int rank = Rank(sent.Item->Upt);
            // The highest filled level goes first: 0x0FFFF521 has rank 3, so level 2 is emptied
            // and 0x0FFFFF21 remains.
            if (rank > 0) sent.Item->Upt = WithLevel(sent.Item->Upt, rank - 1, NoLevel);
        }
    }
    if (UpgTalic == sent.Talic) UpgTalic.reset();
    _m.Fire();
}

}  // namespace zq
