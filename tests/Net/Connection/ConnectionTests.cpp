/*
 * Runs a ZqConnection against a scripted peer over a local socket and checks what both ends see;
 * the frame cutter and the log formatter are also tried alone. Bytes that the peer writes are cut
 * into frames, judged by the receive rules and queued as events, which a test takes with Next.
 * Frames given to Send leave through a send loop and are read back at the peer. Both directions
 * run beside the test's own thread, so a test first waits for an event, a log line or a read at
 * the peer and only then trusts the counters.
 */
#include <future>

#include <gmock/gmock.h>

#include "Net/Connection/ActionNetLog.h"
#include "Net/Connection/FrameCutter.h"
#include "Net/Connection/ZqConnection.h"
#include "Support/LogCapture.h"
#include "Support/Net/MemoryStream.h"
#include "Support/Net/ScriptedPeer.h"
#include "Support/Waiting.h"

namespace zq {
namespace {

// The receive rules want exactly 2 body bytes here, so the tests make a bad frame simply by
// sending 0 or 1.
constexpr ZqOp SetHp{17, 13};
// Far longer than a local connect takes, so that a slow machine does not turn a connect into a
// timeout.
constexpr int PatientMs = 60'000;

// Throws instead of returning a blank event when none comes: an ASSERT cannot be used in a
// function that returns a value, and a blank event would make the caller's check fail for a
// misleading reason.
NetEvent Next(ZqConnection& connection) {
    NetEvent event;
    if (!Eventually([&] { return connection.TryPoll(event); })) throw std::runtime_error("no event came");
    return event;
}

Bytes Repeated(const Bytes& frame, size_t count) {
    ByteWriter stream;
    for (size_t i = 0; i < count; ++i) {
        stream.Append(frame);
    }
    return stream.Take();
}

// Starts each test with an open connection whose Connected event is already taken, so the first
// Next returns something that the test itself caused.
class OpenConnection : public testing::Test {
protected:
    OpenConnection() {
        Connection->Connect("localhost", Port.Port(), PatientMs);
        Server = Port.Accept();
        // Keep-alives stay visible to Expect; the stalled-thread test waits for them by their
        // opcode.
        Server->SkipKeepAlives = false;
        EXPECT_EQ(Next(*Connection).Kind, NetEventKind::Connected);
    }

    Listener Port;
    MemoryLog Log;
    ManualClock Clock;
    // Declared after the log and the clock, so it is destroyed before them. It is an optional so
    // that a test can destroy it early and watch the peer's end.
    std::optional<ZqConnection> Connection{std::in_place, "zone", Log, Clock.AsClock()};
    std::unique_ptr<ScriptedPeer> Server;
};

TEST(FrameCutter, FindsTheSameFramesHoweverTheStreamIsCut) {
    Bytes stream = Repeated(ScriptedPeer::Frame(SetHp, "0102"), 3);
    // With the 4 header bytes, a body of 65531 makes a frame of 65535 bytes, the most that the
    // 16-bit size field can state.
    const Bytes largest = Repeated(ScriptedPeer::Frame({2, 2}, Zeros(65531)), 3);
    // A small frame is 4 + 2 = 6 bytes, so the large ones land between the first and the second
    // small frame and the boundaries stay whole.
    stream.insert(stream.begin() + 6, largest.begin(), largest.end());

    // The pieces run from single bytes, which split even the header, over 65534, one short of a
    // largest frame, to more than the whole stream.
    for (const size_t piece : {1, 2, 3, 7, 65534, 1'000'000}) {
        MemoryStream source(stream, piece);
        FrameCutter cutter;
        std::vector<size_t> sizes;
        while (const size_t count = source.Read(cutter.Space())) {
            cutter.Commit(count);
            while (const auto frame = cutter.Next()) {
                sizes.push_back(frame->Body.size());
            }
        }
        EXPECT_THAT(sizes, testing::ElementsAre(2, 65531, 65531, 65531, 2, 2)) << piece;
    }
}

TEST_F(OpenConnection, DeliversAcceptedAndIgnoredFramesUpToTheGarbage) {
    // The size field is little-endian and counts itself: 0600 is 2 size bytes, 2 opcode bytes and
    // 2 body bytes. The frames are a good one, a keep-alive, an opcode without a rule, a body one
    // byte short, and a size of 3, which is less than a header.
    Server->Write(FromHex("0600110d6400  0500650100  04006401  0500110d00  03000000"));

    EXPECT_EQ(Next(*Connection).Body, FromHex("6400"));
    EXPECT_EQ(Next(*Connection).Op, (ZqOp{100, 1}));
    EXPECT_EQ(Next(*Connection).Reason, "garbage in the stream: frame size 3");
    EXPECT_THAT(Connection->Recent(), testing::ElementsAre("(17,13) 2", "(101,1) 1", "(100,1) 0", "(17,13) 1"));
    // The four whole frames add up to 6 + 5 + 4 + 5 = 20; the garbage is not counted.
    EXPECT_EQ(Connection->BytesIn, 20);
    EXPECT_EQ(Connection->Ignored, 1);
    EXPECT_EQ(Connection->Rejected, 1);
    EXPECT_TRUE(Server->AtEnd());
}

TEST_F(OpenConnection, LogsAFloodOfBadFramesSparingly) {
    Server->Write(Repeated(ScriptedPeer::Frame(SetHp), 250));
    Server.reset();

    // Rejected frames raise no events, so the close is the first thing to poll even after 250 of
    // them.
    EXPECT_EQ(Next(*Connection).Reason, "closed by the server");
    EXPECT_EQ(Connection->Rejected, 250);
    EXPECT_EQ(Log.Count("rejected set_hp_inform: 0 B, expected 2 (#"), 22);
    EXPECT_EQ(Connection->Recent().size(), 32);
}

TEST_F(OpenConnection, AnswersTheSpeedCheckAfterItsDelay) {
    // Otherwise the clock steps below could put a keep-alive between the frames that the peer
    // expects.
    Connection->SendKeepAlive = false;
    Server->Send({102, 2}, "03000000 02000000 00000000 00000000");
    Server->Send(SetHp, "0000");
    // Frames are handled in order, so once this one is delivered the speed check before it has
    // been taken in, and the clock may move.
    EXPECT_EQ(Next(*Connection).Op, SetHp);

    // One millisecond short of the 5200 at which the answer falls due.
    Clock.Advance(5199);
    for (int round = 0; round < 2; ++round) {  // A due answer would overtake the second frame at the latest.
        Connection->Send(ScriptedPeer::Frame({3, 3}));
        Server->Expect({3, 3});
    }
    Clock.Advance(1);
    Server->Expect({102, 3}, "904d6b2f 914d6b2f 934d6b2f 934d6b2f");
}

TEST_F(OpenConnection, OutlivesAStalledMainThreadUntilTheInboxIsFull) {
    // Nothing polls from here on, which is how the main thread looks when it hangs; exactly
    // MaxInbox events must still fit.
    Server->Write(Repeated(ScriptedPeer::Frame(SetHp, "0000"), ZqConnection::MaxInbox));
    for (int64_t written = 1; written <= 2; ++written) {
        Clock.Advance(ZqConnection::KeepAliveMs);
        Server->Expect({101, 1}, "00");
        // The peer can hold the frame before the sender has counted it, so the count is awaited
        // before the clock moves again.
        ASSERT_TRUE(Eventually([&] { return Connection->PacketsOut == written; }));
    }
    EXPECT_TRUE(Connection->IsOpen());

    Server->Send(SetHp, "0000");
    EXPECT_TRUE(Server->AtEnd());
    // Overflow closes the line but keeps what was queued: every accepted packet is still
    // delivered, and the reason comes last.
    for (size_t i = 0; i < ZqConnection::MaxInbox; ++i) {
        ASSERT_EQ(Next(*Connection).Kind, NetEventKind::Packet);
    }
    EXPECT_EQ(Next(*Connection).Reason, "inbox overflow (main thread stalled)");
}

TEST_F(OpenConnection, OutlivesAStalledMainThreadUntilTheInboxHoldsItsBytes) {
    // Large messages fill the inbox by their bytes long before their number counts.
    const Bytes large = ScriptedPeer::Frame({60, 60}, std::string(2 * 8'000, '0'));
    // The division rounds down, so this many bodies stay within the byte limit and one more
    // exceeds it.
    const size_t fit = ZqConnection::MaxInboxBytes / 8'000;
    Server->Write(Repeated(large, fit));
    ASSERT_TRUE(Eventually([&] { return Connection->PacketsIn >= static_cast<int64_t>(fit); }));
    EXPECT_TRUE(Connection->IsOpen());

    Server->Write(large);
    EXPECT_TRUE(Server->AtEnd());
    for (size_t i = 0; i < fit; ++i) {
        ASSERT_EQ(Next(*Connection).Kind, NetEventKind::Packet);
    }
    EXPECT_EQ(Next(*Connection).Reason, "inbox overflow (main thread stalled)");
}

TEST_F(OpenConnection, RefusesFramesThatBreakTheRules) {
    // The size field says 10 but the frame has 9 bytes. This and the empty frame are malformed;
    // the next one is well formed and refused by the send rules, which log a different line.
    EXPECT_FALSE(Connection->Send(FromHex("0a000303 0000000000")));
    EXPECT_FALSE(Connection->Send({}));
    EXPECT_FALSE(Connection->Send(ScriptedPeer::Frame({3, 3}, "00")));
    EXPECT_EQ(Log.Count("Error zone: refused to send a malformed frame"), 2);
    EXPECT_TRUE(Log.Has("refused to send: (3,3)"));
    EXPECT_THROW(Connection->Connect("localhost", Port.Port(), 1), std::logic_error);
}

TEST_F(OpenConnection, ClosesOnceWithTheFirstReason) {
    Connection->Close("first");
    Connection->Close("second");

    EXPECT_FALSE(Connection->Send(ScriptedPeer::Frame({3, 3})));
    EXPECT_EQ(Next(*Connection).Reason, "first");
    EXPECT_TRUE(Server->AtEnd());
    NetEvent event;
    EXPECT_FALSE(Connection->TryPoll(event));
    EXPECT_EQ(Log.Count("closed: "), 1);
}

TEST_F(OpenConnection, WritesItsLastFramesEvenWhenDestroyedAtOnce) {
    for (int i = 0; i < 100; ++i) {
        Connection->Send(ScriptedPeer::Frame({3, 41}));
    }
    // Destroying the connection must first write out what Send has queued: 100 frames of 4 bytes,
    // the 400 read below.
    Connection.reset();
    EXPECT_EQ(Server->Read(400), Repeated(ScriptedPeer::Frame({3, 41}), 100));
    EXPECT_TRUE(Server->AtEnd());
}

TEST_F(OpenConnection, GivesUpTheLastFramesOnAStuckLine) {
    // The longest request that the client may send, far more often than the line takes while nobody reads it.
    const Bytes large = ScriptedPeer::Frame({56, 12}, Zeros(8192));
    // About 33 MB in all. Send must return true throughout although nobody reads, so it queues and
    // does not wait for the line.
    for (int i = 0; i < 4000; ++i) {
        ASSERT_TRUE(Connection->Send(large));
    }
    ZqConnection::Trace = true;
    Connection->Close("leaving");
    // The wait makes PacketsOut final before it is compared. EXPECT, not ASSERT, lets a failure
    // still reach the line that turns the shared Trace switch off for later tests.
    EXPECT_TRUE(Eventually([&] { return Log.Has("trace: send loop ended at the close"); }));
    ZqConnection::Trace = false;
    EXPECT_LT(Connection->PacketsOut, 4000);
}

TEST(ZqConnection, ReportsWhyConnectingFailed) {
    const ClosedPort closed;
    const StalledPort stalled;
    const std::tuple<std::string, int, std::string> cases[] = {
        {"127.0.0.1", closed.Port(), "Connection refused"},
        {"localhost", stalled.Port(), Format("connect localhost:{0} timed out", stalled.Port())},
        {"::1", 1, "No such host is known"},
    };
    for (const auto& [host, port, reason] : cases) {
        ZqConnection connection("login");
        // The stalled port has to run into this timeout, so it is short, unlike PatientMs.
        connection.Connect(host, port, 50);
        NetEvent event = Next(connection);
        EXPECT_EQ(event.Kind, NetEventKind::ConnectFailed);
        EXPECT_EQ(event.Reason, reason);
        connection.Close("again");
        EXPECT_FALSE(connection.TryPoll(event));
    }
}

TEST(ZqConnection, DropsASocketThatArrivesAfterTheClose) {
    Listener port;
    std::promise<void> closed;
    Dialer dialer = Dialer::Direct("127.0.0.1", port.Port(), PatientMs);
    // Holds the dial back until Close has run. The original Open is copied into the capture before
    // the assignment, or the lambda would call itself, and it gets a fresh Interrupter so that the
    // close cannot stop the dial early.
    dialer.Open = [&, open = dialer.Open](const Interrupter&) {
        closed.get_future().wait();
        return open(Interrupter());
    };
    MemoryLog log;
    ZqConnection connection("login", log);
    connection.Connect(dialer);
    connection.Close("cancelled");
    closed.set_value();

    EXPECT_TRUE(port.Accept()->AtEnd());
    NetEvent event;
    EXPECT_FALSE(connection.TryPoll(event));
    EXPECT_EQ(log.Text(), "");
}

TEST(ZqConnection, AWriteToADeadSocketClosesItWithoutASignal) {
    /// A line on which only the writer notices that the peer has gone.
    struct DeafStream final : ByteStream {
        // The socket is closed from the start, so the first write fails while the reader notices
        // nothing.
        explicit DeafStream(std::unique_ptr<ByteStream> socket) : Socket(std::move(socket)) { Socket->Close(); }
        // Blocks until Close supplies 0, the end of the stream. A promise gives out its future
        // once and takes one value, so Read and Close may each run only once.
        size_t Read(std::span<uint8_t>) override { return Ended.get_future().get(); }
        void Write(ByteView bytes) override { Socket->Write(bytes); }
        void SetReadTimeout(int) override {}
        void SetWriteTimeout(int) override {}
        void Close() noexcept override { Ended.set_value(0); }

        std::unique_ptr<ByteStream> Socket;
        std::promise<size_t> Ended;
    };
    Listener port;
    Dialer dialer = Dialer::Direct("127.0.0.1", port.Port(), PatientMs);
    dialer.Open = [open = dialer.Open](const Interrupter& interrupter) {
        return Dialer::Link{std::make_unique<DeafStream>(open(interrupter).Stream)};
    };
    ZqConnection connection("zone");
    connection.Connect(dialer);
    ASSERT_EQ(Next(connection).Kind, NetEventKind::Connected);

    connection.Send(ScriptedPeer::Frame({3, 3}));
    // On POSIX systems such a write raises SIGPIPE unless it is suppressed, and that ends the
    // process by default; getting this far is part of the check.
    EXPECT_EQ(Next(connection).Reason, "send: Shutdown");
}

TEST(ActionNetLog, FormatsLinesFromItsLevelUp) {
    // Line times count from the log's construction: the clock goes from 1000 to 2500, which prints
    // as 1.500.
    ManualClock clock(1000);
    std::vector<std::string> lines;
    ActionNetLog log([&](const std::string& line) { lines.push_back(line); }, NetLogLevel::Info, clock.AsClock());
    clock.Advance(1500);
    log.Debug("zone", "dropped");
    log.Info("zone", "kept");
    EXPECT_THAT(lines, testing::ElementsAre("   1.500 Info    zone   kept"));
}

}  // namespace
}  // namespace zq
