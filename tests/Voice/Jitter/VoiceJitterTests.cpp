/*
 * Drives the jitter buffer for received voice frames with a clock moved by hand and reads the
 * outcome as a short text such as F10 L S. A push is stamped with the current time and does not
 * move it, while each pop moves it on by one frame, so pushes in a row arrive as a burst. Arrival
 * gaps that differ from sequence gaps raise the jitter estimate, which decides how long a spurt
 * waits before it starts.
 */
#include <gtest/gtest.h>

#include "Voice/Jitter/VoiceJitter.h"

namespace zq {
namespace {

using R = VoiceJitter::Result;

/// A buffer on the test's clock; a frame's one byte is the low byte of its sequence number.
struct Fixture {
    VoiceJitter jitter;
    int64_t now = 10'000;

    void Push(uint16_t seq) {
        const uint8_t packet[2] = {uint8_t(seq), 0x55};
        jitter.Push(seq, packet, now);
    }
    /// One pop per 20 ms: "F<byte>" for a frame, "L" for lost, "S" for silence.
    std::string Pops(int count) {
        std::string out;
        for (int i = 0; i < count; ++i) {
            std::array<uint8_t, VoiceJitter::MaxPacket> dst{};
            // Starts at -1 so that a Pop which leaves the length unset fails the checks below.
            int len = -1;
            const R result = jitter.Pop(dst, len, now);
            now += VoiceJitter::FrameMs;
            if (!out.empty()) out += ' ';
            if (result == R::Frame) {
                EXPECT_EQ(len, 2);
                out += "F" + std::to_string(dst[0]);
            } else {
                EXPECT_EQ(len, 0);
                out += result == R::Lost ? "L" : "S";
            }
        }
        return out;
    }
};

TEST(VoiceJitter, PlaysASpurtThenConcealsItsTailAndFallsSilent) {
    Fixture f;
    f.Push(10);
    f.Push(11);
    // The frames are 20 ms apart in sequence but arrive together; one sixteenth of that 20 ms
    // deviation is 1.25.
    EXPECT_FLOAT_EQ(f.jitter.JitterMs(), 1.25f);
    EXPECT_EQ(f.jitter.TargetFrames(), 2);
    EXPECT_EQ(f.Pops(6), "F10 F11 L L S S");
    EXPECT_EQ(f.jitter.Played(), 2);
    EXPECT_EQ(f.jitter.Lost(), 0) << "the tail is not counted as lost";
    EXPECT_EQ(f.jitter.Spurts(), 1);
    EXPECT_FALSE(f.jitter.Playing());

    Fixture single;
    single.Push(7);
    EXPECT_EQ(single.Pops(3), "S S F7") << "a lone frame waits out the target's 40 ms";
}

TEST(VoiceJitter, ReordersDropsDuplicatesAndLateFramesAndConcealsLoss) {
    Fixture f;
    for (uint16_t seq : {65534, 0, 65535, 0, 2})
        f.Push(seq);
    EXPECT_EQ(f.jitter.Duplicates(), 1);
    EXPECT_EQ(f.Pops(4), "F254 F255 F0 L") << "65535 and 0 are consecutive; 1 is missing";
    // This gap counts as lost because frame 2 is waiting behind it, unlike a tail with nothing
    // after it.
    EXPECT_EQ(f.jitter.Lost(), 1);
    f.Push(1);
    EXPECT_EQ(f.jitter.Late(), 1) << "a frame behind the playing position";
    EXPECT_EQ(f.Pops(1), "F2");
    EXPECT_EQ(f.jitter.Buffered(), 0);
}

TEST(VoiceJitter, SkipsAPileAndRestartsOnAJump) {
    Fixture f;
    for (uint16_t seq = 20; seq < 28; ++seq)
        f.Push(seq);
    ASSERT_EQ(f.jitter.TargetFrames(), 2);
    EXPECT_EQ(f.Pops(1), "F23") << "eight frames skip the oldest three to hold T + 3";
    EXPECT_EQ(f.jitter.Skipped(), 3);

    Fixture jump;
    for (uint16_t seq = 98; seq < 101; ++seq)
        jump.Push(seq);
    EXPECT_EQ(jump.Pops(2), "F98 F99");
    // The sequence moves 40 frames on from 100, which is 800 ms, while two pops moved the clock by
    // 40 ms: a deviation of 760 ms.
    jump.Push(140);
    EXPECT_FALSE(jump.jitter.Playing());
    EXPECT_EQ(jump.jitter.Buffered(), 1) << "frame 100 went with the reset";
    // The jump also looked like 760 ms of jitter, so the new spurt waits out a target of six frames.
    EXPECT_EQ(jump.jitter.TargetFrames(), 6);
    EXPECT_EQ(jump.Pops(7), "S S S S S S F140");
}

TEST(VoiceJitter, ANewSpurtAfterTheTailKeepsItsFirstFrames) {
    Fixture f;
    f.Push(10);
    f.Push(11);
    EXPECT_EQ(f.Pops(5), "F10 F11 L L S");
    // The speaker talks again, carrying on the sequence from the last frame played.
    f.now += 200;
    for (uint16_t seq = 12; seq < 16; ++seq)
        f.Push(seq);
    // The two concealed frames stood where 12 and 13 would have played, but they must not move the
    // late limit past 11, or the new spurt would lose its start.
    EXPECT_EQ(f.jitter.Late(), 0);
    EXPECT_EQ(f.Pops(4), "F12 F13 F14 F15");
    EXPECT_EQ(f.jitter.Spurts(), 2);

    // Frames from before the ended spurt's position are still late.
    EXPECT_EQ(f.Pops(3), "L L S");
    f.Push(14);
    EXPECT_EQ(f.jitter.Late(), 1);
    f.jitter.Reset();
    f.Push(14);
    EXPECT_EQ(f.jitter.Late(), 1) << "a reset forgets the ended spurt";
    EXPECT_EQ(f.jitter.Buffered(), 1);
}

TEST(VoiceJitter, EstimatesArrivalJitter) {
    Fixture f;
    for (uint16_t seq = 0; seq < 50; ++seq, f.now += 20)
        f.Push(seq);
    EXPECT_FLOAT_EQ(f.jitter.JitterMs(), 0);
    f.now += 100;
    // The loop left the clock at the time frame 50 was due, so it comes 100 ms late, and 100 / 16
    // = 6.25.
    f.Push(50);
    EXPECT_FLOAT_EQ(f.jitter.JitterMs(), 6.25f);

    Fixture wild;
    // Arrival gaps alternate between 200 and 0 ms where 20 is even, so the deviations of 180 and
    // 20 ms push the target up to its cap.
    for (uint16_t seq = 0; seq < 200; ++seq, wild.now += (seq % 2 ? 0 : 200))
        wild.Push(seq);
    EXPECT_EQ(wild.jitter.TargetFrames(), VoiceJitter::MaxFrames);
    const uint8_t empty[1] = {0};
    wild.jitter.Push(500, ByteView(empty, 0), wild.now);
    wild.jitter.Push(501, Bytes(401, 1), wild.now);
    EXPECT_EQ(wild.jitter.Late() + wild.jitter.Duplicates(), 0) << "bad lengths are dropped uncounted";
}

}  // namespace
}  // namespace zq
