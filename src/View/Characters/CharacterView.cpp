/*
 * Ties a character's model to its scene node: it mounts the model, fits the pick box around it,
 * and sets shadows, facing and the first pose. SetModel is the centre, since a new model needs its
 * renderers, rig and pick shape set up again. Attacks and hits pass on to the rig, though a siege
 * attack callback may take an attack first. Turning keeps a target and a rate between calls, which
 * PlaceNow resets when it snaps the character into place.
 */
#include "View/Characters/CharacterView.h"

#include <algorithm>
#include <cmath>

#include "Base/Text.h"
#include "Engine/Render/Renderer.h"
#include "Game/Navigation/ZqCoords.h"
#include "View/Assets/ZqClipLibrary.h"
#include "View/Assets/ZqObj.h"
#include "View/Characters/CharacterRig.h"
#include "View/Characters/ZqCorpseVanish.h"
#include "View/Characters/ZqFootIK.h"
#include "View/Characters/ZqHiddenReasons.h"
#include "View/Characters/ZqHitFlinch.h"
#include "View/Characters/ZqPhysicsFx.h"
#include "View/Map/MapView.h"
#include "View/World/ZqPeaceHolster.h"
#include "View/World/ZqWeaponTrail.h"

namespace zq {

ZqGroundRule::Surface CharacterView::GroundSurface = [](float x, float z, float lo, float hi) {
    return MapView::SurfaceIn(x, z, lo, hi);
};

std::function<float(CharacterView&)> CharacterView::CorpseSink = ZqCorpseVanish::Drive;

// The lift is never negative: drawn ground below the point gives 0.
std::function<float(Vec3)> CharacterView::VisualLift = [](Vec3 p) {
    return std::max(0.0f, MapView::VisualGroundY(p, p.y) - p.y);
};

namespace {

/// The shortest signed difference from `a` to `b`, in (-180, 180].
float ShortestTurn(float a, float b) {
    // From 350 to 10 the remainder is -340, and adding 360 gives the short way, +20.
    float d = std::fmod(b - a, 360.0f);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

// Measured from +z towards +x, so a forward of (1, 0, 0) reads as 90 degrees.
float LocalYaw(const Node& node) {
    const Vec3 forward = node.LocalRotation() * Axis::Forward;
    return std::atan2(forward.x, forward.z) * RadToDeg;
}

}  // namespace

void CharacterView::OnAttach() {
    EnsurePick();
}

// Called from both OnAttach and SetModel, so either may come first; the box is created once.
void CharacterView::EnsurePick() {
    if (_pick) return;
    _pickNode = GetNode().CreateChild("Pick");
    _pickNode->SetLayer(PickLayer);
    _pick = _pickNode->Add<BoxCollider>();
    _pick->SetTrigger(true);
    SetPickSize(Height, Height * 0.3f);
}

// The radius is at least 2, which makes the box at least 4 wide. A NaN `centerY` stands for half
// the height, so the box rests on the node's origin.
void CharacterView::SetPickSize(float height, float radius, float centerY) {
    Height = height;
    if (!_pick) return;
    const float r = std::max(radius, 2.0f);
    _pick->SetBox({0, std::isnan(centerY) ? height / 2 : centerY, 0}, {2 * r, height, 2 * r});
}

// Half the wider side in world units: a box 6 by 4 under a scale of 2 gives 6.
float CharacterView::PickRadius() const {
    if (!_pick) return 0;
    const Vec3 size = _pick->Size();
    return std::max(size.x, size.z) / 2 * std::abs(_pickNode->LossyScale().x);
}

void CharacterView::SetModel(NodeHandle model) {
    if (!model) return;
    EnsurePick();
    // Passing the same model again must not destroy it, so only a different one is removed.
    if (_model && _model != model) ZqObj::Kill(_model);
    _model = model;
    model->SetParent(GetNode(), KeepPose::Local);
    model->SetLocalPosition(Vec3(0));
    model->SetLocalRotation(NoRotation);
    _rig = model->Get<CharacterRig>();
    ZqObj::Kill(_placeholder);
    _placeholder = {};
    ApplyCast();
    _ik = ZqFootIK::Attach(model, NodeHandle(&GetNode()));
    ZqPhysicsFx::ModelReady(this);
    // New renderers know nothing of a hide that is already in force, so they are switched off
    // here, inactive ones included.
    if (ZqHiddenReasons::IsHidden(GetNode())) {
        for (const Handle<Renderer>& renderer : model->GetAllInChildren<Renderer>(Search::All))
            renderer->ForcedOff = true;
    }
    InitPickShape();
    Vec3 low, high;
    // Pose points are preferred. Renderer bounds serve only if they are more than 1 high;
    // otherwise the box keeps its size.
    if (_pickOk && PosePoints(low, high)) {
        ApplyPickBox(low, high);
    } else if (const Bounds bounds = LocalBounds(); bounds.Extents.y * 2 > 1) {
        ApplyPickBox(bounds.Min(), bounds.Max());
    }
    _pickNext = 0;
    _deadShown = _sitKnown = false;
    NameHeight = Height;
    if (_rig) {
        // A character already dead when its model arrives goes straight to the corpse instead of
        // falling again.
        if (Read(Dead)) {
            _rig->PlayDeath(true);
            _deadShown = true;
        } else {
            _rig->Play(ZqMotion::Stand, 0);
        }
    }
    // Whoever builds the view, a player's blade leaves its trail and its weapons go away at peace.
    ZqWeaponTrail::Attach(this);
    ZqPeaceHolster::Attach(this);
}

void CharacterView::PlaceNow() {
    if (ServerPos) GetNode().SetLocalPosition(ZqCoords::ServerToLocal(ServerPos()));
    if (Yaw) {
        const float yaw = Yaw();
        GetNode().SetLocalRotation(AngleAxis(yaw, Axis::Up));
        // Ends any turn in progress, so TurnTowards does not carry on from the old facing.
        _turnRate = 0;
        _turnTarget = yaw;
    }
    _placed = true;
}

void CharacterView::Attack(int part) {
    if (SiegeAttack && SiegeAttack(part)) return;
    if (_rig) _rig->PlayOnce(ZqMotion::Attack, part);
}

// Returns false when the siege callback takes the attack, as the rig starts nothing and `onEvent`
// is dropped.
bool CharacterView::Attack(int height, std::function<void(int)> onEvent, bool hitStop) {
    if (SiegeAttack && SiegeAttack(height)) return false;
    if (!_rig) return false;
    return _rig->PlayAttack(height, std::move(onEvent), hitStop);
}

void CharacterView::Hit(std::optional<Vec3> from, bool heavy) {
    if (_rig) _rig->PlayOnce(ZqMotion::Damage, 0);
    ZqHitFlinch::On(_model);
    ZqPhysicsFx::Hit(this, from, heavy);
}

Bounds CharacterView::LocalBounds() const {
    bool any = false;
    Bounds all;
    const Mat4 toLocal = GetNode().WorldToLocal();
    // Walked in place: the pick box follows every view's pose a few times a second, and must not allocate.
    const_cast<Node&>(GetNode()).Visit(
        [&](Node& node) {
            if (node.Layer() == PickLayer) return;
            const Handle<Renderer> renderer = node.Get<Renderer>();
            if (!renderer || !renderer->IsRunning()) return;
            const Bounds local = renderer->WorldBounds().Transformed(toLocal);
            if (any) {
                all.Encapsulate(local);
            } else {
                // The first box replaces the default one; encapsulating into that would draw the
                // origin into the result.
                all = local;
                any = true;
            }
        },
        Search::Active);
    return any ? all : Bounds{};
}

void CharacterView::RefreshPick() {
    Vec3 low, high;
    if (_model && _pickOk && PosePoints(low, high)) ApplyPickBox(low, high);
}

// The box reaches down to 0 or lower and is at least 2 in each direction: heights 3 to 4 become 0
// to 4, and -1 to 0 becomes -1 to 1.
void CharacterView::ApplyPickBox(Vec3 min, Vec3 max) {
    min.y = std::min(min.y, 0.0f);
    max.y = std::max(max.y, min.y + 2);
    Height = max.y - min.y;
    if (!_pick) return;
    _pick->SetBox((min + max) / 2.0f, {std::max(max.x - min.x, 2.0f), max.y - min.y, std::max(max.z - min.z, 2.0f)});
}

void CharacterView::SetCastShadow(bool cast) {
    if (cast == _castShadow && _castApplied) return;
    _castShadow = cast;
    ApplyCast();
}

void CharacterView::ApplyCast() {
    _castApplied = true;
    for (const Handle<Renderer>& renderer : GetNode().GetAllInChildren<Renderer>(Search::All)) {
        if (renderer->GetNode().Layer() == PickLayer) continue;
        const bool cast = _castShadow && !SpinningPart(renderer->GetNode());
        renderer->Shadows = cast ? ShadowCasting::On : ShadowCasting::Off;
    }
}

// Checks the node and its parents up to and including the nearest one with a CharacterView, so
// names above that character do not count.
bool CharacterView::SpinningPart(const Node& node) {
    for (const Node* at = &node; at; at = at->Parent() ? &*at->Parent() : nullptr) {
        if (ContainsIgnoreCase(at->Name, "propeller") || ContainsIgnoreCase(at->Name, "rotor")) return true;
        if (at->Get<CharacterView>()) break;
    }
    return false;
}

void CharacterView::TurnTowards(float yaw, float dt) {
    const float current = LocalYaw(GetNode());
    if (std::isnan(_turnTarget) || std::abs(ShortestTurn(_turnTarget, yaw)) > 0.01f) {
        _turnTarget = yaw;
        // The rate comes from the whole angle when the target changes, so a turn takes the same
        // time whatever its size: with a TurnSpeed of 4, 90 degrees go at 360 a second, in 0.25 s.
        _turnRate = std::abs(ShortestTurn(current, yaw)) * TurnSpeed;
    }
    if (_turnRate <= 0) return;
    const float step = std::max(dt, 0.0f) * _turnRate;
    const float left = ShortestTurn(current, _turnTarget);
    // The last step lands on the target itself, so the turn cannot overshoot and swing back.
    const float next = std::abs(left) <= step ? _turnTarget : current + std::copysign(step, left);
    GetNode().SetLocalRotation(AngleAxis(next, Axis::Up));
    if (std::abs(ShortestTurn(next, _turnTarget)) < 0.001f) _turnRate = 0;
}

// The first call only records the state, so a character first seen sitting does not play the
// sitting-down motion. Later calls answer only when the state changes.
std::string CharacterView::SitChange(bool& known, bool& shown, bool sitting) {
    if (!known) {
        known = true;
        shown = sitting;
        return {};
    }
    if (sitting == shown) return {};
    shown = sitting;
    return sitting ? "down" : "up";
}

// Movement outranks sitting, and `running` counts only while moving. A sitting character ignores
// `combat`.
ZqMotion CharacterView::LoopMotion(bool moving, bool running, bool combat, bool sitting) {
    if (sitting && !moving) return ZqMotion::Sit;
    if (moving && running) return combat ? ZqMotion::CombatRun : ZqMotion::Run;
    if (moving) return combat ? ZqMotion::CombatWalk : ZqMotion::Walk;
    return combat ? ZqMotion::CombatStand : ZqMotion::Stand;
}

void CharacterView::LateUpdate() {
    Place(GetScene().Time.Delta);
}

}  // namespace zq
