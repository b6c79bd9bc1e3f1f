#pragma once

#include <atomic>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Engine/Audio/AudioDevice.h"

namespace zq {

/// Records one channel into a looping buffer of one second, until it is destroyed. Every device takes every rate.
class Microphone {
public:
    static std::vector<std::string> Devices();

    /// An empty name means the default device. None when the recording cannot be started.
    static std::unique_ptr<Microphone> Start(const std::string& device, int rate);

    /// The size of the buffer in samples.
    size_t Length() const { return _samples.size(); }
    /// Where the next sample will be written.
    size_t Position() const { return _position.load(std::memory_order_acquire); }
    /// Copies samples from an offset on, going round the end of the buffer.
    void Read(size_t offset, std::span<float> into) const;

private:
    explicit Microphone(int rate);
    void Record(std::span<const float> samples);

    std::vector<std::atomic<float>> _samples;
    std::atomic<size_t> _position = 0;
    std::unique_ptr<AudioDevice> _device;  // last, so that its thread ends first
};

}  // namespace zq
