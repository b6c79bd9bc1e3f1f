#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <span>

#include "Engine/Audio/MixerVoice.h"

namespace zq {

/// Adds up the playing voices. One thread calls `Mix`, which never allocates, frees or waits; the main thread
/// calls the rest. A voice goes to the mixing thread through a slot, and is the main thread's again once the
/// mixing thread has emptied that slot.
class AudioMixer {
public:
    static constexpr int Channels = MixerVoice::Channels;
    static constexpr int Rate = 48'000;
    static constexpr size_t MaxVoices = 128;

    /// None when every slot is taken.
    std::shared_ptr<MixerVoice> Start(VoiceSetup setup);

    /// Once a frame: decodes streams ahead and lets go of finished voices.
    void Update();

    /// Overwrites `output` with interleaved samples within -1 and 1.
    void Mix(std::span<float> output);

private:
    static constexpr size_t BlockFrames = 512;

    void MixBlock(std::span<float> block);

    std::array<std::shared_ptr<MixerVoice>, MaxVoices> _voices;
    std::array<std::atomic<MixerVoice*>, MaxVoices> _slots{};
    std::array<float, BlockFrames * Channels> _scratch{};
};

}  // namespace zq
