/*
 * Renders one sound by resampling clip frames to the output rate, ramping the gain across the
 * block and then passing the block to the callback. Frames come from the reader in batches, and
 * pairs of them are blended into output frames.
 */
#include "Engine/Audio/MixerVoice.h"

#include <utility>

#include <glm/common.hpp>

namespace zq {

MixerVoice::MixerVoice(VoiceSetup setup, int outputRate)
    : _leftGain(setup.Gain.x),
      _rightGain(setup.Gain.y),
      _loop(setup.Loop),
      _callback(std::move(setup.Callback)),
      _reachedGain(setup.Gain) {
    if (!setup.Clip) return;
    // Clip frames per output frame: a clip at 24000 on an output at 48000 steps by 0.5.
    _step = static_cast<double>(setup.Clip->Rate()) / outputRate;
    _reader = FrameReader::Open(std::move(setup.Clip));
    Prepare();
}

void MixerVoice::SetGain(StereoFrame gain) {
    _leftGain = gain.x;
    _rightGain = gain.y;
}

void MixerVoice::Prepare() {
    if (_reader) _reader->Prepare(_loop);
}

void MixerVoice::Render(std::span<float> block) {
    // Read once, so that a `Stop` arriving in mid-block cannot finish the voice before a block has
    // faded out.
    const bool stopping = _stopping;
    const StereoFrame from = _reachedGain;
    _reachedGain = stopping ? StereoFrame(0) : StereoFrame(_leftGain.load(), _rightGain.load());

    const size_t frames = block.size() / Channels;
    const StereoFrame slope = (_reachedGain - from) / static_cast<float>(frames);
    for (size_t index = 0; index < frames; ++index) {
        const StereoFrame frame = NextOutputFrame() * (from + slope * static_cast<float>(index + 1));
        block[index * Channels] = frame.x;
        block[index * Channels + 1] = frame.y;
    }
    if (_callback) _callback(block, Channels);
    // Two frames past the end mean that both ends of the blend are silence, so the last real frame
    // has faded out.
    if (stopping || _framesPastEnd > 1) _finished = true;
}

StereoFrame MixerVoice::NextOutputFrame() {
    if (!_reader) return StereoFrame(1);
    // Starting at 2, this pulls two clip frames before the first output, which fills both ends of
    // the blend.
    for (; _between >= 1; _between -= 1) {
        _earlier = std::exchange(_later, NextClipFrame());
    }
    const StereoFrame frame = glm::mix(_earlier, _later, static_cast<float>(_between));
    _between += _step;
    return frame;
}

StereoFrame MixerVoice::NextClipFrame() {
    // After the first frame past the end the reader is not asked again, even if looping is turned
    // on later.
    if (_fetchedNext == _fetchedCount && _framesPastEnd == 0) {
        _fetchedCount = _reader->Read(_fetched, _loop);
        _fetchedNext = 0;
    }
    if (_fetchedNext < _fetchedCount) return _fetched[_fetchedNext++];
    ++_framesPastEnd;
    return StereoFrame(0);
}

}  // namespace zq
