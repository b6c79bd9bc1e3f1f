#pragma once

#include <vector>

#include "Engine/Scene/Scene.h"

namespace zq {

enum class SoftKind : int { Wing = 0, Hair = 1, Skirt = 2, Tail = 3, Antenna = 4 };

/// A few capsules around a body, between pairs of bones, that keep swinging chains out of it.
class BodyCapsules {
public:
    struct Part {
        NodeHandle A, B;
        float Radius = 0;
    };
    std::vector<Part> Parts;

    /// Reads where the bones are now.
    void Refresh();
    /// `point` moved out of every capsule, a sphere of `radius` around it counted.
    Vec3 Push(Vec3 point, float radius) const;

private:
    std::vector<Vec3> _a, _b;
    std::vector<float> _radius;
};

/// A run of skeleton bones, such as a ponytail, a skirt flap, a tail, an antenna or a cloak panel, that lags behind
/// and swings about the animated pose. Each bone's tip is a damped particle pulled towards its animated place; the
/// result goes back into the bones as rotations on top of the animation. Owned by the body of one character.
class ZqSpringChain {
public:
    static constexpr size_t MaxRun = 17;

    std::vector<NodeHandle> Bones;
    std::vector<Vec3> LocalTip;
    SoftKind Kind;
    float Stiffness, Damping, Gravity, MaxAngle, Radius;

    ZqSpringChain(std::vector<NodeHandle> bones, std::vector<Vec3> tips, SoftKind kind, float scale);

    /// The chains of a model, in the order found, parents first.
    static std::vector<ZqSpringChain> Find(NodeHandle model, float scale);

    /// Simulates `dt` seconds in at most `maxSub` steps; answers the bones simulated, 0 when nothing was done.
    int Step(float dt, int maxSub, BodyCapsules* capsules);
    /// Lays the last simulated offsets over a freshly animated pose; answers the bones, 0 before the first step.
    int Reapply();
    /// Puts the animated pose back and forgets the motion.
    void Restore();
    float MaxDeviation() const;

private:
    static bool Unchanged(Quat now, Quat written) { return std::abs(glm::dot(now, written)) > 0.999999f; }

    std::vector<Vec3> _tip, _prev, _target, _bonePos;
    std::vector<float> _length;
    std::vector<Quat> _anim, _written, _delta;
    bool _hasWritten = false, _initialised = false;
    Vec3 _rootPrev{0};
};

}  // namespace zq
