#pragma once

#include <string>
#include <vector>

#include "content/Toolkit/Rig.h"

namespace zq::content {

/// What a limb does when its owner moves.
enum class Role { Head, Leg, Arm, Wing, Tail, Spinner };

enum class Action {
    Stand,
    Alert,
    Walk,
    Run,
    Strike,
    Pounce,
    Shoot,
    Flinch,
    Die,
    Corpse,
    Appear,
    Vanish,
    Park,
    Parked,
    Wake
};

/// The skeleton of anything that is not a person. Knowing the role of each limb, it can act without keyframes.
class Creature {
public:
    static constexpr int RootBone = 0;
    static constexpr int TrunkBone = 1;

    /// `hover` is the gap under a creature that flies.
    Creature(vec3 trunk, float halfWidth, float hover = 0);

    /// Returns the limb's bone. `phase` is its lag in the cycle of a step.
    int AddLimb(Role role, vec3 joint, float phase = 0);

    const Skeleton& Bones() const { return _skeleton; }
    float HalfWidth() const { return _halfWidth; }
    /// Whether it keeps to the air, so that its feet, if any, never touch the ground.
    bool Flies() const { return _hover > 0; }

    Clip Perform(Action action, std::string name) const;

private:
    struct Limb {
        int Bone;
        Role Does;
        float Side;
        float Phase;
    };

    void Idle(float progress, float cycles, Pose& pose) const;
    void Step(float progress, float vigour, Pose& pose) const;
    void Attack(float progress, float leap, Pose& pose) const;
    void Recoil(float amount, Pose& pose) const;
    void Collapse(float progress, Pose& pose) const;
    void Crouch(float amount, Pose& pose) const;
    void Act(Action action, float progress, Pose& pose) const;

    Skeleton _skeleton;
    std::vector<Limb> _limbs;
    float _halfWidth;
    float _hover;
};

}  // namespace zq::content
