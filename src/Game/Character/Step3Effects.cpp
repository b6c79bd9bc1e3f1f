/*
 * Holds the list of effects on the own character and derives states, delays, speed and range from
 * it. The `On...` handlers change `Buffs` and raise `Changed`; the queries add up the list anew on
 * each call, so there is no cached total to refresh. Item bonuses come from the worn items and are
 * added only where a query asks for them. `RaceBuffCode` remembers which entry a race buff release
 * has to remove.
 */
#include "Game/Character/Step3Effects.h"

#include <algorithm>

#include "Game/Character/Step3Model.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/World/ZqContLists.h"

namespace zq {
namespace {

constexpr int ItemMoveSpeed = 12;
constexpr int ItemForceRange = 26;
constexpr int ForceRangeIndex = 8;
constexpr int LauncherType = 7;

}  // namespace

int64_t Buff::RecordDurationMs() const {
    // Levels count from 1 and the array from 0, so level 1 reads entry 0. Without a record or with
    // a level out of range, the remaining seconds serve instead: 2.5 becomes 2500.
    if (Sf != nullptr && Level >= 1 && Level <= SfDef::Levels) return Sf->DurationMs[Level - 1];
    return std::max<int64_t>(0, static_cast<int64_t>(Duration * 1000));
}

float Step3Effects::Now() const {
    return _m.RealNow();
}

void Step3Effects::OnEffectAdd(uint8_t level, uint16_t code, uint16_t seconds, bool restored) {
    // Each code is kept once. Without this, a renewed effect would count twice in `EffectPlus`.
    std::erase_if(Buffs, [&](const Buff& buff) { return buff.Code == code; });
    Buffs.push_back({.Code = code,
                     .Level = level,
                     .Start = Now(),
                     .Duration = static_cast<float>(seconds),
                     .Sf = ZqStep3Data::Sf(code >> 12, code & 0xFFF),
                     .AddedMs = ZqContAura::NowMs()});
    // A restored effect without a time is taken for the race buff, so that `OnRaceBuffRelease` can
    // find it later.
    if (seconds == 0 && restored) RaceBuffCode = code;
    _m.Changed.Emit();
}

void Step3Effects::OnEffectRemove(uint16_t code, uint32_t serial) {
    // Serial 0 stands for the own character here; any other foreign serial is ignored.
    if (serial != 0 && serial != _m.SelfSerial) return;
    std::erase_if(Buffs, [&](const Buff& buff) { return buff.Code == code; });
    _m.Changed.Emit();
}

void Step3Effects::OnEffectTimes(const std::vector<uint16_t>& codes, const std::vector<int16_t>& seconds) {
    bool any = false;
    // The lists run in parallel, and entries beyond the shorter one are ignored, as are codes that
    // aren't in `Buffs`.
    for (size_t i = 0; i < codes.size() && i < seconds.size(); ++i) {
        for (Buff& buff : Buffs) {
            if (buff.Code != codes[i]) continue;
            // `Duration` is counted from `Start`, so both must be set together. `AddedMs` stays,
            // so a time update doesn't change which effect is the newest for the aura.
            buff.Start = Now();
            buff.Duration = std::max<float>(0, seconds[i]);
            buff.BlinkPhaseMs = -1;
            any = true;
        }
    }
    if (any) _m.Changed.Emit();
}

void Step3Effects::OnRaceBuff(uint8_t level, uint16_t code, uint32_t serial) {
    if (serial != _m.SelfSerial) return;
    OnEffectAdd(level, code, 0, true);
    RaceBuffCode = code;
    const std::string text = ZqStep3Data::Text(TextRaceBuff);
    _m.Note(text.empty() ? "Race buff has been applied" : text);
}

void Step3Effects::OnRaceBuffRelease() {
    if (RaceBuffCode == 0xFFFF) return;
    // The lambda reads `RaceBuffCode`, so the reset must come after the erase.
    std::erase_if(Buffs, [&](const Buff& buff) { return buff.Code == RaceBuffCode; });
    RaceBuffCode = 0xFFFF;
    _m.Changed.Emit();
}

bool Step3Effects::HasState(int state) const {
    return std::ranges::any_of(Buffs, [&](const Buff& b) { return b.Sf != nullptr && b.Sf->HasState(b.Level, state); });
}

float Step3Effects::EffectPlus(int index) const {
    float sum = 0;
    for (const Buff& b : Buffs) {
        // An effect whose code has no record stays in the list but adds nothing.
        if (b.Sf != nullptr) sum += b.Sf->PlusAt(b.Level, index);
    }
    return sum;
}

float Step3Effects::GeneralDelayPlus() const {
    const HeldItem weapon = _m.Inventory.EquipOf(ServerItemTable::Weapon);
    const ItemDef* def = weapon ? weapon->Def() : nullptr;
    const int type = def != nullptr ? def->WeaponType : -1;
    // These weapon types use the ranged bonus instead of the general one, and type 7 adds the
    // launcher bonus on top. With no weapon or no definition the type is -1, which takes the
    // general bonus.
    if (type == 5 || type == 6 || type == 7 || type == 8 || type == 11) {
        return EffectPlus(PlusRangedDelay) + (type == LauncherType ? EffectPlus(PlusLauncherDelay) : 0);
    }
    return EffectPlus(PlusGenDelay);
}

float Step3Effects::SfDelayMs(const SfDef* sf) const {
    if (sf == nullptr) return 0;
    // Bonuses may be negative, so the sum stops at zero: a delay of 500 with -700 gives 0.
    return std::max(0.0f, sf->DelayMs + EffectPlus(sf->Type == SfDef::ForceType ? PlusForceDelay : PlusSkillDelay));
}

float Step3Effects::ItemBonus(int code) const {
    // Counts as level 1 while no level source is set.
    const int level = _m.LevelOfAvatar ? _m.LevelOfAvatar() : 1;
    float sum = 0;
    _m.Items.ForEach([&](const HeldItem& item) {
        // Items in the bag or other storage give no bonus, nor do worn ones that `ItemWorks`
        // rejects at this level.
        if (item->Storage != StorageCode::Worn && item->Storage != StorageCode::Embellishment) return;
        const ItemDef* def = item->Def();
        if (def == nullptr || def->EffectCodes.empty() || !_m.Abilities.ItemWorks(def, level)) return;
        sum += def->EffectSum(code);
    });
    return sum;
}

float Step3Effects::MoveSpeedBonus() const {
    return ItemBonus(ItemMoveSpeed);
}

float Step3Effects::ForceRangeItemBonus() const {
    return ItemBonus(ItemForceRange);
}

float Step3Effects::RunSpeedBonus() const {
    return MoveSpeedBonus() + EffectPlus(PlusMoveSpeed);
}

float Step3Effects::RangePlus(int index) const {
    return EffectPlus(index) + (index == ForceRangeIndex ? ForceRangeItemBonus() : 0);
}

namespace ZqContAura {

uint32_t AvatarAuraId(std::span<const Buff> effects, int list) {
    const Buff* newest = nullptr;
    for (const Buff& buff : effects) {
        if (buff.Code == NoEffect || buff.AddedMs <= 0) continue;
        if (ListOf(buff.Code >> 12 & 0xF, buff.Code & 0xFFF) != list) continue;
        // The strict comparison keeps the earlier entry when two have the same time.
        if (newest == nullptr || buff.AddedMs > newest->AddedMs) newest = &buff;
    }
    return newest != nullptr ? AuraIdOfCode(newest->Code) : 0;
}

}  // namespace ZqContAura

}  // namespace zq
