/*
 * Measures how dearly incoming world messages are handled, by time through a live session and by
 * allocations through the decoding alone. Both budgets use the same prepared traffic and a sink
 * that counts calls. In the first, a stream in memory feeds the connection, the session's update
 * publishes the packets, and the feed turns them into sink calls. The counts are checked before
 * any figure is reported, so that lost or rejected messages cannot pass for speed.
 */
#include <algorithm>
#include <semaphore>
#include <stdexcept>

#include "Budget.h"
#include "Net/Connection/ZqRecvRules.h"
#include "Net/Feeds/World/ZqWorldFeed.h"
#include "Net/Session/ZqSession.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/ZqWire.h"
#include "Support/Waiting.h"

namespace zq {
namespace {

constexpr int PumpSize = ZqSession::MaxEventsPerUpdate;

/// A full pump's worth of what a crowded map sends, back to back.
Bytes CrowdTraffic() {
    // The mix repeats every ten messages, so index 13 takes the fourth op. Bodies have the
    // smallest size the rules allow, filled with the low byte of the index: 256 fills with 0
    // again. An op added here must be known to `HandledMessage` and cause exactly one sink call.
    constexpr ZqOp Mix[] = {{4, 4}, {4, 5}, {4, 21}, {4, 22}, {4, 9}, {4, 11}, {4, 20}, {3, 36}, {3, 22}, {11, 151}};
    ByteWriter traffic;
    for (int index = 0; index < PumpSize; ++index) {
        const ZqOp op = Mix[index % std::size(Mix)];
        traffic.Append(
            ZqWire::Build(op, Bytes(ZqRecvRules::HandledMessage(op)->Size.Min, static_cast<uint8_t>(index))));
    }
    return traffic.Take();
}

/// A server in memory that sends its traffic once for each `Release`.
class RepeatingStream : public ByteStream {
public:
    void Release() { _rounds.release(); }

    // Blocks until a round is released, then hands over the whole round in one call, so the buffer
    // must be at least that long. After `Close` it returns 0, the end of the stream.
    size_t Read(std::span<uint8_t> buffer) override {
        _rounds.acquire();
        if (_closed) return 0;
        std::ranges::copy(_traffic, buffer.begin());
        return _traffic.size();
    }
    void Write(ByteView) override {}
    void SetReadTimeout(int) override {}
    void SetWriteTimeout(int) override {}
    void Close() noexcept override {
        // Set before the release, so that a reader woken by it sees the flag.
        _closed = true;
        _rounds.release();
    }

private:
    const Bytes _traffic = CrowdTraffic();
    std::counting_semaphore<> _rounds{0};
    std::atomic<bool> _closed = false;
};

struct CountingSink : IWorldSink {
    void OnAppear(const ObjAppear&) override { ++Calls; }
    void OnMove(const ObjMove&) override { ++Calls; }
    void OnStop(const ObjStop&) override { ++Calls; }
    void OnRemove(const ObjRemove&) override { ++Calls; }
    void OnSelfMoveError(uint8_t, float, float, float) override { ++Calls; }
    void OnHeard(ObjKind, uint32_t) override { ++Calls; }
    void OnMonsterState(uint32_t, uint16_t) override { ++Calls; }

    int Calls = 0;
};

void Require(bool condition, const char* failure) {
    if (!condition) throw std::runtime_error(failure);
}

/// Puts the session straight into the world, on a connection to the stream that it gives back.
RepeatingStream& EnterWorld(ZqSession& session) {
    std::atomic<RepeatingStream*> opened = nullptr;
    session.Zone = std::make_unique<ZqConnection>("zone");
    session.Zone->Connect({.Open = [&opened](const Interrupter&) {
        auto stream = std::make_unique<RepeatingStream>();
        opened = stream.get();
        return Dialer::Link{std::move(stream)};
    }});
    NetEvent connected;
    // `Open` writes to a local of this function, so the wait must succeed before returning. The
    // stream belongs to the connection, and the reference lasts no longer than that.
    Require(Eventually([&] { return session.Zone->TryPoll(connected); }), "the connection did not open");
    session.State = SessionState::InWorld;
    return *opened;
}

}  // namespace

ZQ_BUDGET("pump") {
    constexpr int Rounds = 30;

    CountingSink sink;
    ZqSession session;
    RepeatingStream& server = EnterWorld(session);
    const Subscription feed =
        session.ZonePacket.Connect([&](ZqOp op, ByteView body) { ZqWorldFeed::Dispatch(op, body, sink); });

    std::vector<double> costs;
    for (int round = 1; round <= Rounds; ++round) {
        server.Release();
        // `PacketsIn` runs on over the rounds: round 3 waits for three pumps' worth. Waiting here
        // keeps arrival out of the timed update.
        Require(Eventually([&] { return session.Zone->PacketsIn == round * PumpSize; }), "the traffic did not arrive");
        // One run only, because the update uses up the packets and a second would find none.
        costs.push_back(BestCpuMs([&] { session.Update(); }, 1));
    }
    Require(sink.Calls > (Rounds - 1) * PumpSize, "the traffic did not reach the sink");

    std::ranges::sort(costs);
    // Of 30 sorted costs this is the sixteenth, the upper of the middle two.
    report.AtMost("pump: 2,000 world messages on the main thread, median", costs[Rounds / 2], 0.5, "ms");
}

ZQ_BUDGET("feed-allocations") {
    const Bytes traffic = CrowdTraffic();
    CountingSink sink;
    std::string why;
    const int64_t allocations = CountAllocations([&] {
        // Each step cuts off the bytes of the frame just read; the loop ends when no further frame
        // can be read.
        for (ByteView rest = traffic; const auto frame = ZqWire::TryRead(rest); rest = rest.subspan(frame->Consumed)) {
            if (ZqRecvRules::Check(frame->Op, frame->Body, why) == RecvVerdict::Accept) {
                ZqWorldFeed::Dispatch(frame->Op, frame->Body, sink);
            }
        }
    });
    Require(sink.Calls == PumpSize, "the traffic did not reach the sink");
    report.AtMost("feeds: allocations to judge and decode 2,000 world messages", allocations, 0, "");
}

}  // namespace zq
