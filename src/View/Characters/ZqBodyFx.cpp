/*
 * Lays physical motion over a character's animation: swinging spring chains, a flinch on hits,
 * corpses that drop when they end up in mid-air, and water splashes. Step drives it, choosing the
 * detail from the physics level, distance and visibility before it runs the effects. Flinch just
 * adds speed to a spring, which later steps play out. Bones are handed back to the animation when
 * an effect ends, and RestoreAll undoes everything on disable or when physics is switched off.
 */
#include "View/Characters/ZqBodyFx.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>

#include "Engine/Render/Renderer.h"
#include "View/Characters/CharacterRig.h"
#include "View/Characters/CharacterView.h"
#include "View/Characters/ZqFootIK.h"
#include "View/Characters/ZqPhysParticles.h"
#include "View/Characters/ZqWaterProbe.h"

namespace zq {
namespace {

float Clamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

// Gives zero for a vector too short to have a direction, where a plain division could yield NaN;
// StepFlinch checks for the zero axis.
Vec3 NormalOrZero(Vec3 v) {
    const float length = glm::length(v);
    return length > 0.00001f ? v / length : Vec3(0);
}

// Stiff springs need small steps: about 120 a second, never more than 12 in one frame.
int SubSteps(float dt) {
    // A dt of 0.03 gives 4 steps. The lower limit of 1 keeps callers from dividing by zero when dt
    // is 0.
    return std::clamp(int(std::ceil(dt * 120)), 1, 12);
}

}  // namespace

// Begin and End enclose a change to a bone's rotation. Begin puts back the animated pose if the
// animation has not written a new one; without that, each frame's addition would pile on top of
// the last. The dot product is taken without its sign because q and -q are the same rotation.
void BoneAdd::Begin(NodeHandle bone) {
    if (bone != Bone) Has = false;
    Bone = bone;
    if (!Bone) return;
    const Quat now = Bone->LocalRotation();
    // The bone still holds what was written last frame, so the animation did not touch it: start from its pose.
    if (Has && std::abs(glm::dot(now, Written)) > 0.999999f) {
        Bone->SetLocalRotation(Anim);
    } else {
        Anim = now;
    }
}

void BoneAdd::End() {
    if (!Bone) return;
    Written = Bone->LocalRotation();
    Has = true;
}

void BoneAdd::Restore() {
    // If the rotation is no longer the one written here, the animation has already replaced it,
    // and the older stored pose must not overwrite it.
    if (Has && Bone && std::abs(glm::dot(Bone->LocalRotation(), Written)) > 0.999999f) Bone->SetLocalRotation(Anim);
    Has = false;
}

void ZqBodyFx::OnEnable() {
    if (std::find(All.begin(), All.end(), this) == All.end()) All.push_back(this);
}

void ZqBodyFx::OnDisable() {
    std::erase(All, this);
    RestoreAll();
}

float ZqBodyFx::Scale() const {
    // Size relative to the default Height of a view: 31 gives 2, and very small bodies stop at
    // 0.3.
    return View ? std::max(0.3f, View->Height / 15.5f) : 1.0f;
}

bool ZqBodyFx::IsPlayer() const {
    const Handle<CharacterRig> rig = View ? View->Rig() : Handle<CharacterRig>{};
    return rig && !rig->Race.empty();
}

void ZqBodyFx::Build() {
    _built = true;
    const NodeHandle model(&GetNode());
    const float scale = Scale();
    int bones = 0;
    for (ZqSpringChain& chain : ZqSpringChain::Find(model, scale)) {
        // Chains are taken in the order found, and the first one that would exceed a limit ends
        // the search, even if a shorter one follows.
        if (int(_chains.size()) >= MaxChains || bones + int(chain.Bones.size()) > MaxBones) break;
        bones += int(chain.Bones.size());
        _chains.push_back(std::move(chain));
    }
    static constexpr std::array<std::tuple<std::string_view, std::string_view, float>, 6> Capsules{{
        {"Bip01 Pelvis", "Bip01 Spine1", 0.13f},
        {"Bip01 Spine1", "Bip01 Neck", 0.13f},
        {"Bip01 L Thigh", "Bip01 L Calf", 0.075f},
        {"Bip01 R Thigh", "Bip01 R Calf", 0.075f},
        {"Bip01 L Calf", "Bip01 L Foot", 0.055f},
        {"Bip01 R Calf", "Bip01 R Foot", 0.055f},
    }};
    for (const auto& [a, b, radius] : Capsules) {
        const NodeHandle boneA = ZqFootIK::FindDeep(model, a), boneB = ZqFootIK::FindDeep(model, b);
        if (boneA && boneB) _capsules.Parts.push_back({boneA, boneB, radius * scale});
    }
    _spine = ZqFootIK::FindDeep(model, "Bip01 Spine1");
    if (!_spine) _spine = ZqFootIK::FindDeep(model, "Bip01 Spine2");
    if (!_spine) _spine = ZqFootIK::FindDeep(model, "Bip01 Spine");
    _head = ZqFootIK::FindDeep(model, "Bip01 Head");
    if (!_head) _head = ZqFootIK::FindDeep(model, "Bip01 Neck");
    // The root bone serves as the spine only when neither a spine nor a head bone exists, so a
    // flinch still has something to turn.
    if (!_spine && !_head) _spine = ZqFootIK::FindDeep(model, "Bip01");
}

bool ZqBodyFx::Visible() const {
    if (!Frustum) return true;
    const float r = View ? View->Height * 0.1f : 1.55f;
    // Tests a sphere around a point above the feet. For a Height of 15.5, r is 1.55, so the centre
    // lies 0.78 up and the radius is 1.66. Without a frustum the body counts as visible.
    const Vec3 centre = GetNode().Position() + Vec3(0, r / 2, 0);
    for (const Plane& plane : Frustum->Planes)
        if (plane.SignedDistance(centre) < -(0.75f * r + 0.5f)) return false;
    return true;
}

void ZqBodyFx::Step(PhysicsLevel level, Vec3 cameraPosition, float dt, double clock, int frame) {
    if (!View) View = GetNode().GetInParents<CharacterView>();
    if (!View) return;
    _cameraDistance = glm::distance(cameraPosition, GetNode().Position());
    if (level == PhysicsLevel::Off) {
        // Restores only if something was changed; death states above 1 are those in which the
        // model may have been moved.
        if (_chainsOn || FlinchActive() || _deathState > 1 || _spineAdd.Has || _headAdd.Has) RestoreAll();
        _lod = ClothLod::None;
        TrackSpeed(dt);
        return;
    }
    if (!_built) Build();
    const bool avatar = ZqPhysicsFx::AvatarView && ZqPhysicsFx::AvatarView() == View;
    _lod = ZqPhysicsFx::ClothLodFor(level, _cameraDistance, avatar);
    // The player's own avatar is exempt from both the visibility test and the FullLimit distance.
    if (!avatar && _lod != ClothLod::None) {
        if (!Visible()) {
            _lod = ClothLod::None;
        } else if (_lod == ClothLod::Full && _cameraDistance > FullLimit) {
            _lod = ClothLod::Reduced;
        }
    }
    StepFlinch(dt);
    StepDeath(dt);
    StepChains(dt, frame, avatar);
    // Comes before StepWater, which decides on splashes from this speed.
    TrackSpeed(dt);
    StepWater(level, clock);
}

void ZqBodyFx::StepWater(PhysicsLevel level, double clock) {
    if (_cameraDistance > ZqPhysicsFx::SplashRange) {
        // Forgetting the water here makes a body that comes back into range while wet count as
        // entering it again.
        _inWater = false;
        return;
    }
    const Vec3 at = View->GetNode().Position();
    if (clock >= _nextProbe) {
        // Staggered, so that bodies do not all probe in the same frame.
        _nextProbe = clock + 0.1 + double(Id() % 8) * 0.003;
        const bool was = _inWater;
        float surface = 0;
        _inWater = ZqWaterProbe::Surface(at, surface);
        if (_inWater) {
            _surface = surface;
            // The clock condition keeps bodies that already stand in water at the start from all
            // splashing at once.
            if (clock > 1 && !was) {
                ZqPhysParticles::Splash(at.x, _surface, at.z, true, level);
                _nextSplash = clock + 0.3;
                ++ZqPhysicsFx::Splashes;
            }
        }
    }
    if (_inWater && _speed > 0.6f && clock >= _nextSplash) {
        const Vec3 forward = GetNode().Forward();
        const Vec3 p = at + forward * 0.25f;
        ZqPhysParticles::Splash(p.x, _surface + forward.y * 0.25f, p.z, false, level);
        _nextSplash = clock + (_speed > 3 ? 0.3 : 0.45);
        ++ZqPhysicsFx::Splashes;
    }
}

void ZqBodyFx::StepChains(float dt, int frame, bool avatar) {
    if (_lod == ClothLod::None || _chains.empty()) {
        RestoreChains();
        _pending = 0;
        return;
    }
    _chainsOn = true;
    // Time is gathered on frames that merely reapply, so a reduced body's next step covers both
    // frames: two of 0.016 give 0.032. The cap of 0.1 keeps a long stall from flinging the chains.
    _pending = std::min(_pending + dt, 0.1f);
    const bool full = _lod == ClothLod::Full;
    // Reduced bodies simulate every other frame and show the last result in between, half of them each frame.
    const bool reapply = !full && ((Id() + uint64_t(frame)) & 1) != 0;
    const int maxSub = full ? (avatar ? 3 : 2) : 1;
    for (ZqSpringChain& chain : _chains) {
        // Wings are simulated at full detail alone; at reduced detail they return to their
        // animated pose.
        if (!full && chain.Kind == SoftKind::Wing) {
            chain.Restore();
            continue;
        }
        ZqPhysicsFx::BonesSimulated +=
            reapply ? chain.Reapply() : chain.Step(_pending, maxSub, full ? &_capsules : nullptr);
        ++ZqPhysicsFx::ChainsActive;
    }
    if (!reapply) _pending = 0;
}

void ZqBodyFx::RestoreChains() {
    if (!_chainsOn) return;
    for (ZqSpringChain& chain : _chains)
        chain.Restore();
    _chainsOn = false;
}

void ZqBodyFx::TrackSpeed(float dt) {
    const Vec3 position = GetNode().Position();
    // The first call just records the position, as there is no earlier one to measure from.
    if (dt > 0.0001f && _lastKnown) {
        float v = glm::length(Vec2(position.x - _lastPosition.x, position.z - _lastPosition.z)) / dt;
        if (v > 20) v = 0;  // the view jumped
        _speed += Clamp01(1 - std::exp(-10 * dt)) * (v - _speed);
    }
    _lastPosition = position;
    _lastKnown = true;
}

void ZqBodyFx::Flinch(std::optional<Vec3> from, bool heavy) {
    if (!_built) Build();
    const Node& model = GetNode();
    const Vec3 back = -model.Forward();
    Vec3 d = from ? model.Position() - *from : back;
    d.y = 0;
    // A source directly above, below or at the model gives no horizontal direction, so the body is
    // pushed backwards instead.
    if (glm::dot(d, d) < 0.000001f) d = back;
    d = NormalOrZero(d);
    // Turning about up × d tips the body toward d, away from the source. The axis is kept in the
    // model's space so that it follows when the character turns during the flinch.
    _axisLocal = NormalOrZero(model.InverseTransformDirection(glm::cross(Axis::Up, d)));
    // Speed is added, not set, so quick hits build on each other; StepFlinch limits the resulting
    // angle.
    _vel += heavy ? 6.0f : 3.2f;
    ++ZqPhysicsFx::Flinches;
    if (heavy && ZqPhysicsFx::Level() == PhysicsLevel::High && View) {
        const float h = View->Height;
        // The burst sits at 60 percent of the body's height, moved toward the source of the hit. A
        // Height of 15.5 gives 0.93 up and 0.31 out.
        const Vec3 point = model.Position() + Axis::Up * (h * 0.1f * 0.6f) - d * std::min(h * 0.1f * 0.2f, 0.35f);
        ZqPhysParticles::HitBurst(point, -d, model.Position().y, h >= 25);
        ++ZqPhysicsFx::Sparks;
    }
}

void ZqBodyFx::StepFlinch(float dt) {
    if (!FlinchActive()) {
        if (_spineAdd.Has || _headAdd.Has) {
            _spineAdd.Restore();
            _headAdd.Restore();
        }
        return;
    }
    const int n = SubSteps(dt);
    const float h = dt / float(n);
    for (int i = 0; i < n; ++i) {
        const float a = -FlinchOmega * FlinchOmega * _angle - 2 * FlinchZeta * FlinchOmega * _vel;
        // The speed is updated before the angle and the new speed is used at once, which keeps a
        // stiff spring stable where the reverse order would gain energy.
        _vel += h * a;
        _angle += h * _vel;
    }
    if (std::abs(_angle) < 0.0001f && std::abs(_vel) < 0.001f) _angle = _vel = 0;
    _angle = std::clamp(_angle, -0.45f, 0.45f);
    const Vec3 axis = NormalOrZero(GetNode().TransformDirection(_axisLocal));
    _spineAdd.Begin(_spine);
    _headAdd.Begin(_head);
    if (glm::dot(axis, axis) > 0) {
        // The angle is in radians and AngleAxis takes degrees, hence the division. At the limit of
        // 0.45 the spine turns about 16.8 degrees. The spine goes first, so a head below it
        // already carries that turn when its own share is added.
        if (_spine) _spine->SetRotation(AngleAxis(_angle * 0.65f / DegToRad, axis) * _spine->Rotation());
        if (_head) _head->SetRotation(AngleAxis(_angle * 0.45f / DegToRad, axis) * _head->Rotation());
    }
    _spineAdd.End();
    _headAdd.End();
}

// The states are 0 for none, 1 for waiting on the death clip, 2 for falling and 3 for settled. The
// reset relies on the model resting at zero position and rotation below its parent.
void ZqBodyFx::ResetDeath() {
    if (_deathState > 1) {
        GetNode().SetLocalPosition(Vec3(0));
        GetNode().SetLocalRotation(NoRotation);
    }
    _deathState = 0;
    _fallOffset = _fallSpeed = _tilt = 0;
}

void ZqBodyFx::StepDeath(float dt) {
    if (!View->Dead || !View->Dead() || IsPlayer()) {
        if (_deathState != 0) ResetDeath();
        return;
    }
    const Handle<CharacterRig> rig = View->Rig();
    if (_deathState == 0) {
        _deathState = 1;
        _deathTimer = 0;
        AnimationState* clip = rig && rig->Anim && !rig->Die.empty() ? rig->Anim->State(rig->Die) : nullptr;
        _clipLength = clip ? clip->Length() : 0;
    }
    _deathTimer += dt;
    if (_deathState == 1) {
        // The gap depends on the final pose, so measuring waits until the death clip is over;
        // without a clip the wait is just 0.12 seconds.
        if (_deathTimer < _clipLength + 0.12f) return;
        const std::string key = GetNode().Name + "|" + (rig ? rig->Die : std::string());
        // Measuring goes through every posed vertex, so the result is shared by models with the
        // same node name and death clip.
        const auto cached = _gaps.find(key);
        const float gap = cached != _gaps.end() ? cached->second : (_gaps[key] = MeasureGap());
        if (!MidAir(gap, View->Height)) {
            _deathState = 3;
            return;
        }
        _deathState = 2;
        _fallOffset = _fallSpeed = 0;
        _gap = gap;
        // The direction of the tilt comes from the id, so one corpse keeps its direction while
        // others differ.
        const float theta = float(Id() % 360) * DegToRad;
        _tiltAxis = Vec3(std::cos(theta), 0, std::sin(theta));
        ++ZqPhysicsFx::Falls;
    }
    if (_deathState != 2) return;
    const int n = SubSteps(dt);
    const float h = dt / float(n);
    for (int i = 0; i < n; ++i) {
        _fallSpeed -= 98 * h;
        const float next = _fallOffset + h * _fallSpeed;
        // The offset is held at the gap, so the body never passes the ground. Landing at -20 sends
        // it back up at 4.4, and the next landing is slow enough to stop it.
        if (next <= -_gap) {
            _fallOffset = -_gap;
            // A hard landing bounces a little; a soft one stops.
            _fallSpeed = _fallSpeed < -12 ? -0.22f * _fallSpeed : 0;
        } else {
            _fallOffset = next;
        }
    }
    // The tilt grows with the share of the gap already fallen, up to 14 degrees.
    const float target = 14 * Clamp01(-_fallOffset / std::max(_gap, 0.01f));
    _tilt += Clamp01(1 - std::exp(-8 * dt)) * (target - _tilt);
    GetNode().SetLocalPosition(Vec3(0, _fallOffset, 0));
    GetNode().SetLocalRotation(AngleAxis(_tilt, _tiltAxis));
    // Once settled, the pose is left as it is until ResetDeath clears it.
    if (_fallSpeed == 0 && _fallOffset <= -_gap && std::abs(_tilt - target) <= 0.05f) _deathState = 3;
}

float ZqBodyFx::MeasureGap() const {
    if (!View) return 0;
    float lowest = std::numeric_limits<float>::max();
    const_cast<Node&>(GetNode()).Visit(
        [&](Node& node) {
            const Handle<Renderer> renderer = node.Get<Renderer>();
            if (!renderer || !renderer->IsRunning() || !renderer->SharedMesh) return;
            if (const auto* skinned = dynamic_cast<const SkinnedMeshRenderer*>(renderer.Get())) {
                // The posed vertices, not the bounds, which are kept loose for culling.
                for (const Vec3& vertex : skinned->Bake().Positions)
                    lowest = std::min(lowest, node.TransformPoint(vertex).y);
            } else {
                lowest = std::min(lowest, renderer->WorldBounds().Min().y);
            }
        },
        Search::Active);
    // No mesh was found, so the body counts as having no gap.
    if (lowest == std::numeric_limits<float>::max()) return 0;
    const Node& view = View->GetNode();
    // Dividing by the view's scale turns the world distance into the units of the model's local
    // position: a lowest point at 3, a view at 1 and a scale of 2 give 1.
    return (lowest - view.Position().y) / std::max(view.LossyScale().y, 0.000001f);
}

void ZqBodyFx::RestoreAll() {
    RestoreChains();
    _spineAdd.Restore();
    _headAdd.Restore();
    // Clears the spring as well, so a flinch that was cut short does not resume later.
    _angle = _vel = 0;
    ResetDeath();
}

}  // namespace zq
