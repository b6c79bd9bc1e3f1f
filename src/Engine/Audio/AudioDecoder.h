#pragma once

#include <filesystem>
#include <span>

#include "Engine/Audio/AudioClip.h"

struct sf_private_tag;

namespace zq {

/// Decodes a sound file piece by piece. A file that cannot be opened reads as empty.
class AudioDecoder {
public:
    explicit AudioDecoder(const std::filesystem::path& file);
    AudioDecoder(const AudioDecoder&) = delete;
    AudioDecoder& operator=(const AudioDecoder&) = delete;
    ~AudioDecoder();

    const AudioClip::Layout& Layout() const { return _layout; }

    /// Fills `samples` with whole interleaved frames and answers how many; 0 at the end.
    size_t Read(std::span<float> samples);
    void Rewind();

private:
    sf_private_tag* _file = nullptr;
    AudioClip::Layout _layout;
};

}  // namespace zq
