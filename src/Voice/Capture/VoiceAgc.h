#pragma once

#include <atomic>
#include <span>

namespace zq {

/// The microphone's automatic gain: it follows the speech level and steers the gain toward -20 dB, rising slowly and
/// falling fast, and applies it with the microphone volume as a ramp across each frame. Encoder thread; `Enabled`
/// is set from the main thread.
class VoiceAgc {
public:
    static constexpr float TargetDb = -20, SpeechDb = -54, MaxGainDb = 24, MinGainDb = -6, RiseDb = 0.5f, FallDb = 3,
                           LevelUp = 0.3f, LevelDown = 0.05f;

    void Observe(float frameDb);
    void Apply(std::span<float> frame, float micGain);
    void Reset();

    float GainDb() const { return _gainDb; }
    float SpeechLevelDb() const { return _seen ? _levelDb : -100.0f; }

    std::atomic<bool> Enabled = true;

private:
    float _levelDb = 0;
    bool _seen = false;
    float _gainDb = 0;
    float _lastLinear = -1;
};

/// Which frames reach the encoder: the voice-activation gate with its hangover of 20 frames, and the soft noise gate
/// that opens in 5 ms and closes in 50 ms around a floor of -60 dB.
class VoiceGate {
public:
    static constexpr int HangFrames = 20;
    static constexpr float GateFloorDb = -60;

    /// Whether the frame of this level passes the voice-activation gate.
    bool Activation(bool on, float levelDb, int thresholdDb);
    /// Fades the frame in or out toward the noise gate's target.
    void Noise(std::span<float> frame, float levelDb);
    /// The frame was not sent: the noise gate starts closed again.
    void Close() { _gain = 0; }
    void Reset();

    float Gain() const { return _gain; }

private:
    int _hang = 0;
    float _gain = 0;
};

/// The level of a frame in dB of its mean square; -100 for all zeros.
float FrameLevelDb(std::span<const float> frame);

}  // namespace zq
