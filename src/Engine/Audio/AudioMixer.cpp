/*
 * Mixes voices in blocks through a fixed set of atomic slots. The main thread owns the voices and
 * fills empty slots; the mixing thread renders what it finds there and clears a slot when its
 * voice has finished.
 */
#include "Engine/Audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zq {

std::shared_ptr<MixerVoice> AudioMixer::Start(VoiceSetup setup) {
    for (size_t slot = 0; slot < MaxVoices; ++slot) {
        if (_slots[slot] != nullptr) continue;
        _voices[slot] = std::make_shared<MixerVoice>(std::move(setup), Rate);
        // Storing the pointer publishes the voice to the mixing thread, so it must be fully built
        // and owned first.
        _slots[slot] = _voices[slot].get();
        return _voices[slot];
    }
    return nullptr;
}

void AudioMixer::Update() {
    for (size_t slot = 0; slot < MaxVoices; ++slot) {
        if (_slots[slot] == nullptr) {
            _voices[slot].reset();
        } else {
            _voices[slot]->Prepare();
        }
    }
}

void AudioMixer::Mix(std::span<float> output) {
    std::ranges::fill(output, 0.0f);
    while (output.size() >= Channels) {
        // Cuts blocks to whole frames that fit the scratch buffer. A remainder smaller than one
        // frame keeps the silence written above.
        const size_t size = std::min(output.size(), _scratch.size()) / Channels * Channels;
        MixBlock(output.first(size));
        output = output.subspan(size);
    }
}

void AudioMixer::MixBlock(std::span<float> block) {
    const std::span<float> rendered = std::span(_scratch).first(block.size());
    for (std::atomic<MixerVoice*>& slot : _slots) {
        MixerVoice* voice = slot;
        if (!voice) continue;
        voice->Render(rendered);
        std::ranges::transform(block, rendered, block.begin(), std::plus());
        // Must be the last use of the voice, as the main thread may destroy it as soon as the slot
        // is empty.
        if (voice->IsFinished()) slot = nullptr;
    }
    for (float& sample : block) {
        // NaN needs its own test, since clamping would let it through.
        sample = std::isnan(sample) ? 0 : std::clamp(sample, -1.0f, 1.0f);
    }
}

}  // namespace zq
