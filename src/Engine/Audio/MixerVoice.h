#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <span>

#include "Engine/Audio/FrameReader.h"

namespace zq {

/// Called on the audio thread with a block of interleaved samples to which the source's volume, panning and
/// roll-off have been applied, and may change it. It must not allocate, free, wait or throw.
using SampleCallback = std::function<void(std::span<float> samples, int channels)>;

/// What a voice plays. Without a clip that is an endless 1.0, so that the callback is handed the bare gains.
struct VoiceSetup {
    std::shared_ptr<const AudioClip> Clip;
    SampleCallback Callback;
    StereoFrame Gain{1};
    bool Loop = false;
};

/// One playing of one sound. The main thread steers it while the audio thread renders it.
class MixerVoice {
public:
    static constexpr int Channels = 2;

    MixerVoice(VoiceSetup setup, int outputRate);

    /// The gain is reached smoothly over the next block.
    void SetGain(StereoFrame gain);
    void SetLoop(bool loop) { _loop = loop; }
    /// Fades out over the next block, so that the sound ends without a click.
    void Stop() { _stopping = true; }

    bool IsPlaying() const { return !_stopping && !_finished; }
    bool IsFinished() const { return _finished; }

    /// Main thread, once a frame.
    void Prepare();
    /// Audio thread: overwrites the interleaved block.
    void Render(std::span<float> block);

private:
    StereoFrame NextOutputFrame();
    StereoFrame NextClipFrame();

    std::atomic<float> _leftGain;
    std::atomic<float> _rightGain;
    std::atomic<bool> _loop;
    std::atomic<bool> _stopping = false;
    std::atomic<bool> _finished = false;

    std::unique_ptr<FrameReader> _reader;
    SampleCallback _callback;
    StereoFrame _reachedGain;

    std::array<StereoFrame, 256> _fetched{};
    size_t _fetchedCount = 0;
    size_t _fetchedNext = 0;
    int _framesPastEnd = 0;

    /// Output frames are read off the line between two clip frames, `_between` of the way along.
    StereoFrame _earlier{0};
    StereoFrame _later{0};
    double _between = 2;
    double _step = 1;
};

}  // namespace zq
