#pragma once

#include <deque>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "Engine/Animation/AnimationState.h"

namespace zq {

/// The named states of one model, and which of them play. A name that is unknown does nothing and gives null.
/// A state keeps its address for as long as this object lives.
class AnimationStates {
public:
    AnimationStates() = default;
    /// The copy has mixed nothing yet.
    AnimationStates(const AnimationStates& original);
    AnimationStates& operator=(const AnimationStates&) = delete;

    /// Adds a state, or gives the state of that name another clip. One clip may go under several names.
    AnimationState& AddClip(std::shared_ptr<const AnimationClip> clip, std::string_view name);
    AnimationState& AddClip(std::shared_ptr<const AnimationClip> clip);

    /// Names are compared exactly.
    AnimationState* State(std::string_view name);
    bool HasClip(std::string_view name) const { return _byName.contains(name); }
    /// In the order of adding.
    std::deque<AnimationState>& States() { return _states; }
    const std::deque<AnimationState>& States() const { return _states; }

    /// Plays this state alone, from its start unless it is playing already.
    AnimationState* Play(std::string_view name);
    /// Like `Play`, but the state fades in while the others fade out.
    AnimationState* CrossFade(std::string_view name, float seconds);
    /// Plays the state, from whatever time it then has, once nothing else plays. `Play`, `CrossFade` and `Stop`
    /// forget the queue.
    AnimationState* PlayQueued(std::string_view name);
    void Stop();

    bool IsPlaying() const;

protected:
    /// Moves times and fades on.
    void Advance(float seconds);
    /// After the pose has been taken: stops what has run out and starts what has waited for that.
    void StartWhatIsDue();

    /// Mixes the enabled states into `pose`; false when none has any weight. Both spans have an entry for each bone,
    /// and `pose` is the same from call to call, changed elsewhere only after `ForgetPose`.
    bool Mix(const Skeleton& skeleton, std::span<Pose> pose, std::span<Pose> scratch);
    /// Says that the pose was written by other means.
    void ForgetPose() { _aloneInPose = nullptr; }

private:
    /// The state whose sample alone, over the rest pose, the pose holds since the last mix. Its clip overwrites the
    /// same channels again in the next, so the rest pose need not be copied beneath them once more.
    const AnimationState* _aloneInPose = nullptr;
    std::deque<AnimationState> _states;
    TextMap<size_t> _byName;
    std::vector<size_t> _queue;
};

}  // namespace zq
