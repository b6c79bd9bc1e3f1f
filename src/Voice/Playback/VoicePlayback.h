#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "Base/Bytes.h"
#include "Base/Clock.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Core/Math.h"
#include "Net/Voice/VoiceProto.h"
#include "Voice/Codec/VoiceCodec.h"
#include "Voice/Jitter/VoiceJitter.h"

namespace zq {

class Scene;
struct VoiceSettings;

/// One remote speaker: his jitter buffer, Opus decoder, limiter and output state. The receive thread pushes, the
/// audio thread reads; the playback shares ownership and lets go of him on the main thread only.
class VoiceSpeaker {
public:
    VoiceSpeaker(uint32_t serial, MsClock clock, int outRate);

    /// Receive thread.
    void Push(VoiceChannel channel, uint16_t seq, ByteView packet);
    /// Audio thread: multiplies the interleaved block of source gains by the voice.
    void Read(std::span<float> data, int channels);
    bool Talking(int64_t nowMs) const { return nowMs - LastPacketMs() < 300; }
    int64_t LastPacketMs() const { return _lastPacketMs.load(); }
    VoiceChannel Channel() const { return VoiceChannel(_channel.load()); }

    const uint32_t Serial;
    const int OutRate;
    VoiceJitter Jitter;
    std::atomic<float> Volume = 1;
    std::atomic<float> Level = 0;
    std::atomic<int64_t> FramesDecoded = 0, FramesConcealed = 0, Blocks = 0;
    std::atomic<double> EnergySum = 0;
    VoiceLimiter Limiter;

private:
    void Fill();

    MsClock _clock;
    VoiceCodec::Decoder _decoder;
    std::array<float, VoiceCodec::FrameSamples> _pcm{};
    int _pcmLen = 0;
    double _pos = 0;
    bool _silent = true;
    std::array<uint8_t, VoiceProto::MaxOpus> _packet{};
    std::atomic<int64_t> _lastPacketMs = -100000;
    std::atomic<uint8_t> _channel = 0;
    float _volNow = -1;
};

/// Plays the other players' voices: a speaker per serial (at most 64), of which the recently heard get one of at
/// most 16 audio sources, placed at their characters on Nearby (3D, fading from 2 m to the Nearby radius) and flat
/// for the other channels, at the player's channel volumes. Frames arrive on the receive thread, samples leave on the
/// audio thread; the rest is the main thread's.
class VoicePlayback {
public:
    static constexpr int MaxSources = 16;
    static constexpr int MaxSpeakers = 64;
    static constexpr float MinDistanceM = 2.0f;
    /// Where a serial's character stands in the scene, when it is in view.
    using ViewOf = std::function<std::optional<Vec3>(uint32_t serial)>;

    VoicePlayback(Scene& scene, MsClock clock);
    ~VoicePlayback();
    VoicePlayback(const VoicePlayback&) = delete;
    VoicePlayback& operator=(const VoicePlayback&) = delete;

    /// Receive thread.
    void OnVoice(uint32_t speaker, VoiceChannel channel, uint16_t seq, ByteView packet);
    /// Main thread, once a frame.
    void Update(const VoiceSettings& settings, const ViewOf& viewOf, float nearMeters);

    std::shared_ptr<VoiceSpeaker> Speaker(uint32_t serial) const;
    void Talking(std::vector<std::shared_ptr<VoiceSpeaker>>& into) const;
    Handle<AudioSource> SourceOf(uint32_t serial) const;
    void Clear();
    void Dispose();

    std::atomic<uint32_t> SelfSerial = 0;
    std::function<bool(uint32_t serial)> IsMuted;
    std::atomic<int64_t> FramesIn = 0, DroppedSelf = 0;
    int64_t DroppedMuted = 0;
    int SourcesMade() const { return _made; }

private:
    /// What a source's audio callback reads: the bound speaker, and whether a callback is reading it now.
    struct Slot {
        std::atomic<VoiceSpeaker*> Speaker = nullptr;
        std::atomic<bool> Busy = false;
    };
    struct Source {
        Handle<AudioSource> Audio;
        std::shared_ptr<Slot> Bound;
    };
    struct Retired {
        std::shared_ptr<VoiceSpeaker> Speaker;
        std::shared_ptr<Slot> Bound;
    };

    std::optional<Source> Take();
    void Release(uint32_t serial);
    void FreeRetired();

    MsClock _clock;
    NodeHandle _root;
    mutable std::mutex _mutex;  // the speakers
    std::map<uint32_t, std::shared_ptr<VoiceSpeaker>> _speakers;
    std::map<uint32_t, Source> _bound;
    std::vector<Source> _pool;
    std::vector<Retired> _retired;
    std::vector<std::shared_ptr<VoiceSpeaker>> _iter;
    std::vector<uint32_t> _drop;
    int _made = 0;
};

}  // namespace zq
