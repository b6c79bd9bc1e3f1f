/*
 * Plays the sequences of Sf skills and holds damage numbers and hit reactions back until the blow
 * lands. An attack of the player's own starts in FxCastSent before the server answers; OwnResult
 * later joins the answer to it through Sent, and ApplySfPart and ApplySfDamage show the damage
 * once blow and result are both there. Attacks that OwnResult does not claim start with their
 * result in OnSfAttacked. Support skills show no damage: the player's wait in SupportSent for
 * OnSfOneResult, those of others play from OnSfOther. Callbacks may run after a cast or the login
 * has gone, so they check weak tokens.
 */
#include "App/Play/SfEffects.h"

#include <algorithm>
#include <any>
#include <vector>

#include "App/Core/LoginContext.h"
#include "App/Play/EffectHooks.h"
#include "Base/Console.h"
#include "Game/Character/Step3Model.h"
#include "Game/Character/ZqSkillRules.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Player/LocalPlayer.h"
#include "View/Characters/CharacterView.h"
#include "View/Effects/ZqFxData.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

// The pointer form of any_cast gives null for an empty Tag or one of another type instead of
// throwing. The result is a bare pointer into what the Tag refers to, so use it at once and do not
// keep it.
WorldEntity* EntityOf(const CharacterView* view) {
    const EntityRef* entity = view ? std::any_cast<EntityRef>(&view->Tag) : nullptr;
    return entity ? entity->get() : nullptr;
}

}  // namespace

// The handlers capture this, so the feature has to live for as long as the login's Wiring can
// still deliver these signals.
SfEffects::SfEffects(LoginContext& context, EffectHooks& effects) : _context(context), _effects(effects) {
    Step3Model& step3 = context.Step3;
    context.Wiring += step3.SfAttacked.Connect([this](const SfAttackResult& r) { OnSfAttacked(r); });
    context.Wiring += step3.SfOther.Connect([this](const SfOtherResult& r) { OnSfOther(r); });
    context.Wiring += step3.SfOneResult.Connect([this](uint8_t type, uint8_t code) { OnSfOneResult(type, code); });
}

// The avatar is answered from the world view itself, everyone else through Casts. Null means that
// there is nothing to play on, and callers then release the popups at once or skip the sequence.
CharacterView* SfEffects::FxView(CombatKind kind, uint32_t serial) const {
    ZqWorldView* world = _context.World();
    if (!world) return nullptr;
    if (kind == CombatKind::Player && serial == world->AvatarSerial) return world->Avatar().Get();
    return world->Casts.ViewOf(kind, serial);
}

void SfEffects::FxCastSent(const SfDef* sf, const EntityRef& target) {
    ZqWorldView* world = _context.World();
    if (!sf || !world) return;
    const int level = std::max(1, _context.Step3.Abilities.LevelOf(sf));
    if (!sf->Attack) {
        // A support skill is only noted here and plays when OnSfOneResult reports success. The
        // note keeps kind and serial instead of a view, because the target may leave the scene
        // before the answer comes.
        SupportSent =
            Support{.Type = sf->Type,
                    .Index = sf->Index,
                    .Level = level,
                    .TargetKind = target && target->Kind == ObjKind::Monster ? CombatKind::Monster : CombatKind::Player,
                    .TargetSerial = target ? target->Serial : 0,
                    .HasTarget = target != nullptr};
        return;
    }
    CharacterView* avatar = world->Avatar().Get();
    if (!avatar || !ZqFxData::Ready()) {
        const std::optional<std::string> error = ZqFxData::Error();
        Console::Warning("[zq blow] cast sent without a sequence: " +
                         (avatar ? "effect data not ready: " + error.value_or("loading") : std::string("no avatar")));
        return;
    }
    _effects.InstallHooks();
    auto sent = std::make_shared<SentSf>();
    sent->Sf = sf;
    sent->Sent = _context.App.Clock.Real;
    std::vector<CharacterView*> targets;
    // The list may stay empty, with no target or one without a view; OwnResult adds the targets
    // that the server names.
    if (target) {
        if (CharacterView* view = world->ViewOf(target.get())) targets.push_back(view);
    }
    // Sent holds the one lasting strong reference to the cast. When the next attack replaces it,
    // late blows of the older sequence find the weak pointer expired and do nothing.
    const std::weak_ptr<SentSf> weak = sent;
    const std::weak_ptr<const bool> alive = _alive;
    sent->Info = world->Sequences.PlaySf(avatar, targets, sf->Type, sf->Index, level, true,
                                         [this, weak, alive](CharacterView* view) {
                                             const std::shared_ptr<SentSf> cast = weak.lock();
                                             // The alive token is tested before Retired, because
                                             // _context is reached through this, which may no
                                             // longer exist.
                                             if (!cast || !view || alive.expired() || _context.Retired) return;
                                             const uint64_t id = Handle<CharacterView>(view).Id();
                                             // Blow and result can come in either order. A blow
                                             // that comes first leaves its target in Due for
                                             // OwnResult; one that comes after the result is
                                             // settled here.
                                             cast->Due.insert(id);
                                             if (cast->HasResult) ApplySfDamage(*cast, id);
                                         });
    if (sent->Info) {
        sent->Info->PartOn = [this, weak, alive](CharacterView* view, int part, int parts) {
            const std::shared_ptr<SentSf> cast = weak.lock();
            if (!cast || !view || alive.expired() || _context.Retired) return;
            ApplySfPart(*cast, Handle<CharacterView>(view).Id(), part, parts);
        };
    }
    // The cast is kept even when PlaySf gave no Info. OwnResult refuses such a cast, and its
    // result then plays through the ordinary path of OnSfAttacked.
    Sent = std::move(sent);
    ++FxSfStartedAtSend;
    ++FxSfPlayed;
}

// Claims a result for the sequence that already runs: it must be the avatar's, name the same type
// and index, come within OwnResultSeconds and be the first for this cast. True keeps OnSfAttacked
// from playing a second sequence; on false nothing has been changed.
bool SfEffects::OwnResult(const SfAttackResult& result) {
    ZqWorldView* world = _context.World();
    SentSf* sent = Sent.get();
    if (!world || !sent || !sent->Info || sent->HasResult || !sent->Sf) return false;
    if (result.AttackerKind != CombatKind::Player || result.AttackerSerial != world->AvatarSerial) return false;
    if (SkillType(result) != sent->Sf->Type || result.Index != sent->Sf->Index) return false;
    if (_context.App.Clock.Real - sent->Sent >= OwnResultSeconds) return false;
    // Set before the loop, since a DamageOn call inside it may lead straight to ApplySfDamage. For
    // the same reason each target's entry goes into Result before DamageOn is called.
    sent->HasResult = true;
    sent->Critical = result.Critical;
    FxSequenceInfo& info = *sent->Info;
    for (const DamageEntry& entry : result.Targets) {
        CharacterView* view = FxView(entry.Kind, entry.Serial);
        if (!view) {
            // No blow can land on a target without a view, so its number is not held back.
            _context.Combat.Popups.ReleasePopups(entry.Kind, entry.Serial);
            continue;
        }
        const Handle<CharacterView> handle(view);
        sent->Result[handle.Id()] = {handle, entry};
        if (std::ranges::find(info.Targets, handle) == info.Targets.end()) {
            info.Targets.push_back(handle);
            // A target that the blow has passed already gets its moment now.
            if (info.DamageFired && info.DamageOn) info.DamageOn(view);
        }
    }
    // Settles the targets that the blow reached before the result came. Those settled in the loop
    // above may be in Due as well, but Applied lets each through only once.
    for (const uint64_t id : std::set<uint64_t>(sent->Due))
        ApplySfDamage(*sent, id);
    return true;
}

// Shows what the pieces have left over: with a damage of 100 and pieces of 30 and 25 already
// shown, the last popup says 45. Without pieces, or on a miss, the popup is released unchanged. A
// view with no result yet is not marked as applied, so it can still be settled later.
void SfEffects::ApplySfDamage(SentSf& sent, uint64_t view) {
    const auto found = sent.Result.find(view);
    if (found == sent.Result.end() || !sent.Applied.insert(view).second) return;
    const DamageEntry& hit = found->second.second;
    DamagePopups& popups = _context.Combat.Popups;
    const auto shown = sent.Shown.find(view);
    if (shown != sent.Shown.end() && IsHit(hit.Damage)) {
        popups.ReleasePopupsAs(hit.Kind, hit.Serial, int(hit.Damage) - shown->second);
    } else {
        popups.ReleasePopups(hit.Kind, hit.Serial);
    }
    const ZqWorldView* world = _context.World();
    CharacterView* target = found->second.first.Get();
    if (IsHit(hit.Damage) && target && world && world->Avatar())
        target->Hit(world->Avatar()->GetNode().Position(), sent.Critical);
}

// Shows one piece of a blow that lands in several parts. Parts that pass before the result arrives
// show nothing, and their share stays in the remainder. With a total of 120, 50 shown and part 1
// of 3, HitPart is asked to divide 70 over 2 remaining parts.
void SfEffects::ApplySfPart(SentSf& sent, uint64_t view, int part, int parts) {
    const auto found = sent.Result.find(view);
    if (found == sent.Result.end() || sent.Applied.contains(view)) return;
    const DamageEntry& hit = found->second.second;
    if (!IsHit(hit.Damage)) return;
    const int total = hit.Damage;
    int& shown = sent.Shown[view];
    std::minstd_rand& rng = _context.Combat.Loop.PartRng;
    // The callback draws from 0 to n - 1, so 5 gives 0 to 4. The lower bound of 1 keeps the range
    // valid when n is zero or negative, which then gives 0.
    const int piece = ZqSkillRules::HitPart(total - shown, parts - part, total, [&rng](int n) {
        return std::uniform_int_distribution<int>(0, std::max(n, 1) - 1)(rng);
    });
    shown += piece;
    _context.Combat.Popups.ReleasePopupPart(hit.Kind, hit.Serial, piece, float(_context.App.Clock.Real));
    const ZqWorldView* world = _context.World();
    CharacterView* target = found->second.first.Get();
    if (target && world && world->Avatar()) target->Hit(world->Avatar()->GetNode().Position(), sent.Critical);
}

void SfEffects::OnSfAttacked(const SfAttackResult& result) {
    CombatModel& combat = _context.Combat;
    // Combat hears of the result before the world is checked, so also when nothing can be played,
    // and before the popup releases further down.
    combat.OnAttack({.AttackerKind = result.AttackerKind,
                     .AttackerSerial = result.AttackerSerial,
                     .Part = result.Part,
                     .Critical = result.Critical,
                     .Targets = result.Targets,
                     .Sf = true});
    ZqWorldView* world = _context.World();
    if (!world) return;
    _effects.InstallHooks();
    if (OwnResult(result)) return;
    CharacterView* caster = FxView(result.AttackerKind, result.AttackerSerial);
    if (!caster) return;
    // What each target in view took, released when the blow lands on it; the others show their number at once.
    auto struck = std::make_shared<std::map<CharacterView*, DamageEntry>>();
    std::vector<CharacterView*> targets;
    for (const DamageEntry& entry : result.Targets) {
        CharacterView* view = FxView(entry.Kind, entry.Serial);
        if (!view) {
            combat.Popups.ReleasePopups(entry.Kind, entry.Serial);
            continue;
        }
        (*struck)[view] = entry;
        // A target named twice is struck once in the sequence, and its later entry has replaced
        // the earlier one in struck.
        if (std::ranges::find(targets, view) == targets.end()) targets.push_back(view);
    }
    FaceCaster(caster, targets.empty() ? nullptr : targets.front());
    const Handle<CharacterView> from(caster);
    const bool critical = result.Critical;
    // The login may be gone when a late blow lands: the callback checks a token that dies with this feature.
    const std::weak_ptr<const bool> alive = _alive;
    world->Sequences.PlaySf(caster, targets, SkillType(result), result.Index, std::max<int>(1, result.Level), true,
                            [this, struck, from, critical, alive](CharacterView* target) {
                                const auto found = struck->find(target);
                                if (found == struck->end() || alive.expired() || _context.Retired) return;
                                // Copied because the erase on the next line destroys the entry.
                                // Erasing it makes a further blow on the same target find nothing,
                                // so its popup is released once.
                                const DamageEntry hit = found->second;
                                struck->erase(found);
                                _context.Combat.Popups.ReleasePopups(hit.Kind, hit.Serial);
                                if (IsHit(hit.Damage) && target) {
                                    // The caster may have left the scene while the blow was under
                                    // way; its handle is then empty and the target is hit without
                                    // an origin.
                                    const std::optional<Vec3> origin =
                                        from ? std::optional(from->GetNode().Position()) : std::nullopt;
                                    target->Hit(origin, critical);
                                }
                            });
    ++FxSfPlayed;
}

// Plays casts without damage, hence the empty callback. A target out of view leaves the list
// empty, and the caster still performs.
void SfEffects::OnSfOther(const SfOtherResult& result) {
    if (result.Ret != 0 && result.Ret != 100) return;
    ZqWorldView* world = _context.World();
    if (!world) return;
    // The avatar's own casts play on their confirmation.
    if (result.PerformerKind == CombatKind::Player && result.PerformerSerial == world->AvatarSerial) return;
    _effects.InstallHooks();
    CharacterView* caster = FxView(result.PerformerKind, result.PerformerSerial);
    if (!caster) return;
    CharacterView* target = FxView(result.TargetKind, result.TargetSerial);
    FaceCaster(caster, target);
    std::vector<CharacterView*> targets;
    if (target) targets.push_back(target);
    world->Sequences.PlaySf(caster, targets, result.Type, result.Index, std::max<int>(1, result.Level), false, {});
    ++FxSfPlayed;
}

void SfEffects::OnSfOneResult(uint8_t, uint8_t code) {
    // The note is taken out whatever the code says, so a refused cast cannot play on a later
    // answer.
    const std::optional<Support> sent = std::exchange(SupportSent, std::nullopt);
    ZqWorldView* world = _context.World();
    if (code != 0 || !sent || !world || !world->Avatar()) return;
    _effects.InstallHooks();
    std::vector<CharacterView*> targets;
    if (CharacterView* target = sent->HasTarget ? FxView(sent->TargetKind, sent->TargetSerial) : nullptr)
        targets.push_back(target);
    world->Sequences.PlaySf(world->Avatar().Get(), targets, sent->Type, sent->Index, std::max(1, sent->Level), false,
                            {});
    ++FxSfPlayed;
}

void SfEffects::FaceCaster(CharacterView* caster, CharacterView* target) {
    const ZqWorldView* world = _context.World();
    // The avatar turns itself when it casts.
    if (!caster || (world && caster == world->Avatar().Get())) return;
    WorldEntity* entity = EntityOf(caster);
    if (!entity) return;
    // With no target, or itself as the target, the caster has no direction to turn to; the call
    // can still stop its walking.
    if (!target || target == caster) {
        FaceSfCaster(entity, nullptr);
        return;
    }
    std::optional<glm::vec3> point;
    // The avatar's place comes from the local player, that of others from the entity behind their
    // view. If neither is found, the caster keeps its direction.
    if (world && target == world->Avatar().Get()) {
        if (const LocalPlayer* local = _context.Local()) point = local->Pos;
    } else if (const WorldEntity* aim = EntityOf(target)) {
        point = aim->Pos;
    }
    FaceSfCaster(entity, point ? &*point : nullptr);
}

// Returns true only when the caster was turned. Under PlantDuringOneShot it stops walking even
// without a point.
bool SfEffects::FaceSfCaster(WorldEntity* entity, const glm::vec3* point) {
    if (!entity) return false;
    if (CharacterView::PlantDuringOneShot) entity->Moving = false;
    if (!point) return false;
    // Only the distance on the ground counts. From (10, 0, 10) to (10.2, 5, 10.3) it is about
    // 0.36, too near to give a useful direction, so Yaw stays.
    const glm::vec2 apart(point->x - entity->Pos.x, point->z - entity->Pos.z);
    if (glm::length(apart) <= 0.5f) return false;
    entity->Yaw = ZqCoords::FacingVantor(entity->Pos, *point);
    if (CharacterView::PlantDuringOneShot) entity->Moving = false;
    return true;
}

}  // namespace zq
