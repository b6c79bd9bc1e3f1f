/*
 * Drives the store of unacknowledged voice messages and the filter of repeated ids on simulated
 * time, so nothing here waits. The fixture's Hangup and Settings write a real client datagram and
 * add it to the store at the current now. At then moves the clock and calls Due, whose two
 * callbacks collect resent bytes and abandoned ids. The tests parse the collected bytes again to
 * see which message and session went out.
 */
#include <gtest/gtest.h>

#include "Net/Voice/VoiceProto.h"
#include "Net/Voice/VoiceReliable.h"

namespace zq {
namespace {

using P = VoiceProto;

/// A store with a wire that records what is sent again, on a clock of the test's own.
struct Fixture {
    VoiceReliable store;
    std::vector<Bytes> resent;
    std::vector<uint32_t> givenUp;
    int64_t now = 1000;

    uint32_t Hangup(uint32_t session, uint32_t call) {
        std::array<uint8_t, P::MaxDatagram> b{};
        const uint32_t id = store.NextId();
        const int length = P::WriteCallHangup(b, session, id, call);
        store.Add(id, P::TCallHangup, ByteView(b).first(length), now);
        return id;
    }
    uint32_t Settings(uint8_t mask) {
        std::array<uint8_t, P::MaxDatagram> b{};
        const uint32_t id = store.NextId();
        const int length = P::WriteSettings(b, 1, id, 0, mask, {});
        store.Add(id, P::TSettings, ByteView(b).first(length), now);
        return id;
    }
    // Both lists grow across calls, so a test that counts the sends of one period must clear
    // resent first.
    void At(int64_t ms) {
        now = ms;
        store.Due(
            now, [&](ByteView d) { resent.emplace_back(d.begin(), d.end()); },
            [&](const VoiceReliable::Pending& p) { givenUp.push_back(p.Id); });
    }
};

TEST(VoiceReliable, RepeatsEvery300MsUntilAckedAndGivesUpAfterTheTenthSend) {
    Fixture f;
    const uint32_t acked = f.Hangup(1, 50);
    const uint32_t lost = f.Hangup(1, 51);
    EXPECT_EQ(lost, acked + 1);

    // Both messages were added at 1000, so 1299 is the last millisecond before the first repeat.
    f.At(1299);
    EXPECT_TRUE(f.resent.empty()) << "not due before 300 ms";
    f.At(1300);
    ASSERT_EQ(f.resent.size(), 2u);
    P::ClientMessage m;
    ASSERT_TRUE(P::TryReadClient(f.resent[0], m));
    EXPECT_EQ(m.MsgId, lost) << "newest first";

    EXPECT_TRUE(f.store.Ack(acked));
    EXPECT_FALSE(f.store.Ack(acked)) << "a second ACK of one id changes nothing";
    EXPECT_FALSE(f.store.Ack(999));

    f.resent.clear();
    // Adding at 1000 counts as the first send and 1300 was the second, so steps 2 to 9 (1600 to
    // 3700) bring the third to the tenth.
    for (int step = 2; step <= 9; ++step)
        f.At(1000 + 300 * step);
    EXPECT_EQ(f.resent.size(), 8u) << "sends 2 to 10 of the unacknowledged message";
    EXPECT_TRUE(f.givenUp.empty());
    // At 4000 a further interval has passed since the tenth send, and the message is dropped
    // instead of repeated.
    f.At(1000 + 300 * 10);
    EXPECT_EQ(f.givenUp, std::vector<uint32_t>{lost});
    EXPECT_EQ(f.store.Count(), 0);
    EXPECT_EQ(f.store.GivenUp, 1);
    // Two repeats at 1300, while both messages were pending, and eight of the remaining one.
    EXPECT_EQ(f.store.Resent, 10);
}

TEST(VoiceReliable, KeepsOnlyTheNewestSettingsAndRebindsToANewSession) {
    Fixture f;
    f.Settings(0x02);
    const uint32_t hangup = f.Hangup(1, 7);
    const uint32_t newest = f.Settings(0x3E);
    // Three messages were added, but the second settings message replaced the first, while the
    // hangup is of another type and stays.
    ASSERT_EQ(f.store.Count(), 2);

    f.now = 1100;
    // Without the rebind these messages, added at 1000, would not be due until 1300. The session
    // id is rewritten in the stored bytes, which were built for session 1.
    f.store.Rebind(0xABCD, f.now);
    f.At(1100);
    ASSERT_EQ(f.resent.size(), 2u) << "a rebound message is due at once";
    std::vector<uint32_t> ids;
    for (const Bytes& d : f.resent) {
        P::ClientMessage m;
        ASSERT_TRUE(P::TryReadClient(d, m));
        EXPECT_EQ(m.SessionId, 0xABCDu);
        ids.push_back(m.MsgId);
        if (m.Type == P::TSettings) EXPECT_EQ(m.RecvMask, 0x3E);
    }
    EXPECT_EQ(ids, (std::vector<uint32_t>{newest, hangup}));

    // Records are reused: emptying and refilling keeps the bytes of the new message only.
    f.store.Clear();
    EXPECT_EQ(f.store.Count(), 0);
    f.Hangup(2, 8);
    f.resent.clear();
    // The hangup was added while now was still 1100, so 1400 is exactly its first repeat.
    f.At(1400);
    P::ClientMessage m;
    ASSERT_EQ(f.resent.size(), 1u);
    ASSERT_TRUE(P::TryReadClient(f.resent[0], m));
    EXPECT_EQ(std::tie(m.SessionId, m.CallId), std::tuple(2u, 8u));
}

TEST(VoiceDedupe, HandlesEachIdOnceWithinItsWindow) {
    VoiceDedupe seen;
    EXPECT_TRUE(seen.First(5));
    EXPECT_FALSE(seen.First(5));
    // Together with 5, these Window - 1 ids fill the window exactly, so nothing has been forgotten
    // yet.
    for (uint32_t id = 100; id < 100 + VoiceDedupe::Window - 1; ++id)
        EXPECT_TRUE(seen.First(id));
    EXPECT_EQ(seen.Count(), VoiceDedupe::Window);
    EXPECT_FALSE(seen.First(5)) << "still held while the window is not exceeded";
    // One id more than fits pushes out 5, the earliest to arrive. Age goes by arrival and not by
    // number, since 1 is the smallest id here and is still accepted as new.
    EXPECT_TRUE(seen.First(1));
    EXPECT_TRUE(seen.First(5)) << "the oldest id was forgotten to make room";
    EXPECT_EQ(seen.Count(), VoiceDedupe::Window);
    seen.Clear();
    EXPECT_TRUE(seen.First(100));
}

}  // namespace
}  // namespace zq
