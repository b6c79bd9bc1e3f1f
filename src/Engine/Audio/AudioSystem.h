#pragma once

#include <memory>
#include <span>
#include <vector>

#include "Base/Signal.h"
#include "Engine/Audio/AudioDevice.h"
#include "Engine/Audio/AudioMixer.h"
#include "Engine/Core/FrameTime.h"

namespace zq {

class Scene;

/// The sound of a scene. Until it has loudspeakers it is mixed frame by frame on the main thread, so that sounds
/// run and end in the same way without any.
class AudioSystem {
public:
    AudioMixer Mixer;
    /// Each frame's interleaved samples, while there are no loudspeakers and some source runs.
    Signal<std::span<const float>> MixedOffline;

    static AudioSystem& Of(Scene& scene);

    /// Hands the mixing over to the default device. False when there is none, which is no error.
    bool OpenSpeakers();

    /// The clips that exist, and the sources of a scene, running or not: the counts of the search for leaks.
    static int LoadedClips();
    static int Sources(Scene& scene);

    /// Called by every running source; acts once a frame.
    void Update(const FrameTime& time);

private:
    void MixOffline(double seconds);

    int64_t _updatedInFrame = -1;
    double _framesOwed = 0;
    std::vector<float> _offlineBlock;
    std::unique_ptr<AudioDevice> _speakers;  // last, so that its thread ends first
};

}  // namespace zq
