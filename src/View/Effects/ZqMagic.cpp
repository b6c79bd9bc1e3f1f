/*
 * Plays a magic script against a clock: Tick adds up time, and Fire turns each track that has come
 * due into a hit callback, a camera quake, a spawned child or a light. Spawned nodes are held as
 * handles in _children; the magic kills its own node once the tracks have run out and those
 * handles have gone null, or when a time limit passes. The hit callback can end the magic from
 * within, so a handle to this object is tested before its members are used again. The light fade
 * and the camera shake are separate components that run down on their own clocks.
 */
#include "View/Effects/ZqMagic.h"

#include <algorithm>
#include <limits>

#include "Base/Console.h"
#include "Engine/Render/Camera.h"
#include "Engine/Scene/Scene.h"
#include "View/Assets/ZqObj.h"
#include "View/Effects/ZqFx.h"
#include "View/Effects/ZqFxData.h"
#include "View/Effects/ZqFxEntity.h"
#include "View/Effects/ZqFxParticles.h"

namespace zq {

void ZqMagic::Init(std::shared_ptr<const MagicScript> script, const FxAnchor& at, const FxAnchor& target,
                   std::function<void()> onHit) {
    Script = std::move(script);
    _at = at;
    _target = target;
    _onHit = std::move(onHit);
    Place();
    if (Script) ZqFx::Prewarm(Script->File);
}

void ZqMagic::Place() {
    if (!Script) return;
    Node& node = GetNode();
    node.SetLocalPosition(_at.Point(Script->CreateType));
    // With both axis points given, the effect is laid along the line from A to B, and B comes from
    // the start anchor when there is no valid target. Points within 0.01 of each other (1e-4
    // squared) give no usable direction, so the anchor's yaw is used instead.
    if (Script->AxisA >= 0 && Script->AxisB >= 0) {
        const Vec3 a = _at.Point(Script->AxisA);
        const Vec3 b = _target.Valid() ? _target.Point(Script->AxisB) : _at.Point(Script->AxisB);
        const Vec3 d = b - a;
        if (LengthSquared(d) > 1e-4f) {
            node.SetLocalRotation(LookRotation(d, Axis::Up) * Euler(-90, 0, 0));
            return;
        }
    }
    node.SetLocalRotation(AngleAxis(_at.YawNow(), Axis::Up));
}

void ZqMagic::Update() {
    Tick(GetScene().Time.Delta);
}

void ZqMagic::Tick(float dt) {
    if (!Script) return;
    T += dt;
    if ((Script->Attach || Follow) && _at.View) Place();
    // Tracks fire strictly in list order. A hit callback may stop or remove this magic, which ends the walk.
    const Handle<ZqMagic> self(this);
    while (_next < Script->Tracks.size() && Script->Tracks[_next].Time <= T) {
        // The index moves on before Fire runs. A callback that calls Stop sets _next to the
        // largest size_t, and an increment after that would wrap it to 0 and start the script
        // again.
        const MagicTrack& track = Script->Tracks[_next++];
        Fire(track);
        if (!self) return;
    }
    std::erase_if(_children, [](const NodeHandle& child) { return !child; });
    const bool allFired = _next >= Script->Tracks.size();
    // Stop makes this true as well, since it puts _next past every track. If the last child is
    // found gone at T = 2, the node is killed on the first tick past 2.05.
    if (allFired && _children.empty()) {
        if (_endAt < 0) _endAt = T;
        if (T - _endAt > EndDelay) {
            ZqObj::Kill(&GetNode());
            return;
        }
    }
    // Both limits apply even while children are alive. A looping magic has none until it is
    // stopped.
    if (!Loop && T > TimeLimit) ZqObj::Kill(&GetNode());
    if (Loop && _stopped && T - _stopT > StopLinger) ZqObj::Kill(&GetNode());
}

void ZqMagic::Stop() {
    _next = std::numeric_limits<size_t>::max();
    if (!Loop || _stopped) return;
    _stopped = true;
    _stopT = T;
    // Children without a ZqFxEntity, such as particles, are left to run out. Tick drops the
    // handles of the killed ones later.
    for (const NodeHandle& child : _children)
        if (child && child->Get<ZqFxEntity>()) ZqObj::Kill(child);
}

void ZqMagic::Fire(const MagicTrack& track) {
    if (track.HitMarker && !HitFired) {
        // Set before the callback, so a magic reports its hit at most once. The marker does not
        // use the track up: it goes on to its quake, spawn or light.
        HitFired = true;
        ++ZqFx::HitMarkers;
        if (_onHit) {
            const Handle<ZqMagic> self(this);
            RunGuarded("[zq fx] hit callback of " + Script->File, _onHit);
            // The hit may have ended this magic (a map change, a view that goes); then the track spawns nothing.
            if (!self) return;
        }
    }
    if (track.Kind == "camera_quake") {
        ZqFx::Quake(track.QuakeTime, track.QuakeDensity);
        return;
    }
    if (track.Kind == "spawn" && !track.Ref.empty()) {
        Spawn(track);
        return;
    }
    if (track.DynLight) Light(track, {});
}

void ZqMagic::Spawn(const MagicTrack& track) {
    const NodeHandle child = GetNode().CreateChild("entity");
    child->SetLocalPosition(Mirrored(track.Pos));
    const float yaw = track.YRand ? ZqFx::Rng().Range(track.YMin, track.YMax) : track.YAngle;
    child->SetLocalRotation(AngleAxis(yaw, Axis::Up));
    // A scale of zero or less counts as 1, so Scale 0 with TrackScale 2 gives 2.
    child->SetLocalScale(Vec3(track.Scale > 0 ? track.Scale : 1) * TrackScale);
    _children.push_back(child);
    const Handle<ZqMagic> self(this);
    if (track.EntityKind == "particle") {
        const auto def = ZqFx::ParticlesOff ? nullptr : ZqFxData::Particle(track.Ref);
        if (!def) {
            // Particles that are switched off do not count as missing; only a failed lookup does.
            if (!ZqFx::ParticlesOff) ++ZqFx::Missing;
            child->Destroy();
            return;
        }
        const Handle<ZqFxParticles> particles = child->Add<ZqFxParticles>();
        particles->Owner = self;
        particles->Init(def, track);
        ++ZqFx::Particles;
    } else {
        const Handle<ZqFxEntity> entity = child->Add<ZqFxEntity>();
        entity->Owner = self;
        if (track.MagicLight) {
            // The tint is the colour of the first track in the script that has a dynamic light and
            // is not itself a magic light.
            for (const MagicTrack& other : Script->Tracks) {
                if (!other.DynLight || other.MagicLight) continue;
                entity->LightTint = other.Argb.WithAlpha(1);
                break;
            }
        } else if (track.DynLight) {
            entity->GroundLight = std::ranges::any_of(Script->Tracks, &MagicTrack::MagicLight);
        }
        entity->Init(track);
        ++ZqFx::Entities;
    }
    // The child may have gone during Init. Without this test, Light would take the null handle as
    // a request for a node of its own.
    if (track.DynLight && child) Light(track, child);
}

void ZqMagic::Light(const MagicTrack& track, NodeHandle host) {
    if (ZqFx::Quality == FxQuality::Low || !ZqFx::Lights) return;
    if (!host) {
        host = GetNode().CreateChild("light");
        host->SetLocalPosition(Mirrored(track.Pos));
        _children.push_back(host);
    }
    const Handle<zq::Light> light = host->Add<zq::Light>(LightType::Point);
    light->Tint = track.Argb.WithAlpha(1);
    // Scale 1 gives a range of 4, scale 0 gives 2, and scale 3 would give 12 but is held at 10.
    light->Range = std::clamp(4 * std::max(track.Scale, 0.5f), 2.0f, 10.0f);
    light->Intensity = ZqFx::Quality == FxQuality::Improved ? 2.5f : 1.5f;
    light->CastsShadows = false;
    // Added after the intensity is set, because OnAttach takes the value it finds as the start of
    // the fade. The floor of 0.3 keeps Life, which the fade divides by, above zero.
    const Handle<ZqFxLightFade> fade = host->Add<ZqFxLightFade>();
    fade->Life = std::max(track.EntityLife > 0 ? track.EntityLife : 0.5f, 0.3f);
}

void ZqFxLightFade::OnAttach() {
    _light = GetNode().Get<Light>();
    _start = _light ? _light->Intensity : 0;
}

void ZqFxLightFade::Update() {
    Tick(GetScene().Time.Delta);
}

void ZqFxLightFade::Tick(float dt) {
    _t += dt;
    if (_light) _light->Intensity = _start * std::clamp(1 - _t / Life, 0.0f, 1.0f);
    if (_t < Life) return;
    if (_light) _light->SetEnabled(false);
    Destroy();
}

void ZqFxShake::Begin(float seconds, float density) {
    _left = _total = seconds;
    _density = density;
}

void ZqFxShake::LateUpdate() {
    Tick(GetScene().Time.Delta);
}

void ZqFxShake::Tick(float dt) {
    if (_left <= 0) return;
    _left -= dt;
    Vec3 offset;
    // Draws points in a cube until one falls inside the unit sphere, so that diagonal directions
    // are not favoured. About half of the draws are kept.
    do {
        offset = {ZqFx::Rng().Range(-1.0f, 1.0f), ZqFx::Rng().Range(-1.0f, 1.0f), ZqFx::Rng().Range(-1.0f, 1.0f)};
    } while (LengthSquared(offset) > 1);
    const float fade = std::clamp(_left / std::max(_total, 0.01f), 0.0f, 1.0f);
    // The offset is never taken back, so the camera must be placed afresh each frame or the shakes
    // would add up. Density 2 at half time moves it by at most 2 * 0.15 * 0.5 = 0.15.
    GetNode().SetPosition(GetNode().Position() + offset * (_density * 0.15f * fade));
}

}  // namespace zq
