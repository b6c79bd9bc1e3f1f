#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "Base/Bytes.h"

struct OpusEncoder;
struct OpusDecoder;

namespace zq {

/// The Opus settings of voice chat and the calls that encode and decode one 20 ms frame of 48 kHz mono.
struct VoiceCodec {
    static constexpr int Rate = 48000;
    static constexpr int FrameSamples = 960;
    static constexpr int Bitrate = 32000;
    static constexpr int Complexity = 5;

    struct EncoderFree {
        void operator()(OpusEncoder* encoder) const;
    };
    struct DecoderFree {
        void operator()(OpusDecoder* decoder) const;
    };
    using Encoder = std::unique_ptr<OpusEncoder, EncoderFree>;
    using Decoder = std::unique_ptr<OpusDecoder, DecoderFree>;

    /// VoIP, 32 kbit/s constrained variable bit rate, complexity 5, voice, no in-band FEC and no DTX.
    static Encoder NewEncoder();
    /// The packet's length, at most min(out, 400) bytes; 0 for a short frame or any failure.
    static int Encode(OpusEncoder* encoder, std::span<const float> pcm, std::span<uint8_t> out);
    /// Forgets what the encoder has heard, as a new one would.
    static void Reset(OpusEncoder* encoder);
    static Decoder NewDecoder();
    /// 960 samples, or 0 for a short buffer or a failure; an empty packet asks for loss concealment.
    static int Decode(OpusDecoder* decoder, ByteView packet, std::span<float> pcm);
};

/// Holds one voice to a steady loudness and bends its peaks softly below 0.8. Owned by one thread.
class VoiceLimiter {
public:
    static constexpr float RmsCap = 0.16f, Knee = 0.5f, Ceiling = 0.8f, AttackSec = 0.05f, ReleaseSec = 0.5f;

    /// Identity up to the knee, then a curve that approaches the ceiling without reaching it.
    static float SoftClip(float y);

    float Process(float x, int rate);
    void Reset();

    float Gain = 1;

private:
    float _meanSquare = 0;
    float _attack = 0, _release = 0;
    int _rate = 0;
};

}  // namespace zq
