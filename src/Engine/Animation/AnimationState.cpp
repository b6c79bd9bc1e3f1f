/*
 * Runs the clock and the fade of a single clip, where a fade ends either at its target weight or
 * by switching the state off.
 */
#include "Engine/Animation/AnimationState.h"

#include <algorithm>

namespace zq {

float AnimationState::ClipTime() const {
    if (Wrap == WrapMode::Loop && Length() > 0) return Repeat(Time, Length());
    return std::clamp(Time, 0.0f, Length());
}

void AnimationState::BlendTo(float weight, float seconds) {
    Enabled = true;
    _fade.reset();
    if (seconds > 0) {
        _fade = Fade{weight, seconds, false};
    } else {
        Weight = weight;
    }
}

void AnimationState::Stop() {
    Enabled = false;
    Time = 0;
    Weight = 0;
    _fade.reset();
}

void AnimationState::Advance(float seconds) {
    Time += Speed * seconds;
    if (!_fade) return;
    if (seconds < _fade->SecondsLeft) {
        // Dividing by the time still left keeps the fade linear: from 0 to 1 over 1 s, two steps
        // of 0.25 s give 0.25, then 0.25 + 0.75 * 0.25 / 0.75 = 0.5.
        Weight += (_fade->Target - Weight) * seconds / _fade->SecondsLeft;
        _fade->SecondsLeft -= seconds;
    } else if (_fade->ThenStop) {
        Stop();
    } else {
        BlendTo(_fade->Target, 0);
    }
}

bool AnimationState::HasRunOut() const {
    return Wrap == WrapMode::Once && ((Speed > 0 && Time >= Length()) || (Speed < 0 && Time <= 0));
}

}  // namespace zq
