/*
 * These tests drive a VoiceTransport over loopback UDP against a peer that the test itself
 * controls, and a VoiceSendRing with no socket at all. Replies arrive at a moment the test can't
 * choose, so each test that expects them polls the transport's counters with Eventually before it
 * looks at the results. Time comes from a number that the test sets, which makes receive times
 * exact.
 */
#include <atomic>
#include <mutex>

#include <gtest/gtest.h>

#include "Net/Voice/VoiceProto.h"
#include "Platform/Network/IpAddress.h"
#include "Support/Net/UdpPeer.h"
#include "Support/Waiting.h"
#include "Voice/Transport/VoiceTransport.h"

namespace zq {
namespace {

using P = VoiceProto;

// The writer fills a buffer of the largest size and returns the length it used, to which the
// buffer is then cut.
Bytes Datagram(const std::function<int(P::Out)>& write) {
    Bytes bytes(P::MaxDatagram);
    bytes.resize(size_t(write(bytes)));
    return bytes;
}

Bytes KeepAlive(uint32_t session) {
    return Datagram([&](P::Out out) { return P::WriteKeepAlive(out, session); });
}

Bytes Rights(uint32_t id) {
    return Datagram([&](P::Out out) { return P::WriteRights(out, id, 0x3E, 0); });
}

/// A transport to a relay of the test's, which has heard from it once so that it can answer.
struct UdpPath {
    // The order of the members matters: the transport is built from the relay's port, and its
    // callbacks use the clock, the mutex and the frames. Being last, it is destroyed first, while
    // those still exist.
    UdpPeer relay;
    std::atomic<int64_t> now = 100;
    std::mutex framesMutex;
    std::vector<std::pair<uint32_t, Bytes>> frames;
    VoiceTransport transport{*IpAddress::Parse("127.0.0.1"), relay.Port(), [this] { return now.load(); },
                             [this](uint32_t speaker, VoiceChannel, uint16_t, ByteView opus) {
                                 const std::lock_guard lock(framesMutex);
                                 frames.emplace_back(speaker, Bytes(opus.begin(), opus.end()));
                             }};

    UdpPath() {
        // The relay can answer only after it has heard from the transport, so this exchange comes
        // first. It also leaves PacketsOut at 1 at the start of a test.
        EXPECT_TRUE(transport.Send(KeepAlive(1)));
        EXPECT_TRUE(relay.Receive());
    }
    int Frames() {
        const std::lock_guard lock(framesMutex);
        return int(frames.size());
    }
};

TEST(VoiceTransport, CarriesDatagramsBothWaysAndSortsWhatComesIn) {
    UdpPath path;
    EXPECT_EQ(path.transport.PacketsOut, 1);
    EXPECT_EQ(path.transport.BytesOut, P::KeepAliveLen);
    // Nothing has come in yet, which reads as -1 and not as the clock's 100.
    EXPECT_EQ(path.transport.LastRecvMs(), -1);

    // A frame goes to the handler, a control message to the queue, and nonsense is counted and forgotten.
    const Bytes opus{1, 2, 3};
    path.relay.Reply(Datagram([&](P::Out out) { return P::WriteVoiceOut(out, 77, VoiceChannel::Party, 5, opus); }));
    path.relay.Reply(Bytes{'V', 1, 99});
    // The clock moves before the last reply is sent, so that reply can only be stamped 250.
    path.now = 250;
    path.relay.Reply(KeepAlive(42));
    // PacketsIn leaves out the malformed datagram: three were sent, two are counted here and one
    // there.
    ASSERT_TRUE(Eventually([&] { return path.transport.PacketsIn == 2 && path.transport.Malformed == 1; }));
    ASSERT_EQ(path.Frames(), 1);
    EXPECT_EQ(path.frames[0], std::make_pair(77u, opus));
    EXPECT_EQ(path.transport.VoiceIn, 1);
    EXPECT_EQ(path.transport.LastRecvMs(), 250);
    P::Message message;
    ASSERT_TRUE(path.transport.TryTake(message));
    EXPECT_EQ(message.Type, P::TKeepAlive);
    EXPECT_EQ(message.SessionId, 42u);
    EXPECT_FALSE(path.transport.TryTake(message));
}

TEST(VoiceTransport, RefusesEmptyOversizedAndLateSendsWithoutCounting) {
    UdpPath path;
    EXPECT_FALSE(path.transport.Send({}));
    EXPECT_FALSE(path.transport.Send(Bytes(513, 'V')));
    path.transport.Dispose();
    EXPECT_FALSE(path.transport.Send(KeepAlive(1)));
    // The one packet is the fixture's keep-alive; a refused send is neither a packet nor an error.
    EXPECT_EQ(path.transport.PacketsOut, 1);
    EXPECT_EQ(path.transport.SendErrors, 0);
}

TEST(VoiceTransport, KeepsAtMost256ControlMessagesForTheMainThread) {
    UdpPath path;
    for (uint32_t id = 1; id <= 300; ++id)
        path.relay.Reply(Rights(id));
    // PacketsIn also counts messages that the full queue did not keep. Waiting for all 300 before
    // taking any matters, as taking earlier would make room for more than the limit.
    ASSERT_TRUE(Eventually([&] { return path.transport.PacketsIn == 300; }));
    int taken = 0;
    P::Message message;
    while (path.transport.TryTake(message))
        ++taken;
    EXPECT_EQ(taken, VoiceTransport::ControlLimit);
}

TEST(VoiceTransport, GoesOnReceivingAfterThePortWasRefused) {
    int port = 0;
    {
        // The peer lives only in this block, which yields a port number that nobody listens on
        // afterwards.
        UdpPeer gone;
        port = gone.Port();
    }
    std::atomic<int64_t> now = 0;
    VoiceTransport transport(*IpAddress::Parse("127.0.0.1"), port, [&] { return now.load(); }, {});
    // Nobody listens yet: the system answers "port unreachable", which a connected socket reports later.
    transport.Send(KeepAlive(1));
    transport.Send(KeepAlive(1));
    UdpPeer relay(port);
    // Each attempt sends anew, because an earlier datagram may have been lost to the refusal.
    ASSERT_TRUE(Eventually([&] {
        transport.Send(KeepAlive(1));
        return relay.Receive(50).has_value();
    }));
    relay.Reply(KeepAlive(9));
    EXPECT_TRUE(Eventually([&] { return transport.PacketsIn == 1; }));
    EXPECT_TRUE(transport.Error().empty()) << transport.Error();
}

TEST(VoiceSendRing, HoldsSixtyFourDatagramsInOrderAndEndsWhenCompleted) {
    VoiceSendRing ring;
    for (int i = 0; i < VoiceSendRing::Capacity; ++i)
        ASSERT_TRUE(ring.Offer(Bytes{uint8_t(i), 7}));
    EXPECT_FALSE(ring.Offer(Bytes{1}));
    EXPECT_FALSE(ring.Offer(Bytes(513, 0)));
    std::array<uint8_t, 512> out{};
    for (int i = 0; i < VoiceSendRing::Capacity; ++i) {
        // The first byte is the number given when offering, so it proves the order; 2 is the
        // datagram's length.
        ASSERT_EQ(ring.Take(out), 2u);
        EXPECT_EQ(out[0], i);
    }
    EXPECT_TRUE(ring.Offer(Bytes{5}));
    ring.Complete();
    // Completing the ring drops what still waits in it: the datagram offered just before is not
    // handed out.
    EXPECT_FALSE(ring.Take(out));
    EXPECT_FALSE(ring.Offer(Bytes{5}));
}

}  // namespace
}  // namespace zq
