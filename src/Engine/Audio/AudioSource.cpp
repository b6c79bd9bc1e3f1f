/*
 * Connects scene components to the mixer: a source starts a voice, then passes its current volume,
 * loop flag and placement on to it whenever it is simulated. Placement is worked out against the
 * chosen listener as one gain per ear. Listeners register in a list of the scene while they are
 * enabled.
 */
#include "Engine/Audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "Base/Numbers.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Scene/Scene.h"

namespace zq {
namespace {

/// Even a sound straight from one side reaches the other ear.
constexpr float StrongestPan = 0.9f;

}  // namespace

Handle<AudioListener> AudioListener::Main(Scene& scene) {
    const auto listeners = scene.Running<AudioListener>();
    return listeners.empty() ? nullptr : std::ranges::max(listeners, {}, &AudioListener::Id);
}

void AudioListener::OnEnable() {
    GetScene().Service<ComponentList<AudioListener>>().Add(*this);
}

void AudioListener::OnDisable() {
    GetScene().Service<ComponentList<AudioListener>>().Remove(*this);
}

void AudioSource::Play() {
    // Ends the earlier sound even if the checks below then prevent a new one.
    Stop();
    if (!IsRunning() || (!Clip && !Callback)) return;
    _voice = AudioSystem::Of(GetScene()).Mixer.Start({Clip, Callback, Gain(), Loop});
}

void AudioSource::Stop() {
    if (_voice) _voice->Stop();
    _voice.reset();
}

void AudioSource::Simulate() {
    if (IsPlaying()) {
        _voice->SetGain(Gain());
        _voice->SetLoop(Loop);
    } else {
        _voice.reset();
    }
    AudioSystem::Of(GetScene()).Update(GetScene().Time);
}

StereoFrame AudioSource::Gain() const {
    // Without a spatial share or a listener the sound counts as unplaced and gets full gain in
    // both ears, before volume.
    const Handle<AudioListener> listener = SpatialBlend > 0 ? AudioListener::Main(GetScene()) : nullptr;
    const StereoFrame placed = listener ? PlacedGain(listener->GetNode()) : StereoFrame(1);
    return glm::mix(StereoFrame(1), placed, Clamp01(SpatialBlend)) * Clamp01(Volume);
}

StereoFrame AudioSource::PlacedGain(const Node& listener) const {
    const Vec3 offset = GetNode().Position() - listener.Position();
    const float distance = glm::length(offset);
    // With distances 1 and 500, a sound at 250.5 gets 249.5 / 499 = 0.5. If the maximum doesn't
    // exceed the minimum, the divisor is 0 and the negative numerator gives minus infinity,
    // clamped to silence beyond the minimum.
    const float level =
        distance <= MinDistance ? 1 : Clamp01((MaxDistance - distance) / std::max(MaxDistance - MinDistance, 0.0f));

    // Close to the ears a sound moves to the middle, or one that passes through them would jump across.
    const float side = distance > 0 ? glm::dot(offset, listener.Right()) / std::max(distance, MinDistance) : 0;
    // For a sound fully to the right, `side` is 1: the left ear gets sqrt(0.1), about 0.32, and
    // the right sqrt(1.9 clamped to 1) = 1. Straight ahead both get 1.
    return level * glm::sqrt(StereoFrame(Clamp01(1 - side * StrongestPan), Clamp01(1 + side * StrongestPan)));
}

}  // namespace zq
