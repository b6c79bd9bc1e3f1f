/*
 * Turns one skill or force cast into a timed chain: clip, cast effects and sound at once, then the
 * invoke, then damage. `PlaySf` picks the clip and effects for race, weapon, tier and level, and
 * schedules the invoke on a `ZqFxSequence` at the clip's first event. One of `PlainInvoke`,
 * `InvokeForce` and `InvokeSkill` then plays the invoke effects and leads to `DamageStep`, at
 * once, after a delay or on a projectile's arrival. The steps share a `Cast` for their choices and
 * an `FxSequenceInfo` for what the caller can read or change. `DamageStep` accepts a target once
 * per cast, so several routes may lead to it.
 */
#include "View/World/ZqSfSequences.h"

#include <algorithm>

#include "Base/Console.h"
#include "Base/Format.h"
#include "Base/Text.h"
#include "Game/Character/ZqSkillRules.h"
#include "Game/Tables/ZqStep3Data.h"
#include "View/Assets/ZqClipLibrary.h"
#include "View/Characters/CharacterRig.h"
#include "View/Characters/CharacterView.h"
#include "View/Effects/ZqFxData.h"
#include "View/World/ZqBlows.h"
#include "View/World/ZqCasts.h"
#include "View/World/ZqShots.h"
#include "View/World/ZqWeaponTrail.h"

namespace zq {

/// What the steps of one cast share.
struct ZqSfSequences::Cast {
    // Null when the tables have no entry. `PlaySf` then returns before it schedules any step that
    // reads it.
    const SfFx* Fx = nullptr;
    /// Held by the caller and the list of recent casts; the info holds the cast through its `DamageOn`, so the
    /// cast only looks at it, or the two would keep each other alive.
    std::weak_ptr<FxSequenceInfo> Info;
    // Handles and not pointers, since a view can go between the cast and a later step; such a view
    // then reads as null.
    Handle<CharacterView> Caster;
    std::vector<Handle<CharacterView>> Targets;
    Handle<ZqFxSequence> Seq;
    Damage OnDamage;
    // True for table 1, whose effects are chosen by level; the other tables choose by `Tier`.
    bool Force = false;
    int Tier = 0;
    int Level = 0;
    std::string Weapon;
    // Seconds from the cast to the clip's second event, or -1 without one. `PlainInvoke` takes the
    // damage delay from it when no effect gives a hit time.
    float SecondEvent = -1;
    // These point into `Fx->Effects`, so the effect data must stay in place until the last step
    // has run.
    std::vector<const FxRef*> Invoke, DamageFx;

    // The first target only. If its view has gone the answer is null, even when other targets are
    // still there.
    CharacterView* Target() const { return Targets.empty() ? nullptr : Targets.front().Get(); }
};

namespace {

// The word "NONE" counts as a name here, so such an entry can match the "NONE" that `Weapon`
// answers for a view without a weapon.
bool NamesWeapon(const FxRef& e) {
    return e.Weapon && !e.Weapon->empty();
}

// Slot 255 marks the entry that travels with the cast. `Pick` keeps it out of the neutral effects
// for that reason.
bool CarriesAlong(const FxRef& e) {
    return e.Slot == 255;
}

// The invoke entry that travels with the cast: the first that `preferred` picks, or else the first that `fallback`
// picks, or none.
template <class Preferred, class Fallback>
const FxRef* CarriedInvoke(const std::vector<const FxRef*>& invoke, Preferred preferred, Fallback fallback) {
    // Takes the first match in list order, so the order that `Pick` gives, weapon entries before
    // neutral ones, decides between several.
    const auto picked = [&invoke](const auto& picks) -> const FxRef* {
        const auto found = std::ranges::find_if(invoke, [&picks](const FxRef* e) { return picks(*e); });
        return found == invoke.end() ? nullptr : *found;
    };
    const FxRef* carried = picked(preferred);
    return carried ? carried : picked(fallback);
}

}  // namespace

// `clips` and `shots` are kept by reference and must outlive this object.
ZqSfSequences::ZqSfSequences(NodeHandle root, ZqClipLibrary& clips, ZqShots& shots, std::function<float()> realNow)
    : _root(std::move(root)), _clips(clips), _shots(shots), _realNow(std::move(realNow)) {}

void ZqSfSequences::Note(const std::string& line) const {
    if (FxPort::Note) FxPort::Note(line);
}

// No view, no rig and an empty race name all give no value. `ChooseClip` then finds nothing and
// the cast runs without a clip.
std::optional<std::string> ZqSfSequences::Race(const CharacterView* view) {
    const Handle<CharacterRig> rig = view ? view->Rig() : Handle<CharacterRig>();
    if (!rig || rig->Race.empty()) return std::nullopt;
    return rig->Race;
}

// Never empty: "NONE" is the answer without a view, rig or weapon, and clips marked "NONE" are
// what `ChooseClip` tries after the weapon's own.
std::string ZqSfSequences::Weapon(const CharacterView* view) {
    const Handle<CharacterRig> rig = view ? view->Rig() : Handle<CharacterRig>();
    return rig && !rig->Weapon.empty() ? rig->Weapon : "NONE";
}

// Each test that finds nothing gives way to a wider one, so a race with at least one clip gets
// some clip, if not a fitting one. Null means no race or no clips for it. The result points into
// `fx`.
const FxClip* ZqSfSequences::ChooseClip(const SfFx& fx, const std::optional<std::string>& race,
                                        const std::string& weapon, int tier, int level, const CharacterView* view) {
    if (!race) return nullptr;
    const auto found = fx.Clips.find(*race);
    if (found == fx.Clips.end() || found->second.empty()) return nullptr;
    const std::vector<FxClip>& clips = found->second;
    const bool combat = view && view->InCombat && view->InCombat();
    std::vector<const FxClip*> candidates;
    // Fills `candidates` anew from all clips of the race and does not narrow the last result. A
    // failed test leaves it empty, so another `keep` must follow before `front()` is used.
    const auto keep = [&](const auto& test) {
        candidates.clear();
        for (const FxClip& clip : clips) {
            if (test(clip)) candidates.push_back(&clip);
        }
        return !candidates.empty();
    };
    const auto all = [](const FxClip&) { return true; };
    const auto ofTier = [&](int wanted) -> const FxClip* {
        for (const FxClip* clip : candidates) {
            if (clip->Tier == wanted) return clip;
        }
        return nullptr;
    };
    if (fx.Table == 1) {
        // Levels count from 1: level 3 reads `MotionKinds[2]`. A level below 1 or past the end of
        // the list gives no kind, and all clips stay in the choice.
        const std::optional<int> kind = level >= 1 && fx.MotionKinds && int(fx.MotionKinds->size()) >= level
                                            ? std::optional((*fx.MotionKinds)[size_t(level - 1)])
                                            : std::nullopt;
        if (!kind || !keep([&](const FxClip& c) { return c.Kind == *kind; })) keep(all);
        // The combat state is only a preference: with no clip for it, the first candidate plays.
        for (const FxClip* clip : candidates) {
            if (clip->Combat == combat) return clip;
        }
        return candidates.front();
    }
    // The flag of the first clip decides for the whole list. Weapons are then ignored, and combat
    // state and tier choose.
    if (clips.front().Fallback) {
        if (!keep([&](const FxClip& c) { return c.Combat == combat; })) keep(all);
        const FxClip* chosen = ofTier(tier);
        return chosen ? chosen : candidates.front();
    }
    // The second test runs only if no clip names the weapon. Clips without a weapon, or with
    // "NONE", come next, and clips of other weapons are the last resort.
    if (!keep([&](const FxClip& c) { return c.Weapon && EqualsIgnoreCase(*c.Weapon, weapon); }) &&
        !keep([&](const FxClip& c) { return !c.Weapon || EqualsIgnoreCase(*c.Weapon, "NONE"); }))
        keep(all);
    if (const FxClip* chosen = ofTier(tier)) return chosen;
    // A tier three higher is accepted next: a cast of tier 1 without a clip of tier 1 takes one of
    // tier 4.
    if (const FxClip* chosen = ofTier(tier + 3)) return chosen;
    return candidates.front();
}

// Chooses the effects of one phase. Entries without a script are dropped at the start, so callers
// may read `Script` of the results unchecked. The pointers lead into `fx.Effects`.
std::vector<const FxRef*> ZqSfSequences::Pick(const SfFx& fx, std::string_view phase, int tier, int level,
                                              const std::string& weapon) {
    std::vector<const FxRef*> phased;
    for (const FxRef& e : fx.Effects) {
        if (e.Phase && *e.Phase == phase && !e.None && e.Script) phased.push_back(&e);
    }
    if (fx.Table == 1) {
        // A negative level fits every level; otherwise it must be equal.
        std::erase_if(phased, [&](const FxRef* e) { return e->Level >= 0 && e->Level != level; });
        return phased;
    }
    std::vector<const FxRef*> tiered;
    for (const FxRef* e : phased) {
        if (e->Tier < 0 || e->Tier == tier) tiered.push_back(e);
    }
    // With nothing for this tier, all tiers are used: entries of tiers 0 and 1 both stay for a
    // cast of tier 2.
    if (tiered.empty()) tiered = phased;
    std::vector<const FxRef*> weaponSet, neutral;
    for (const FxRef* e : tiered) {
        // An entry that names a different weapon lands in neither list, and neither does a slot
        // 255 entry without a weapon. The steps below bring them back only when needed.
        if (e->Weapon && EqualsIgnoreCase(*e->Weapon, weapon)) weaponSet.push_back(e);
        if (!NamesWeapon(*e) && e->Slot != 255) neutral.push_back(e);
    }
    // Travelling entries join only when none matches the weapon, so a weapon's own effect replaces
    // the general one.
    if (weaponSet.empty()) {
        for (const FxRef* e : tiered) {
            if (e->Slot == 255) weaponSet.push_back(e);
        }
    }
    // Nothing fits at all, so the first entry of another weapon stands in. Only one is taken, or
    // the effects of several weapons would play together.
    if (weaponSet.empty() && neutral.empty()) {
        for (const FxRef* e : tiered) {
            if (NamesWeapon(*e)) {
                weaponSet.push_back(e);
                break;
            }
        }
    }
    // Weapon entries must come first: `CarriedInvoke` takes the first match, and `PlainInvoke` may
    // fall back to the front of the list.
    weaponSet.insert(weaponSet.end(), neutral.begin(), neutral.end());
    return weaponSet;
}

// Plays at most one sound per call, the first that fits, one step along the node's up vector from
// its position. For table 1 the level must be equal, with no negative wildcard as in `Pick`;
// elsewhere a negative tier fits all.
void ZqSfSequences::PlaySounds(const SfFx& fx, std::string_view phase, int tier, int level, const CharacterView* at) {
    if (!FxPort::Sound || !at) return;
    for (const FxSound& sound : fx.Sounds) {
        if (!sound.Phase || *sound.Phase != phase || sound.Silent) continue;
        const bool fits = fx.Table == 1 ? sound.Level == level : sound.Tier < 0 || sound.Tier == tier;
        if (!fits) continue;
        FxPort::Sound(sound.Id, at->GetNode().Position() + at->GetNode().Up());
        return;
    }
}

// Answers null when there is nothing to play or nowhere to play it, so callers can pass a missing
// carried effect or a lost view and count only real runs. `DamageStep` alone asks for essential
// effects.
FxRunPtr ZqSfSequences::Spawn(const FxRef* effect, CharacterView* at, CharacterView* target, bool essential) {
    if (!effect || !effect->Script || !at) return nullptr;
    return FxPort::Start({.Script = *effect->Script, .At = at, .Target = target, .Essential = essential});
}

// Without a carried effect, a script or a speed lookup, `FlightSpeed` gets no value and has to
// settle the speed itself.
float ZqSfSequences::CarriedSpeed(const FxRef* carried) const {
    const std::optional<float> speed =
        carried && carried->Script && FxPort::ScriptSpeed ? FxPort::ScriptSpeed(*carried->Script) : std::nullopt;
    return ZqForceRules::FlightSpeed(speed);
}

// `arrived` may be empty, as when an arrow already carries the damage. It is not moved into the
// port call, because it is still needed here if the flight does not start. A lost `from` or `to`
// also counts as no flight.
void ZqSfSequences::Fly(CharacterView* from, CharacterView* to, const FxRef* carried, std::function<void()> arrived,
                        float speed) {
    const std::optional<std::string> script = carried ? carried->Script : std::nullopt;
    // A projectile that cannot fly still delivers its arrival, so that no damage is lost.
    if (!FxPort::Fly || !from || !to || !FxPort::Fly(from, to, script, arrived, speed)) {
        if (arrived) arrived();
    }
}

// Counts every miss, but logs only those that `FirstThenEvery50` lets through, so a missing clip
// cast again and again does not flood the console.
void ZqSfSequences::SfClipMissing(const CharacterView* view, const std::string& clip, const std::string& why) {
    ++SfClipsMissing;
    ++_sfClipLogs;
    if (!FirstThenEvery50(_sfClipLogs, SfClipsMissing)) return;
    const Handle<CharacterView> avatar = Avatar ? Avatar() : Handle<CharacterView>();
    const std::string who = !view ? "-" : view == avatar.Get() ? "avatar" : view->GetNode().Name;
    Console::Warning("[zq blow] no cast clip #{0}: {1} {2}: {3}", SfClipsMissing, who, clip, why.empty() ? "?" : why);
}

// Does not wait for the clip: `PlaySf` goes on to schedule its steps while the clip may still be
// loading.
void ZqSfSequences::PlayNamedClip(CharacterView& view, std::string clip, bool attackRule, bool hitStop,
                                  float blendSpeed, Handle<ZqFxSequence> events) {
    view.Spawn(NamedClip(&view, std::move(clip), attackRule, hitStop, blendSpeed, std::move(events)));
}

// Parameters are taken by value because the task can pause for the load and go on after the
// caller's arguments are gone.
Task<> ZqSfSequences::NamedClip(Handle<CharacterView> view, std::string clip, bool attackRule, bool hitStop,
                                float blendSpeed, Handle<ZqFxSequence> events) {
    Handle<CharacterRig> rig = view->Rig();
    if (!rig || !rig->Anim || clip.empty()) co_return;
    if (_clips.HasIndex(rig->Race)) {
        // Only a race with an index in the library needs this load; for others the rig is asked
        // for the clip directly.
        const bool loaded = co_await _clips.Ensure(rig->Anim, rig->Race, {clip});
        if (!loaded) {
            // A clip that fails to load is reported and the plain attack motion stands in, so the
            // caster still moves.
            SfClipMissing(view.Get(), clip, "clip load failed");
            if (rig) rig->PlayOnce(ZqMotion::Attack, 1);
            co_return;
        }
    }
    // The rig may have gone while the load was awaited, so it is tested again.
    if (!rig) co_return;
    // `events` is empty for force casts. For skills it is a handle, so an event that comes after
    // the sequence has gone is dropped.
    const auto onEvent = [events](int event) {
        if (events) events->OnClipEvent(event);
    };
    if (rig->PlayOnceClip(clip, onEvent, attackRule, hitStop, blendSpeed)) {
        ++SfClipsStarted;
        if (events) events->ClipPlays = true;
        co_return;
    }
    // The siege kit owns the body then, and that is no fault.
    if (rig->LastRefusal == CharacterRig::SiegeRefusal) co_return;
    SfClipMissing(view.Get(), clip, rig->LastRefusal.value_or(""));
    rig->PlayOnce(ZqMotion::Attack, 1);
}

// For casts without effect data; the key names a general motion, "_FORCE_" or "_SKILL_" from
// `PlaySf`.
void ZqSfSequences::PlayClip(CharacterView& view, std::string key) {
    view.Spawn(GenericClip(&view, std::move(key)));
}

// Only a started clip is counted. A failure here does not raise `SfClipsMissing`, unlike one in
// `NamedClip`.
Task<> ZqSfSequences::GenericClip(Handle<CharacterView> view, std::string key) {
    if (co_await ZqCasts::GenericClip(&_clips, view ? view->Rig() : Handle<CharacterRig>(), std::move(key)))
        ++SfClipsStarted;
}

// Works in a fixed order: record, clip and its event times, effects, cast sound, then the invoke
// step. The invoke takes the first way that applies: a force with a delivery, a skill with one, or
// the plain invoke. The returned record may still be changed before the steps run, for example to
// add targets.
std::shared_ptr<FxSequenceInfo> ZqSfSequences::PlaySf(CharacterView* caster, std::vector<CharacterView*> targets,
                                                      int table, int index, int level, bool attack, Damage onDamage) {
    if (!caster) return nullptr;
    const SfFx* fx = ZqFxData::Sf(table, index);
    auto info = std::make_shared<FxSequenceInfo>();
    info->Table = table;
    info->Index = index;
    info->Level = level;
    info->Started = _realNow();
    info->What = fx && fx->Name ? *fx->Name : Format("sf {0}/{1}", table, index);
    FxSequences.push_back(info);
    // The list keeps the latest 50 casts. Dropping a record here does not end a running cast,
    // since its sequence keeps it too.
    if (FxSequences.size() > MaxSequences) FxSequences.pop_front();
    ++FxCasts;

    auto cast = std::make_shared<Cast>();
    cast->Fx = fx;
    cast->Info = info;
    cast->Caster = caster;
    cast->OnDamage = std::move(onDamage);
    cast->Force = table == 1;
    cast->Level = level;
    for (CharacterView* target : targets) {
        if (target) cast->Targets.emplace_back(target);
    }
    // A cast without any target is aimed at the caster. It then fails each `target != caster` test
    // below and so never counts as ranged.
    if (cast->Targets.empty()) cast->Targets.emplace_back(caster);

    const NodeHandle node = _root->CreateChild("FX sequence " + info->What);
    cast->Seq = node->Add<ZqFxSequence>();
    cast->Seq->What = info->What;
    // While its steps run the cast needs its record, even once it has left the list of recent casts and nobody
    // else keeps it: else its damage would be lost.
    cast->Seq->Keep = info;
    // The steps hang on a scene node and `DamageOn` on the record, and both can outlive this
    // object. The invoke steps and `DamageOn` check this watch before they use `this`.
    const std::weak_ptr<int> alive = _alive;

    // Without data there is no clip, effect or event time, so damage comes after a fixed 0.4
    // seconds. It calls `OnDamage` directly, because `DamageStep` reads `Fx`, which is null here.
    // `DamageOn` stays unset and `FxHits` does not count these.
    if (!fx) {
        Note(Format("no effect data for sf {0}/{1}", table, index));
        PlayClip(*caster, cast->Force ? "_FORCE_" : "_SKILL_");
        cast->Seq->At(0.4f, [cast] {
            for (const Handle<CharacterView>& target : cast->Targets) {
                // A target that went meanwhile gets nothing.
                if (cast->OnDamage && target) cast->OnDamage(target.Get());
            }
            if (const auto held = cast->Info.lock()) held->DamageFired = true;
        });
        return info;
    }

    // Three levels share a tier: 1 to 3 give 0, 4 to 6 give 1, and 7 or more give 2. Level 12
    // works out as 11 / 3 = 3 and is held at 2.
    cast->Tier = std::clamp((level - 1) / 3, 0, 2);
    const std::optional<std::string> race = Race(caster);
    cast->Weapon = Weapon(caster);
    const FxClip* clip = ChooseClip(*fx, race, cast->Weapon, cast->Tier, level, caster);
    // Stays in force when there is no clip or the clip has no events.
    float invokeAt = 0.3f;
    CharacterView* target = cast->Target();
    const SfDef* def = ZqStep3Data::Sf(table, index);
    const bool forceAttack = cast->Force && def && def->Attack;
    bool attackRule = false;
    if (clip && clip->Clip) {
        info->Clip = clip->Clip;
        const Handle<CharacterRig> rig = caster->Rig();
        bool blend = false, hitStop = false;
        // Without `PlayerRules` all these switches stay off. With them a force gets hit stop only
        // as an attack on someone else, while a skill's attack rule brings both hit stop and the
        // faster clip.
        if (rig && rig->PlayerRules) {
            blend = true;
            if (cast->Force) {
                hitStop = attack && forceAttack && target != caster;
            } else if (ZqSkillRules::OriginalSkills) {
                attackRule = ZqSkillRules::AttackRule(def && def->Attack);
            }
        }
        const float blendSpeed = cast->Force ? ZqForceRules::BlendSpeed : 0;
        // Skills hand over the sequence so that it hears the clip's events; forces pass an empty
        // handle and run by the computed times alone.
        PlayNamedClip(*caster, *clip->Clip, attackRule, hitStop || attackRule, blendSpeed,
                      cast->Force ? Handle<ZqFxSequence>() : cast->Seq);
        if ((!cast->Force && fx->Class != 15) || forceAttack) ZqWeaponTrail::SkillStart(caster);
        info->Speed = !cast->Force && attackRule ? 1.3f : 1;
        info->HitEvents = int(clip->Events.size());
        const float speed = cast->Force ? 1 : info->Speed;
        const float spacing = !attackRule ? 0 : clip->Events.size() >= 2 ? 0.13f : 0.23f;
        for (size_t i = 0; i < clip->Events.size(); ++i) {
            const float wall = CharacterRig::WallSeconds(clip->Events[i], blend, speed, blendSpeed);
            // Each earlier hit pushes the later ones back by one spacing. Events at 0.5, 0.8 and
            // 1.1 seconds with a spacing of 0.13 give 0.5, 0.93 and 1.36. `invokeAt` and
            // `SecondEvent` keep the time without spacing.
            info->EventAt.push_back(wall + float(i) * spacing);
            if (i == 0) invokeAt = wall;
            if (i == 1) cast->SecondEvent = wall;
        }
    } else {
        // Only reported: the cast goes on with the invoke at 0.3 seconds, so effects and damage
        // still come.
        SfClipMissing(caster, Format("sf {0}/{1}", table, index),
                      "no cast clip in the effect data for race " + race.value_or("-") + " weapon " + cast->Weapon);
    }
    info->InvokeAt = invokeAt;
    // All three phases are chosen now, with the weapon held at the cast, so a weapon change before
    // the invoke does not alter the effects.
    const std::vector<const FxRef*> castFx = Pick(*fx, "cast", cast->Tier, level, cast->Weapon);
    cast->Invoke = Pick(*fx, "invoke", cast->Tier, level, cast->Weapon);
    cast->DamageFx = Pick(*fx, "damage", cast->Tier, level, cast->Weapon);
    if (FxPort::Prewarm) {
        const std::vector<const FxRef*>* phases[] = {&castFx, &cast->Invoke, &cast->DamageFx};
        for (const std::vector<const FxRef*>* list : phases)
            for (const FxRef* e : *list)
                FxPort::Prewarm(*e->Script);
    }
    PlaySounds(*fx, "cast", cast->Tier, level, caster);
    for (const FxRef* e : castFx) {
        if (Spawn(e, caster, target, false)) ++info->CastMagics;
    }
    // Used by the plain invoke alone; the deliveries below decide about flight through their
    // `ForceInvoke` mode.
    const bool ranged = attack && target != caster && (fx->Class == 1 || cast->Force);
    // Lets the holder of the record deal a target's damage early. The sequence's own step then
    // skips that target.
    info->DamageOn = [this, alive, cast](CharacterView* t) {
        if (!alive.expired()) DamageStep(cast, t);
    };
    // `DamageAll` and `InvokeSkill` read this copy, which the caller may extend. `PlainInvoke`
    // stays with the targets in `cast`.
    info->Targets = cast->Targets;

    const auto name = [&] { return info->Clip.value_or("-"); };
    // A negative delivery means none is given, and the cast falls through to the plain invoke.
    if (cast->Force && def && def->Delivery >= 0) {
        const ForceInvoke mode = ZqForceRules::Invoke(def->Delivery, target != caster);
        info->Delivery = def->Delivery;
        cast->Seq->At(invokeAt, [this, alive, cast, mode] {
            if (!alive.expired()) InvokeForce(cast, mode);
        });
        Note(Format("sf {0}/{1} lv {2} '{3}' clip {4} invoke {5:0.00} cast {6} invoke {7} damage {8} delivery {9} {10}",
                    table, index, level, info->What, name(), invokeAt, castFx.size(), cast->Invoke.size(),
                    cast->DamageFx.size(), def->Delivery, ZqForceRules::Name(mode)));
        return info;
    }
    if (!cast->Force && ZqSkillRules::OriginalSkills && def && def->Delivery >= 0 && def->Delivery <= 254) {
        const ForceInvoke mode = ZqForceRules::Invoke(def->Delivery, target != caster);
        info->Delivery = def->Delivery;
        // At least one hit, so a clip without events still invokes. The first hit uses `invokeAt`
        // because `EventAt` may be empty; for later hits it has an entry per event.
        const int hits = std::max(info->HitEvents, 1);
        for (int k = 0; k < hits; ++k) {
            const float at = k == 0 ? invokeAt : info->EventAt[size_t(k)];
            const bool last = k == hits - 1;
            // Only the last hit runs the damage step, since that accepts a target once. With three
            // hits `PartOn` gets (t, 0, 3) and (t, 1, 3), and the third releases the damage.
            cast->Seq->At(at, [this, alive, cast, mode, k, hits, last] {
                if (alive.expired()) return;
                InvokeSkill(cast, mode, [this, cast, k, hits, last](CharacterView* t) {
                    if (last) {
                        DamageStep(cast, t);
                    } else if (const auto held = cast->Info.lock(); held && held->PartOn) {
                        held->PartOn(t, k, hits);
                    }
                });
            });
        }
        Note(
            Format("sf {0}/{1} lv {2} '{3}' clip {4} x{5:0.0} invoke {6:0.00} cast {7} invoke {8} damage {9} delivery "
                   "{10} {11}",
                   table, index, level, info->What, name(), info->Speed, invokeAt, castFx.size(), cast->Invoke.size(),
                   cast->DamageFx.size(), def->Delivery, ZqForceRules::Name(mode)));
        return info;
    }
    cast->Seq->At(invokeAt, [this, alive, cast, ranged] {
        if (alive.expired()) return;
        // Must be set before `PlainInvoke`, which branches on it.
        if (const auto held = cast->Info.lock()) held->Projectile = ranged;
        PlainInvoke(cast);
    });
    Note(Format("sf {0}/{1} lv {2} '{3}' clip {4} invoke {5:0.00} cast {6} invoke {7} damage {8} ranged {9}", table,
                index, level, info->What, name(), invokeAt, castFx.size(), cast->Invoke.size(), cast->DamageFx.size(),
                ranged));
    return info;
}

// The invoke without a delivery. A projectile flies to each target and brings its damage;
// otherwise all targets are hit together after one delay.
void ZqSfSequences::PlainInvoke(const std::shared_ptr<Cast>& cast) {
    const auto held = cast->Info.lock();
    if (!held) return;
    FxSequenceInfo& info = *held;
    CharacterView* caster = cast->Caster.Get();
    PlaySounds(*cast->Fx, "invoke", cast->Tier, cast->Level, caster);
    // Slots 245 and 246 play at the target, all others at the caster.
    const auto atSide = [&](const FxRef* e, CharacterView* t) { return e->Slot == 245 || e->Slot == 246 ? t : caster; };
    if (info.Projectile) {
        for (const Handle<CharacterView>& handle : cast->Targets) {
            CharacterView* t = handle.Get();
            // The effect that flies: the first travelling or weapon entry, else the first of the
            // list. The rest play on the spot, once more for each target.
            const FxRef* main = nullptr;
            for (const FxRef* e : cast->Invoke) {
                if (e->Slot == 255 || NamesWeapon(*e)) {
                    main = e;
                    break;
                }
            }
            if (!main && !cast->Invoke.empty()) main = cast->Invoke.front();
            for (const FxRef* e : cast->Invoke) {
                if (e != main && Spawn(e, atSide(e, t), t, false)) ++info.InvokeMagics;
            }
            const Handle<CharacterView> th(t);
            auto damage = [this, cast, th] { DamageStep(cast, th.Get()); };
            // If the arrow takes the damage along, the flight effect gets no arrival, so one hit
            // has one carrier.
            if (!cast->Force && _shots.SkillArrow(caster, t, damage)) {
                Fly(caster, t, main, {}, ZqForceRules::DefaultFlightSpeed);
            } else {
                Fly(caster, t, main, damage, ZqForceRules::DefaultFlightSpeed);
            }
            if (main) ++info.InvokeMagics;
        }
        // No time is known beforehand, since the arrival decides it.
        info.DamageAt = -1;
        return;
    }
    CharacterView* target = cast->Target();
    float delay = -1;
    for (const FxRef* e : cast->Invoke) {
        const FxRunPtr run = Spawn(e, atSide(e, target), target, false);
        if (!run) continue;
        ++info.InvokeMagics;
        // The first effect with a hit time sets the delay; a negative hit time means it has none.
        if (delay < 0 && run->HitTime() >= 0) delay = run->HitTime();
    }
    // Otherwise the clip's second event counts: an invoke at 0.5 and an event at 0.8 seconds give
    // a delay of 0.3. Without a later event the delay is zero.
    if (delay < 0) delay = cast->SecondEvent > info.InvokeAt ? cast->SecondEvent - info.InvokeAt : 0;
    info.DamageAt = info.InvokeAt + delay;
    const std::vector<Handle<CharacterView>> targets = cast->Targets;
    // `At` counts from the start of the sequence, so the current time `T` is added to the delay.
    cast->Seq->At(cast->Seq->T + delay, [this, cast, targets] {
        for (const Handle<CharacterView>& t : targets)
            DamageStep(cast, t.Get());
    });
}

void ZqSfSequences::DamageAll(const std::shared_ptr<Cast>& cast) {
    // A copy taken now, so that targets the caller added after the cast are included.
    const auto held = cast->Info.lock();
    if (!held) return;
    // The copy also keeps the loop valid if `OnDamage` changes the record's targets while it runs.
    const std::vector<Handle<CharacterView>> targets = held->Targets;
    for (const Handle<CharacterView>& t : targets)
        DamageStep(cast, t.Get());
}

float ZqSfSequences::CarriedAtTarget(const FxRef* carried, CharacterView* caster, CharacterView* target) {
    const FxRunPtr run = Spawn(carried, target, caster, false);
    // An effect that did not start, or has a negative hit time, gives 0, which callers take as
    // damage at once.
    return run ? std::max(run->HitTime(), 0.0f) : 0;
}

void ZqSfSequences::CarriedInPlace(const FxRef* carried, ForceInvoke mode, CharacterView* caster,
                                   CharacterView* target) {
    if (mode == ForceInvoke::AtTargetInstant) {
        Spawn(carried, target, caster, false);
    } else {
        Spawn(carried, caster, target, false);
    }
}

// The invoke of a force with a delivery: `mode` places the effects and decides when `DamageAll`
// runs for all targets together.
void ZqSfSequences::InvokeForce(const std::shared_ptr<Cast>& cast, ForceInvoke mode) {
    const auto held = cast->Info.lock();
    if (!held) return;
    FxSequenceInfo& info = *held;
    CharacterView* caster = cast->Caster.Get();
    CharacterView* target = cast->Target();
    const bool atTarget = mode == ForceInvoke::AtTarget || mode == ForceInvoke::AtTargetInstant;
    PlaySounds(*cast->Fx, "invoke", cast->Tier, cast->Level, atTarget ? target : caster);
    // Prefers the slot 255 entry, else the first whose slot has no fixed side. That one is held
    // back from the loop and played by the mode below.
    const FxRef* carried = CarriedInvoke(cast->Invoke, CarriesAlong,
                                         [](const FxRef& e) { return !ZqForceRules::InvokeSlotAtTarget(e.Slot); });
    for (const FxRef* e : cast->Invoke) {
        if (e == carried) continue;
        // A slot with a fixed side overrides the mode. The other party is passed as the effect's
        // target in both cases.
        const std::optional<bool> fixed = ZqForceRules::InvokeSlotAtTarget(e->Slot);
        const bool onTarget = fixed ? *fixed : atTarget;
        if (onTarget ? Spawn(e, target, caster, false) : Spawn(e, caster, target, false)) ++info.InvokeMagics;
    }
    switch (mode) {
        case ForceInvoke::AtTarget: {
            const float hitTime = CarriedAtTarget(carried, caster, target);
            info.DamageAt = info.InvokeAt + hitTime;
            if (hitTime > 0) {
                cast->Seq->At(cast->Seq->T + hitTime, [this, cast] { DamageAll(cast); });
            } else {
                DamageAll(cast);
            }
            return;
        }
        case ForceInvoke::Flight:
            info.Projectile = true;
            info.FlightSpeed = CarriedSpeed(carried);
            info.DamageAt = -1;
            // One flight goes to the first target, and its arrival hits all of them. `InvokeSkill`
            // sends one to each instead.
            Fly(caster, target, carried, [this, cast] { DamageAll(cast); }, info.FlightSpeed);
            if (carried) ++info.InvokeMagics;
            return;
        case ForceInvoke::SoundOnly:
            info.DamageAt = info.InvokeAt;
            DamageAll(cast);
            return;
        default:
            CarriedInPlace(carried, mode, caster, target);
            info.DamageAt = info.InvokeAt;
            DamageAll(cast);
            return;
    }
}

// Runs once per hit of a skill, with `damage` standing for a part hit or the final damage step.
// Unlike `InvokeForce`, it does not call `DamageAll`, which would skip the part hits.
void ZqSfSequences::InvokeSkill(const std::shared_ptr<Cast>& cast, ForceInvoke mode,
                                std::function<void(CharacterView*)> damage) {
    const auto held = cast->Info.lock();
    if (!held) return;
    FxSequenceInfo& info = *held;
    CharacterView* caster = cast->Caster.Get();
    CharacterView* target = cast->Target();
    const bool atTarget = mode == ForceInvoke::AtTarget || mode == ForceInvoke::AtTargetInstant;
    PlaySounds(*cast->Fx, "invoke", cast->Tier, cast->Level, atTarget ? target : caster);
    // A weapon's own entry goes before the travelling one here, the reverse of what a force looks
    // for.
    const FxRef* carried = CarriedInvoke(cast->Invoke, NamesWeapon, CarriesAlong);
    for (const FxRef* e : cast->Invoke) {
        if (e == carried) continue;
        const bool onTarget = e->Slot == 245 || e->Slot == 246;
        if (onTarget ? Spawn(e, target, caster, false) : Spawn(e, caster, target, false)) ++info.InvokeMagics;
    }
    const auto all = [&] {
        const std::vector<Handle<CharacterView>> targets = info.Targets;
        for (const Handle<CharacterView>& t : targets)
            damage(t.Get());
    };
    switch (mode) {
        case ForceInvoke::AtTarget: {
            const float hitTime = CarriedAtTarget(carried, caster, target);
            info.DamageAt = info.InvokeAt + hitTime;
            if (hitTime > 0) {
                // Targets are fixed at the invoke, so one added during the delay is not hit. In
                // `InvokeForce` the list is read only when the delay is over.
                const std::vector<Handle<CharacterView>> targets = info.Targets;
                cast->Seq->At(cast->Seq->T + hitTime, [targets, damage] {
                    for (const Handle<CharacterView>& t : targets)
                        damage(t.Get());
                });
            } else {
                all();
            }
            return;
        }
        case ForceInvoke::Flight: {
            info.Projectile = true;
            info.DamageAt = -1;
            info.FlightSpeed = CarriedSpeed(carried);
            const std::vector<Handle<CharacterView>> targets = info.Targets;
            for (const Handle<CharacterView>& handle : targets) {
                CharacterView* t = handle.Get();
                auto hit = [damage, handle] { damage(handle.Get()); };
                // Three ways to bring the hit: an arrow carries it, a gun lands it at once with no
                // flight effect, or the carried effect delivers it on arrival. The handle is
                // resolved only then, as the target may go during the flight.
                if (_shots.SkillArrow(caster, t, hit)) {
                    Fly(caster, t, carried, {}, info.FlightSpeed);
                } else if (_shots.SkillGun(caster, t)) {
                    hit();
                } else {
                    Fly(caster, t, carried, hit, info.FlightSpeed);
                }
                if (carried) ++info.InvokeMagics;
            }
            return;
        }
        case ForceInvoke::SoundOnly:
            // A time that is already set stays, so a later hit of the same cast does not move it.
            if (info.DamageAt < 0) info.DamageAt = info.InvokeAt;
            all();
            return;
        default:
            CarriedInPlace(carried, mode, caster, target);
            info.DamageAt = info.InvokeAt;
            all();
            return;
    }
}

// The last step for each target: damage effects, sound, record and then the caller's callback.
void ZqSfSequences::DamageStep(const std::shared_ptr<Cast>& cast, CharacterView* target) {
    const auto held = cast->Info.lock();
    if (!held) return;
    FxSequenceInfo& info = *held;
    // `insert` fails for a target already hit, which keeps damage from landing twice. A null
    // target is turned away first and leaves no mark.
    if (!target || !info.Hit.insert(target->Id()).second) return;
    CharacterView* caster = cast->Caster.Get();
    for (const FxRef* e : cast->DamageFx) {
        // Slot 241 plays on the caster even in the damage phase, once for each target hit.
        const FxRunPtr run = e->Slot == 241 ? Spawn(e, caster, caster, true) : Spawn(e, target, caster, true);
        if (run) ++info.DamageMagics;
    }
    PlaySounds(*cast->Fx, "damage", cast->Tier, cast->Level, target);
    info.DamageFired = true;
    // With several targets this holds the time of the latest hit, in seconds since the cast.
    info.DamageFiredAt = _realNow() - info.Started;
    ++FxHits;
    // Called last, so the callback already finds the hit entered in the record.
    if (cast->OnDamage) cast->OnDamage(target);
}

}  // namespace zq
