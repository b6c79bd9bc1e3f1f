/*
 * Turns microphone sound or a test tone into encoded voice frames and hands them to Send. Pump
 * copies new samples into a ring and wakes the worker thread, which cuts them into frames, gates,
 * levels and encodes them. One mutex guards the ring and another the wake flag. The frame,
 * resampler, gate and encoder belong to the worker while it runs, so Start resets them only after
 * Stop has joined the old thread.
 */
#include "Voice/Capture/VoiceCapture.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>

#include "Base/Random.h"
#include "Base/ThreadName.h"
#include "Engine/Audio/Microphone.h"

namespace zq {

// The packet number starts at random and is not reset by Start, so it counts on across restarts.
VoiceCapture::VoiceCapture(MsClock clock) : _clock(std::move(clock)), _seq(uint16_t(Random::Unseeded().NextU32())) {}

VoiceCapture::~VoiceCapture() {
    Stop();
}

bool VoiceCapture::Start(const std::string& device, bool tone) {
    Stop();
    Error.clear();
    Device = device;
    if (tone) {
        Rate = VoiceCodec::Rate;
        if (ToneHz == 0) ToneHz = DefaultToneHz;
    } else {
        const std::vector<std::string> devices = Microphone::Devices();
        if (devices.empty()) {
            Error = "no microphone";
            return false;
        }
        // A wanted device that is not in the list is dropped here instead of failing the start.
        if (!Device.empty() && std::ranges::find(devices, Device) == devices.end()) Device.clear();
        // The platform's recording takes every rate, so the codec's own is asked for.
        Rate = VoiceCodec::Rate;
        _mic = Microphone::Start(Device, Rate);
        if (!_mic) {
            Error = "the recording could not be started";
            return false;
        }
        // The recording is read from its first sample: what it heard while it was being opened is sent too.
        _clipPos = 0;
        // Pump copies through this buffer and would loop forever on an empty one.
        if (_block.size() < size_t(Rate / 10)) _block.resize(size_t(Rate / 10));
        ToneHz = 0;
    }
    {
        const std::lock_guard lock(_ringMutex);
        _fill = _write = _read = 0;
    }
    _gate.Reset();
    _frameFill = 0;
    _resamplePos = 0;
    Level.Reset();
    if (!OpenEncoder()) {
        Error = "no Opus encoder";
        _mic.reset();
        return false;
    }
    // The worker reads these values, so they are set before it is created.
    _toneStartMs = _clock();
    _stop = false;
    _running = true;
    _worker = std::thread([this] {
        NameThisThread("zq-voice-enc");
        Loop();
    });
    return true;
}

bool VoiceCapture::OpenEncoder() {
    _encoder = VoiceCodec::NewEncoder();
    return _encoder != nullptr;
}

// Also works when nothing was started, since only a joinable thread is joined. The wake flag
// spares the worker the rest of its wait.
void VoiceCapture::Stop() {
    _stop = true;
    {
        const std::lock_guard lock(_wakeMutex);
        _woken = true;
    }
    _wakeSignal.notify_all();
    // The thread is joined, not forgotten: it reads this object until it ends.
    if (_worker.joinable()) _worker.join();
    _running = false;
    _mic.reset();
    Sending = false;
    LevelDb = -100;
}

void VoiceCapture::Pump() {
    if (!_running) return;
    if (_mic && ToneHz == 0) {
        const size_t length = _mic->Length();
        const size_t position = _mic->Position();
        if (position >= length) return;
        // With a length of 48000, a last read at 47000 and the recorder at 500, 1500 samples are
        // new; they are read in pieces that stop at the buffer's end and go on from 0.
        size_t remaining = (position + length - _clipPos) % length;
        while (remaining > 0) {
            const size_t count = std::min({remaining, _block.size(), length - _clipPos});
            const std::span<float> block(_block.data(), count);
            _mic->Read(_clipPos, block);
            RingWrite(block);
            _clipPos = (_clipPos + count) % length;
            remaining -= count;
        }
    }
    {
        const std::lock_guard lock(_wakeMutex);
        _woken = true;
    }
    _wakeSignal.notify_one();
}

void VoiceCapture::RingWrite(std::span<const float> samples) {
    const std::lock_guard lock(_ringMutex);
    for (const float sample : samples) {
        _ring[size_t(_write)] = sample;
        _write = (_write + 1) % RingLen;
        // A full ring gives up its oldest sample, so the delay stays bounded and the newest sound
        // is kept.
        if (_fill == RingLen) {
            _read = (_read + 1) % RingLen;
            ++Overruns;
        } else {
            ++_fill;
        }
    }
}

bool VoiceCapture::RingRead(float& sample) {
    const std::lock_guard lock(_ringMutex);
    if (_fill == 0) {
        sample = 0;
        return false;
    }
    sample = _ring[size_t(_read)];
    _read = (_read + 1) % RingLen;
    --_fill;
    return true;
}

bool VoiceCapture::RingPeek(float& sample) {
    const std::lock_guard lock(_ringMutex);
    if (_fill == 0) return false;
    sample = _ring[size_t(_read)];
    return true;
}

void VoiceCapture::Loop() {
    // The first encode of a new encoder is slow; it is done before any frame counts.
    std::array<float, VoiceCodec::FrameSamples> silence{};
    VoiceCodec::Encode(_encoder.get(), silence, _packet);
    VoiceCodec::Reset(_encoder.get());
    const int64_t startMs = _toneStartMs;
    int64_t made = 0;
    while (!_stop) {
        {
            std::unique_lock lock(_wakeMutex);
            // The wait ends after 10 ms even without Pump, which keeps the tone going by the clock
            // alone.
            _wakeSignal.wait_for(lock, std::chrono::milliseconds(10), [this] { return _woken; });
            _woken = false;
        }
        if (_stop) break;
        if (ToneHz != 0) {
            ToneFrames(made, startMs);
        } else {
            while (!_stop && MicrophoneFrames()) {
            }
        }
    }
}

void VoiceCapture::ToneFrames(int64_t& made, int64_t startMs) {
    const int64_t due = (_clock() - startMs) / 20;
    // When 10 frames are due, all 10 are made; at 11 the count jumps to 10 and a single frame
    // follows.
    if (due - made >= 11) made = due - 1;  // a late thread sends the newest frame, not a burst
    const double hz = ToneHz;
    while (made < due && !_stop) {
        for (float& sample : _frame) {
            sample = float(0.3 * std::sin(_phase) * (0.75 + 0.25 * std::sin(3 * _phase / hz)));
            _phase += 2 * std::numbers::pi * hz / VoiceCodec::Rate;
        }
        // The phase starts over after about 1000 seconds of tone, before it grows large enough to
        // blur the sine.
        if (_phase > hz * 2 * std::numbers::pi * 1000) _phase = 0;
        FrameStep(_frame);
        ++made;
    }
}

// Adds one sample to the frame and returns false when the ring runs dry. The fill and the
// resampling position are kept, so the next wake continues the same frame.
bool VoiceCapture::MicrophoneFrames() {
    const double step = double(Rate) / VoiceCodec::Rate;
    float sample = 0;
    if (step == 1) {
        if (!RingRead(sample)) return false;
    } else {
        while (_resamplePos >= 1) {
            if (!RingRead(_previous)) return false;
            _resamplePos -= 1;
        }
        float next = 0;
        // The right neighbour is only peeked at, because it may serve again for the next sample or
        // become the left one.
        if (!RingPeek(next)) return false;
        sample = _previous + (next - _previous) * float(_resamplePos);
        _resamplePos += step;
    }
    _frame[size_t(_frameFill++)] = sample;
    if (_frameFill == VoiceCodec::FrameSamples) {
        _frameFill = 0;
        FrameStep(_frame);
    }
    return true;
}

void VoiceCapture::FrameStep(std::span<float> frame) {
    if (FrameMade) FrameMade(frame);
    // The level is taken before any gain, so the automatic gain does not react to its own effect.
    // It also observes frames that are not sent.
    const float level = FrameLevelDb(frame);
    LevelDb = level;
    ++FramesIn;
    Level.Enabled = Agc.load();
    Level.Observe(level);
    const bool open = _gate.Activation(VoiceActivation, level, ThresholdDb);
    if (!open || !Transmit) {
        Sending = false;
        // Closing the noise gate makes the next sent frame fade in from silence.
        _gate.Close();
        return;
    }
    _gate.Noise(frame, level);
    Level.Apply(frame, MicGain);
    const auto started = std::chrono::steady_clock::now();
    const int length = VoiceCodec::Encode(_encoder.get(), frame, _packet);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    if (ms > EncodeMsMax) EncodeMsMax = ms;
    if (length < 1) return;
    ++FramesEncoded;
    const auto channel = VoiceChannel(Channel.load());
    if (Send && Send(_seq, channel, ByteView(_packet.data(), size_t(length)), _scratch)) {
        // Only an accepted frame uses up a number, so a refused one leaves no gap in the sequence.
        ++_seq;
        ++FramesSent;
        Sending = true;
    } else {
        ++FramesRefused;
        Sending = false;
    }
}

}  // namespace zq
