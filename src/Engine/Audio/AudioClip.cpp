/*
 * Builds sound clips, either around samples in memory or around a file of which only the layout is
 * read up front. Both factories check that layout before they construct anything, so a clip that
 * exists has a rate and a channel count within the limits.
 */
#include "Engine/Audio/AudioClip.h"

#include <atomic>
#include <utility>

#include "Engine/Audio/AudioDecoder.h"

namespace zq {
namespace {

std::atomic<int> liveClips = 0;

bool IsPlayable(int channels, int rate) {
    return channels >= 1 && channels <= AudioClip::MaxChannels && rate >= 1 && rate <= AudioClip::MaxRate;
}

}  // namespace

AudioClip::AudioClip(std::string name, Layout layout, std::vector<float> samples, std::filesystem::path file)
    : _name(std::move(name)), _layout(layout), _samples(std::move(samples)), _file(std::move(file)) {
    ++liveClips;
}

AudioClip::~AudioClip() {
    --liveClips;
}

int AudioClip::LiveCount() {
    return liveClips;
}

std::shared_ptr<const AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> samples, int channels,
                                                        int rate) {
    // Must come before the division below, which would fail for 0 channels. Samples short of a
    // whole frame aren't counted: 7 samples in 2 channels make 3 frames.
    if (!IsPlayable(channels, rate)) return nullptr;
    const Layout layout{channels, rate, samples.size() / static_cast<size_t>(channels)};
    return std::shared_ptr<const AudioClip>(new AudioClip(std::move(name), layout, std::move(samples), {}));
}

std::shared_ptr<const AudioClip> AudioClip::Stream(const std::filesystem::path& file) {
    // The temporary decoder closes the file once its layout is copied. A file that can't be opened
    // keeps the default of 0 frames and is turned away below.
    const Layout layout = AudioDecoder(file).Layout();
    if (layout.Frames == 0 || !IsPlayable(layout.Channels, layout.Rate)) return nullptr;
    return std::shared_ptr<const AudioClip>(new AudioClip(file.filename().string(), layout, {}, file));
}

}  // namespace zq
