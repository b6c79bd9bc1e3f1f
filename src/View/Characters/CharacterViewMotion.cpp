/*
 * Moves a character's node toward its reported position and keeps its rig on the matching loop.
 * Place reads the bound delegates, settles the height, smooths the move and refreshes the pick
 * box, then hands the unsmoothed point to ChooseMotion. That method compares it with the point it
 * stored before to pace the loop. Death takes precedence over siege motion, and siege motion over
 * the choice of a loop.
 */
#include <algorithm>
#include <cmath>

#include "Engine/Core/Engine.h"
#include "Game/Navigation/ZqCoords.h"
#include "View/Characters/CharacterRig.h"
#include "View/Characters/CharacterView.h"
#include "View/Characters/ZqFootIK.h"

// The per-frame placement and motion choice of a character view.
namespace zq {

namespace {

float Clamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

}  // namespace

void CharacterView::Place(float dt) {
    if (!ServerPos) return;
    Vec3 p = ServerPos();
    if (GroundSnap) {
        const std::optional<float> h = ZqGroundRule::RemoteY(GroundSurface, _groundPrev, _groundInit, p, Read(Moving));
        if (h) p.y = *h;
        _groundPrev = p;
        _groundInit = h.has_value();
    }
    const float fresh = VisualLift ? VisualLift(p) : 0;
    // The lift rises at once but falls gradually, so feet do not sink where the visual ground
    // climbs. At LiftFall 25 and a dt of 0.02, a lift of 1 heading for 0 becomes 0.61.
    _lift = _liftInit && fresh <= _lift ? _lift + (fresh - _lift) * Clamp01(1 - std::exp(-LiftFall * dt)) : fresh;
    _liftInit = true;

    const bool dead = Read(Dead);
    if (_ik) _ik->Suspended = dead || Read(Sitting) || _sitShown;
    if (dead && CorpseSink) p.y -= CorpseSink(*this);

    const Vec3 target = ZqCoords::ServerToLocal(p);
    const Vec3 lifted = ZqCoords::ServerToLocal({p.x, p.y + _lift, p.z});
    // The lift added last time comes off first; otherwise it would be smoothed with the position
    // and then added again.
    Vec3 shown = GetNode().LocalPosition() - _liftOff;

    const bool planted = !dead && PlantDuringOneShot && _rig && _rig->InOneShot() && !Read(Moving) && !SiegeMotion;
    if (planted && !_wasPlanted && glm::length(target - shown) <= SnapDistance) shown = target;
    _wasPlanted = planted;

    Vec3 result;
    if (!_placed || glm::length(target - shown) > SnapDistance) {
        result = target;
        _placed = true;
    } else if (planted) {
        result = shown;
    } else if (Smoothing <= 0) {
        result = target;
    } else {
        const Vec3 previous = _hasPrevTarget ? _prevTarget : target;
        // Just the lag behind the previous target decays, while the target's own step is carried
        // over whole, so a steady walker does not trail. With Smoothing 18 and a dt of 1/60 the
        // factor is 0.74: shown at 9.5, with the target going from 10 to 11, gives 10.63.
        result = target + (shown - previous) * std::exp(-Smoothing * dt);
    }
    _prevTarget = target;
    _hasPrevTarget = true;
    _liftOff = lifted - target;
    GetNode().SetLocalPosition(result + _liftOff);

    if (!dead && Yaw) TurnTowards(Yaw(), dt);
    if (_pick) _pick->SetEnabled(!dead);
    const double now = GetScene().Time.Unscaled;
    if (_model && !dead && now >= _pickNext) {
        RefreshPick();
        _pickNext = now + PickInterval * (0.9 + 0.2 * double(Id() & 255) / 255);
    }
    if (_rig) ChooseMotion(p, dt);
}

void CharacterView::ChooseMotion(Vec3 p, float dt) {
    CharacterRig& rig = *_rig;
    if (Read(Dead)) {
        if (!_deadShown) {
            rig.PlayDeath(false);
            _deadShown = true;
        }
        // Lets SitChange start afresh after a revival, so a change made during death plays no sit
        // or stand clip.
        _sitKnown = false;
        return;
    }
    if (_deadShown) {
        rig.Revive();
        _deadShown = false;
    }
    if (SiegeMotion) return;

    bool moving = Read(Moving);
    const uint8_t dir = MoveDir ? MoveDir() : 0;
    const bool jumping = dir == 4;
    if (PlantDuringOneShot && moving && rig.InOneShot() && !jumping) rig.EndOneShot();

    float rate = 1;
    if (!moving && !Read(HoldMoveClip)) {
        _groundSpeed = 0;
    } else {
        moving = true;
        if (!MoveSpeed || dt <= 0.0001f) {
            _groundSpeed = 0;
        } else {
            const Vec3 step{p.x - _lastLogic.x, 0, p.z - _lastLogic.z};
            const float measured = _hasLogic ? glm::length(step) / dt : 0;
            const float nominal = MoveSpeed();
            // A speed of at least half the nominal is used directly, and a lower one is eased, so
            // one frame without a step does not freeze the legs. With a nominal speed of 6 and a
            // dt of 0.02, such a frame lowers 6 to 4.9, a rate of 0.82.
            if (nominal > 1 && measured >= nominal * 0.5f) {
                _groundSpeed = std::min(measured, nominal);
                rate = Clamp01(_groundSpeed / nominal);
            } else {
                _groundSpeed += (std::min(measured, 1000.0f) - _groundSpeed) * Clamp01(1 - std::exp(-10 * dt));
                rate = nominal > 1 ? Clamp01(_groundSpeed / nominal) : 1;
            }
        }
    }
    _lastLogic = p;
    _hasLogic = true;
    if (PlantDuringOneShot) rig.LoopRate = rate;

    const std::string sit = SitChange(_sitKnown, _sitShown, Read(Sitting));
    if (sit == "down" && !rig.SitDown.empty()) rig.PlayOnceClip(rig.SitDown);
    if (sit == "up" && !rig.StandUp.empty()) rig.PlayOnceClip(rig.StandUp);

    if (jumping && _moveDirShown != 4) rig.PlayJump();
    _moveDirShown = dir;
    rig.MoveDir = dir < 4 ? dir : 0;
    rig.Flying = Read(Flying);
    rig.Play(LoopMotion(moving, Read(Running), Read(InCombat), Read(Sitting)), 0.2f);
}

}  // namespace zq
