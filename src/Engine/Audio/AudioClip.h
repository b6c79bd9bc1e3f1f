#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zq {

/// A sound: either samples in memory, or a compressed file that is decoded while it plays. Never changes.
class AudioClip {
public:
    static constexpr int MaxRate = 768'000;
    static constexpr int MaxChannels = 8;

    struct Layout {
        int Channels = 1;
        int Rate = 0;
        size_t Frames = 0;
    };

    /// A clip of interleaved samples; none when the channel count or the rate makes no sense.
    static std::shared_ptr<const AudioClip> FromSamples(std::string name, std::vector<float> samples, int channels,
                                                        int rate);

    /// A clip that streams an MP3 file; none when the file is missing or holds no sound.
    static std::shared_ptr<const AudioClip> Stream(const std::filesystem::path& file);

    /// The number of clips that exist, for the search for leaks.
    static int LiveCount();

    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;
    ~AudioClip();

    const std::string& Name() const { return _name; }
    int Channels() const { return _layout.Channels; }
    int Rate() const { return _layout.Rate; }
    size_t Frames() const { return _layout.Frames; }
    float Seconds() const { return static_cast<float>(Frames()) / static_cast<float>(Rate()); }

    bool IsStreamed() const { return !_file.empty(); }
    const std::filesystem::path& File() const { return _file; }
    const std::vector<float>& Samples() const { return _samples; }

private:
    AudioClip(std::string name, Layout layout, std::vector<float> samples, std::filesystem::path file);

    std::string _name;
    Layout _layout;
    std::vector<float> _samples;
    std::filesystem::path _file;
};

}  // namespace zq
