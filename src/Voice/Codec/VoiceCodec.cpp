#include "Voice/Codec/VoiceCodec.h"

#include <algorithm>
#include <cmath>

#include <opus.h>

#include "Net/Voice/VoiceProto.h"

namespace zq {

void VoiceCodec::EncoderFree::operator()(OpusEncoder* encoder) const {
    opus_encoder_destroy(encoder);
}
void VoiceCodec::DecoderFree::operator()(OpusDecoder* decoder) const {
    opus_decoder_destroy(decoder);
}

VoiceCodec::Encoder VoiceCodec::NewEncoder() {
    int error = 0;
    Encoder encoder(opus_encoder_create(Rate, 1, OPUS_APPLICATION_VOIP, &error));
    if (!encoder || error != OPUS_OK) return nullptr;
    OpusEncoder* e = encoder.get();
    opus_encoder_ctl(e, OPUS_SET_BITRATE(Bitrate));
    opus_encoder_ctl(e, OPUS_SET_VBR(1));
    opus_encoder_ctl(e, OPUS_SET_VBR_CONSTRAINT(1));
    opus_encoder_ctl(e, OPUS_SET_COMPLEXITY(Complexity));
    opus_encoder_ctl(e, OPUS_SET_SIGNAL(OPUS_SIGNAL_VOICE));
    opus_encoder_ctl(e, OPUS_SET_INBAND_FEC(0));
    opus_encoder_ctl(e, OPUS_SET_DTX(0));
    return encoder;
}

int VoiceCodec::Encode(OpusEncoder* encoder, std::span<const float> pcm, std::span<uint8_t> out) {
    if (!encoder || pcm.size() < size_t(FrameSamples)) return 0;
    const int room = int(std::min<size_t>(out.size(), VoiceProto::MaxOpus));
    const int length = opus_encode_float(encoder, pcm.data(), FrameSamples, out.data(), room);
    return std::max(length, 0);
}

void VoiceCodec::Reset(OpusEncoder* encoder) {
    if (encoder) opus_encoder_ctl(encoder, OPUS_RESET_STATE);
}

VoiceCodec::Decoder VoiceCodec::NewDecoder() {
    int error = 0;
    Decoder decoder(opus_decoder_create(Rate, 1, &error));
    if (error != OPUS_OK) return nullptr;
    return decoder;
}

int VoiceCodec::Decode(OpusDecoder* decoder, ByteView packet, std::span<float> pcm) {
    if (!decoder || pcm.size() < size_t(FrameSamples)) return 0;
    const int samples = opus_decode_float(decoder, packet.empty() ? nullptr : packet.data(), int(packet.size()),
                                          pcm.data(), FrameSamples, 0);
    return std::max(samples, 0);
}

float VoiceLimiter::SoftClip(float y) {
    const float magnitude = std::fabs(y);
    if (magnitude <= Knee) return y;
    const float over = magnitude - Knee;
    const float bent = Knee + (Ceiling - Knee) * over / (over + (Ceiling - Knee));
    return y < 0 ? -bent : bent;
}

float VoiceLimiter::Process(float x, int rate) {
    if (rate != _rate) {
        _rate = std::max(8000, rate);
        _attack = 1 - std::exp(-1.0f / (float(_rate) * AttackSec));
        _release = 1 - std::exp(-1.0f / (float(_rate) * ReleaseSec));
    }
    if (!std::isfinite(x)) x = 0;
    const float square = x * x;
    _meanSquare += (square - _meanSquare) * (square > _meanSquare ? _attack : _release);
    const float rms = std::sqrt(_meanSquare);
    Gain = rms > RmsCap ? RmsCap / rms : 1;
    return SoftClip(x * Gain);
}

void VoiceLimiter::Reset() {
    _meanSquare = 0;
    Gain = 1;
}

}  // namespace zq
