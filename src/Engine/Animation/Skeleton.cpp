/*
 * Matches a clip's tracks to a model's bones once, then writes sampled keys straight into poses by
 * bone index. A bone's index is its place in the rest pose, so poses passed in must follow the
 * order in which the bones were added.
 */
#include "Engine/Animation/Skeleton.h"

#include <algorithm>

namespace zq {

void Skeleton::AddBone(std::string_view name, const Pose& rest) {
    _bonesByName[std::string(name)].push_back(_rest.size());
    _rest.push_back(rest);
}

std::optional<size_t> Skeleton::BoneOf(const AnimationTrack& track) const {
    const auto found = _bonesByName.find(track.Node);
    if (found == _bonesByName.end()) return std::nullopt;
    const std::vector<size_t>& bones = found->second;
    // With two bones of the name, occurrence 5 gives the second. The list holds at least one
    // entry, because `AddBone` creates it and fills it in one step, so the subtraction can't wrap.
    return bones[std::min<size_t>(track.Occurrence, bones.size() - 1)];
}

ClipBinding::ClipBinding(const AnimationClip& clip, const Skeleton& skeleton) {
    _links.reserve(clip.Tracks.size());
    for (const AnimationTrack& track : clip.Tracks) {
        // A track without a matching bone is dropped here, so a clip may animate nodes that this
        // model lacks.
        if (const auto bone = skeleton.BoneOf(track)) _links.push_back({.Track = &track, .Bone = *bone});
    }
}

void ClipBinding::Sample(float time, std::span<Pose> pose) {
    for (Link& link : _links) {
        const AnimationTrack& track = *link.Track;
        Pose& bone = pose[link.Bone];
        // Each channel has its own cursor, as the three curves may have keys at different times.
        if (!track.Position.Empty()) bone.Position = track.Position.Sample(time, link.PositionKey);
        if (!track.Rotation.Empty()) bone.Rotation = track.Rotation.Sample(time, link.RotationKey);
        if (!track.Scale.Empty()) bone.Scale = track.Scale.Sample(time, link.ScaleKey);
    }
}

void BlendPoses(std::span<Pose> pose, std::span<const Pose> towards, float share) {
    for (size_t index = 0; index < pose.size(); ++index) {
        Pose& bone = pose[index];
        const Pose& other = towards[index];
        bone.Position += (other.Position - bone.Position) * share;
        bone.Rotation = BlendRotations(bone.Rotation, other.Rotation, share);
        bone.Scale += (other.Scale - bone.Scale) * share;
    }
}

}  // namespace zq
