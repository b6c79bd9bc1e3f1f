/*
 * Turns a clip's samples into stereo frames, either straight from memory or through a ring filled
 * by a decoder. For a streamed clip, `Prepare` is the ring's one writer and `Read` its one reader.
 * They share the ring, two running counters and the drained flag, and the order in which these are
 * stored and loaded stands in for a lock. The caller has to keep calling `Prepare` while the clip
 * plays, or the ring runs empty and `Read` pads with silence.
 */
#include "Engine/Audio/FrameReader.h"

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

#include "Engine/Audio/AudioDecoder.h"

namespace zq {
namespace {

/// Mono goes to both ears; of more than two channels the front pair is heard.
StereoFrame FrameAt(std::span<const float> samples, int channels, size_t frame) {
    const size_t first = frame * static_cast<size_t>(channels);
    return {samples[first], samples[channels > 1 ? first + 1 : first]};
}

class MemoryReader final : public FrameReader {
public:
    explicit MemoryReader(std::shared_ptr<const AudioClip> clip) : _clip(std::move(clip)) {}

    size_t Read(std::span<StereoFrame> frames, bool loop) override {
        for (size_t done = 0; done < frames.size(); ++done) {
            if (_next == _clip->Frames()) {
                // At the end with `_next` still 0 the clip has no frames at all. Looping would
                // then index into an empty span, so this ends even a looping read.
                if (!loop || _next == 0) return done;
                _next = 0;
            }
            frames[done] = FrameAt(_clip->Samples(), _clip->Channels(), _next++);
        }
        return frames.size();
    }

private:
    std::shared_ptr<const AudioClip> _clip;
    size_t _next = 0;
};

/// Decodes into a ring on the main thread. The ring is long enough to bridge a slow frame of a map load.
class StreamReader final : public FrameReader {
public:
    // At a rate of 48000 the ring holds 192000 frames and one `Prepare` decodes at most 48000 of
    // them, a quarter, which bounds the work done in one call.
    explicit StreamReader(const AudioClip& clip)
        : _decoder(clip.File()),
          _ring(static_cast<size_t>(clip.Rate()) * RingSeconds),
          _decoded(_ring.size() / RefillSteps * static_cast<size_t>(clip.Channels())) {}

    void Prepare(bool loop) override {
        const size_t channels = static_cast<size_t>(_decoder.Layout().Channels);
        const size_t written = _written.load(std::memory_order_relaxed);
        // The counters run on and are wrapped only when they index the ring, so their difference
        // is the number of frames waiting. The acquire makes sure that `Read` has finished copying
        // out the slots that are about to be overwritten.
        const size_t room = _ring.size() - (written - _read.load(std::memory_order_acquire));
        if (room == 0 || (_drained && !loop)) return;

        const std::span<float> piece = std::span(_decoded).first(std::min(_decoded.size(), room * channels));
        size_t count = _decoder.Read(piece);
        // The second read also gives 0 when the clip holds nothing, and the reader then counts as
        // drained even though it loops.
        if (count == 0 && loop) {
            _decoder.Rewind();
            count = _decoder.Read(piece);
        }
        for (size_t frame = 0; frame < count; ++frame) {
            _ring[(written + frame) % _ring.size()] = FrameAt(piece, _decoder.Layout().Channels, frame);
        }
        _written.store(written + count, std::memory_order_release);
        _drained = count == 0;
    }

    size_t Read(std::span<StereoFrame> frames, bool) override {
        // Loaded before `_written`: once the flag is seen, the last frames are already published
        // and a short count really is the end. Loaded afterwards, it could cut off frames that
        // arrived in between.
        const bool drained = _drained;
        const size_t read = _read.load(std::memory_order_relaxed);
        const size_t count = std::min(frames.size(), _written.load(std::memory_order_acquire) - read);
        for (size_t frame = 0; frame < count; ++frame) {
            frames[frame] = _ring[(read + frame) % _ring.size()];
        }
        _read.store(read + count, std::memory_order_release);
        if (drained) return count;

        // A decoder that fell behind makes a pause, not an end.
        std::ranges::fill(frames.subspan(count), StereoFrame(0));
        return frames.size();
    }

private:
    static constexpr size_t RingSeconds = 4;
    static constexpr size_t RefillSteps = 4;

    AudioDecoder _decoder;
    std::vector<StereoFrame> _ring;
    std::vector<float> _decoded;
    std::atomic<size_t> _written = 0;
    std::atomic<size_t> _read = 0;
    std::atomic<bool> _drained = false;
};

}  // namespace

std::unique_ptr<FrameReader> FrameReader::Open(std::shared_ptr<const AudioClip> clip) {
    if (clip->IsStreamed()) return std::make_unique<StreamReader>(*clip);
    return std::make_unique<MemoryReader>(std::move(clip));
}

}  // namespace zq
