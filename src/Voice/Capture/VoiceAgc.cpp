/*
 * Turns a frame's level into three results: how far the automatic gain moves, whether the voice
 * gate lets the frame pass, and how far the noise gate fades it. State carries over between
 * frames, so they must come in order.
 */
#include "Voice/Capture/VoiceAgc.h"

#include <algorithm>
#include <cmath>

#include "Voice/Codec/VoiceCodec.h"

namespace zq {

void VoiceAgc::Observe(float frameDb) {
    float target = _gainDb;
    if (!Enabled) {
        target = 0;
    } else if (frameDb >= SpeechDb) {
        if (!_seen) {
            _levelDb = frameDb;
            _seen = true;
        } else {
            _levelDb += (frameDb - _levelDb) * (frameDb > _levelDb ? LevelUp : LevelDown);
        }
        target = std::clamp(TargetDb - _levelDb, MinGainDb, MaxGainDb);
    }
    // From 10 dB down to a target of 0 the gain goes 7, 4, 1, 0; the way back up takes twenty
    // frames.
    _gainDb += std::clamp(target - _gainDb, -FallDb, RiseDb);
}

void VoiceAgc::Apply(std::span<float> frame, float micGain) {
    if (!std::isfinite(micGain) || micGain < 0) micGain = 0;
    const float g = micGain * std::pow(10.0f, _gainDb / 20);
    // After a reset there is no former gain, so the first frame starts at its own instead of
    // ramping.
    const float start = _lastLinear < 0 ? g : _lastLinear;
    const auto n = float(frame.size());
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = VoiceLimiter::SoftClip(frame[i] * (start + (g - start) * float(i + 1) / n));
    _lastLinear = g;
}

void VoiceAgc::Reset() {
    _levelDb = 0;
    _seen = false;
    _gainDb = 0;
    _lastLinear = -1;
}

bool VoiceGate::Activation(bool on, float levelDb, int thresholdDb) {
    if (!on) return true;
    if (levelDb >= float(thresholdDb)) {
        _hang = HangFrames;
        return true;
    }
    // After the last loud frame 19 quiet ones pass and the next is held back, so the loud one
    // counts among the 20.
    if (_hang > 0) return --_hang > 0;
    return false;
}

void VoiceGate::Noise(std::span<float> frame, float levelDb) {
    const float target = levelDb >= GateFloorDb ? 1.0f : 0.0f;
    for (float& sample : frame) {
        if (_gain < target) {
            _gain = std::min(target, _gain + 1.0f / 240);
        } else if (_gain > target) {
            _gain = std::max(target, _gain - 1.0f / 2400);
        }
        sample *= _gain;
    }
}

void VoiceGate::Reset() {
    _hang = 0;
    _gain = 0;
}

float FrameLevelDb(std::span<const float> frame) {
    double sum = 0;
    for (const float sample : frame)
        sum += double(sample) * sample;
    if (sum <= 0 || frame.empty()) return -100;
    return float(10 * std::log10(sum / double(frame.size())));
}

}  // namespace zq
