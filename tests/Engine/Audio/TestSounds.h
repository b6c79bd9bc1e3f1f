/*
 * Generates, saves and measures sound for tests: one helper computes a mono sine wave, another
 * encodes such a wave to a file through libsndfile, and a third finds how loud one side of
 * interleaved stereo samples gets.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <span>
#include <vector>

#include <sndfile.h>

#include "Engine/Core/Math.h"

namespace zq {

inline std::vector<float> Tone(float hertz, float seconds, int rate, float amplitude = 0.5f) {
    // The length is truncated to whole samples: 0.5 seconds at a rate of 22050 gives 11025.
    std::vector<float> samples(static_cast<size_t>(seconds * static_cast<float>(rate)));
    for (size_t index = 0; index < samples.size(); ++index) {
        samples[index] = amplitude * static_cast<float>(std::sin(2.0 * Pi * hertz * static_cast<double>(index) / rate));
    }
    return samples;
}

/// Writes a tone of 440 Hz and amplitude 0.5.
inline void WriteToneMp3(const std::filesystem::path& file, float seconds) {
    std::filesystem::create_directories(file.parent_path());
    SF_INFO info{.samplerate = 22050, .channels = 1, .format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III};
    SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
    const std::vector<float> tone = Tone(440, seconds, info.samplerate);
    sf_write_float(out, tone.data(), std::ssize(tone));
    sf_close(out);
}

/// The loudest sample of one channel of a stereo block.
inline float Peak(std::span<const float> block, size_t channel = 0) {
    float peak = 0;
    // Left and right alternate, so channel 0 reads samples 0, 2, 4 and channel 1 reads 1, 3, 5. An
    // empty block gives 0.
    for (size_t index = channel; index < block.size(); index += 2) {
        peak = std::max(peak, std::abs(block[index]));
    }
    return peak;
}

}  // namespace zq
