/*
 * Turns the bytes of a WAV file into float samples by walking its chunks in file order. The first
 * data chunk ends the walk and is read with the format known by then, so the format chunk has to
 * come before it.
 */
#include "View/Sound/WavDecoder.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "Base/Numbers.h"

namespace zq {
namespace {

constexpr size_t SmallestFile = 44;
constexpr size_t FirstChunk = 12;
constexpr size_t ChunkHeaderSize = 8;
constexpr size_t FormatSize = 16;
constexpr uint16_t Pcm = 1;

struct WavFormat {
    uint16_t Tag = 0;
    uint16_t Channels = 1;
    uint32_t Rate = 22050;
    uint16_t Bits = 16;
};

WavFormat ReadFormat(ByteView chunk) {
    if (chunk.size() < FormatSize) return {};
    const ByteReader in(chunk);
    return {.Tag = in.U16At(0), .Channels = in.U16At(2), .Rate = in.U32At(4), .Bits = in.U16At(14)};
}

std::shared_ptr<const AudioClip> ReadSamples(ByteView chunk, const WavFormat& format, std::string name) {
    if (format.Tag != Pcm || (format.Bits != 8 && format.Bits != 16)) return nullptr;
    ByteReader in(chunk);
    std::vector<float> samples(chunk.size() / (format.Bits / 8));
    for (float& sample : samples) {
        // 8-bit WAV samples are unsigned with silence at 128, so 0 becomes -1 and 255 becomes
        // 127/128.
        sample = format.Bits == 16 ? static_cast<float>(in.I16()) / 32768 : static_cast<float>(in.U8() - 128) / 128;
    }
    return AudioClip::FromSamples(std::move(name), std::move(samples), format.Channels, Saturate<int>(format.Rate));
}

}  // namespace

std::shared_ptr<const AudioClip> DecodeWav(ByteView file, std::string name) {
    if (file.size() < SmallestFile || file[0] != 'R' || file[1] != 'I' || file[8] != 'W') return nullptr;
    ByteReader in(file);
    in.Seek(FirstChunk);

    // The default tag is not PCM, so a data chunk with no format before it gives null.
    WavFormat format;
    while (in.Remaining() >= ChunkHeaderSize) {
        const std::string_view tag = AsText(in.View(4));
        const size_t size = in.U32();
        const ByteView chunk = in.View(std::min(size, in.Remaining()));
        if (tag == "data") return ReadSamples(chunk, format, std::move(name));
        if (tag == "fmt ") format = ReadFormat(chunk);
        // Chunks are padded to an even length: one of 5 bytes is followed by a byte that its size
        // leaves out.
        in.Skip(std::min(size % 2, in.Remaining()));
    }
    return nullptr;
}

}  // namespace zq
