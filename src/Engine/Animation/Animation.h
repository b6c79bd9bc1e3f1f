#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Engine/Animation/AnimationStates.h"
#include "Engine/Scene/Node.h"

namespace zq {

/// Plays clips on a model, between the updates and the late updates of a frame.
///
/// Its bones are the nodes that lie below its own when it is added, and their poses at that time are the rest pose.
/// While anything plays, every bone is written in every frame, with or without a track, so late updates may add to
/// the pose freely. A bone that was given another parent is left alone.
class Animation final : public Component, public AnimationStates {
public:
    /// Starts `DefaultClip` in its first frame, unless something plays by then.
    bool PlayAutomatically = true;
    /// The name of a state; may be empty.
    std::string DefaultClip;

    Animation() = default;
    Animation(const Animation& original);

    /// Poses the model now, by its states as they stand.
    void Sample();
    /// Poses the model at a time of any clip; no state changes.
    void Sample(const AnimationClip& clip, float time);

    void OnAttach() override;
    void Start() override;
    void Animate() override;
    std::unique_ptr<Component> Copy() const override;
    void Remap(const CloneMap& map) override;

private:
    /// A bone and where it hung when the skeleton was taken: below another bone, or below this component's node.
    struct Bone {
        static constexpr uint32_t BelowModel = UINT32_MAX;

        NodeHandle Target;
        uint32_t Parent = BelowModel;
    };

    void WritePose();

    std::shared_ptr<const Skeleton> _skeleton;
    // Walked in every frame of every model, so kept small: an index stands for the parent's handle.
    std::vector<Bone> _bones;
    std::vector<Pose> _pose;
    std::vector<Pose> _scratch;
};

}  // namespace zq
