/*
 * Keeps a model's clip states, decides which of them play, and blends the poses of those with
 * weight into one. Names and the queue refer to states by index, so a copied object can take both
 * over unchanged. Within a frame, times and fades advance first, then the pose is mixed, and only
 * then do ended states make room for a queued one.
 */
#include "Engine/Animation/AnimationStates.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace zq {

// Leaves `_aloneInPose` null, since the original's pointer refers to a state in the original's own
// deque.
AnimationStates::AnimationStates(const AnimationStates& original)
    : _states(original._states), _byName(original._byName), _queue(original._queue) {}

AnimationState& AnimationStates::AddClip(std::shared_ptr<const AnimationClip> clip, std::string_view name) {
    if (!clip) throw std::invalid_argument("an animation state needs a clip");
    const auto [entry, isNew] = _byName.try_emplace(std::string(name), _states.size());
    AnimationState& state = isNew ? _states.emplace_back() : _states[entry->second];
    state._name = entry->first;
    // The binding points into the old clip's tracks, so it goes before the assignment below can
    // release that clip. The next mix builds a new one.
    state._binding.reset();
    // The new clip may leave out channels that the old one wrote, so the next mix has to lay the
    // rest pose down again.
    if (&state == _aloneInPose) ForgetPose();
    state._clip = std::move(clip);
    return state;
}

AnimationState& AnimationStates::AddClip(std::shared_ptr<const AnimationClip> clip) {
    const std::string name = clip ? clip->Name : "";
    return AddClip(std::move(clip), name);
}

AnimationState* AnimationStates::State(std::string_view name) {
    const auto found = _byName.find(name);
    return found == _byName.end() ? nullptr : &_states[found->second];
}

AnimationState* AnimationStates::Play(std::string_view name) {
    return CrossFade(name, 0);
}

AnimationState* AnimationStates::CrossFade(std::string_view name, float seconds) {
    AnimationState* target = State(name);
    if (!target) return nullptr;
    _queue.clear();
    for (AnimationState& other : _states) {
        if (&other == target || !other.Enabled) continue;
        if (seconds > 0) {
            // Replaces any fade under way and starts from the weight the state has now, so an
            // interrupted fade doesn't jump.
            other._fade = AnimationState::Fade{.Target = 0, .SecondsLeft = seconds, .ThenStop = true};
        } else {
            other.Stop();
        }
    }
    // A state that was off starts at time 0 and weight 0, whatever was left in its fields; one
    // already on keeps both and only heads for weight 1.
    if (!target->Enabled) target->Stop();
    target->BlendTo(1, seconds);
    return target;
}

AnimationState* AnimationStates::PlayQueued(std::string_view name) {
    const auto found = _byName.find(name);
    if (found == _byName.end()) return nullptr;
    _queue.push_back(found->second);
    return &_states[found->second];
}

void AnimationStates::Stop() {
    _queue.clear();
    std::ranges::for_each(_states, &AnimationState::Stop);
}

bool AnimationStates::IsPlaying() const {
    return std::ranges::any_of(_states, &AnimationState::Enabled);
}

void AnimationStates::Advance(float seconds) {
    for (AnimationState& state : _states) {
        if (state.Enabled) state.Advance(seconds);
    }
}

void AnimationStates::StartWhatIsDue() {
    for (AnimationState& state : _states) {
        if (state.Enabled && state.HasRunOut()) state.Stop();
    }
    // Starts at most one entry per call, since the state it enables then counts as playing and
    // holds back the rest.
    if (_queue.empty() || IsPlaying()) return;
    _states[_queue.front()].BlendTo(1, 0);
    _queue.erase(_queue.begin());
}

bool AnimationStates::Mix(const Skeleton& skeleton, std::span<Pose> pose, std::span<Pose> scratch) {
    const auto weighs = [](const AnimationState& state) { return state.Enabled && state.Weight > 0; };
    const auto first = std::ranges::find_if(_states, weighs);
    if (first == _states.end()) return false;
    const bool alone = std::find_if(std::next(first), _states.end(), weighs) == _states.end();

    float total = 0;
    for (AnimationState& state : std::ranges::subrange(first, _states.end())) {
        if (!weighs(state)) continue;
        if (!state._binding) state._binding.emplace(*state._clip, skeleton);

        const bool isFirst = total == 0;
        const std::span<Pose> sampled = isFirst ? pose : scratch;
        // A clip writes only the channels it has keys for; the others must show the rest pose, not
        // what an earlier sample or blend left there.
        if (!(alone && &state == _aloneInPose)) std::ranges::copy(skeleton.RestPose(), sampled.begin());
        state._binding->Sample(state.ClipTime(), sampled);
        total += state.Weight;
        // Dividing by the running total gives each state its share of the whole: weights 1, 1 and
        // 2 blend with shares 1/2 and then 2/4, which leaves 1/4, 1/4 and 1/2.
        if (!isFirst) BlendPoses(pose, sampled, state.Weight / total);
    }
    _aloneInPose = alone ? &*first : nullptr;
    return true;
}

}  // namespace zq
