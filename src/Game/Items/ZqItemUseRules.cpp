/*
 * Works out what using an item should lead to and hands the result back as a UseDecision: a
 * message text, a box, a confirmation, something to open, a packet frame, or nothing at all.
 * Decide classifies the item by its table, runs the refusals shared by the kinds in a fixed order,
 * and then passes the same decision on to Unequip or to the rule of its kind. Player state comes
 * in through UseContext, and the rules only fill in the decision, so acting on it is left to the
 * caller. LogGate is the one part that keeps state between calls.
 */
#include <algorithm>

#include "Base/Format.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/ZqBattleMode.h"
#include "Game/Items/ZqItemUse.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/Money.h"
#include "Net/Feeds/Character/ZqStep3Feed.h"
#include "Net/Feeds/World/ZqGameFeed.h"

namespace zq::ZqItemUse {
namespace {

// Indexed by the number of the ServerItemTable, so the position of an entry is its meaning: entry
// 13 is Potion. Inserting or dropping one shifts the kinds of the tables after it.
constexpr UseKind Kinds[36] = {
    UseKind::Equip,      UseKind::Equip,    UseKind::Equip,       UseKind::Equip,     UseKind::Equip,
    UseKind::Equip,      UseKind::Equip,    UseKind::Equip,       UseKind::Embellish, UseKind::Embellish,
    UseKind::Embellish,  UseKind::MakeTool, UseKind::Bag,         UseKind::Potion,    UseKind::None,
    UseKind::Force,      UseKind::None,     UseKind::None,        UseKind::None,      UseKind::UnitKey,
    UseKind::None,       UseKind::Map,      UseKind::Town,        UseKind::None,      UseKind::Animus,
    UseKind::GuardTower, UseKind::Trap,     UseKind::SiegeKit,    UseKind::None,      UseKind::None,
    UseKind::Recovery,   UseKind::Box,      UseKind::Firecracker, UseKind::Miner,     UseKind::Radar,
    UseKind::NpcLink,
};

// Compared with "greater than", so a BagNum of 4 still passes and 5 is refused.
constexpr int MaxBagsBeforeFull = 4;
constexpr int NuclearTrapType = 1;
constexpr uint16_t NuclearSkill = 0xFFFF;
constexpr uint8_t NoStore = 255;

bool Worn(const InvItem& item) {
    return item.Storage == StorageCode::Worn || item.Storage == StorageCode::Embellishment;
}

int TableCode(ServerItemTable table) {
    return static_cast<int>(table);
}

// Sets the text and nothing else; the caller must still return, or a later step could add a frame
// to a refused use.
void Refuse(UseDecision& decision, int32_t text) {
    decision.Text = text;
}

// Expects a non-null item, the Kind set by Classify and the shared checks of Decide already
// passed. The references that Equip, Embellish and Potion return can be dropped here because they
// write into d itself.
void KindRule(const ItemRef& item, const UseContext& c, UseDecision& d) {
    const InvItem& it = *item;
    switch (d.Kind) {
        case UseKind::Equip: Equip(item, c, d); return;
        case UseKind::Embellish: Embellish(item, c, d); return;
        case UseKind::Potion: Potion(item, c, d); return;
        case UseKind::MakeTool:
            // An index above 4 opens nothing and leaves the decision silent.
            if (it.Index <= 2)
                d.Open = "make";
            else if (it.Index == 3)
                d.Open = "upgrade";
            else if (it.Index == 4)
                d.Open = "make4";
            return;
        case UseKind::Bag:
            if (c.BagNum > MaxBagsBeforeFull) return Refuse(d, 350);
            d.Frame = BuildAddBag(it.Serial);
            return;
        case UseKind::Force:
            // The callbacks are optional, and an unset one counts as "no". Refusal is asked first,
            // so an item that is both refused and known gets box 401.
            if (c.ForceRefused && c.ForceRefused(it))
                d.Box = 401;
            else if (c.ForceKnown && c.ForceKnown(it))
                d.Box = 402;
            else
                d.Frame = BuildForceInvenChange(it.Serial);
            return;
        case UseKind::UnitKey: {
            if (c.OnShip) return Refuse(d, 1776);
            if (c.RidingUnit) return;
            if (c.UnitDelivered) return Refuse(d, 482);
            // Only the low byte of Upt names the slot: 0x0102 gives 2. Slots run from 0 to 3, and
            // a higher one ends without a message.
            const uint8_t slot = it.Upt & 0xFF;
            if (slot > 3) return;
            d.Confirm = 358;
            // A negative fee stands for an unknown one and is shown as "?".
            d.ConfirmArgs = {c.UnitFee < 0 ? std::string("?") : Money(c.UnitFee), ZqStep3Data::CurrencyName(c.RaceSex)};
            d.Frame = BuildUnitDelivery(slot, NoStore, c.X, c.Y, c.Z);
            return;
        }
        // With no code for the map, Open is still "map:", so the decision does not count as
        // silent.
        case UseKind::Map: d.Open = "map:" + Data::MapCode(TableCode(it.Table), it.Index).value_or(""); return;
        case UseKind::Town:
            // When several of these hold, the first one decides which text is shown.
            if (c.RidingUnit) return Refuse(d, 1389);
            if (c.Casting) return Refuse(d, 1390);
            if (c.InGuildRoom) return Refuse(d, 2696);
            if (c.OnShip) return Refuse(d, 1777);
            d.Frame = BuildTown(it.Serial);
            return;
        case UseKind::Animus:
            if (c.AnimusOwned && c.AnimusOwned(it))
                d.Box = 397;
            else
                d.Frame = BuildAnimusInvenChange(it.Serial);
            return;
        case UseKind::GuardTower:
            if (c.TowerSkill < 0) return Refuse(d, 359);
            d.Open = "tower";
            return;
        case UseKind::Trap:
            // This type depends on RaceLeader alone: a leader with a negative TrapSkill still gets
            // the frame, which carries NuclearSkill in place of a skill number.
            if (Data::TrapType(it.Index) == NuclearTrapType) {
                if (!c.RaceLeader) return Refuse(d, 3100);
                d.Nuclear = true;
                d.Frame = BuildTrap(NuclearSkill, c.X, c.Y, c.Z, it.Serial);
                return;
            }
            // Must come before the cast below: -1 as uint16_t is 65535, the very value of
            // NuclearSkill.
            if (c.TrapSkill < 0) return Refuse(d, 362);
            d.Frame = BuildTrap(static_cast<uint16_t>(c.TrapSkill), c.X, c.Y, c.Z, it.Serial);
            return;
        case UseKind::SiegeKit:
            // A negative SiegeKitInUse means that none is in use. With kit 7 in use, using 7 again
            // releases it, while using kit 9 is refused.
            if (c.SiegeKitInUse >= 0 && c.SiegeKitInUse != it.Serial) return Refuse(d, 1530);
            if (c.SiegeKitInUse == it.Serial) {
                d.Release = true;
                d.Frame = BuildSiegeRelease();
                return;
            }
            d.Frame = BuildSiege(it.Serial);
            return;
        case UseKind::Recovery: {
            const std::array<int, 2> numbers = Data::Recovery(it.Index);
            d.Confirm = 2153;
            d.ConfirmArgs = {ToText(numbers[0]), ToText(numbers[1])};
            d.Frame = BuildRecover(it.Serial);
            return;
        }
        case UseKind::Box:
            if (c.FreeBagSlots < 1)
                d.Box = 364;
            else
                d.Frame = BuildExchange(it.Index, it.Serial);
            return;
        case UseKind::Firecracker: d.Frame = BuildFirecracker(it.Serial); return;
        case UseKind::Miner: return Refuse(d, 404);
        case UseKind::Radar: d.Frame = BuildRadar(it.Serial); return;
        case UseKind::NpcLink:
            d.Frame = BuildNpcLink(it.Serial);
            // The frame is already built; a link that is not reusable adds a question to it, with
            // an empty name if the item has no definition.
            if (!Data::NpcLinkReusable(it.Index)) {
                const ItemDef* def = it.Def();
                d.Confirm = 3099;
                d.ConfirmArgs = {def != nullptr ? def->Name() : std::string()};
            }
            return;
        // Decide returns before this switch for None, and Kinds holds no Unequip, so neither has
        // work to do here.
        case UseKind::None:
        case UseKind::Unequip: return;
    }
}

}  // namespace

// The conversion to size_t lets one comparison turn away everything outside 0 to 35.
UseKind Classify(ServerItemTable table) {
    const size_t number = static_cast<size_t>(table);
    return number < std::size(Kinds) ? Kinds[number] : UseKind::None;
}

// The order of the checks decides which refusal wins. A null item gives a default decision, and a
// null context gives one with only the Kind filled in.
UseDecision Decide(const ItemRef& item, const UseContext* context) {
    UseDecision d;
    if (!item) return d;
    d.Kind = Classify(item->Table);
    if (context == nullptr) return d;
    const UseContext& c = *context;
    // Comes before the check for Dead, so a busy player gets no text even when dead.
    if (c.Busy || c.Holding) return d;
    if (c.Dead) {
        Refuse(d, 446);
        return d;
    }
    // Worn items leave here, ahead of the race and level checks, so a piece can come off even if
    // its wearer no longer meets them.
    if (Worn(*item)) return Unequip(item, c, d);
    if (item->Storage != StorageCode::Bag) return d;
    if (c.Trading) {
        Refuse(d, 1388);
        return d;
    }
    if (c.InBattle && ZqBattleMode::BlocksItemTable(item->Table)) {
        Refuse(d, 2247);
        return d;
    }
    if (d.Kind == UseKind::None) return d;
    // An item without a definition skips both checks and goes straight to its rule.
    if (const ItemDef* def = item->Def()) {
        if (!RaceOk(def->Code, c.RaceSex)) {
            Refuse(d, 154);
            return d;
        }
        if (LevelTooLow(*def, c.Level + c.LevelBonus)) {
            Refuse(d, 155);
            return d;
        }
    }
    KindRule(item, c, d);
    return d;
}

// Only definitions in tables 1 to 10 with a level above 0 are limited. Reaching the level exactly
// is enough.
bool LevelTooLow(const ItemDef& def, int level) {
    const int clientTable = static_cast<int>(def.Table);
    return def.Level > 0 && clientTable >= 1 && clientTable <= 10 && level < def.Level;
}

// Works on its own copy, which it filters and sorts. The order matters because each cap applies to
// the running total: 5 capped at 5, then 3 capped at 20, gives 8, but the other way round gives 5.
float CarriedEffect(std::vector<CarriedItem> carried, int code) {
    // Also removes null definitions, which the loop below relies on when it dereferences Def.
    std::erase_if(carried, [code](const CarriedItem& item) {
        return item.Def == nullptr || std::ranges::find(item.Def->HaveCodes, code) == item.Def->HaveCodes.end();
    });
    std::ranges::sort(carried, [](const CarriedItem& a, const CarriedItem& b) {
        return a.Slot < b.Slot || (a.Slot == b.Slot && a.Serial < b.Serial);
    });
    float total = 0;
    for (const CarriedItem& item : carried) {
        const ItemDef& def = *item.Def;
        // HaveUnits and HaveMax run parallel to HaveCodes but may be shorter: a missing unit adds
        // 0, a missing maximum sets no cap. A code listed twice in one item counts twice.
        for (size_t p = 0; p < def.HaveCodes.size(); ++p) {
            if (def.HaveCodes[p] != code) continue;
            total += (p < def.HaveUnits.size() ? def.HaveUnits[p] : 0) * static_cast<float>(item.Amount);
            if (p < def.HaveMax.size() && total > def.HaveMax[p]) total = def.HaveMax[p];
        }
    }
    return total;
}

// Bits 20 to 27 of the code hold the race field. Values 0 to 4 demand that exact raceSex, 7 to 9
// admit groups, and the rest admit everyone: 0x00700000 gives 7, which admits 0 and 1.
bool RaceOk(uint32_t itemCode, uint8_t raceSex) {
    const uint32_t field = (itemCode >> 20) & 0xFF;
    if (field <= 4) return raceSex == field;
    if (field == 7) return raceSex <= 1;
    if (field == 8) return raceSex == 2 || raceSex == 3;
    if (field == 9) return raceSex < 4;
    return true;
}

// The type is the second-lowest byte of the code: 0x0D00 gives 13, which counts as two-handed,
// while 12 does not.
bool TwoHanded(const ItemDef* def) {
    if (def == nullptr || static_cast<int>(def->Table) != 6) return false;
    const uint32_t type = (def->Code >> 8) & 0xFF;
    return type == 1 || type == 2 || type == 4 || type == 7 || type == 9 || type == 11 || (type >= 13 && type <= 32);
}

// The first of two neighbouring slots; Embellish uses this number and the next, so rings take 0
// and 1, amulets 2 and 3.
int EmbBase(ServerItemTable table) {
    if (table == ServerItemTable::Ring) return 0;
    if (table == ServerItemTable::Amulet) return 2;
    return 4;
}

bool Effective(int kind, const UseContext& c) {
    // A value of 65535 passes whatever the maximum is: the second half covers maxima up to 65535,
    // the first half the larger ones.
    const auto below = [](int32_t value, int32_t max) { return value < max || (value == 65535 && max < 65536); };
    switch (kind) {
        case 0: return below(c.Hp, c.MaxHp);
        case 1: return below(c.Fp, c.MaxFp);
        case 2: return below(c.Sp, c.MaxSp);
        default: return kind >= 3 && kind <= 14;
    }
}

// Replaces the Kind that Classify chose. Trading is tested here because Decide calls this before
// its own trade check.
UseDecision& Unequip(const ItemRef& item, const UseContext& c, UseDecision& d) {
    d.Kind = UseKind::Unequip;
    if (c.Trading)
        Refuse(d, 1388);
    else if (c.FreeBagSlots < 1)
        Refuse(d, 347);
    else
        d.Frame = ZqStep3Feed::BuildUnequip(item->Storage, item->Serial);
    return d;
}

UseDecision& Equip(const ItemRef& item, const UseContext& c, UseDecision& d) {
    const bool shield = item->Table == ServerItemTable::Shield;
    const bool weapon = item->Table == ServerItemTable::Weapon;
    if (shield || weapon) {
        if (c.Casting) {
            Refuse(d, 346);
            return d;
        }
        // A shield and a two-handed weapon exclude each other, so the piece in the way is noted in
        // PreUnequip while the frame still equips the new one.
        if (shield && c.Weapon && TwoHanded(c.Weapon->Def())) d.PreUnequip = c.Weapon;
        if (weapon && c.Shield && TwoHanded(item->Def())) d.PreUnequip = c.Shield;
    }
    if (d.PreUnequip && c.FreeBagSlots < 1) {
        // Cleared so that a refused decision does not still ask for the other piece to come off.
        d.PreUnequip.reset();
        Refuse(d, 347);
        return d;
    }
    d.Frame = ZqGameFeed::BuildEquip(item->Serial, StorageCode::Bag);
    return d;
}

// With no worn piece of this table the base slot is used, with one the other slot of the pair, and
// with two the first one found is swapped out. A ring worn in slot 0 thus sends the next to slot
// 1.
UseDecision& Embellish(const ItemRef& item, const UseContext& c, UseDecision& d) {
    ItemRef first;
    ItemRef second;
    for (const ItemRef& worn : c.Embellish) {
        if (!worn || worn->Table != item->Table) continue;
        if (!first)
            first = worn;
        else if (!second)
            second = worn;
    }
    const int base = EmbBase(item->Table);
    int slot = base;
    if (first && second) {
        d.Swap = first;
        slot = first->Slot;
    } else if (first) {
        slot = first->Slot == base ? base + 1 : base;
    }
    d.EmbSlot = slot;
    d.Frame = BuildEmbellish(item->Serial, d.Swap ? d.Swap->Serial : NoItemSerial);
    return d;
}

// The comma in these returns runs Refuse first and then yields d.
UseDecision& Potion(const ItemRef& item, const UseContext& c, UseDecision& d) {
    if (c.RidingUnit) return Refuse(d, 372), d;
    if (c.Stunned) return Refuse(d, 1883), d;
    const Data::PotionEntry entry = Data::Potion(item->Index);
    const int kind = entry.Kind;
    if ((kind == 0 && c.NoHpPotion) || (kind == 1 && c.NoFpPotion) || (kind == 2 && c.NoSpPotion)) {
        return Refuse(d, 158), d;
    }
    if (c.PotionCooling && c.PotionCooling(kind)) return Refuse(d, 159), d;
    if (!Effective(kind, c)) return Refuse(d, 160), d;
    // Passes Effective like the other kinds from 3 to 14, but ends with a window and a question
    // and no frame.
    if (kind == 13) {
        d.Open = "classrefine";
        d.Confirm = 2070;
        return d;
    }
    const bool selfAllowed = entry.Targets[0] == 1;
    if (c.TargetClass >= 2 && c.TargetClass <= 4) {
        // Targets[0] is the player's own entry, so class 3 reads Targets[2].
        if (entry.Targets[c.TargetClass - 1] == 1) {
            d.Frame = ZqStep3Feed::BuildUsePotion(c.TargetKind, c.TargetIndex, c.TargetSerial, StorageCode::Bag,
                                                  item->Serial);
            return d;
        }
        // A potion that does not suit the target falls through to the player if that is allowed;
        // otherwise nothing happens, without a text.
        if (!selfAllowed) return d;
    } else if (c.TargetClass == 1 && !selfAllowed) {
        Refuse(d, 3097);
        d.ChatOnly = true;
        return d;
    }
    d.Frame =
        ZqStep3Feed::BuildUsePotion(CombatKind::Player, c.SelfIndex, c.SelfSerial, StorageCode::Bag, item->Serial);
    return d;
}

bool AutoPotionUsable(const InvItem* item) {
    return item != nullptr && item->Storage == StorageCode::Bag && Classify(item->Table) == UseKind::Potion;
}

// Runs the full decision without acting on it, and accepts only a frame that needs no question or
// window, which rules out kind 13.
bool AutoPotionSends(const ItemRef& item, const UseContext* context) {
    if (!AutoPotionUsable(item.get()) || context == nullptr) return false;
    const UseDecision d = Decide(item, context);
    return d.Kind == UseKind::Potion && !d.Frame.empty() && d.Confirm == 0 && d.Open.empty();
}

// The range check must precede the array access. Links with a code other than 4 are not items and
// give null.
ItemRef LinkedItem(const Step3Model* step3, int slot) {
    if (step3 == nullptr || slot < 0 || slot >= Step3HotBar::LinkSlots) return nullptr;
    const auto [code, id] = Step3HotBar::LinkOf(step3->HotBar.Links[slot]);
    constexpr int ItemLink = 4;
    if (code != ItemLink) return nullptr;
    return step3->Items.Find(static_cast<uint16_t>(id));
}

// Anything but a silent decision is logged each time and leaves the set alone. Silent ones are
// logged once per table and index: table 13 with index 5 has the key 851973, and repeats only
// raise Suppressed.
bool LogGate::ShouldLog(const InvItem* item, const UseDecision* decision) {
    if (item == nullptr || decision == nullptr || !decision->Silent()) return true;
    const uint32_t key = static_cast<uint32_t>(item->Table) << 16 | item->Index;
    if (_seen.insert(key).second) return true;
    ++Suppressed;
    return false;
}

}  // namespace zq::ZqItemUse

namespace zq {

// Nuclear, Release, Swap, EmbSlot and ChatOnly are not asked, since the rules set them only beside
// a frame or a text.
bool UseDecision::Silent() const {
    return Text == 0 && Box == 0 && Confirm == 0 && Frame.empty() && !PreUnequip && Open.empty();
}

std::string UseDecision::ToString() const {
    std::string frame = "-";
    if (!Frame.empty()) frame = ZqItemUse::OpOf(Frame).ToString();
    return Format("{0} text {1} box {2} confirm {3} open {4} frame {5}", static_cast<int>(Kind), Text, Box, Confirm,
                  Open, frame);
}

}  // namespace zq
