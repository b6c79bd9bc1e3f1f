/*
 * Turns combat moments into numeric sound ids by arithmetic and hands them to the ZqFx::Sound
 * callback. Swing, Hit and Die first look for a monster behind the view's Tag, and otherwise go by
 * the weapon and race of its rig. They all end in Play, which records in Played and LastId what it
 * passes on. Random choices draw from one generator, so a seed followed by the same calls gives
 * the same ids.
 */
#include <any>
#include <bit>

#include "Base/Random.h"
#include "Base/Text.h"
#include "Game/Combat/ZqRanged.h"
#include "Game/Tables/ZqTables.h"
#include "Game/World/WorldEntity.h"
#include "View/Characters/CharacterRig.h"
#include "View/Characters/CharacterView.h"
#include "View/Effects/ZqFx.h"
#include "View/Effects/ZqFxData.h"
#include "View/Effects/ZqFxProjectile.h"

namespace zq::ZqFxSounds {

namespace {

Random& Rng() {
    static Random random = Random::Unseeded();
    return random;
}

uint32_t R(int n) {
    return uint32_t(Rng().Range(0, n));
}

// The pointer form of any_cast gives null for a Tag of another type instead of throwing, so a view
// that is no monster simply yields null.
const MonsterEntry* Mob(const CharacterView* view) {
    if (!view) return nullptr;
    const auto* entity = std::any_cast<std::shared_ptr<WorldEntity>>(&view->Tag);
    if (!entity || !*entity || (*entity)->Kind != ObjKind::Monster) return nullptr;
    return ZqTables::Monster((*entity)->RecIndex);
}

std::string WeaponOf(const CharacterView* view) {
    return view && view->Rig() ? view->Rig()->Weapon : std::string();
}

}  // namespace

void Seed(uint64_t seed) {
    Rng() = Random(seed);
}

void Play(uint32_t id, const CharacterView* at) {
    if (!ZqFx::Sound || id == 0 || !at) return;
    ++Played;
    LastId = id;
    ZqFx::Sound(id, at->GetNode().Position() + Vec3(0, 0.8f, 0));
}

int WeaponCode(std::string_view weapon) {
    return ZqFxData::WeaponCode(weapon);
}

// The first match wins, so the exact "DGUN" has to be tested before the wider "GUN". A name that
// matches nothing counts as a sword.
int PlayerAttackType(std::string_view weapon) {
    if (weapon.empty() || weapon == "NONE") return 21;
    const std::string name = ToUpper(weapon);
    const auto has = [&](std::string_view part) { return Contains(name, part); };
    if (has("KNIFE")) return 2;
    if (has("SWORD")) return 1;
    if (has("AXE")) return 3;
    if (has("MACE")) return 4;
    if (has("STAFF") || has("WAND")) return 5;
    if (has("SPEAR")) return 6;
    if (has("BOW")) return 7;
    if (name == "DGUN") return 9;
    if (has("GUN")) return 8;
    if (has("LAUNCHER")) return 11;
    return 1;
}

int Race(const CharacterView* view) {
    if (!view || !view->Rig()) return 0;
    const std::string& race = view->Rig()->Race;
    if (race == "Zivoror_Female") return 1;
    if (race == "Rivo_Male") return 2;
    if (race == "Rivo_Female") return 3;
    if (race == "Davadezi") return 4;
    return 0;
}

void Swing(const CharacterView* attacker, int part) {
    if (const MonsterEntry* mob = Mob(attacker)) {
        // Sound set 3 with part 1 gives 95000 + 120 + 1 = 95121.
        Play(uint32_t(95000 + mob->sound * 40 + (part & 15)), attacker);
        return;
    }
    const std::string weapon = WeaponOf(attacker);
    int code = ZqRanged::WeaponCode(weapon);
    if (code < 0) code = WeaponCode(weapon);
    // Code 2 with part 1 starts at 260000 + 100 + 3 = 260103; codes above 14 skip this sound and
    // make only the next one.
    if (code <= 14) Play(uint32_t(260000 + code * 50 + std::max(0, part) * 3) + R(2), attacker);
    Play(uint32_t(260021 + code * 50 + Race(attacker) * 3) + R(3), attacker);
}

void Hit(const CharacterView* attacker, const CharacterView* target, bool critical) {
    const MonsterEntry* mob = Mob(attacker);
    int type = mob ? mob->att_eff : PlayerAttackType(WeaponOf(attacker));
    if (type == 2) type = 1;
    if (type == 5) type = 4;
    const MonsterEntry* victim = Mob(target);
    int defence = 0;
    if (victim && victim->def_eff != 0) {
        const auto bits = uint32_t(victim->def_eff);
        int pick = Rng().Range(0, std::popcount(bits));
        for (int bit = 0; bit < 32; ++bit) {
            // Only set bits count pick down: with bits 1 and 3 set and pick 1, bit 1 is passed
            // over and bit 3 gives defence 9.
            if (!(bits >> bit & 1) || pick-- > 0) continue;
            defence = 3 * bit;
            break;
        }
    }
    Play(uint32_t(89950 + type * 50 + defence) + R(2), target);
    if (!mob && critical) Play(uint32_t(260015 + WeaponCode(WeaponOf(attacker)) * 50), target);
    if (victim) Play(uint32_t(95009 + victim->sound * 40) + R(2), target);
}

void Die(const CharacterView* view) {
    if (const MonsterEntry* mob = Mob(view)) {
        Play(uint32_t(95012 + mob->sound * 40), view);
    } else if (view) {
        Play(uint32_t(277048 + Race(view) * 3), view);
    }
}

}  // namespace zq::ZqFxSounds
