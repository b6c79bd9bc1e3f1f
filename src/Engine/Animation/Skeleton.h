#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "Base/Text.h"
#include "Engine/Animation/AnimationClip.h"

namespace zq {

/// The names and rest poses of a model's nodes, depth first. The copies of a model share one.
class Skeleton {
public:
    void AddBone(std::string_view name, const Pose& rest);

    std::span<const Pose> RestPose() const { return _rest; }

    /// The bone that a track moves. With fewer bones of that name than the track counts on, the last of them.
    std::optional<size_t> BoneOf(const AnimationTrack& track) const;

private:
    std::vector<Pose> _rest;
    TextMap<std::vector<size_t>> _bonesByName;
};

/// A clip matched to the bones of a skeleton. It points into the clip, which must outlive it.
class ClipBinding {
public:
    ClipBinding(const AnimationClip& clip, const Skeleton& skeleton);

    /// Overwrites what the clip animates in a pose that has one entry for each bone.
    void Sample(float time, std::span<Pose> pose);

private:
    struct Link {
        const AnimationTrack* Track = nullptr;
        size_t Bone = 0;
        uint32_t PositionKey = 0;
        uint32_t RotationKey = 0;
        uint32_t ScaleKey = 0;
    };

    std::vector<Link> _links;
};

/// Moves each entry of `pose` a share of the way to its counterpart.
void BlendPoses(std::span<Pose> pose, std::span<const Pose> towards, float share);

}  // namespace zq
