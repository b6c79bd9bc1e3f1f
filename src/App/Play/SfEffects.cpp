#include "App/Play/SfEffects.h"

#include <algorithm>
#include <any>
#include <vector>

#include "App/Core/LoginContext.h"
#include "App/Play/EffectHooks.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Player/LocalPlayer.h"
#include "View/Characters/CharacterView.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

WorldEntity* EntityOf(const CharacterView* view) {
    const EntityRef* entity = view ? std::any_cast<EntityRef>(&view->Tag) : nullptr;
    return entity ? entity->get() : nullptr;
}

}  // namespace

SfEffects::SfEffects(LoginContext& context, EffectHooks& effects) : _context(context), _effects(effects) {
    Step3Model& step3 = context.Step3;
    context.Wiring += step3.SfAttacked.Connect([this](const SfAttackResult& r) { OnSfAttacked(r); });
    context.Wiring += step3.SfOther.Connect([this](const SfOtherResult& r) { OnSfOther(r); });
    context.Wiring += step3.SfOneResult.Connect([this](uint8_t type, uint8_t code) { OnSfOneResult(type, code); });
}

CharacterView* SfEffects::FxView(CombatKind kind, uint32_t serial) const {
    ZqWorldView* world = _context.World();
    if (!world) return nullptr;
    if (kind == CombatKind::Player && serial == world->AvatarSerial) return world->Avatar().Get();
    return world->Casts.ViewOf(kind, serial);
}

void SfEffects::OnSfAttacked(const SfAttackResult& result) {
    CombatModel& combat = _context.Combat;
    combat.OnAttack({.AttackerKind = result.AttackerKind,
                     .AttackerSerial = result.AttackerSerial,
                     .Part = result.Part,
                     .Critical = result.Critical,
                     .Targets = result.Targets,
                     .Sf = true});
    ZqWorldView* world = _context.World();
    if (!world) return;
    _effects.InstallHooks();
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
                                const DamageEntry hit = found->second;
                                struck->erase(found);
                                _context.Combat.Popups.ReleasePopups(hit.Kind, hit.Serial);
                                if (IsHit(hit.Damage) && target) {
                                    const std::optional<Vec3> origin =
                                        from ? std::optional(from->GetNode().Position()) : std::nullopt;
                                    target->Hit(origin, critical);
                                }
                            });
    ++FxSfPlayed;
}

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
    if (!target || target == caster) {
        FaceSfCaster(entity, nullptr);
        return;
    }
    std::optional<glm::vec3> point;
    if (world && target == world->Avatar().Get()) {
        if (const LocalPlayer* local = _context.Local()) point = local->Pos;
    } else if (const WorldEntity* aim = EntityOf(target)) {
        point = aim->Pos;
    }
    FaceSfCaster(entity, point ? &*point : nullptr);
}

bool SfEffects::FaceSfCaster(WorldEntity* entity, const glm::vec3* point) {
    if (!entity) return false;
    if (CharacterView::PlantDuringOneShot) entity->Moving = false;
    if (!point) return false;
    const glm::vec2 apart(point->x - entity->Pos.x, point->z - entity->Pos.z);
    if (glm::length(apart) <= 0.5f) return false;
    entity->Yaw = ZqCoords::FacingVantor(entity->Pos, *point);
    if (CharacterView::PlantDuringOneShot) entity->Moving = false;
    return true;
}

}  // namespace zq
