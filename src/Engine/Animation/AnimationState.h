#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Engine/Animation/Skeleton.h"

namespace zq {

/// What happens at the end of a clip.
enum class WrapMode : uint8_t {
    /// The state stops and rewinds; the model keeps the last pose.
    Once,
    Loop,
    /// The state stays on, holding the last pose.
    ClampForever,
};

/// One clip on one model. The fields may be set freely; a state with speed 0 is driven by its `Time` alone.
class AnimationState {
public:
    /// In seconds. It keeps growing while the clip loops.
    float Time = 0;
    /// Counts against the weights of the other enabled states, whatever their sum.
    float Weight = 0;
    float Speed = 1;
    bool Enabled = false;
    WrapMode Wrap = WrapMode::Loop;

    const std::string& Name() const { return _name; }
    const std::shared_ptr<const AnimationClip>& Clip() const { return _clip; }
    float Length() const { return _clip->Length; }

    /// `Time` after wrapping.
    float ClipTime() const;

    /// Enables the state and moves its weight to a value over a time, or at once; any earlier fade ends.
    void BlendTo(float weight, float seconds);
    /// Disables and rewinds it.
    void Stop();

private:
    friend class AnimationStates;

    struct Fade {
        float Target;
        float SecondsLeft;
        bool ThenStop;
    };

    void Advance(float seconds);
    bool HasRunOut() const;

    std::string _name;
    std::shared_ptr<const AnimationClip> _clip;
    std::optional<Fade> _fade;
    std::optional<ClipBinding> _binding;
};

}  // namespace zq
