#include "Engine/Animation/Animation.h"

#include <algorithm>
#include <unordered_map>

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
        // Parents come before their children, so each parent has its index by the time a child asks for it.
        std::unordered_map<const Node*, uint32_t> indices;
        GetNode().Visit([&](Node& node) {
            if (&node == &GetNode()) return;
            const auto parent = indices.find(node.Parent().Get());
            indices.emplace(&node, uint32_t(_bones.size()));
            skeleton->AddBone(node.Name, node.LocalPose());
            _bones.push_back({node, parent == indices.end() ? Bone::BelowModel : parent->second});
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
    ForgetPose();
    std::ranges::copy(_skeleton->RestPose(), _pose.begin());
    ClipBinding(clip, *_skeleton).Sample(time, _pose);
    WritePose();
}

void Animation::WritePose() {
    for (size_t index = 0; index < _bones.size(); ++index) {
        const Bone& bone = _bones[index];
        Node* node = bone.Target.Get();
        if (!node) continue;
        // A bone that has another parent now, or whose parent is gone, is not this skeleton's to pose any more.
        const Node* parent = bone.Parent == Bone::BelowModel ? &GetNode() : _bones[bone.Parent].Target.Get();
        if (parent && node->IsChildOf(parent)) node->SetLocalPose(_pose[index]);
    }
}

std::unique_ptr<Component> Animation::Copy() const {
    return std::make_unique<Animation>(*this);
}

void Animation::Remap(const CloneMap& map) {
    for (Bone& bone : _bones) {
        // A bone that had left the original's tree has no copy, and is not the copy's to move.
        const NodeHandle copy = map(bone.Target);
        bone.Target = copy == bone.Target ? NodeHandle{} : copy;
    }
}

}  // namespace zq
