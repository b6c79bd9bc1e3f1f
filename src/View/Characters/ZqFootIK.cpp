/*
 * Measures the ground under both animated feet against the root's height, lowers the pelvis when a
 * foot must reach down, and turns thigh and calf towards the shifted foot targets. LateUpdate
 * calls Apply, which runs Leg for each side; Leg calls Solve and judges the result with Knee. The
 * shifts are added to the pose found on entry, so animation must write a fresh pose before each
 * call or they would pile up. The smoothed offsets carry over between frames.
 */
#include "View/Characters/ZqFootIK.h"

#include <algorithm>
#include <cmath>

#include "View/Map/Environment/ZqEnvironment.h"
#include "View/Map/MapGround.h"

namespace zq {

std::function<std::optional<float>(Vec3, float)> ZqFootIK::Ground = [](Vec3 point, float groundLine) {
    Vec3 normal(0, 1, 0);
    const std::optional<float> y =
        MapGround::VisualGroundWorld({point.x, groundLine, point.z}, ProbeUp, ProbeDown, normal);
    // A normal.y of 0.5 is a slope of 60 degrees; anything steeper counts as no ground, and Apply
    // then aims for no shift.
    return y && normal.y >= 0.5f ? y : std::nullopt;
};

std::function<bool()> ZqFootIK::Enabled = [] { return ZqEnvironment::Improved() && MapGround::VisualGround; };

namespace {

/// Raising is immediate, lowering is smoothed.
float Towards(float value, float target, float k) {
    return value < target ? target : value + (target - value) * k;
}

Quat FromTo(Vec3 from, Vec3 to) {
    const float lengths = glm::length(from) * glm::length(to);
    if (lengths < 1e-12f) return NoRotation;
    const Vec3 u = from / glm::length(from), v = to / glm::length(to);
    const float dot = glm::dot(u, v);
    // For opposite vectors 1 + dot and the cross product both vanish, so a half turn about a
    // perpendicular axis is built instead; Up stands in when u lies along Right.
    if (dot < -0.999999f) {
        Vec3 axis = glm::cross(Axis::Right, u);
        if (LengthSquared(axis) < 1e-6f) axis = glm::cross(Axis::Up, u);
        return AngleAxis(180, glm::normalize(axis));
    }
    const Vec3 c = glm::cross(u, v);
    return glm::normalize(Quat(1 + dot, c.x, c.y, c.z));
}

}  // namespace

NodeHandle ZqFootIK::FindDeep(const NodeHandle& node, std::string_view name) {
    NodeHandle found;
    node->Visit(
        [&](Node& at) {
            if (!found && at.Name == name) found = NodeHandle(&at);
        },
        Search::All);
    return found;
}

Handle<ZqFootIK> ZqFootIK::Attach(NodeHandle model, NodeHandle root) {
    if (!model) return {};
    NodeHandle bones[6];
    const char* names[6] = {"Bip01 L Thigh", "Bip01 L Calf", "Bip01 L Foot",
                            "Bip01 R Thigh", "Bip01 R Calf", "Bip01 R Foot"};
    for (int i = 0; i < 6; ++i) {
        bones[i] = FindDeep(model, names[i]);
        if (!bones[i]) return {};
    }
    const Handle<ZqFootIK> ik = model->GetOrAdd<ZqFootIK>();
    ik->LThigh = bones[0], ik->LCalf = bones[1], ik->LFoot = bones[2];
    ik->RThigh = bones[3], ik->RCalf = bones[4], ik->RFoot = bones[5];
    ik->Pelvis = FindDeep(model, "Bip01 Pelvis");
    if (!ik->Pelvis) ik->Pelvis = ik->LThigh->Parent();
    ik->Root = root;
    return ik;
}

float ZqFootIK::Knee(Vec3 a, Vec3 b, Vec3 c) {
    const Vec3 upper = b - a, lower = c - b;
    const float lengths = glm::length(upper) * glm::length(lower);
    if (lengths < 1e-15f) return 0;
    return std::acos(std::clamp(glm::dot(upper, lower) / lengths, -1.0f, 1.0f)) * RadToDeg;
}

void ZqFootIK::Solve(Node& a, Node& b, Node& c, Vec3 target, Vec3 forward) {
    const Vec3 A = a.Position(), B = b.Position(), C = c.Position();
    const float l1 = glm::length(B - A), l2 = glm::length(C - B);
    if (l1 < 0.00001f || l2 < 0.00001f) return;
    const Vec3 t = target - A;
    // Keeping the reach just inside what the two bones can span keeps the triangle solvable: with
    // bones of 0.4 each, a target 1 away is reached for at 0.7999.
    const float reach = std::clamp(glm::length(t), std::abs(l1 - l2) + 0.0001f, l1 + l2 - 0.0001f);
    Vec3 d(0);
    if (LengthSquared(t) > 1e-10f && glm::length(t) > 0.00001f) {
        d = glm::normalize(t);
    } else if (LengthSquared(C - A) > 1e-10f) {
        d = glm::normalize(C - A);
    }
    Vec3 p = (B - A) - d * glm::dot(B - A, d);
    Vec3 q = forward - d * glm::dot(forward, d);
    q = glm::length(q) < 0.00001f ? Vec3(0) : glm::normalize(q);
    // A knee bent against forward loses its own direction; the push along q then decides the bend,
    // as it does for a straight leg.
    if (glm::dot(p, q) < 0) p = Vec3(0);
    p += q * (l1 * 0.15f);
    if (LengthSquared(p) < 1e-10f) p = glm::cross(d, a.Right());
    // By the law of cosines, s is the knee's distance along d and h its distance off that line.
    // Bones of 0.4 with a reach of 0.64 give s = 0.32 and h = 0.24.
    const float s = (l1 * l1 - l2 * l2 + reach * reach) / (2 * reach);
    const float h = std::sqrt(std::max(l1 * l1 - s * s, 0.0f));
    Vec3 knee = A + d * s;
    if (glm::length(p) > 0.00001f) knee += h * glm::normalize(p);
    a.SetRotation(FromTo(B - A, knee - A) * a.Rotation());
    // Turning the thigh has moved the calf and foot, so their positions are read again.
    const Vec3 b2 = b.Position();
    b.SetRotation(FromTo(c.Position() - b2, A + d * reach - b2) * b.Rotation());
}

// Halves the shift until the knee bends at most MaxExtraKnee more than in the animation: 0.12 is
// tried, then 0.06, 0.03 and 0.015. If the last fails too, the animated thigh and calf rotations
// are left in place.
void ZqFootIK::Leg(Node& a, Node& b, Node& c, Vec3 animFoot, float off, Vec3 forward) {
    const Quat thigh = a.LocalRotation(), calf = b.LocalRotation();
    const float bend0 = Knee(a.Position(), b.Position(), c.Position());
    for (int attempt = 0; attempt < 4; ++attempt) {
        Solve(a, b, c, {animFoot.x, animFoot.y + off, animFoot.z}, forward);
        if (Knee(a.Position(), b.Position(), c.Position()) - bend0 <= MaxExtraKnee || std::abs(off) < 0.005f) return;
        a.SetLocalRotation(thigh);
        b.SetLocalRotation(calf);
        off /= 2;
    }
}

void ZqFootIK::Apply(bool settle, float dt) {
    if (settle) _init = false;
    if (!Root || !Pelvis || !LFoot || !RFoot || !LThigh || !RThigh || !LCalf || !RCalf) return;
    const float g0 = Root->Position().y;
    const Vec3 pL = LFoot->Position(), pR = RFoot->Position();
    const float dL = (Ground ? Ground(pL, g0) : std::nullopt).value_or(g0) - g0;
    const float dR = (Ground ? Ground(pR, g0) : std::nullopt).value_or(g0) - g0;
    const bool on = !Suspended && (!Enabled || Enabled());
    // The first call, or one with settle, counts as a whole second, so k is nearly 1 and the
    // offsets snap; a frame of 1/60 s gives about 0.26.
    const float step = _init ? dt : 1;
    _init = true;
    const float k = std::clamp(1 - std::exp(-Rate * step), 0.0f, 1.0f);
    _lOff = Towards(_lOff, on ? std::clamp(dL, -MaxFootShift, MaxFootShift) : 0, k);
    _rOff = Towards(_rOff, on ? std::clamp(dR, -MaxFootShift, MaxFootShift) : 0, k);
    if (on) {
        _pelvis = Towards(_pelvis, std::clamp(std::min({_lOff, _rOff, 0.0f}), -MaxPelvisDrop, 0.0f), k);
    } else {
        _pelvis = Towards(_pelvis, 0, k);
        if (std::abs(_pelvis) < 0.0001f && std::abs(_lOff) < 0.0001f && std::abs(_rOff) < 0.0001f) return;
    }
    // Turning the legs also turns the feet, so their animated world rotations are saved here and
    // put back at the end.
    const Quat footL = LFoot->Rotation(), footR = RFoot->Rotation();
    Pelvis->SetPosition(Pelvis->Position() + Axis::Up * _pelvis);
    const Vec3 forward = Root->Forward();
    Leg(*LThigh, *LCalf, *LFoot, pL, _lOff, forward);
    Leg(*RThigh, *RCalf, *RFoot, pR, _rOff, forward);
    LFoot->SetRotation(footL);
    RFoot->SetRotation(footR);
}

}  // namespace zq
