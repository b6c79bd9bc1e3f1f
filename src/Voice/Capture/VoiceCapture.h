#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "Base/Clock.h"
#include "Base/Hook.h"
#include "Net/Voice/VoiceProto.h"
#include "Voice/Capture/VoiceAgc.h"
#include "Voice/Codec/VoiceCodec.h"

namespace zq {

class Microphone;

/// Turns the microphone, or a test tone, into 20 ms Opus frames for the send function. The main thread starts and
/// stops it, sets its control fields and pumps the recording into a two-second ring; its encoder thread
/// "zq-voice-enc" resamples to 48 kHz, gates, controls the gain, encodes and sends, allocating nothing per frame.
class VoiceCapture {
public:
    static constexpr int RingLen = 96000;
    static constexpr int DefaultToneHz = 440;

    /// On the encoder thread: sequence, channel, packet and a 512-byte scratch buffer; true when it went out.
    using SendFunction = std::function<bool(uint16_t seq, VoiceChannel channel, ByteView opus, std::span<uint8_t>)>;

    /// The tone follows `clock`; the program's steady clock unless a test or bench gives its own.
    explicit VoiceCapture(MsClock clock = SteadyNowMs);
    ~VoiceCapture();
    VoiceCapture(const VoiceCapture&) = delete;
    VoiceCapture& operator=(const VoiceCapture&) = delete;

    /// False with `Error` set when no source could be opened.
    bool Start(const std::string& device, bool tone);
    /// Ends the encoder thread, waiting for it, and the recording.
    void Stop();
    void Dispose() { Stop(); }
    /// Main thread, each frame: moves what the microphone recorded into the ring.
    void Pump();
    bool Running() const { return _running; }

    // Control fields, set on the main thread.
    std::atomic<bool> Transmit = false;
    std::atomic<bool> VoiceActivation = false;
    std::atomic<int> ThresholdDb = -42;
    std::atomic<bool> Agc = true;
    std::atomic<float> MicGain = 1;
    std::atomic<int> Channel = 2;
    std::atomic<int> ToneHz = 0;
    /// Set before `Start`.
    SendFunction Send;
    /// On the encoder thread, with the frame's first sample, before it is gated. Only the delay bench listens; the
    /// client leaves it unset.
    OptionalHook<void(std::span<const float> frame)> FrameMade;

    // Outputs.
    std::atomic<float> LevelDb = -100;
    std::atomic<bool> Sending = false;
    VoiceAgc Level;
    std::atomic<int64_t> FramesIn = 0, FramesEncoded = 0, FramesSent = 0, FramesRefused = 0, Overruns = 0;
    std::atomic<double> EncodeMsMax = 0;
    std::string Error;
    std::string Device;
    int Rate = VoiceCodec::Rate;

    /// One frame through the gates, the gain, the encoder and the send function; the encoder thread's step. A bench
    /// that calls it on its own thread opens the encoder first and does not start the capture.
    void FrameStep(std::span<float> frame);
    bool OpenEncoder();

private:
    void Loop();
    void ToneFrames(int64_t& made, int64_t startMs);
    bool MicrophoneFrames();
    void RingWrite(std::span<const float> samples);
    bool RingRead(float& sample);
    bool RingPeek(float& sample);

    MsClock _clock;
    std::mutex _ringMutex;
    std::vector<float> _ring = std::vector<float>(RingLen);
    int _write = 0, _read = 0, _fill = 0;

    std::mutex _wakeMutex;
    std::condition_variable _wakeSignal;
    bool _woken = false;
    std::atomic<bool> _stop = false;
    std::atomic<bool> _running = false;
    std::thread _worker;

    std::unique_ptr<Microphone> _mic;
    size_t _clipPos = 0;
    std::vector<float> _block = std::vector<float>(4800);

    std::array<float, VoiceCodec::FrameSamples> _frame{};
    int _frameFill = 0;
    std::array<uint8_t, VoiceProto::MaxOpus> _packet{};
    std::array<uint8_t, VoiceProto::MaxDatagram> _scratch{};
    double _resamplePos = 0;
    float _previous = 0;
    VoiceGate _gate;
    uint16_t _seq;
    VoiceCodec::Encoder _encoder;
    double _phase = 0;
    int64_t _toneStartMs = 0;
};

}  // namespace zq
