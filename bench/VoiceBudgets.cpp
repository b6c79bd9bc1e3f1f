/*
 * Three budgets hold voice chat to limits on CPU time, allocations and delay. The encoder and
 * playback budgets drive their objects step by step on the calling thread with a synthetic tone,
 * so that the thread's CPU clock covers the work and audio time can run faster than real time. The
 * delay budget instead joins two clients through a running relay and measures in real time with a
 * capture and a mixer thread. Its threads share two time stamps and a stop flag, and are ended
 * before the locals that they refer to go away.
 */
#include <atomic>
#include <cmath>
#include <mutex>
#include <numbers>
#include <thread>

#include "Base/Clock.h"
#include "Base/Format.h"
#include "Base/NetLog.h"
#include "Base/Random.h"
#include "Budget.h"
#include "Platform/Network/IpAddress.h"
#include "Support/Net/UdpPeer.h"
#include "Support/Waiting.h"
#include "Voice/Capture/VoiceCapture.h"
#include "Voice/Client/VoiceClient.h"
#include "Voice/Codec/VoiceCodec.h"
#include "Voice/Playback/VoicePlayback.h"
#include "Voice/Transport/VoiceTransport.h"
#include "server/Voice/VoiceRelay.h"

namespace zq {
namespace {

constexpr int FrameMs = 20;
constexpr int BlockFrames = 512;  // the mixer's block, in stereo frames

/// Ten seconds of a voice-like tone, as the encoder of the game makes it.
std::vector<Bytes> TonePackets(int frames) {
    // One encoder makes the whole run, so the packets form one continuous stream and must be
    // played in this order.
    VoiceCodec::Encoder encoder = VoiceCodec::NewEncoder();
    std::vector<Bytes> packets;
    std::array<float, VoiceCodec::FrameSamples> pcm{};
    std::array<uint8_t, VoiceProto::MaxOpus> out{};
    double phase = 0;
    for (int frame = 0; frame < frames; ++frame) {
        for (float& x : pcm) {
            // The slow sine moves the loudness between half and full, so the peak lies between
            // 0.15 and 0.3. It turns 440 / 147, about three times a second, roughly the pace of
            // syllables.
            x = float(0.3 * std::sin(phase) * (0.75 + 0.25 * std::sin(phase / 147)));
            phase += 2 * std::numbers::pi * 440 / VoiceCodec::Rate;
        }
        // The buffer is reused for the next frame, so just the bytes that were written are copied
        // out.
        const int length = VoiceCodec::Encode(encoder.get(), pcm, out);
        packets.emplace_back(out.begin(), out.begin() + length);
    }
    return packets;
}

}  // namespace

ZQ_BUDGET("voice encoder") {
    // One talker's frame step, gates, gain, encoder and the UDP send, on this thread.
    UdpPeer relay;
    VoiceTransport transport(*IpAddress::Parse("127.0.0.1"), relay.Port(), [] { return int64_t(0); }, {});
    VoiceCapture capture;
    // The packet goes through a real socket, so the system call for sending is part of the
    // measured step.
    capture.Send = [&](uint16_t seq, VoiceChannel channel, ByteView opus, std::span<uint8_t> scratch) {
        const int length = VoiceProto::WriteVoice(scratch, 1, seq, channel, opus);
        return transport.Send(ByteView(scratch.data(), size_t(length)));
    };
    capture.Transmit = true;
    // Start is not called here: the budget opens the encoder itself and calls FrameStep directly,
    // which keeps the work on the thread whose CPU time is read.
    capture.OpenEncoder();
    std::array<float, VoiceCodec::FrameSamples> frame{};
    double phase = 0;
    // The phase lives outside the lambda, so the tone runs on without a click between frames.
    // Making the tone happens inside the measured loop and counts towards the figure.
    const auto next = [&] {
        for (float& x : frame) {
            x = float(0.3 * std::sin(phase));
            phase += 2 * std::numbers::pi * 440 / VoiceCodec::Rate;
        }
    };
    constexpr int Frames = 500;
    // One second of audio stays outside the measurement, and with it whatever is set up on first
    // use.
    for (int i = 0; i < 50; ++i) {  // the encoder settles
        next();
        capture.FrameStep(frame);
    }
    double cpu = 0;
    const int64_t allocations = CountAllocations([&] {
        const double start = ThreadCpuMs();
        for (int i = 0; i < Frames; ++i) {
            next();
            capture.FrameStep(frame);
        }
        cpu = ThreadCpuMs() - start;
    });
    // 500 frames of 20 ms are 10,000 ms of audio, so 200 ms of CPU time would be exactly 2 %.
    report.AtMost("voice: encoder for one talker", 100 * cpu / (Frames * FrameMs), 2, "% of a core");
    report.AtMost("voice: allocations in 500 encode steps", double(allocations), 0, "allocations");
}

ZQ_BUDGET("voice playback") {
    // Sixteen speakers with one frame in ten lost, played as the audio thread plays them: block by block, each
    // speaker decoding, concealing, resampling and limiting into its source's block.
    constexpr int Speakers = 16;
    constexpr int Frames = 250;  // five seconds
    const std::vector<Bytes> packets = TonePackets(Frames);
    ManualClock clock(1000);
    std::vector<std::unique_ptr<VoiceSpeaker>> speakers;
    for (int s = 0; s < Speakers; ++s)
        speakers.push_back(std::make_unique<VoiceSpeaker>(uint32_t(s + 1), clock.AsClock(), VoiceCodec::Rate));
    std::vector<float> block(BlockFrames * 2);
    // The fixed seed loses the same frames in each run, which keeps the figures comparable.
    Random loss(7);
    int lost = 0;
    double cpu = 0;
    int64_t allocations = 0;
    // Twenty milliseconds of audio are 1.875 blocks: the blocks are played as their time comes.
    int64_t blocksPlayed = 0;
    for (int frame = 0; frame < Frames; ++frame) {
        for (int s = 0; s < Speakers; ++s) {
            if (loss.NextDouble() < 0.1) {
                ++lost;
                continue;
            }
            // The sequence number is the frame's own, even after a loss, so a skipped frame shows
            // to the speaker as a gap.
            speakers[size_t(s)]->Push(VoiceChannel::Party, uint16_t(frame), packets[size_t(frame)]);
        }
        clock.Advance(FrameMs);
        // Counted from the start rather than per frame, so that rounding down does not add up:
        // after 20, 40 and 60 ms, 1, 3 and 5 blocks are due, which plays 1, 2 and 2.
        const int64_t due = int64_t(frame + 1) * FrameMs * VoiceCodec::Rate / 1000 / BlockFrames;
        // Pushing packets stays outside; only the work of the audio callback is timed and counted.
        allocations += CountAllocations([&] {
            const double start = ThreadCpuMs();
            for (; blocksPlayed < due; ++blocksPlayed) {
                for (const auto& speaker : speakers) {
                    std::ranges::fill(block, 1.0f);
                    speaker->Read(block, 2);
                }
            }
            cpu += ThreadCpuMs() - start;
        });
    }
    int64_t concealed = 0;
    for (const auto& speaker : speakers)
        concealed += speaker->FramesConcealed;
    report.AtMost("voice: playback of 16 speakers, 10 % lost and concealed", 100 * cpu / (Frames * FrameMs), 5,
                  "% of a core");
    report.AtMost("voice: allocations in the audio callback", double(allocations), 0, "allocations");
    // Of 4,000 frames about 400 are lost, so some 200 must be concealed. Without this row,
    // playback that skipped the concealing would merely look cheap.
    report.AtLeast("voice: lost frames concealed", double(concealed), double(lost) / 2, "frames");
}

ZQ_BUDGET("voice delay") {
    // Mouth to ear over loopback: the talker's tone frame made on his encoder thread, through his client, the
    // stand-in relay and the listener's client, to the first block of the listener's mixer that holds it. Both
    // clients step at 60 frames a second; the listener's "mixer" pulls a block every 10.7 ms of real time.
    VoiceDirectory directory;
    VoiceRelay relay({}, directory, INetLog::Null());
    relay.Start();
    // The directory entry and the client's info carry the same serial and token, and the entry is
    // put in before the client hears of the relay.
    const auto join = [&](uint32_t serial, VoiceClient& client) {
        VoicePlayer player{.Serial = serial, .Name = Format("P{0}", serial), .Map = 1};
        player.Token.fill(uint8_t(serial));
        directory.Put(player);
        VoiceProto::Info info{.Enabled = true,
                              .Token = player.Token,
                              .Serial = serial,
                              .RelayIp = 0x0100007F,
                              .RelayPort = uint16_t(relay.Port()),
                              .NearRadius = 300,
                              .Ver = 1};
        client.OnInfo(info, "127.0.0.1");
        client.SetWanted(true);
    };
    VoiceClient talker, listener;
    join(1, talker);
    join(2, listener);
    const auto frame = [&] {
        talker.Update();
        listener.Update();
        std::this_thread::sleep_for(std::chrono::microseconds(16667));
    };
    // The clients connect by being updated. Waiting for both keeps the joining out of the measured
    // delay.
    while (talker.State() != VoiceClient::Status::Connected || listener.State() != VoiceClient::Status::Connected)
        frame();

    auto speaker = std::make_shared<VoiceSpeaker>(1, listener.Clock(), VoiceCodec::Rate);
    listener.SetOnVoice([speaker](uint32_t serial, VoiceChannel channel, uint16_t seq, ByteView opus) {
        if (serial == 1) speaker->Push(channel, seq, opus);
    });
    // -1 stands for "not yet". The stamps are atomic because they are set and read on different
    // threads.
    std::atomic<int64_t> madeAt = -1, heardAt = -1;
    std::atomic<bool> stop = false;
    std::thread mixer([&] {
        std::vector<float> block(BlockFrames * 2);
        auto due = std::chrono::steady_clock::now();
        while (!stop) {
            // Adding to the due time, instead of sleeping for a fixed span, keeps the work of a
            // block from slowing the pace.
            due += std::chrono::microseconds(1'000'000 * BlockFrames / VoiceCodec::Rate);
            std::this_thread::sleep_until(due);
            std::ranges::fill(block, 1.0f);
            speaker->Read(block, 2);
            double energy = 0;
            for (const float x : block)
                energy += double(x) * x;
            // Only the first loud block after the first transmitted frame counts. A mean square of
            // 1e-4 is an RMS level of 0.01, well above silence.
            if (heardAt < 0 && madeAt >= 0 && energy / double(block.size()) > 1e-4) heardAt = SteadyNowMs();
        }
    });
    VoiceCapture capture;
    capture.ToneHz = 440;
    // Frames made before Transmit is set are passed over, so the stamp belongs to the first frame
    // that is meant to be heard.
    capture.FrameMade = [&](std::span<const float>) {
        if (madeAt < 0 && capture.Transmit) madeAt = SteadyNowMs();
    };
    capture.Send = [&](uint16_t seq, VoiceChannel channel, ByteView opus, std::span<uint8_t> scratch) {
        return talker.SendVoice(seq, channel, opus, scratch);
    };
    capture.Channel = int(VoiceChannel::Nearby);
    capture.Start({}, true);
    for (int i = 0; i < 30; ++i)
        frame();  // the capture runs, silent
    capture.Transmit = true;
    const int64_t waitFrom = SteadyNowMs();
    while (heardAt < 0 && SteadyNowMs() - waitFrom < 5000)
        frame();
    // The mixer is joined first, so heardAt is final when it is read below. The capture is stopped
    // while the talker and the stamps, which its callbacks hold by reference, still exist.
    stop = true;
    mixer.join();
    capture.Stop();
    listener.SetOnVoice({});
    // If nothing was heard, the whole wait of 5,000 ms is reported, which misses the limit.
    const double delay = heardAt < 0 ? 5000.0 : double(heardAt - madeAt);
    report.AtMost("voice: mouth to ear over loopback", delay, 120, "ms");
}

}  // namespace zq
