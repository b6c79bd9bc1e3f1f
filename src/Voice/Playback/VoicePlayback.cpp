#include "Voice/Playback/VoicePlayback.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "Base/Format.h"
#include "Engine/Audio/AudioMixer.h"
#include "Engine/Scene/Scene.h"
#include "Voice/Settings/VoiceSettings.h"

namespace zq {
namespace {

constexpr int64_t TalkMs = 300;
constexpr int64_t BoundMs = 2000;
constexpr int64_t ForgetMs = 30000;
constexpr float RaiseM = 1.5f;

}  // namespace

VoiceSpeaker::VoiceSpeaker(uint32_t serial, MsClock clock, int outRate)
    : Serial(serial), OutRate(outRate), _clock(std::move(clock)), _decoder(VoiceCodec::NewDecoder()) {}

void VoiceSpeaker::Push(VoiceChannel channel, uint16_t seq, ByteView packet) {
    const int64_t now = _clock();
    _channel = uint8_t(channel);
    _lastPacketMs = now;
    Jitter.Push(seq, packet, now);
}

void VoiceSpeaker::Fill() {
    int length = 0;
    const VoiceJitter::Result result = Jitter.Pop(_packet, length, _clock());
    if (result == VoiceJitter::Result::Silence) {
        if (!_silent) {
            _pcm.fill(0);
            _silent = true;
        }
        _pcmLen = VoiceCodec::FrameSamples;
        return;
    }
    const ByteView packet =
        result == VoiceJitter::Result::Frame ? ByteView(_packet.data(), size_t(length)) : ByteView();
    const int samples = VoiceCodec::Decode(_decoder.get(), packet, _pcm);
    if (result == VoiceJitter::Result::Frame) {
        ++FramesDecoded;
    } else {
        ++FramesConcealed;
    }
    _silent = false;
    if (samples == 0) _pcm.fill(0);
    _pcmLen = VoiceCodec::FrameSamples;
}

void VoiceSpeaker::Read(std::span<float> data, int channels) {
    const int rate = std::max(8000, OutRate);
    const size_t n = data.size() / size_t(std::max(1, channels));
    const float g1 = Volume;
    const float g0 = _volNow < 0 ? g1 : _volNow;
    _volNow = g1;
    if (n == 0) {
        ++Blocks;
        Level = 0;
        return;
    }
    double energy = 0;
    const double step = double(VoiceCodec::Rate) / rate;
    for (size_t k = 1; k <= n; ++k) {
        while (_pos >= _pcmLen) {
            _pos -= _pcmLen;
            Fill();
        }
        const auto i = size_t(_pos);
        const float a = _pcm[i];
        const float b = i + 1 < size_t(_pcmLen) ? _pcm[i + 1] : a;
        const float x = a + (b - a) * float(_pos - double(i));
        const float y = Limiter.Process(x, OutRate);
        const float out = VoiceLimiter::SoftClip((g0 + (g1 - g0) * float(k) / float(n)) * y);
        for (int c = 0; c < channels; ++c)
            data[(k - 1) * size_t(channels) + size_t(c)] *= out;
        _pos += step;
        energy += double(out) * out;
    }
    ++Blocks;
    EnergySum = EnergySum.load() + energy;
    Level = float(std::sqrt(energy / double(n)));
}

VoicePlayback::VoicePlayback(Scene& scene, MsClock clock) : _clock(std::move(clock)), _root(scene.Create("ZQ Voice")) {}

VoicePlayback::~VoicePlayback() {
    Dispose();
}

void VoicePlayback::OnVoice(uint32_t speaker, VoiceChannel channel, uint16_t seq, ByteView packet) {
    if (SelfSerial != 0 && speaker == SelfSerial) {
        ++DroppedSelf;
        return;
    }
    std::shared_ptr<VoiceSpeaker> found;
    {
        const std::lock_guard lock(_mutex);
        const auto at = _speakers.find(speaker);
        if (at != _speakers.end()) {
            found = at->second;
        } else if (_speakers.size() < size_t(MaxSpeakers)) {
            found = std::make_shared<VoiceSpeaker>(speaker, _clock, AudioMixer::Rate);
            _speakers.emplace(speaker, found);
        } else {
            return;
        }
    }
    ++FramesIn;
    found->Push(channel, seq, packet);
}

std::optional<VoicePlayback::Source> VoicePlayback::Take() {
    if (!_pool.empty()) {
        Source source = std::move(_pool.back());
        _pool.pop_back();
        return source;
    }
    if (_made >= MaxSources || !_root) return std::nullopt;
    ++_made;
    const NodeHandle node = _root->CreateChild("voice source");
    node->SetActive(false);
    Source source{node->Add<AudioSource>(), std::make_shared<Slot>()};
    // The callback owns its slot, since the mixer may call it once more after the source stopped.
    source.Audio->Callback = [slot = source.Bound](std::span<float> samples, int channels) {
        slot->Busy = true;
        if (VoiceSpeaker* speaker = slot->Speaker.load()) {
            speaker->Read(samples, channels);
        } else {
            std::ranges::fill(samples, 0.0f);
        }
        slot->Busy = false;
    };
    source.Audio->Loop = true;
    source.Audio->MinDistance = MinDistanceM;
    source.Audio->MaxDistance = 40;
    return source;
}

void VoicePlayback::Release(uint32_t serial) {
    const auto at = _bound.find(serial);
    if (at == _bound.end()) return;
    Source source = std::move(at->second);
    _bound.erase(at);
    VoiceSpeaker* speaker = source.Bound->Speaker.exchange(nullptr);
    if (speaker) {
        // A callback may still be reading him: he is let go of once it is done.
        const std::lock_guard lock(_mutex);
        const auto known = _speakers.find(serial);
        if (known != _speakers.end()) _retired.push_back({known->second, source.Bound});
    }
    if (source.Audio) {
        source.Audio->Stop();
        source.Audio->GetNode().SetActive(false);
        _pool.push_back(std::move(source));
    }
}

void VoicePlayback::FreeRetired() {
    std::erase_if(_retired, [](const Retired& retired) { return !retired.Bound->Busy.load(); });
}

void VoicePlayback::Update(const VoiceSettings& settings, const ViewOf& viewOf, float nearMeters) {
    FreeRetired();
    const int64_t now = _clock();
    {
        const std::lock_guard lock(_mutex);
        _iter.clear();
        for (const auto& [serial, speaker] : _speakers)
            _iter.push_back(speaker);
    }
    _drop.clear();
    for (const std::shared_ptr<VoiceSpeaker>& speaker : _iter) {
        const uint32_t serial = speaker->Serial;
        const int64_t age = now - speaker->LastPacketMs();
        const VoiceChannel channel = speaker->Channel();
        const bool muted = IsMuted && IsMuted(serial);
        const float gain = settings.Gain(channel);
        if (age < TalkMs && muted) ++DroppedMuted;
        if (gain > 0 && age < BoundMs && !muted) {
            auto bound = _bound.find(serial);
            if (bound == _bound.end()) {
                std::optional<Source> source = Take();
                if (!source) continue;
                source->Audio->GetNode().Name = Format("voice {0}", serial);
                source->Bound->Speaker = speaker.get();
                source->Audio->GetNode().SetActive(true);
                // It starts playing below, once placed: a source taken back from the pool still stands where its
                // last speaker was, and its first block would come from there, which on a slow frame lasts long.
                bound = _bound.emplace(serial, std::move(*source)).first;
            }
            AudioSource& audio = *bound->second.Audio;
            const std::optional<Vec3> at = channel == VoiceChannel::Nearby && viewOf ? viewOf(serial) : std::nullopt;
            if (at) {
                audio.SpatialBlend = 1;
                audio.MaxDistance = std::max(nearMeters, 3.0f);
                audio.GetNode().SetPosition(*at + Vec3(0, RaiseM, 0));
            } else {
                audio.SpatialBlend = 0;
                audio.GetNode().SetLocalPosition(Vec3(0));
            }
            speaker->Volume = gain;
            audio.Volume = 1;
            if (!audio.IsPlaying()) audio.Play();
        } else {
            if (_bound.contains(serial)) {
                Release(serial);
                speaker->Jitter.Reset();
            } else if (muted || gain <= 0) {
                speaker->Jitter.Reset();
            }
            if (age > ForgetMs) _drop.push_back(serial);
        }
    }
    for (const uint32_t serial : _drop) {
        Release(serial);
        const std::lock_guard lock(_mutex);
        _speakers.erase(serial);
    }
    _iter.clear();
}

std::shared_ptr<VoiceSpeaker> VoicePlayback::Speaker(uint32_t serial) const {
    const std::lock_guard lock(_mutex);
    const auto at = _speakers.find(serial);
    return at == _speakers.end() ? nullptr : at->second;
}

void VoicePlayback::Talking(std::vector<std::shared_ptr<VoiceSpeaker>>& into) const {
    into.clear();
    const int64_t now = _clock();
    const std::lock_guard lock(_mutex);
    for (const auto& [serial, speaker] : _speakers) {
        if (speaker->Talking(now)) into.push_back(speaker);
    }
}

Handle<AudioSource> VoicePlayback::SourceOf(uint32_t serial) const {
    const auto at = _bound.find(serial);
    return at == _bound.end() ? Handle<AudioSource>() : at->second.Audio;
}

void VoicePlayback::Clear() {
    std::vector<uint32_t> bound;
    for (const auto& [serial, source] : _bound)
        bound.push_back(serial);
    for (const uint32_t serial : bound)
        Release(serial);
    const std::lock_guard lock(_mutex);
    _speakers.clear();
}

void VoicePlayback::Dispose() {
    Clear();
    _pool.clear();
    if (_root) _root->Destroy();
    _root = {};
    // A callback that is reading a speaker now finishes its block before the speaker goes.
    while (!_retired.empty()) {
        FreeRetired();
        std::this_thread::yield();
    }
}

}  // namespace zq
