#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "content/Toolkit/Maths.h"

namespace zq::content {

inline constexpr int FramesPerSecond = 30;
inline constexpr int NoBone = -1;

struct Bone {
    std::string Name;
    int Parent = NoBone;
    vec3 Position{};  ///< At rest, in the model's space. No bone is turned at rest.
};

/// A tree of bones in which every parent comes before its children.
struct Skeleton {
    std::vector<Bone> Bones;

    /// Returns the new bone's number.
    int Add(std::string name, int parent, vec3 position);

    /// Throws for an unknown name.
    int Find(std::string_view name) const;

    const Bone& operator[](int bone) const { return Bones.at(static_cast<std::size_t>(bone)); }

    /// Where a bone rests in its parent's space.
    vec3 LocalPosition(int bone) const;
};

/// How far one bone is from its rest, in its parent's space.
struct BonePose {
    vec3 Shift{};
    quat Rotation = NoTurn;
    vec3 Scale{1};

    bool operator==(const BonePose&) const = default;
};

/// One pose for each bone of a skeleton.
struct Pose {
    std::vector<BonePose> Bones;

    BonePose& operator[](int bone) { return Bones.at(static_cast<std::size_t>(bone)); }
    const BonePose& operator[](int bone) const { return Bones.at(static_cast<std::size_t>(bone)); }
};

/// A named motion, with a pose for every frame from the first to the last.
struct Clip {
    std::string Name;
    std::vector<Pose> Frames;
    std::vector<int> Events;  ///< The frames at which a blow lands or a shot leaves.

    float Seconds() const { return Fraction(Frames.size() - 1, FramesPerSecond); }
};

/// Bends a resting pose into the one that belongs to `progress`, which runs from 0 to 1.
using Animator = std::function<void(float progress, Pose& pose)>;

Clip SampleClip(std::string name, const Skeleton& skeleton, int frames, const Animator& animator);

/// The rotations, in the space of the limb's parent, of the two bones of an arm or a leg.
struct LimbTurn {
    quat Upper;
    quat Lower;
};

/// Reaches from the joint above `tip`'s parent towards `target`, bending the middle joint towards `bend`.
/// `restBend` is the way that joint faces at rest.
LimbTurn Reach(const Skeleton& skeleton, int tip, vec3 target, vec3 bend, vec3 restBend);

}  // namespace zq::content
