#pragma once

#include <memory>

#include "Engine/Audio/MixerVoice.h"
#include "Engine/Scene/Node.h"

namespace zq {

/// The ears of the scene. Of several that run, the newest hears.
class AudioListener final : public Component {
public:
    static Handle<AudioListener> Main(Scene& scene);

    void OnEnable() override;
    void OnDisable() override;
};

/// Plays one sound at a time, and falls silent when it stops running.
class AudioSource final : public Component {
public:
    // These two take effect with the next `Play`.
    std::shared_ptr<const AudioClip> Clip;
    /// May be called once more after `Stop`, so it owns what it uses. It is destroyed on the main thread.
    SampleCallback Callback;

    // These take effect at the end of the frame.
    /// From 0 to 1.
    float Volume = 1;
    bool Loop = false;
    /// 0 is heard the same everywhere; 1 comes from the node's place.
    float SpatialBlend = 0;
    /// A placed sound fades along a straight line, from full at the first distance to nothing at the second.
    float MinDistance = 1;
    float MaxDistance = 500;

    /// From the start. Does nothing unless the source runs and has a clip or a callback.
    void Play();
    void Stop();
    bool IsPlaying() const { return _voice && _voice->IsPlaying(); }

    void OnDisable() override { Stop(); }
    void Simulate() override;

private:
    StereoFrame Gain() const;
    StereoFrame PlacedGain(const Node& listener) const;

    std::shared_ptr<MixerVoice> _voice;
};

}  // namespace zq
