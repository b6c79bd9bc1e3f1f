#pragma once

#include <array>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <numbers>
#include <stop_token>
#include <thread>

#include "Net/Voice/VoiceProto.h"
#include "Support/server/LocalServer.h"
#include "Voice/Client/VoiceClient.h"
#include "Voice/Codec/VoiceCodec.h"

namespace zq {

/// The voice of another player, run by the test beside his zone session: it takes the relay's announcement that the
/// session heard, and says a tone of its own frequency on a channel, a 20 ms frame for every 20 ms that passed.
struct OtherVoice {
    explicit OtherVoice(HeadlessClient& zone, double hz = 440) : Zone(zone), Hz(hz) {}

    HeadlessClient& Zone;
    const double Hz;
    VoiceClient Client;
    VoiceCodec::Encoder Encoder = VoiceCodec::NewEncoder();
    std::array<uint8_t, VoiceProto::MaxDatagram> Scratch{};
    uint16_t Seq = 0;
    double Phase = 0;
    std::chrono::steady_clock::time_point Since{};
    int64_t Said = 0;
    std::jthread _talker;

    bool Start() {
        for (const auto& [op, body] : Zone.Packets) {
            VoiceProto::Info info;
            if (op != ZqOp{90, 1} || !VoiceProto::TryReadInfo(ByteView(body.data(), body.size()), info)) continue;
            Client.OnInfo(info, "127.0.0.1");
            Client.SetWanted(true);
            return true;
        }
        return false;
    }
    /// Says the frames that are due since the last call, or since `Begin`.
    void Say(VoiceChannel channel) {
        if (Since == std::chrono::steady_clock::time_point{}) Begin();
        const auto due =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - Since);
        for (; Said < due.count() / 20; ++Said)
            SayFrame(channel);
    }
    /// Says frames until `due` have been said since `Begin`: for a listener whose clock is not the wall's.
    void SayUntil(VoiceChannel channel, int64_t due) {
        for (; Said < due; ++Said)
            SayFrame(channel);
    }
    /// Says frames on a thread of its own, each as it falls due, until `Hush`: a talker whose pace does not hang on
    /// the listener's frames, which on a busy machine may each take longer than a talking mark lasts. The caller
    /// keeps updating the client on its own thread meanwhile.
    void Talk(VoiceChannel channel) {
        Hush();
        Begin();
        _talker = std::jthread([this, channel](std::stop_token stop) {
            std::mutex mutex;
            std::condition_variable_any wake;
            std::unique_lock lock(mutex);
            while (!stop.stop_requested()) {
                Say(channel);
                wake.wait_until(lock, stop, Since + std::chrono::milliseconds(20 * (Said + 1)), [] { return false; });
            }
        });
    }
    void Hush() {
        if (_talker.joinable()) {
            _talker.request_stop();
            _talker.join();
        }
    }
    ~OtherVoice() { Hush(); }
    /// The next `Say` starts a new stretch of speech.
    void Begin() {
        Since = std::chrono::steady_clock::now();
        Said = 0;
    }
    void SayFrame(VoiceChannel channel) {
        std::array<float, VoiceCodec::FrameSamples> pcm{};
        for (float& sample : pcm) {
            sample = float(0.3 * std::sin(Phase));
            Phase += 2 * std::numbers::pi * Hz / VoiceCodec::Rate;
        }
        std::array<uint8_t, VoiceProto::MaxOpus> opus{};
        const int length = VoiceCodec::Encode(Encoder.get(), pcm, opus);
        if (length > 0) Client.SendVoice(Seq++, channel, ByteView(opus.data(), size_t(length)), Scratch);
    }
};

}  // namespace zq
