/*
 * Decides whether a skill or force can be used now, and builds and sends its frame. CheckUse runs
 * the rules in a fixed order and gives 0 or the text number of the first one that refuses, asking
 * SfStateRefused, CheckWeapon and the cooldowns on the way. Bullet picks the ammunition, and
 * BulletSerial, BulletIndex and AmmoCheck are views of that pick. Cast does not run CheckUse, so a
 * caller that wants the rules applied asks first.
 */
#include <algorithm>
#include <vector>

#include "Game/Character/Step3Casting.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/ZqRanged.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Net/Feeds/Character/ZqStep3Feed.h"
#include "Net/Session/ZqMover.h"

namespace zq {
namespace {

constexpr int TextUnknown = 3071;
constexpr int TextDead = 134;
constexpr int TextPassive = 130;
constexpr int TextWrongTarget = 1937;
constexpr int TextTargetDead = 131;
// The same text number as TextPassive; the two names keep the two reasons apart in the code.
constexpr int TextNoForceItem = 130;

}  // namespace

// The order of the tests decides which text the player sees when several rules refuse. A passive
// skill that is also unlearned, for example, answers TextPassive, since Active is tested before
// learned.
int Step3Casting::CheckUse(const SfDef* sf, int hp, int fp, int sp, bool dead, CastTarget target,
                           bool targetDead) const {
    if (sf == nullptr) return TextUnknown;
    const bool learned = _m.Abilities.Learned(sf);
    // Asked only for what is learned, so that an unlearned skill ends at TextUnknown and not at a
    // mastery text. It comes before the death test, so a mastery refusal shows even for a dead
    // character.
    if (learned) {
        if (const int rule = _m.Abilities.ClassMasteryRule(sf); rule != 0) return rule;
    }
    if (dead) return TextDead;
    if (!sf->Active) return TextPassive;
    if (!learned) return TextUnknown;
    if (SfStateRefused(sf)) return TextSfStateRefused;
    // Health must stay above zero after paying, while the other two costs may use up the last
    // point: 50 hp against a cost of 50 is refused, 50 fp against 50 passes. The test for a cost
    // above 0 keeps skills without a health cost out of this rule.
    if (sf->Hp > 0 && hp <= sf->Hp) return 141;
    if (fp < sf->Fp) return 142;
    if (sp < sf->Sp) return 143;
    if (const int weapon = CheckWeapon(sf); weapon != 0) return weapon;
    // Area and self skills ignore the chosen target, so no target can refuse them.
    if (!sf->OnArea() && !sf->OnSelf()) {
        switch (target) {
            case CastTarget::Self:
                if (!sf->OnOwnRace()) return TextWrongTarget;
                break;
            case CastTarget::Enemy:
                if (!sf->OnEnemy()) return TextWrongTarget;
                if (targetDead) return TextTargetDead;
                break;
            case CastTarget::OwnRace:
                // A wrong race gets its own text only if the skill would work on the other race;
                // otherwise the general target text is used. The next case mirrors this.
                if (!sf->OnOwnRace()) return sf->OnOtherRace() ? 133 : TextWrongTarget;
                break;
            case CastTarget::OtherRace:
                if (!sf->OnOtherRace()) return sf->OnOwnRace() ? 132 : TextWrongTarget;
                break;
            default: return TextWrongTarget;
        }
    }
    const int64_t now = _m.NowMs();
    // A cast still pending blocks the next one, but only for PendingHoldMs, so a pending entry
    // that is never cleared cannot block for good.
    if (Pending != nullptr && now - PendingSince < PendingHoldMs) return 147;
    if (_m.Cooldowns.Remaining(sf, now) > 0) {
        // Remaining also covers the mastery group and the global delay. The flag tells the text
        // whether the skill's own delay is running: with that one over and 400 ms of the global
        // delay left, it is false.
        return ZqForceRules::CooldownText(_m.Cooldowns.RemainingOwn(sf, now) > 0);
    }
    return 0;
}

// Maps the flags to a CastTarget and passes false for both death flags, so callers must deal with
// a dead character or target themselves. No target counts as Self, and targetIsSelf wins over
// targetIsEnemy.
int Step3Casting::CheckCast(const SfDef* sf, int hp, int fp, int sp, bool hasTarget, bool targetIsSelf,
                            bool targetIsEnemy, bool targetOwnRace) const {
    CastTarget target = CastTarget::Self;
    if (!hasTarget || targetIsSelf || targetIsEnemy) {
        target = hasTarget && !targetIsSelf ? CastTarget::Enemy : CastTarget::Self;
    } else {
        target = targetOwnRace ? CastTarget::OwnRace : CastTarget::OtherRace;
    }
    return CheckUse(sf, hp, fp, sp, false, target, false);
}

// A state refuses only a skill or force that carries the matching block kind. Everything that is
// not a force, class skills included, is measured by the skill states.
bool Step3Casting::SfStateRefused(const SfDef* sf) const {
    if (sf == nullptr) return false;
    const Step3Effects& e = _m.Effects;
    if (sf->Type == SfDef::ForceType) {
        return (e.HasState(Step3Effects::StateNoForce) && sf->HasBlockKind(0)) ||
               (e.HasState(Step3Effects::StateNoDebuffForce) && sf->HasBlockKind(2)) ||
               (e.HasState(Step3Effects::StateNoHelpForce) && sf->HasBlockKind(3));
    }
    return (e.HasState(Step3Effects::StateNoSkill) && sf->HasBlockKind(0)) ||
           (e.HasState(Step3Effects::StateNoHelpSkill) && sf->HasBlockKind(3));
}

HeldItem Step3Casting::EquippedOf(ServerItemTable table) const {
    return _m.Items.FindIf([&](const InvItem& it) { return it.Storage == StorageCode::Worn && it.Table == table; });
}

int Step3Casting::CheckWeapon(const SfDef* sf) const {
    // Skills on tab 2 need no weapon, shield or ammunition at all.
    if (sf == nullptr || (sf->Type == SfDef::SkillType && sf->Tab == 2)) return 0;
    const HeldItem weapon = EquippedOf(ServerItemTable::Weapon);
    const ItemDef* def = weapon ? weapon->Def() : nullptr;
    // Weapon holds one flag for each weapon type; if all are 0, any weapon or none will do. Once a
    // flag is set, an empty hand gives 145, and a type that is unflagged, out of range or without
    // a definition gives 144.
    if (std::ranges::any_of(sf->Weapon, [](uint8_t flag) { return flag != 0; })) {
        if (!weapon) return 145;
        const int type = def != nullptr ? def->WeaponType : -1;
        if (type < 0 || type >= static_cast<int>(sf->Weapon.size()) || sf->Weapon[type] == 0) return 144;
    }
    if (sf->NeedShield && !EquippedOf(ServerItemTable::Shield)) return 146;
    if (sf->Attack && sf->Type != SfDef::ForceType && def != nullptr && ZqRanged::NeedsAmmo(def->WeaponType)) {
        // Asks only whether some bullet item is equipped. Whether it fits the weapon and has
        // anything left is settled in Bullet.
        const bool anyAmmo = _m.Items.FindIf([](const InvItem& it) {
            return it.Storage == StorageCode::Embellishment && it.Table == ServerItemTable::Bullet;
        }) != nullptr;
        if (!anyAmmo) return ZqRanged::TextNoAmmo;
    }
    return 0;
}

HeldItem Step3Casting::Bullet() const {
    const HeldItem weapon = EquippedOf(ServerItemTable::Weapon);
    const ItemDef* def = weapon ? weapon->Def() : nullptr;
    // A missing definition is asked about as type -1. The uses of def below rely on NeedsAmmo
    // answering false for that.
    if (!ZqRanged::NeedsAmmo(def != nullptr ? def->WeaponType : -1)) return nullptr;
    std::vector<HeldItem> ammo;
    std::vector<ZqRanged::AmmoSlot> slots;
    _m.Items.ForEach([&](const HeldItem& item) {
        if (item->Storage != StorageCode::Embellishment || item->Table != ServerItemTable::Bullet) return;
        const ItemDef* bulletDef = item->Def();
        // The two lists grow together, so an index into slots is also the index of the item in
        // ammo. Skipping an entry in one of them would return the wrong item.
        ammo.push_back(item);
        slots.push_back(
            {item->Slot,
             bulletDef != nullptr ? std::span<const uint8_t>(bulletDef->BulletTypes) : std::span<const uint8_t>(),
             item->Dur != 0});
    });
    int pick = -1;
    if (!def->BulletTypes.empty()) {
        pick = ZqRanged::PickAmmo(def->BulletTypes, slots);
    } else {
        // Without a list of types on the weapon, the usable bullet in the lowest slot wins,
        // whatever the walk order: of slot 3 usable, slot 1 used up and slot 2 usable, slot 2 is
        // taken.
        for (int i = 0; i < static_cast<int>(slots.size()); ++i) {
            if (slots[i].Usable && (pick < 0 || slots[i].Slot < slots[pick].Slot)) pick = i;
        }
    }
    return pick >= 0 ? ammo[pick] : nullptr;
}

uint16_t Step3Casting::BulletSerial() const {
    const HeldItem bullet = Bullet();
    return bullet ? bullet->Serial : NoItemSerial;
}

int Step3Casting::AmmoCheck() const {
    const HeldItem weapon = EquippedOf(ServerItemTable::Weapon);
    const ItemDef* def = weapon ? weapon->Def() : nullptr;
    // No weapon, or one that needs no ammunition, is no ammunition problem and gives 0.
    if (def == nullptr || !ZqRanged::NeedsAmmo(def->WeaponType)) return 0;
    return BulletSerial() == NoItemSerial ? ZqRanged::TextNoAmmo : 0;
}

int Step3Casting::BulletIndex() const {
    const HeldItem bullet = Bullet();
    return bullet ? bullet->Index : -1;
}

bool Step3Casting::Cast(const SfDef* sf, CombatKind kind, uint16_t index, uint32_t serial, float x, float, float z,
                        int32_t& counter) {
    if (sf == nullptr || !_m.Send) return false;
    const int16_t ax = ZqMover::ToShort(x);
    const int16_t az = ZqMover::ToShort(z);
    // Raised before the frame is built, so a cast that fails below still uses up a number. The
    // counter, in contrast, moves only when an attack frame is built.
    ++_attackSerial;
    std::optional<Bytes> frame;
    const auto skillIndex = static_cast<uint16_t>(sf->Index);
    if (sf->Type == SfDef::SkillType) {
        frame = sf->Attack
                    ? ZqStep3Feed::BuildAttackSkill(static_cast<uint32_t>(++counter), kind, skillIndex, ax, az, 0,
                                                    index, BulletSerial())
                    : ZqStep3Feed::BuildSkill(static_cast<uint8_t>(sf->Index), kind, index, serial, _attackSerial);
    } else if (sf->Type == SfDef::ForceType) {
        // A force is sent by the serial of the item that teaches it, so without that item there is
        // nothing to send.
        const HeldItem item = _m.Abilities.ForceItemOf(sf->Index);
        if (!item) {
            _m.Note(ZqStep3Data::Text(TextNoForceItem));
            return false;
        }
        frame = sf->Attack
                    ? ZqStep3Feed::BuildAttackForce(static_cast<uint32_t>(++counter), kind, ax, az, item->Serial, index)
                    : ZqStep3Feed::BuildForce(item->Serial, kind, index, serial, _attackSerial);
    } else if (sf->Type == 3 && UnitThrow) {
        frame = UnitThrow(kind, index, serial, _attackSerial);
        if (!frame) return false;
    } else {
        frame = sf->Attack ? ZqStep3Feed::BuildAttackSkill(static_cast<uint32_t>(++counter), kind, skillIndex, ax, az,
                                                           2, index, BulletSerial())
                           : ZqStep3Feed::BuildClassSkill(skillIndex, kind, index, serial, _attackSerial);
    }
    if (!_m.SendFrame(*frame)) return false;
    // Reached only once the frame has gone out; a failed send must not be recorded as a cast.
    Sent(sf);
    return true;
}

}  // namespace zq
