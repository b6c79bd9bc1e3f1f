/*
 * Checks the sending side of voice chat: the limiter, gate and gain control on plain sample
 * blocks, and then the whole capture from a built-in test tone to encoded packets. The capture
 * works on a thread of its own but takes its time from a clock that the test turns by hand, so the
 * number of due frames is exact and only their completion is waited for.
 */
#include <cmath>
#include <mutex>
#include <numbers>

#include <gmock/gmock.h>

#include "Base/Clock.h"
#include "Support/Waiting.h"
#include "Voice/Capture/VoiceAgc.h"
#include "Voice/Capture/VoiceCapture.h"
#include "Voice/Codec/VoiceCodec.h"

namespace zq {
namespace {

/// The strength of one frequency in a block, by the Goertzel recurrence.
double Strength(std::span<const float> pcm, double hz) {
    // The angle by which the wave advances per sample; a block holding this frequency makes the
    // recurrence below swing ever wider.
    const double w = 2 * std::numbers::pi * hz / VoiceCodec::Rate;
    double s1 = 0, s2 = 0;
    for (const float x : pcm) {
        const double s0 = x + 2 * std::cos(w) * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    // Dividing by the length makes blocks comparable: a steady sine of amplitude 1 at this
    // frequency gives about 0.5.
    return std::sqrt(s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2) / double(pcm.size());
}

TEST(VoiceLimiter, SoftClipBendsPeaksBelowTheCeiling) {
    // Up to 0.5 a sample passes unchanged; beyond that it is bent and keeps its sign.
    const std::pair<float, float> cases[] = {{0.5f, 0.5f}, {0.25f, 0.25f}, {1.0f, 0.6875f}, {-2.0f, -0.75f}};
    for (const auto& [in, out] : cases)
        EXPECT_NEAR(VoiceLimiter::SoftClip(in), out, 1e-4) << in;
    EXPECT_LT(VoiceLimiter::SoftClip(1e6f), VoiceLimiter::Ceiling);
    VoiceLimiter limiter;
    float y = 0;
    // One second of full-scale input at 48 kHz, long enough for the limiter to settle on its cap.
    for (int i = 0; i < 48000; ++i)
        y = limiter.Process(1.0f, 48000);
    EXPECT_NEAR(y, VoiceLimiter::RmsCap, 0.01);
    EXPECT_EQ(limiter.Process(NAN, 48000), 0.0f);
}

TEST(VoiceGate, VoiceActivationHangsOnForNineteenFramesAndTheNoiseGateFades) {
    VoiceGate gate;
    int open = 0;
    // Only frame 0 is above the threshold of -42. It counts as open itself, and the 19 quiet
    // frames after it make 20.
    for (int frame = 0; frame < 40; ++frame)
        open += gate.Activation(true, frame == 0 ? -20.0f : -80.0f, -42) ? 1 : 0;
    EXPECT_EQ(open, 20);
    EXPECT_TRUE(gate.Activation(false, -100, -42));

    std::vector<float> loud(960, 1.0f);
    gate.Noise(loud, -10);
    // Opening climbs by 1/240 a sample, so sample 238 stands at 239/240. Closing is ten times
    // slower, 1/2400 a sample, and leaves 0.6 after 960.
    EXPECT_NEAR(loud[238], 239.0f / 240, 1e-4);
    EXPECT_FLOAT_EQ(loud[240], 1.0f);
    std::vector<float> quiet(960, 1.0f);
    gate.Noise(quiet, -70);
    EXPECT_NEAR(quiet.back(), 1 - 960.0f / 2400, 1e-3);
    EXPECT_GT(quiet.back(), 0);
}

TEST(VoiceAgc, FollowsTheSpeechLevelAndDriftsBackWhenOff) {
    VoiceAgc agc;
    for (int i = 0; i < 10; ++i)
        agc.Observe(-40);
    EXPECT_FLOAT_EQ(agc.GainDb(), 5);  // toward +20 dB, 0.5 dB a frame
    EXPECT_FLOAT_EQ(agc.SpeechLevelDb(), -40);
    agc.Observe(-70);  // too quiet to be speech
    EXPECT_FLOAT_EQ(agc.SpeechLevelDb(), -40);
    agc.Enabled = false;
    agc.Observe(-40);
    EXPECT_FLOAT_EQ(agc.GainDb(), 2);  // down at 3 dB a frame
    agc.Observe(-40);
    // From 2 dB a full step would lead to -1; the gain stops at 0.
    EXPECT_FLOAT_EQ(agc.GainDb(), 0);

    // The microphone volume is reached across the frame, not at once.
    std::vector<float> frame(960, 0.1f);
    agc.Apply(frame, 1.0f);
    std::vector<float> louder(960, 0.1f);
    // Starts from the volume the previous frame ended with: 1 + 1/960 at the first sample, 2 at
    // the last.
    agc.Apply(louder, 2.0f);
    EXPECT_NEAR(louder.front(), 0.1f * (1 + 1.0f / 960), 1e-4);
    EXPECT_NEAR(louder.back(), 0.2f, 1e-4);
    std::vector<float> silent(960, 0.3f);
    // A volume that is not a number is taken as 0 and reached by the same ramp.
    agc.Apply(silent, NAN);
    EXPECT_NEAR(silent.back(), 0, 1e-6);
}

/// A capture sending the test tone on a clock of the test's own, into a list of packets.
struct ToneLine {
    ManualClock clock{0};
    VoiceCapture capture{clock.AsClock()};
    std::mutex mutex;
    std::vector<std::pair<uint16_t, Bytes>> sent;
    // Atomic because Send reads it on the capture's thread while the test writes it.
    std::atomic<bool> accept = true;

    ToneLine() {
        capture.Send = [this](uint16_t seq, VoiceChannel, ByteView opus, std::span<uint8_t> scratch) {
            EXPECT_EQ(scratch.size(), 512u);
            if (!accept) return false;
            const std::lock_guard lock(mutex);
            sent.emplace_back(seq, Bytes(opus.begin(), opus.end()));
            return true;
        };
        capture.ToneHz = 1000;
        EXPECT_TRUE(capture.Start({}, true));
    }
    /// Turns the clock and waits for what the frames it makes due must lead to.
    void Advance(int64_t ms, const std::function<bool()>& done) {
        clock.Advance(ms);
        ASSERT_TRUE(Eventually(done));
    }
    size_t Sent() {
        const std::lock_guard lock(mutex);
        return sent.size();
    }
};

TEST(VoiceCapture, SendsTheToneAsDecodableOpusInOrder) {
    ToneLine line;
    line.capture.Transmit = true;
    // 200 ms give ten frames of 20 ms, each of 960 samples.
    line.Advance(200, [&] { return line.Sent() == 10; });
    EXPECT_EQ(line.capture.FramesEncoded, 10);
    EXPECT_TRUE(line.capture.Sending);
    EXPECT_GT(line.capture.LevelDb, -20);
    VoiceCodec::Decoder decoder = VoiceCodec::NewDecoder();
    std::vector<float> pcm(960);
    for (size_t i = 0; i < line.sent.size(); ++i) {
        // The cast keeps the difference right when the 16-bit number wraps: from 65535 to 0 is
        // still 1.
        EXPECT_EQ(uint16_t(line.sent[i].first - line.sent[0].first), i);
        EXPECT_EQ(VoiceCodec::Decode(decoder.get(), line.sent[i].second, pcm), 960);
    }
    EXPECT_GT(Strength(pcm, 1000), 10 * Strength(pcm, 700));

    // Held back or refused, a frame takes no sequence number.
    line.capture.Transmit = false;
    line.Advance(100, [&] { return line.capture.FramesIn == 15; });
    EXPECT_EQ(line.Sent(), 10u);
    EXPECT_FALSE(line.capture.Sending);
    line.capture.Transmit = true;
    line.accept = false;
    line.Advance(100, [&] { return line.capture.FramesRefused == 5; });
    line.accept = true;
    line.Advance(20, [&] { return line.Sent() == 11; });
    EXPECT_EQ(uint16_t(line.sent.back().first - line.sent[9].first), 1);
}

TEST(VoiceCapture, ALateToneSkipsItsBacklogAndStopWaitsForTheThread) {
    ToneLine line;
    line.capture.Transmit = true;
    line.Advance(20, [&] { return line.Sent() == 1; });
    // 250 frames' worth of time passes at once, yet only one frame is sent.
    line.Advance(5000, [&] { return line.Sent() == 2; });
    line.clock.Advance(20);
    ASSERT_TRUE(Eventually([&] { return line.Sent() == 3; }));
    EXPECT_EQ(line.capture.FramesIn, 3);
    line.capture.Stop();
    EXPECT_FALSE(line.capture.Running());
    EXPECT_EQ(line.capture.LevelDb, -100);
    const int64_t frames = line.capture.FramesIn;
    // With the thread ended, a turning clock makes no more frames.
    line.clock.Advance(1000);
    EXPECT_EQ(line.capture.FramesIn, frames);
}

}  // namespace
}  // namespace zq
