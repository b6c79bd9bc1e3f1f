/*
 * Builds the list of definitions a character model may use and explains why a given one is left
 * out. One shared test filters the skills, the forces behind carried items and the class skills,
 * and the result is cached with its model and build time. The refusal check looks in that list
 * first and works out a reason only on a miss. Reading the hot bar is separate and uses no cache.
 */
#include "Game/Autofarm/ZqFarmSfs.h"

#include <algorithm>
#include <string>

#include "Game/Autofarm/ZqAutofarmBrain.h"
#include "Game/Character/Step3Model.h"
#include "Game/Tables/ZqField.h"
#include "Game/Tables/ZqStep3Data.h"

namespace zq {
namespace {

constexpr uint16_t NoClass = 0xFFFF;

}  // namespace

// The returned reference is to the cached vector itself, which a later call may clear and refill,
// so a caller must not keep it across calls. A null model never hits the cache and gives an empty
// list.
const std::vector<const SfDef*>& ZqFarmSfs::UsableSfs(const Step3Model* model) {
    // Without a clock the time stays 0, so the list of a model is then kept until another model is
    // asked for.
    const double now = _now ? _now() : 0;
    if (model && model == _for && now - _builtAt < CacheSeconds) return _usable;
    _usable.clear();
    _for = model;
    _builtAt = now;
    if (!model) return _usable;
    const Step3Abilities& abilities = model->Abilities;
    const int index = abilities.ClassIndexOf ? abilities.ClassIndexOf() : -1;
    const ClassDef* cur = index >= 0 ? ZqField::ClassByIndex(index) : nullptr;
    const uint16_t first = abilities.ClassHistory[0];
    const ClassDef* hist = first != NoClass ? ZqField::ClassByIndex(first) : nullptr;
    ZqAutofarmBrain::WeaponFlags weapons{};
    if (cur) {
        // The current class comes first, then each past class whose code is not in yet, so a
        // repeated class adds nothing to the weapon flags.
        std::vector<std::string> codes{cur->code};
        for (const uint16_t past : abilities.ClassHistory) {
            const ClassDef* other = past != NoClass ? ZqField::ClassByIndex(past) : nullptr;
            if (other && std::ranges::find(codes, other->code) == codes.end()) codes.push_back(other->code);
        }
        weapons = ZqAutofarmBrain::WeaponTypes(model->RaceSex, codes);
    }
    // The null test must stay first, as the force lookup below hands over its result unchecked.
    // Without a current class the class and weapon rules are skipped, and learning, race and
    // mastery alone decide.
    const auto ok = [&](const SfDef* sf) {
        if (!sf || !sf->Active || !sf->UsableBy(model->RaceSex) || !abilities.Learned(sf)) return false;
        if (abilities.ClassMasteryRule(sf) != 0) return false;
        if (!cur) return true;
        return ZqAutofarmBrain::ClassRule(sf->Type, sf->Cls, sf->Grade, cur->type, hist != nullptr,
                                          hist ? hist->type : -1) &&
               ZqAutofarmBrain::WeaponFits(sf, &weapons);
    };
    for (const SfDef& sf : ZqStep3Data::SfList(SfDef::SkillType))
        if (!Step3Abilities::FixedSkill(&sf) && ok(&sf)) _usable.push_back(&sf);
    // Forces are gathered apart so that sorting them by index leaves the skills already in the
    // list in table order.
    std::vector<const SfDef*> forces;
    model->Items.ForEach([&](const HeldItem& item) {
        if (item->Storage != StorageCode::Force) return;
        const SfDef* sf = ZqStep3Data::Sf(SfDef::ForceType, Step3Abilities::ForceRecordOf(item->Index));
        if (ok(sf) && std::ranges::find(forces, sf) == forces.end()) forces.push_back(sf);
    });
    std::ranges::sort(forces, {}, &SfDef::Index);
    _usable.insert(_usable.end(), forces.begin(), forces.end());
    for (const SfDef& sf : ZqStep3Data::SfList(SfDef::ClassSkillType))
        if (ok(&sf)) _usable.push_back(&sf);
    return _usable;
}

int ZqFarmSfs::FarmSfRefusal(const Step3Model* model, const SfDef* sf) {
    if (!sf || !model) return TextCannotUse;
    const std::vector<const SfDef*>& usable = UsableSfs(model);
    // Matching is by code, so a definition reached through another pointer still counts as usable.
    if (std::ranges::any_of(usable, [sf](const SfDef* other) { return other->Code() == sf->Code(); })) return 0;
    if (!sf->UsableBy(model->RaceSex)) return TextOtherClass;
    if (const int rule = model->Abilities.ClassMasteryRule(sf); rule != 0) return rule;
    // A learned definition that gets this far failed some other test, such as class or weapon. It
    // gives 139 when it is a fixed skill and 162 otherwise.
    if (model->Abilities.Learned(sf)) return Step3Abilities::FixedSkill(sf) ? TextCannotUse : TextOtherClass;
    return sf->Type == SfDef::ClassSkillType ? TextOtherClass : TextCannotUse;
}

std::vector<uint16_t> ZqFarmSfs::BarCodes(const Step3Model& model) {
    std::vector<uint16_t> codes;
    for (const uint16_t link : model.HotBar.Links) {
        const auto [kind, value] = Step3HotBar::LinkOf(link);
        if (kind < SfDef::SkillType || kind > SfDef::ClassSkillType) continue;
        const SfDef* sf = ZqStep3Data::Sf(kind, value);
        if (sf && std::ranges::find(codes, sf->Code()) == codes.end()) codes.push_back(sf->Code());
    }
    return codes;
}

}  // namespace zq
