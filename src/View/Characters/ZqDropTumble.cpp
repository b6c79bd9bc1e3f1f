/*
 * Plays the short tumble of a freshly dropped item from its dropper to its resting place. `Step`
 * waits until the item is posed, lets `Begin` record the rest pose, the bounding points and the
 * launch parameters, then has `Apply` place the pieces each step from `Sample`, a pure function of
 * elapsed time. Every pose is built from the recorded rest, so errors do not add up. `Finish` puts
 * the rest back, both at the end and when the component is disabled midway.
 */
#include "View/Characters/ZqDropTumble.h"

#include <algorithm>
#include <cmath>

#include "Engine/Render/Mesh.h"
#include "View/Assets/Ground/ZqGroundItemTag.h"
#include "View/Characters/CharacterView.h"
#include "View/Characters/ZqPhysicsFx.h"

namespace zq {
namespace {

float Clamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

}  // namespace

// Whether the node still has the pose last written to it. The absolute value is needed because a
// quaternion and its negative are the same rotation. A node that is gone counts as touched, which
// also keeps `Finish` from dereferencing it.
bool ZqDropTumble::Piece::Untouched() const {
    if (!Node) return false;
    const Vec3 d = Node->LocalPosition() - WrittenPosition;
    return glm::dot(d, d) < 1e-10f && std::abs(glm::dot(Node->LocalRotation(), WrittenRotation)) > 0.999999f;
}

// `d` is the dropper's position relative to the item; its height is ignored. The horizontal start
// distance is held between 3.5 and 20: (3, 0, 4) keeps its length of 5, while (30, 0, 40) is cut
// to (12, 16).
ZqDropTumble::Params ZqDropTumble::Launch(Vec3 d, float launchHeight, int boxIndex, float duration) {
    Params params;
    const float theta = float(boxIndex) * 2.3999631f;
    const Vec2 flat(d.x, d.z);
    const float l = glm::length(flat);
    Vec2 start;
    // Too close to give a usable direction, so the box number chooses one; successive numbers are
    // about 137.5 degrees apart and boxes dropped together fan out.
    if (l < 0.5f) {
        start = Vec2(-3.5f * std::cos(theta), -3.5f * std::sin(theta));
    } else if (l < 3.5f) {
        start = flat / l * 3.5f;
    } else {
        start = l > 20 ? flat / l * 20.0f : flat;
    }
    const Vec3 n(start.x, 0, start.y);
    const float length = glm::length(n);
    // Horizontal and at right angles to the line of travel.
    params.Axis = length > 0.00001f ? glm::cross(n / length, Axis::Up) : Vec3(0);
    const float golden = float(boxIndex) * 0.618034f;
    // Between 360 and 540 degrees, fixed by the box number: box 0 gets 360, box 1 about 471.
    params.Spin = 360 + 180 * Clamp01(golden - std::floor(golden));
    params.Start = Vec3(start.x, std::clamp(launchHeight, 3.0f, 14.0f), start.y);
    params.Duration = duration;
    return params;
}

// Gives the offset from rest and the rotation at time `t`. The height is three arcs that land at
// 0.42, 0.64 and 0.74 of the duration, the horizontal offset reaches zero at 0.8, and a wobble
// dies out at the end. From the duration on, the result is exactly the rest pose.
void ZqDropTumble::Sample(const Params& p, float t, Vec3& offset, Quat& rotation) {
    const float D = std::max(p.Duration, 0.05f);
    offset = Vec3(0);
    rotation = NoRotation;
    if (!(t < D)) return;  // over, or not a number
    t = std::max(t, 0.0f);
    const float h0 = std::max(p.Start.y, 0.0f);
    const float ta = 0.42f * D, tb = 0.22f * D;
    const float u = 10.5f / D;
    // Strong enough that the first arc comes down exactly at `ta`.
    const float g = 2 * (u * ta + h0) / (ta * ta);
    // With a duration of 1 and a start height of 8, `g` is about 140.7, so the later two arcs peak
    // near 0.85 and 0.18.
    float e = 0, y = 0;
    float angle = 0;
    const float spinLeft = 1 - Clamp01(t / (ta + tb));
    // Squared so that the spin slows as it runs out: halfway to the second landing a quarter of it
    // is left.
    angle = p.Spin * spinLeft * spinLeft;
    if (t < ta) {
        e = 1 - 0.78f * t / ta;
        y = h0 + u * t - g * t * t / 2;
    } else {
        const float s = t - ta;
        if (s < tb) {
            y = g / 2 * s * (tb - s);
        } else if (s < tb + 0.1f * D) {
            y = g / 2 * (s - tb) * (0.1f * D - (s - tb));
        }
        const float rest = 1 - Clamp01(s / (0.8f * D - ta));
        // Starts at the 0.22 where the first arc ended, so the item does not jump on landing.
        e = 0.22f * rest * rest;
        const float fade = 1 - s / (D - ta);
        // The sine is zero at the first landing and `fade` is zero at the end, so this wobble of
        // up to 9 degrees joins both smoothly.
        angle += 9 * std::sin(2 * Pi * s / (0.18f * D)) * fade * fade;
    }
    offset = Vec3(e * p.Start.x, std::max(y, 0.0f), e * p.Start.z);
    const Vec3 axis = glm::dot(p.Axis, p.Axis) > 0.000001f ? glm::normalize(p.Axis) : Vec3(1, 0, 0);
    rotation = AngleAxis(angle, axis);
}

void ZqDropTumble::OnEnable() {
    if (std::find(All.begin(), All.end(), this) == All.end()) All.push_back(this);
}

void ZqDropTumble::OnDisable() {
    std::erase(All, this);
    // `Finish` also sets `_done`, so an item disabled in mid-flight does not tumble again when it
    // is enabled.
    if (Running()) Finish();
}

void ZqDropTumble::End() {
    _done = true;
    Destroy();
}

void ZqDropTumble::Step(float dt) {
    if (_done) return;
    const Handle<ZqGroundItemTag> tag = GetNode().Get<ZqGroundItemTag>();
    // Judged once, on the first step; a later change of the tag's `Fresh` or of the physics level
    // does not bring the tumble back.
    if (!_decided) {
        _decided = true;
        if (!tag || !tag->Fresh || ZqPhysicsFx::Level() == PhysicsLevel::Off) return End();
    }
    if (!Running()) {
        _wait += dt;
        if (_wait > MaxWait) return End();
        // The rest pose and bounds may only be recorded once the item is posed; the wait ends
        // without a tumble after `MaxWait`.
        if (!tag || !tag->Posed) return;
        if (!Begin()) return End();
    }
    _elapsed += dt;
    Apply(_elapsed);
    if (_elapsed >= _params.Duration) {
        Finish();
        Destroy();
    }
}

bool ZqDropTumble::Begin() {
    Node& root = GetNode();
    _visuals.clear();
    for (size_t i = 0; i < root.ChildCount(); ++i) {
        const NodeHandle child = root.Child(i);
        // The shadow stays out of `_visuals`: it does not tumble, only its scale and colour
        // change.
        if (child->Name == ShadowName) {
            _shadow = child;
        } else {
            _visuals.push_back({child, child->LocalPosition(), child->LocalPosition(), child->LocalRotation(),
                                child->LocalRotation()});
        }
    }
    if (_visuals.empty()) return false;
    if (_shadow) {
        _shadowScale = _shadow->LocalScale();
        _shadowSprite = _shadow->Get<SpriteRenderer>();
        if (_shadowSprite) _shadowColour = _shadowSprite->GetColor();
    }
    _points.clear();
    const Mat4 toRoot = root.WorldToLocal();
    for (const Piece& visual : _visuals) {
        visual.Node->Visit(
            [&](Node& node) {
                const Handle<Renderer> renderer = node.Get<Renderer>();
                if (!renderer) return;
                Mat4 toWorld = node.LocalToWorld();
                Bounds box;
                if (renderer->SharedMesh) {
                    box = renderer->SharedMesh->LocalBounds();
                } else {
                    // These bounds are already in world space, so the node's transform must not be
                    // applied a second time.
                    box = renderer->WorldBounds();
                    toWorld = Mat4(1);
                }
                for (int corner = 0; corner < 8 && _points.size() < MaxPoints; ++corner) {
                    const Vec3 sign((corner & 1) ? 1 : -1, (corner & 2) ? 1 : -1, (corner & 4) ? 1 : -1);
                    _points.push_back(MultiplyPoint(toRoot, MultiplyPoint(toWorld, box.Center + box.Extents * sign)));
                }
            },
            Search::All);
    }
    // Keeps the minimum and maximum below defined when no renderer was found.
    if (_points.empty()) _points.push_back(Vec3(0));
    Vec3 low = _points[0], high = _points[0];
    for (const Vec3& point : _points) {
        low = glm::min(low, point);
        high = glm::max(high, point);
    }
    _pivot = (low + high) / 2.0f;
    _restBottom = low.y;
    Vec3 dropper(0);
    // With no view nearby, the zero offset makes `Launch` take its direction from the box number,
    // and the height falls back to 8.
    float height = 8;
    if (const Handle<CharacterView> view = ZqPhysicsFx::NearestView(root.Position(), 3)) {
        dropper = root.InverseTransformPoint(view->GetNode().Position());
        height = view->Height * 0.55f;
    }
    const Handle<ZqGroundItemTag> tag = root.Get<ZqGroundItemTag>();
    _params =
        Launch(dropper, height, tag ? tag->Box : 0, ZqPhysicsFx::Level() == PhysicsLevel::Low ? LowDuration : Duration);
    _elapsed = 0;
    ++ZqPhysicsFx::Drops;
    return true;
}

void ZqDropTumble::Apply(float t) {
    Vec3 offset;
    Quat rotation;
    Sample(_params, t, offset, rotation);
    float lowest = std::numeric_limits<float>::max();
    // Finds how low the turned bounds reach before the offset. A box 2 high and 4 wide turned on
    // its side reaches 2 below the pivot instead of 1, so it is raised by 1.
    for (const Vec3& point : _points)
        lowest = std::min(lowest, _pivot.y + (rotation * (point - _pivot)).y);
    // A turned item never dips below the bottom it rests on.
    if (lowest < _restBottom) offset.y += _restBottom - lowest;
    for (Piece& visual : _visuals) {
        if (!visual.Node) continue;
        if (!visual.Untouched()) {
            // Someone else placed it since: that is its rest now.
            visual.RestPosition = visual.Node->LocalPosition();
            visual.RestRotation = visual.Node->LocalRotation();
        }
        visual.Node->SetLocalRotation(rotation * visual.RestRotation);
        // All pieces turn about the one shared pivot, so an item of several children moves as a
        // rigid whole.
        visual.Node->SetLocalPosition(offset + _pivot + rotation * (visual.RestPosition - _pivot));
        // Read back from the node instead of copied from the computed values, so that `Untouched`
        // compares against what the node really reports.
        visual.WrittenPosition = visual.Node->LocalPosition();
        visual.WrittenRotation = visual.Node->LocalRotation();
    }
    if (_shadow) {
        // At a height of 8, `k` is about 0.51: the shadow shrinks to 0.78 of its size and its
        // alpha to 0.51. Both start from the recorded values, not the current ones.
        const float k = 1 / (std::max(offset.y, 0.0f) * 0.12f + 1);
        _shadow->SetLocalScale(_shadowScale * (0.55f + 0.45f * Clamp01(k)));
        if (_shadowSprite) {
            Color colour = _shadowColour;
            colour.A *= k;
            _shadowSprite->SetColor(colour);
        }
    }
}

void ZqDropTumble::Finish() {
    for (Piece& visual : _visuals) {
        // A piece that something else has moved since the last write keeps its new place.
        if (!visual.Untouched()) continue;
        visual.Node->SetLocalPosition(visual.RestPosition);
        visual.Node->SetLocalRotation(visual.RestRotation);
    }
    if (_shadow) {
        _shadow->SetLocalScale(_shadowScale);
        if (_shadowSprite) _shadowSprite->SetColor(_shadowColour);
    }
    _elapsed = -1;
    _done = true;
}

}  // namespace zq
