// Fuzzes: view
// Any bytes are a playable clip whose samples fill its frames, or no clip; none reads past its input.

#include <cstdlib>

#include "View/Sound/WavDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto clip = zq::DecodeWav(zq::ByteView(data, size), "fuzz");
    if (!clip) return 0;
    if (clip->Channels() < 1 || clip->Rate() < 1) std::abort();
    if (clip->Samples().size() < clip->Frames() * size_t(clip->Channels())) std::abort();
    if (clip->Samples().size() > size) std::abort();  // at least one byte a sample
    return 0;
}
