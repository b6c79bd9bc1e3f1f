/*
 * Synthesises notes into float samples and packs those as WAV. `Play` adds the notes of one voice
 * to a buffer, shaping `Wave` by `Envelope` sample by sample; further calls on the same buffer
 * layer more voices. The sum may leave [-1, 1], so `Normalise` comes after the last `Play` and
 * before encoding.
 */
#include "content/Sounds/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "content/Toolkit/Noise.h"

namespace zq::content {
namespace {

// Pitch 69 is 440 Hz and 12 more double it, so 81 is 880 Hz. Fractions are fine, which lets a
// slide bend smoothly.
float Frequency(float pitch) {
    return 440.0f * std::exp2((pitch - 69) / 12);
}

// The release begins after `length`, not within it: with a length of 0.1 and a release of 0.08,
// time 0.14 gives 0.5. A zero attack or release skips its ramp, which avoids a division by zero.
float Envelope(const Voice& voice, float time, float length) {
    const float rise = voice.Attack > 0 ? std::min(1.0f, time / voice.Attack) : 1;
    const float fall = voice.Release > 0 ? std::clamp((length + voice.Release - time) / voice.Release, 0.0f, 1.0f) : 1;
    return rise * std::min(1.0f, fall);
}

/// One period of the wave at `phase` in [0, 1).
float Wave(std::string_view wave, float phase, float time) {
    constexpr float Tau = 2 * std::numbers::pi_v<float>;
    if (wave == "triangle") return 4 * std::abs(phase - 0.5f) - 1;
    if (wave == "square") return phase < 0.5f ? 0.6f : -0.6f;
    // Partials that die away faster the higher they are, as on a struck string or bell.
    if (wave == "pluck") {
        return std::sin(Tau * phase) + 0.5f * std::exp(-6 * time) * std::sin(2 * Tau * phase) +
               0.25f * std::exp(-12 * time) * std::sin(3 * Tau * phase);
    }
    if (wave == "bell") {
        return std::sin(Tau * phase) + 0.4f * std::exp(-3 * time) * std::sin(2.76f * Tau * phase) +
               0.2f * std::exp(-5 * time) * std::sin(5.4f * Tau * phase);
    }
    // Sine, and also any name not matched above.
    return std::sin(Tau * phase);
}

}  // namespace

Voice Voice::Read(const Json& source) {
    return {.Wave = source.Str("wave", "sine"),
            .Attack = source.Float("attack", 0.005f),
            .Release = source.Float("release", 0.08f),
            .Slide = source.Float("slide", 0),
            .Noise = source.Float("noise", 0)};
}

void Play(const Voice& voice, std::span<const Note> notes, Samples& out) {
    const bool plucked = voice.Wave == "pluck" || voice.Wave == "bell";
    for (const Note& note : notes) {
        const auto first = static_cast<std::size_t>(std::lround(note.Start * SampleRate));
        // The release is added to the length, so notes may overlap the ones after them.
        const auto count = static_cast<std::size_t>(std::lround((note.Length + voice.Release) * SampleRate));
        out.resize(std::max(out.size(), first + count), 0.0f);
        double phase = 0;
        for (std::size_t n = 0; n < count; ++n) {
            const float time = static_cast<float>(n) / SampleRate;
            const float bend = voice.Slide * std::min(1.0f, time / std::max(note.Length, 0.001f));
            // The phase is summed up step by step because the pitch may slide; working it out from
            // the time alone would make the wave jump as the pitch changes.
            phase += Frequency(note.Pitch + bend) / SampleRate;
            phase -= std::floor(phase);
            // Noise depends on the place in the output, so it is repeatable, and notes that
            // overlap share the same grain.
            const float grain = 2 * HashNoise(static_cast<int>(first + n), 0, 17) - 1;
            const float tone = voice.Wave == "noise" ? grain : Wave(voice.Wave, static_cast<float>(phase), time);
            // Struck sounds die away over the note's own length, down to about 0.03 at its end.
            const float decay = plucked ? std::exp(-3.5f * time / std::max(note.Length, 0.05f)) : 1;
            const float mixed = (1 - voice.Noise) * tone + voice.Noise * grain;
            out[first + n] += note.Loudness * decay * Envelope(voice, time, note.Length) * mixed;
        }
    }
}

void Normalise(Samples& samples, float peak) {
    float loudest = 0;
    for (const float sample : samples) {
        loudest = std::max(loudest, std::abs(sample));
    }
    // Silence gets a gain of 0 instead of a division by zero.
    const float gain = loudest > 0 ? peak / loudest : 0;
    // 220 samples, about 10 ms, or the whole sound if it is shorter. The last sample keeps 1/220
    // of its level.
    const std::size_t fade = std::min<std::size_t>(samples.size(), SampleRate / 100);
    for (std::size_t n = 0; n < samples.size(); ++n) {
        const std::size_t left = samples.size() - n;
        samples[n] *= gain * (left < fade ? static_cast<float>(left) / static_cast<float>(fade) : 1.0f);
    }
}

Bytes EncodeWav(const Samples& samples) {
    constexpr uint16_t Pcm = 1;
    constexpr uint16_t Bits = 16;
    const auto dataSize = static_cast<uint32_t>(samples.size() * 2);
    ByteWriter out;
    // The 36 bytes are what follows the size field before the samples: 4 for "WAVE", 24 for the
    // format chunk and 8 for the data chunk's head.
    out.Append(AsBytes("RIFF")).U32(36 + dataSize).Append(AsBytes("WAVEfmt ")).U32(16);
    out.U16(Pcm).U16(1).U32(SampleRate).U32(SampleRate * 2).U16(2).U16(Bits);
    out.Append(AsBytes("data")).U32(dataSize);
    for (const float sample : samples) {
        // Clamping comes first, as a sample beyond 1 would not fit 16 bits.
        out.I16(static_cast<int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767)));
    }
    return out.Take();
}

}  // namespace zq::content
