/*
 * Turns an action into a clip by computing poses from the progress through it, which runs from 0
 * to 1. Perform has SampleClip call Act for its samples, and Act picks the motions and combines
 * them. The motions assign some shifts and scales outright but mostly multiply rotations, so where
 * Idle is combined with another motion it has to run first. Limbs are moved by role, side and
 * phase, so that no motion needs to know the species.
 */
#include "content/Characters/Creatures/Creature.h"

#include <fmt/format.h>

namespace zq::content {
namespace {

// Indexed by the numeric value of Role, so the order has to follow that enum. A role without a
// name here makes the lookup in AddLimb throw.
constexpr std::array RoleNames{"Head", "Leg", "Arm", "Wing", "Tail", "Spinner"};

/// How far through an attack the blow lands.
constexpr float Impact = 0.5f;

int FramesOf(Action action) {
    switch (action) {
        case Action::Stand: return 60;
        case Action::Walk: return 20;
        case Action::Run: return 14;
        case Action::Flinch: return 12;
        case Action::Corpse:
        case Action::Parked: return 10;
        default: return 30;
    }
}

/// Rises from 0 at `from` to 1 at `peak` and is back at 0 at `to`.
float Pulse(float from, float peak, float to, float progress) {
    // The second factor has its edges swapped and so falls from 1 at `peak` to 0 at `to`; on
    // either side of the peak one factor rests at 1 and the other shapes the curve.
    return Ease(from, peak, progress) * Ease(to, peak, progress);
}

/// Taller and thinner for a positive amount.
vec3 Stretch(float amount) {
    // Width and depth each give up half of what the height gains, which nearly keeps the volume:
    // 0.1 gives 0.95 * 1.1 * 0.95, about 0.99.
    return {1 - amount / 2, 1 + amount, 1 - amount / 2};
}

void Twist(BonePose& bone, vec3 degrees) {
    bone.Rotation *= Turn(degrees);
}

}  // namespace

Creature::Creature(vec3 trunk, float halfWidth, float hover) : _halfWidth(halfWidth), _hover(hover) {
    // The order of these two calls gives the bones their numbers, RootBone 0 and TrunkBone 1.
    _skeleton.Add("Bip01", NoBone, {});
    _skeleton.Add("Bip01 Spine", RootBone, trunk);
}

int Creature::AddLimb(Role role, vec3 joint, float phase) {
    std::string name = fmt::format("{} {}", RoleNames.at(static_cast<std::size_t>(role)), _limbs.size());
    // Legs hang on the root, so the feet stay put while the trunk breathes, leans or crouches. The
    // other limbs follow the trunk.
    const int bone = _skeleton.Add(std::move(name), role == Role::Leg ? RootBone : TrunkBone, joint);
    _limbs.push_back({bone, role, joint.x < 0 ? -1.0f : 1.0f, phase});
    return bone;
}

Clip Creature::Perform(Action action, std::string name) const {
    const int frames = FramesOf(action);
    Clip clip = SampleClip(std::move(name), _skeleton, frames,
                           [&](float progress, Pose& pose) { Act(action, progress, pose); });
    // These actions last 30 frames, so the event falls on frame 15. Other clips keep an empty
    // list, by which the makers of the event tables skip them.
    if (action == Action::Strike || action == Action::Pounce || action == Action::Shoot) {
        clip.Events = {static_cast<int>(Impact * static_cast<float>(frames))};
    }
    return clip;
}

// `cycles` has to be whole for the clip to loop without a jump. The small lags taken off `breath`
// let head, arms and tail trail behind the trunk.
void Creature::Idle(float progress, float cycles, Pose& pose) const {
    const float breath = progress * cycles;
    pose[TrunkBone].Scale = Stretch(0.025f * Wave(breath));
    pose[RootBone].Shift.y = 0.12f * _hover * Wave(breath);
    for (const Limb& limb : _limbs) {
        BonePose& bone = pose[limb.Bone];
        const float flap = _hover > 0 ? 38 * Wave(2 * breath) : 10 * Wave(breath);
        switch (limb.Does) {
            case Role::Head: Twist(bone, {4 * Wave(breath - 0.2f), 7 * Wave(progress), 0}); break;
            case Role::Arm: Twist(bone, {5 * Wave(breath - 0.15f), 0, 3 * limb.Side * Wave(breath)}); break;
            case Role::Wing: Twist(bone, {0, 0, flap * limb.Side}); break;
            case Role::Tail: Twist(bone, {0, 18 * Wave(breath - 0.3f), 0}); break;
            // Half a turn per clip brings a six-sided shape back onto itself, so the loop shows no
            // jump. A spinner with an odd number of sides would need a full turn.
            case Role::Spinner: Twist(bone, {0, 180 * progress, 0}); break;
            case Role::Leg: break;
        }
    }
}

void Creature::Step(float progress, float vigour, Pose& pose) const {
    Idle(progress, 1, pose);
    if (_hover > 0) {
        Twist(pose[TrunkBone], {16 * vigour, 0, 0});
        return;
    }
    // One is added to the wave so that the body bounces up from its rest height and never sinks
    // below it: between 0 and 0.78 for a run at vigour 1.3. It bounces twice a cycle, once for
    // each foot.
    pose[RootBone].Shift.y = 0.3f * vigour * (1 + Wave(2 * progress));
    pose[TrunkBone].Scale = Stretch(0.04f * vigour * Wave(2 * progress));
    Twist(pose[TrunkBone], {4 * vigour, 0, 4 * Wave(progress)});
    for (const Limb& limb : _limbs) {
        const float swing = Wave(progress + limb.Phase);
        if (limb.Does == Role::Leg) {
            Twist(pose[limb.Bone], {32 * vigour * swing, 0, 0});
            // A quarter cycle off the swing, the lift is highest as the leg passes its middle; for
            // the other half of the cycle the maximum keeps the foot down.
            pose[limb.Bone].Shift.y = 0.6f * std::max(0.0f, -Wave(progress + limb.Phase + 0.25f));
        } else if (limb.Does == Role::Arm) {
            // The sign is opposite to the leg's, so an arm swings against a leg of the same phase.
            Twist(pose[limb.Bone], {-15 * vigour * swing, 0, 0});
        }
    }
}

void Creature::Attack(float progress, float leap, Pose& pose) const {
    const float gather = Pulse(0, 0.33f, Impact, progress);
    const float blow = Pulse(0.33f, Impact, 1, progress);
    pose[RootBone].Shift +=
        vec3(0, leap * Pulse(0.15f, 0.36f, 0.55f, progress), _halfWidth * (1.1f * blow - 0.4f * gather));
    pose[TrunkBone].Scale = Stretch(0.12f * gather - 0.1f * blow);
    Twist(pose[TrunkBone], {18 * blow - 20 * gather, 0, 0});
    for (const Limb& limb : _limbs) {
        if (limb.Does == Role::Head) {
            Twist(pose[limb.Bone], {14 * blow - 18 * gather, 0, 0});
        } else if (limb.Does == Role::Arm) {
            Twist(pose[limb.Bone], {-65 * gather - 15 * blow, -25 * blow * limb.Side, 0});
        } else if (limb.Does == Role::Leg) {
            Twist(pose[limb.Bone], {25 * blow - 12 * gather, 0, 0});
        }
    }
}

void Creature::Recoil(float amount, Pose& pose) const {
    pose[TrunkBone].Shift.z = -0.15f * _halfWidth * amount;
    pose[TrunkBone].Scale = Stretch(-0.1f * amount);
    Twist(pose[TrunkBone], {-10 * amount, 0, 0});
}

void Creature::Collapse(float progress, Pose& pose) const {
    const float fallen = Ease(0.15f, 0.62f, progress);
    // The fall ends at 0.62 and a smaller bounce follows. Both hops are back at 0 by the end, so
    // Collapse(1) is a body at rest.
    const float hop = 2.5f * Pulse(0, 0.25f, 0.62f, progress) + 0.7f * Pulse(0.62f, 0.74f, 0.9f, progress);
    const float height = _skeleton[TrunkBone].Position.y;
    // Rolls about the trunk, which comes to rest on its side over the spot where it stood.
    const quat roll = Turn({0, 0, (_hover > 0 ? 170 : 92) * fallen});
    pose[RootBone].Rotation = roll;
    // The roll turns about the root on the ground and would swing the trunk aside, so the trunk's
    // rolled offset is taken off again. With a height of 16 and a half width of 7 the trunk ends
    // 5.95 above its spot.
    pose[RootBone].Shift = Up * (glm::mix(height, 0.85f * _halfWidth, fallen) + hop) - roll * (Up * height);
    for (const Limb& limb : _limbs) {
        const float slack = limb.Does == Role::Spinner ? 0 : 20 * fallen;
        Twist(pose[limb.Bone], {slack * Wave(limb.Phase + 0.25f), 0, 0});
    }
}

void Creature::Crouch(float amount, Pose& pose) const {
    pose[TrunkBone].Shift.y = -0.2f * _skeleton[TrunkBone].Position.y * amount;
    Twist(pose[TrunkBone], {16 * amount, 0, 0});
}

void Creature::Act(Action action, float progress, Pose& pose) const {
    switch (action) {
        // Two breaths in 60 frames keep the same pace as the single breath in the 30 frames of
        // Alert.
        case Action::Stand: Idle(progress, 2, pose); break;
        case Action::Walk: Step(progress, 0.8f, pose); break;
        case Action::Run: Step(progress, 1.3f, pose); break;
        case Action::Die: Collapse(progress, pose); break;
        // Holds the last pose of Die, so the change from one clip to the other does not show.
        // Park, Parked and Wake meet in the same way at a crouch of 1.
        case Action::Corpse: Collapse(1, pose); break;
        case Action::Park: Crouch(Ease(0, 1, progress), pose); break;
        case Action::Parked: Crouch(1, pose); break;
        case Action::Wake: Crouch(Ease(1, 0, progress), pose); break;
        case Action::Flinch: Recoil(1.6f * Pulse(0, 0.25f, 1, progress), pose); break;
        case Action::Vanish: pose[RootBone].Scale = vec3(glm::mix(1.0f, 0.05f, Ease(0, 1, progress))); break;
        case Action::Appear:
            pose[RootBone].Scale =
                Stretch(0.25f * Pulse(0.3f, 0.65f, 1, progress)) * glm::mix(0.05f, 1.0f, Ease(0, 0.6f, progress));
            break;
        case Action::Alert:
            Idle(progress, 1, pose);
            Crouch(0.3f + 0.12f * Wave(2 * progress), pose);
            break;
        case Action::Shoot:
            Idle(progress, 1, pose);
            // The kick starts at 0.45, just before the event at 0.5, and is strongest at 0.57.
            Recoil(Pulse(Impact - 0.05f, Impact + 0.07f, 1, progress), pose);
            break;
        case Action::Strike:
        case Action::Pounce:
            Idle(progress, 1, pose);
            Attack(progress, action == Action::Pounce ? _halfWidth : 0, pose);
            break;
    }
}

}  // namespace zq::content
