/*
 * Drives a scene's mixer, either from the loudspeakers' thread or, while none are open, from the
 * frame time on the main thread.
 */
#include "Engine/Audio/AudioSystem.h"

#include <algorithm>
#include <utility>

#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Scene/Scene.h"

namespace zq {
namespace {

constexpr double LongestOfflineMix = 1;

}  // namespace

int AudioSystem::LoadedClips() {
    return AudioClip::LiveCount();
}

int AudioSystem::Sources(Scene& scene) {
    return int(scene.FindAll<AudioSource>(Search::All).size());
}

AudioSystem& AudioSystem::Of(Scene& scene) {
    return scene.Service<AudioSystem>();
}

bool AudioSystem::OpenSpeakers() {
    if (!_speakers) {
        // The callback captures this object, so it must stay at its address while the device is
        // open.
        _speakers = AudioDevice::Open({.Rate = AudioMixer::Rate, .Channels = AudioMixer::Channels},
                                      [this](std::span<float> block) { Mixer.Mix(block); });
    }
    return _speakers != nullptr;
}

void AudioSystem::Update(const FrameTime& time) {
    // The exchange stores the current frame and returns the previous one, so only the first call
    // in a frame gets past here.
    if (std::exchange(_updatedInFrame, time.Frame) == time.Frame) return;
    Mixer.Update();
    if (!_speakers) MixOffline(std::clamp<double>(time.UnscaledDelta, 0, LongestOfflineMix));
}

void AudioSystem::MixOffline(double seconds) {
    // Carries the fraction of a frame over, so rounding doesn't add up: 0.01001 s is 480.48
    // frames, of which 480 are mixed now and 0.48 are owed to the next call.
    _framesOwed += seconds * AudioMixer::Rate;
    const auto frames = static_cast<size_t>(_framesOwed);
    _framesOwed -= static_cast<double>(frames);
    _offlineBlock.resize(frames * AudioMixer::Channels);
    Mixer.Mix(_offlineBlock);
    MixedOffline.Emit(_offlineBlock);
}

}  // namespace zq
