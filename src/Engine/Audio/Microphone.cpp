/*
 * Records from a capture device into a ring of atomic samples that other threads can read while it
 * is being written. The device's callback stores the samples first and the new position after
 * them, so whoever loads `Position` can then `Read` what lies behind it.
 */
#include "Engine/Audio/Microphone.h"

#include "Engine/Audio/AudioClip.h"

namespace zq {

Microphone::Microphone(int rate) : _samples(static_cast<size_t>(rate)) {}

std::vector<std::string> Microphone::Devices() {
    return AudioDevice::Names(AudioDevice::Direction::Capture);
}

std::unique_ptr<Microphone> Microphone::Start(const std::string& device, int rate) {
    // A rate of at least 1 also keeps the buffer from being empty, which the modulo by `Length`
    // relies on.
    if (rate < 1 || rate > AudioClip::MaxRate) return nullptr;
    std::unique_ptr<Microphone> microphone(new Microphone(rate));
    // The callback keeps a plain pointer, which stays valid when the `unique_ptr` is returned
    // because the object itself does not move.
    microphone->_device =
        AudioDevice::Open({.Way = AudioDevice::Direction::Capture, .Name = device, .Rate = rate, .Channels = 1},
                          [self = microphone.get()](std::span<float> samples) { self->Record(samples); });
    if (!microphone->_device) return nullptr;
    return microphone;
}

void Microphone::Read(size_t offset, std::span<float> into) const {
    for (float& sample : into) {
        sample = _samples[offset++ % Length()].load(std::memory_order_relaxed);
    }
}

void Microphone::Record(std::span<const float> samples) {
    size_t position = _position.load(std::memory_order_relaxed);
    for (const float sample : samples) {
        _samples[position].store(sample, std::memory_order_relaxed);
        position = (position + 1) % Length();
    }
    _position.store(position, std::memory_order_release);
}

}  // namespace zq
