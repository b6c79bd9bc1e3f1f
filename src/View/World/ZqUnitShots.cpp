/*
 * Plays the shots of a unit and makes sure its hit is applied. UnitHits wraps the plain hit step
 * into one that calls UnitShot. That either sends missiles and applies the hit when the first
 * arrives, or applies it at once and then plays flashes, sounds and the hit effect. If nothing can
 * be shown, the hit is still applied, so the outcome of a fight does not depend on effects.
 * PlayAnyId is the common way to start an effect by its id.
 */
#include "View/World/ZqUnitShots.h"

#include "Base/ScopeExit.h"
#include "Game/Units/ZqUnitData.h"
#include "Game/Units/ZqUnitFx.h"
#include "View/Characters/CharacterRig.h"
#include "View/Characters/CharacterView.h"
#include "View/Effects/ZqFxData.h"

namespace zq {
namespace {

void Sound(uint32_t id, Vec3 world) {
    if (FxPort::Sound) FxPort::Sound(id, world);
}

}  // namespace

std::optional<ZqShots::HitStep> ZqUnitShots::UnitHits(CharacterView* attacker, CharacterView* target,
                                                      ZqShots::HitStep hit) {
    const Handle<CharacterRig> rig = attacker ? attacker->Rig() : Handle<CharacterRig>();
    // Only a rig without a race and with a unit skeleton counts as a unit. For others the empty
    // answer tells the caller that there is no unit step to use.
    if (!rig || !rig->Race.empty() || rig->UnitSkel.empty()) return std::nullopt;
    const int part = rig->UnitShoulder ? 4 : 3;
    // 255 stands for no weapon in that slot, also when the part list is too short. The effect is
    // then -1.
    const int index = rig->UnitParts.size() > size_t(part) ? rig->UnitParts[size_t(part)] : 255;
    const uint32_t mesh = ZqUnitData::WeaponMeshId(part, index);
    const int effect = index == 255 ? -1 : ZqUnitData::WeaponEffect(part, index);
    const Handle<CharacterView> from(attacker), to(target);
    // The step runs later, perhaps several times, so it holds handles and tests the rig again. The
    // variant is read from the clip playing at that moment, not from the one playing when the step
    // was made.
    return [this, from, to, rig, mesh, effect, hit](int event) {
        const int variant = rig ? ZqUnitFx::Variant(rig->CurrentClip().value_or("")) : 0;
        UnitShot(from.Get(), to.Get(), mesh, effect, variant, [this, hit, event] {
            // The unit's weapon brings its own hit effect, so the plain one stays off for this hit.
            UnitHitNow = true;
            // Lowers the flag however hit returns, by an exception too; left set, it would silence
            // the effects of later plain hits.
            const ScopeExit lower([this] { UnitHitNow = false; });
            hit(event);
        });
    };
}

void ZqUnitShots::UnitShot(CharacterView* attacker, CharacterView* target, uint32_t mesh, int effect, int variant,
                           std::function<void()> apply) {
    ++UnitShots;
    // Without a weapon mesh, attacker, root or effect data there is nothing to show, but the hit
    // still counts.
    if (mesh == 0 || !attacker || !_root || !ZqFxData::Ready()) {
        apply();
        return;
    }
    const float yaw = EulerAngles(attacker->GetNode().Rotation()).y;
    const auto pairs = ZqUnitFx::FirePairs(variant);
    const Handle<CharacterView> from(attacker), to(target);
    if (effect == ZqUnitFx::EffMissile) {
        const uint32_t fire = ZqUnitFx::Fire(mesh, variant);
        Sound(fire, attacker->GetNode().Position());
        const std::optional<std::string> script = FxPort::ScriptOf(fire);
        // However many missiles fly, the hit lands once, with the first of them.
        auto once = [done = std::make_shared<bool>(false), apply = std::move(apply)] {
            if (std::exchange(*done, true)) return;
            apply();
        };
        bool flew = false;
        if (target && script && !script->empty()) {
            for (const auto& [first, second] : pairs) {
                const NodeHandle dummy = UnitDummy(attacker, first);
                if (!dummy) continue;
                const Vec3 start = InRoot(dummy->Position());
                PlayAnyId(ZqUnitFx::LaunchFlash, {.AtPoint = start, .Yaw = yaw, .Target = to});
                UnitMissile(target, start, yaw, *script, once);
                flew = true;
            }
        }
        // No target, no script or no fire point means no missile will arrive, so the hit is
        // applied now.
        if (!flew) once();
        return;
    }
    apply();
    if (effect == ZqUnitFx::EffGun) {
        for (const auto& [first, second] : pairs) {
            const NodeHandle left = UnitDummy(attacker, first);
            const NodeHandle right = UnitDummy(attacker, second);
            if (left) PlayAnyId(ZqUnitFx::Fire(mesh, variant), {.AtNode = left, .Yaw = yaw, .Target = to});
            if (right) PlayAnyId(ZqUnitFx::Fire2(mesh, variant), {.AtNode = right, .Yaw = yaw, .Target = to});
            // One sound per pair, placed at the right fire point, else at the left one, else at
            // the attacker.
            const Vec3 at = right ? right->Position() : left ? left->Position() : attacker->GetNode().Position();
            Sound(ZqUnitFx::Fire2(mesh, variant), at);
        }
    }
    if (!target) return;
    // Falls back to the effect of variant 0 when the variant has no script of its own. The sound
    // below chooses separately, and takes the variant's own when the port cannot tell whether it
    // exists.
    const uint32_t own = ZqUnitFx::Hit(mesh, variant), plain = ZqUnitFx::Hit(mesh, 0);
    PlayAnyId(FxPort::ScriptOf(own) ? own : plain, {.At = to, .Target = from});
    const bool known = !FxPort::SoundExists || FxPort::SoundExists(own);
    Sound(known ? own : plain, target->GetNode().Position());
}

// start is in the root's space, as InRoot gives it. The released counter goes up here and the
// arrived one only in the callback, so their difference is the number of shots that have not
// arrived.
void ZqUnitShots::UnitMissile(CharacterView* target, Vec3 start, float yaw, const std::string& script,
                              std::function<void()> arrived) {
    const Handle<CharacterView> to(target);
    const Handle<ZqHomingFlight> flight = _shots.Launch("ZQ unit missile", start, to);
    flight->Carry(FxPort::Start({.Script = script, .AtPoint = start, .Yaw = yaw, .Target = to}));
    ++_shots.RangedReleased;
    ++UnitMissiles;
    flight->Arrived = [this, arrived = std::move(arrived)] {
        ++_shots.RangedArrived;
        if (arrived) arrived();
    };
}

NodeHandle ZqUnitShots::UnitDummy(const CharacterView* attacker, std::string_view name) {
    const Handle<CharacterRig> rig = attacker ? attacker->Rig() : Handle<CharacterRig>();
    if (!rig || name.size() != 5) return {};
    // The fifth character is a digit counted from 1: a name ending in 3 picks entry 2. A 0 gives
    // -1 and, like a digit beyond the list, an empty handle.
    const int index = name[4] - '1';
    if (index < 0 || size_t(index) >= rig->UnitArmsFire.size()) return {};
    return rig->UnitArmsFire[size_t(index)];
}

FxRunPtr ZqUnitShots::PlayAnyId(uint32_t id, FxPlay where) {
    if (const std::shared_ptr<const ZqFxData::Store> data = ZqFxData::Data()) {
        if (const auto found = data->ById.find(id); found != data->ById.end()) {
            // An id that the store lists without a script is silent on purpose and ends the
            // search. Only an id the store does not know, or a missing store, goes on to the port.
            if (found->second.None || !found->second.Script) return nullptr;
            where.Script = *found->second.Script;
            return FxPort::Start(where);
        }
    }
    const std::optional<std::string> script = FxPort::ScriptOf(id);
    if (!script || script->empty()) return nullptr;
    where.Script = *script;
    return FxPort::Start(where);
}

void ZqUnitShots::UnitSpecialFx(CharacterView* unit, uint32_t code, CharacterRig* rig) {
    if (!unit) return;
    if (!rig) rig = unit->Rig().Get();
    const int frame = ZqUnitFx::FrameOf(rig ? rig->UnitSkel : std::string());
    if (frame < 0 || !_root) return;
    const uint32_t id = ZqUnitFx::Special(frame, code);
    ++UnitSpecials;
    // The sound comes before the data check, so it is played even while the effect data is not
    // ready.
    Sound(id, unit->GetNode().Position());
    if (!ZqFxData::Ready()) return;
    const Handle<CharacterView> self(unit);
    PlayAnyId(id, {.AtPoint = InRoot(unit->GetNode().Position()),
                   .Yaw = EulerAngles(unit->GetNode().Rotation()).y,
                   .Target = self});
}

}  // namespace zq
