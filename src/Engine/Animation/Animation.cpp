#include "Engine/Animation/Animation.h"

#include <algorithm>

#include "Engine/Scene/Scene.h"

namespace zq {

Animation::Animation(const Animation& original)
    : Component(original),
      AnimationStates(original),
      PlayAutomatically(original.PlayAutomatically),
      DefaultClip(original.DefaultClip),
      _skeleton(original._skeleton),
      _bones(original._bones) {}

void Animation::OnAttach() {
    if (!_skeleton) {
        const auto skeleton = std::make_shared<Skeleton>();
        GetNode().Visit([&](Node& node) {
            if (&node == &GetNode()) return;
            skeleton->AddBone(node.Name, node.LocalPose());
            _bones.push_back({node, node.Parent()});
        });
        _skeleton = skeleton;
    }
    _pose.resize(_bones.size());
    _scratch.resize(_bones.size());
}

void Animation::Start() {
    if (PlayAutomatically && !IsPlaying()) Play(DefaultClip);
}

void Animation::Animate() {
    Advance(GetScene().Time.Delta);
    Sample();
    StartWhatIsDue();
}

void Animation::Sample() {
    if (Mix(*_skeleton, _pose, _scratch)) WritePose();
}

void Animation::Sample(const AnimationClip& clip, float time) {
    std::ranges::copy(_skeleton->RestPose(), _pose.begin());
    ClipBinding(clip, *_skeleton).Sample(time, _pose);
    WritePose();
}

void Animation::WritePose() {
    for (size_t index = 0; index < _bones.size(); ++index) {
        Node* node = _bones[index].Target.Get();
        // A bone that was moved to another parent is not this skeleton's to pose any more.
        if (node && node->IsChildOf(_bones[index].Parent.Get())) node->SetLocalPose(_pose[index]);
    }
}

std::unique_ptr<Component> Animation::Copy() const {
    return std::make_unique<Animation>(*this);
}

void Animation::Remap(const CloneMap& map) {
    for (Bone& bone : _bones) {
        // A bone that had left the original's tree has no copy, and is not the copy's to move.
        const NodeHandle copy = map(bone.Target);
        bone = copy == bone.Target ? Bone{} : Bone{copy, map(bone.Parent)};
    }
}

}  // namespace zq
