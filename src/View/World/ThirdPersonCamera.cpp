#include "View/World/ThirdPersonCamera.h"

#include <algorithm>
#include <cmath>

#include "Engine/Input/InputSystem.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Render/Camera.h"
#include "Game/Presentation/ZqCameraRules.h"
#include "Platform/Device.h"
#include "View/Characters/ZqHiddenReasons.h"
#include "View/Map/MapGround.h"

namespace zq {

namespace Rules = ZqCameraRules;

ZqCameraCollision::Skip ThirdPersonCamera::SkipHit = [](const RaycastHit& hit) {
    return MapGround::IsNoCollision(hit);
};

namespace {

constexpr float SceneScale = 0.1f;

Vec2i ScreenSize(const Node& node) {
    const Handle<Camera> camera = node.Get<Camera>();
    return camera ? camera->PixelSize() : Vec2i{1024, 768};
}

/// Critically damped smoothing towards a goal, as springs without overshoot do.
float SmoothDamp(float current, float goal, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2 / smoothTime;
    const float x = omega * dt;
    const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - goal;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    return goal + (change + temp) * decay;
}

}  // namespace

Vec3 ThirdPersonCamera::FlatForward() const {
    return AngleAxis(_cYaw, Axis::Up) * Axis::Forward;
}

Vec3 ThirdPersonCamera::FlatRight() const {
    return AngleAxis(_cYaw, Axis::Up) * Axis::Right;
}

void ThirdPersonCamera::ZoomBy(float metres) {
    if (!Rules::Zooms(Mode)) return;
    // Where a wall holds the boom nearer than the player wants it, zooming in starts from where the camera stands:
    // otherwise the first notches in would only shorten a length the wall never lets it reach, and do nothing to see.
    const float from = metres < 0 ? std::min(_tDist, std::max(_cDist, MinDistance)) : _tDist;
    _tDist = std::clamp(from + metres, MinDistance, MaxDistance);
}

void ThirdPersonCamera::DragBy(float dx, float dy) {
    const Vec2i size = ScreenSize(GetNode());
    const float width = size.x < 2 ? 1 : float(size.x);
    const float height = size.y < 2 ? 1 : float(size.y);
    _tYaw += dx * Rules::DragYawPerPx * (height / 768);
    if (Mode < 0 || Rules::FreePitch(Mode))
        _tPitch = std::clamp(_tPitch + dy * -Rules::DragPitchPerPx * (width / 1024), MinPitch, MaxPitch);
}

void ThirdPersonCamera::Apply() {
    _cYaw = _tYaw;
    _cPitch = _tPitch;
    _cDist = _tDist;
    Place(1, 0);
}

void ThirdPersonCamera::ReadMouse(float dt) {
    const auto& mouse = Input->Mouse();
    if (!mouse.Present) return;
    constexpr size_t RightButton = 1;
    constexpr size_t MiddleButton = 2;
    if (mouse.Pressed[RightButton]) _rightOnGui = OverGui && OverGui(mouse.Position);
    if (mouse.Held[RightButton] && !_rightOnGui) {
        DragBy(mouse.Delta.x, mouse.Delta.y);
        const float width = std::max(1.0f, float(ScreenSize(GetNode()).x));
        if (mouse.Position.x <= Rules::EdgePx) _tYaw -= 180 * dt;
        if (mouse.Position.x >= width - Rules::EdgePx) _tYaw += 180 * dt;
    }
    if (mouse.Released[MiddleButton] && !MiddleTaken) _tYaw += 180;
    const float y = mouse.Wheel.y;
    if (std::abs(y) <= 0.01f) return;
    if (Sky01 >= 1) {
        _skyFovT = Rules::SkyFovTarget(_skyFovT, Rules::WheelRaw(y), 0.6f);
    } else {
        const float notches = std::abs(y) >= 20 ? y / 120 : y;
        ZoomBy(notches * -0.84f);
    }
}

void ThirdPersonCamera::Step(float dt) {
    if (!Target) return HideTarget({});
    if (RaceSex >= 0) {
        MaxDistance = Rules::MaxDistOf(RaceSex, Device::Current().IsPhone) * SceneScale;
        if (!_heightManual) {
            _height = (Rules::FirstPerson(Mode) ? Rules::EyeHeightOf(RaceSex, InUnit)
                                                : Rules::LookHeightOf(RaceSex, InUnit)) *
                      SceneScale;
        }
    }
    if (ReadInput && Input) ReadMouse(dt);
    if (ReadInput && Mode >= 0) {
        float yaw = Rules::ToVantorYaw(_tYaw);
        float pitch = _tPitch;
        float dist = _tDist / SceneScale;
        Rules::ApplyMode(Mode, Mode != _prevMode, yaw, pitch, dist);
        _tYaw = Rules::ToVantorYaw(yaw);
        _tPitch = pitch;
        _prevMode = Mode;
        _tDist = std::clamp(dist * SceneScale, Rules::FirstPerson(Mode) ? 0 : MinDistance, MaxDistance);
    }
    const float k = dt > 0 ? Rules::SmoothK(dt) : 1;
    float d = _tYaw - _cYaw;
    d = std::clamp(d - std::floor(d / 360) * 360, 0.0f, 360.0f);
    if (d > 180) d -= 360;
    _cYaw += k * d;
    _cPitch = std::clamp(_cPitch + k * (_tPitch - _cPitch), -89.0f, 89.0f);
    Place(k, dt);
}

Vec3 ThirdPersonCamera::FocusOf(FocusState& state, Vec3 target, float height, float dt) {
    Vec3 focus = target + Axis::Up * height;
    const float snap = FocusSnap * SceneScale;
    if (dt > 0 && SmoothFocusY && state.Init && LengthSquared(target - state.Last) <= snap * snap) {
        state.Last = target;
        state.Y = SmoothDamp(state.Y, focus.y, state.V, FocusSmoothTime, dt);
        const float lag = FocusMaxLag * SceneScale;
        if (state.Y > focus.y + lag) {
            state.Y = focus.y + lag;
            state.V = std::min(state.V, 0.0f);
        } else if (state.Y < focus.y - lag) {
            state.Y = focus.y - lag;
            state.V = std::max(state.V, 0.0f);
        }
        const float d = state.Y - focus.y;
        if (std::abs(d) > 0.0001f) {
            const Ray ray{focus, d > 0 ? Axis::Up : Axis::Down};
            if (const auto hit =
                    Physics::Current().Raycast(ray, std::abs(d) + 0.2f, {.Layers = ZqCameraCollision::Mask})) {
                const float free = std::max(hit->Distance - 0.2f, 0.0f);
                if (std::abs(d) > free) {
                    state.Y = focus.y + std::copysign(free, d);
                    state.V = 0;
                }
            }
        }
        focus.y = state.Y;
        return focus;
    }
    state.Y = focus.y;
    state.V = 0;
    state.Init = true;
    state.Last = target;
    return focus;
}

float ThirdPersonCamera::WantedBoom(float pitch) const {
    return Rules::PitchShortened(_tDist / SceneScale, pitch) * SceneScale;
}

bool ThirdPersonCamera::Inside(float free, float want) const {
    return free < std::min(want, MinDistance) - 0.001f;
}

bool ThirdPersonCamera::Cramped(float free, float want) const {
    // A boom that the player herself has brought in that close is hers to keep: only a longer one counts.
    return Inside(free, want) || (want >= HeadFillsBelow && free < HeadFillsBelow - 0.001f);
}

void ThirdPersonCamera::Tilt(Vec3 focus, float pitch, float want) {
    if (want < ZqCameraCollision::NoCollisionBelow) {
        _lift = 0;
        _probe = 0;
        return;
    }
    const auto reach = [&](float tilt) {
        const Vec3 back = Euler(tilt, _cYaw, 0) * Vec3(0, 0, -1);
        return ZqCameraCollision::SweptFree(focus, back, WantedBoom(tilt), _col.Swept, SkipHit);
    };
    if (!Cramped(_col.Free, want)) {
        // With room at a tilt, the boom tries one step back towards the player's own pitch and takes it as soon as
        // the boom has room there too.
        _probe = 0;
        if (_lift == 0) return;
        const float tried = pitch - std::copysign(std::min(TiltStep, std::abs(_lift)), _lift);
        if (!Cramped(reach(tried), WantedBoom(tried))) _lift = tried - _cPitch;
        return;
    }
    // Cramped, the boom tries one pitch a frame, the nearest to the player's pitch first: her own, then 10 below, 10
    // above, 20 below... It takes the first that gives it room. A pitch further off for a longer boom would swing the
    // view over her head or down by her knees for a gain that a boom with room does not need.
    const float low = std::min(_cPitch, LowestTilt);
    const float high = std::max(_cPitch, HighestTilt);
    const int probes = 2 * static_cast<int>(std::ceil((high - low) / TiltStep));
    // Whether the camera stands inside her where it is: then the first pitch found out of her is taken at once,
    // while the search goes on for one with room.
    const bool inside = Inside(_col.Free, want);
    const auto judge = [&](float tried, float free) {
        const float wanted = WantedBoom(tried);
        if (!Cramped(free, wanted)) {
            _lift = tried - _cPitch;
            _probe = 0;
            return true;
        }
        if (!_outFound && !Inside(free, wanted)) {
            _outFound = true;
            _outTilt = tried;
            if (inside) _lift = tried - _cPitch;
        }
        if (free > _bestFree + 0.01f) {
            _bestTilt = tried;
            _bestFree = free;
        }
        return false;
    };
    if (_probe == 0) {
        _bestTilt = pitch;
        _bestFree = _col.Free;
        _outFound = false;
        // At the player's own pitch the step has just measured the boom.
        if (_lift == 0) {
            _probe = 1;
            if (judge(pitch, _col.Free)) return;
        }
    }
    while (_probe <= probes) {
        const int n = _probe++;
        const float away = TiltStep * float((n + 1) / 2);
        const float tried = n == 0 ? _cPitch : _cPitch + (n % 2 == 1 ? -away : away);
        if (tried < low || tried > high) continue;
        judge(tried, tried == pitch ? _col.Free : reach(tried));
        return;
    }
    // Every pitch tried, none with room: the player's own if that leaves the camera out of her, else the nearest
    // that does, else the one with the most room.
    _lift = (_outFound ? _outTilt : _bestTilt) - _cPitch;
    _probe = 0;
}

void ThirdPersonCamera::HideTarget(NodeHandle target) {
    if (target == _hidden) return;
    if (_hidden) ZqHiddenReasons::Set(_hidden, HideReason::CameraInside, false);
    _hidden = target;
    if (_hidden) ZqHiddenReasons::Set(_hidden, HideReason::CameraInside, true);
}

void ThirdPersonCamera::Place(float k, float dt) {
    if (!Target) return;
    if (Sky01 > 0 && !_skyAnchored) {
        _skyAnchor = Target->Position();
        _skyYaw = _cYaw;
        _skyAnchored = true;
    } else if (Sky01 <= 0) {
        _skyAnchored = false;
    }
    if (Sky01 >= 1) {
        _skyFovC = Rules::SkyFovStep(_skyFovC, _skyFovT, dt);
    } else {
        _skyFovT = _skyFovC = 0.6f;
    }
    if (ApplyLens) {
        if (const Handle<Camera> camera = GetNode().Get<Camera>()) {
            camera->FieldOfView = Sky01 >= 1 ? _skyFovC * RadToDeg : Rules::FovYDeg;
            camera->Near = Sky01 >= 1 ? 2 : 0.2f;
        }
    }
    // A new target or a jump of the target (a map change, a portal, a recall) leaves behind whatever had pulled the
    // boom in: the boom takes the length that the new place allows at once, as the focus height does.
    const float snapDistance = FocusSnap * SceneScale;
    const bool jumped =
        Target.Id() != _placedFor || LengthSquared(Target->Position() - _focus.Last) > snapDistance * snapDistance;
    _placedFor = Target.Id();
    const Vec3 focus = FocusOf(_focus, Target->Position(), _height, dt);
    if (jumped) _lift = 0;
    // A tilt found at one pitch stays as the player turns the pitch on; it never carries the boom past straight up or
    // down, where the view would turn over.
    _lift = std::clamp(_lift, -89 - _cPitch, 89 - _cPitch);
    const float pitch = _cPitch + _lift;
    Quat rotation = Euler(pitch, _cYaw, 0);
    const Vec3 back = rotation * Vec3(0, 0, -1);
    const float want = WantedBoom(pitch);
    _col.Cur = _cDist;
    // Seen from over a stall's awning, a counter or a crown, the character's head may show while what stands before
    // the camera hides the rest of her: the boom comes in until the camera sees her low as well.
    const float seen =
        want < ZqCameraCollision::NoCollisionBelow
            ? want
            : ZqCameraCollision::Seen(Target->Position() + Axis::Up * (_height * LowSight), focus, back, want, SkipHit);
    ZqCameraCollision::Step(_col, SkipHit, focus, back, want, jumped ? 1 : k, dt, seen);
    _cDist = _col.Cur;
    Tilt(focus, pitch, want);
    Vec3 position = focus + back * std::max(_cDist, 0.0001f);
    if (Sky01 > 0) {
        const float s = std::clamp(Sky01, 0.0f, 1.0f);
        const Quat skyRotation = Euler(Rules::SkyPitch, _skyYaw + Rules::SkyYawOffset, 0);
        const Vec3 skyPosition = _skyAnchor + Axis::Up * SkyHeight + (skyRotation * Vec3(0, 0, -1)) * 0.01f;
        position += (skyPosition - position) * s;
        rotation = glm::slerp(rotation, skyRotation, s);
    }
    GetNode().SetPosition(position);
    GetNode().SetRotation(rotation);
    // A wall or a counter right behind pulls the boom in nearer than the shortest the player can choose, and first
    // person has none: there the camera stands inside the character's head and shoulders, whose inside would fill
    // the screen, so the model is left out until the camera stands clear of it again.
    HideTarget(glm::length(position - focus) < MinDistance - 0.001f ? Target : NodeHandle());
}

}  // namespace zq
