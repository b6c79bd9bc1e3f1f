/*
 * Wraps a libsndfile handle, where a null handle stands for a file that could not be opened and
 * makes every call harmlessly empty.
 */
#include "Engine/Audio/AudioDecoder.h"

#include <algorithm>

#include <sndfile.h>

namespace zq {

AudioDecoder::AudioDecoder(const std::filesystem::path& file) {
    SF_INFO info{};
    _file = sf_open(file.c_str(), SFM_READ, &info);
    if (_file) _layout = {info.channels, info.samplerate, static_cast<size_t>(std::max<sf_count_t>(info.frames, 0))};
}

AudioDecoder::~AudioDecoder() {
    if (_file) sf_close(_file);
}

size_t AudioDecoder::Read(std::span<float> samples) {
    if (!_file) return 0;
    // Rounds down to whole frames, so room for 5 stereo samples asks for 2 frames.
    const sf_count_t wanted = static_cast<sf_count_t>(samples.size()) / _layout.Channels;
    return static_cast<size_t>(std::max<sf_count_t>(sf_readf_float(_file, samples.data(), wanted), 0));
}

void AudioDecoder::Rewind() {
    if (_file) sf_seek(_file, 0, SEEK_SET);
}

}  // namespace zq
