#include <atomic>
#include <memory>

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Base/Clock.h"
#include "Protocol/ZqLogin.h"
#include "Support/Waiting.h"
#include "Support/server/LocalServer.h"

namespace zq {
namespace {

/// A connection from another loopback address than the real clients', so that the limits of one address fall on
/// it alone.
class StrangerSocket {
public:
    explicit StrangerSocket(int port) : _handle(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        if (_handle < 0) throw std::runtime_error("no socket");
        sockaddr_in from{.sin_family = AF_INET};
        ::inet_pton(AF_INET, "127.0.0.2", &from.sin_addr);
        sockaddr_in to{.sin_family = AF_INET, .sin_port = htons(static_cast<uint16_t>(port))};
        ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        if (::bind(_handle, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
            ::connect(_handle, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
            throw std::runtime_error("cannot connect from 127.0.0.2");
        }
    }
    ~StrangerSocket() { ::close(_handle); }
    StrangerSocket(const StrangerSocket&) = delete;
    StrangerSocket& operator=(const StrangerSocket&) = delete;

    void Write(ByteView bytes) {
        if (::send(_handle, bytes.data(), bytes.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(bytes.size()))
            throw std::runtime_error("send failed");
    }

    /// Whether the server has ended the connection, without waiting; what it sent before is read and dropped.
    bool Closed() {
        if (_closed) return true;
        pollfd wait{.fd = _handle, .events = POLLIN};
        while (::poll(&wait, 1, 0) > 0) {
            uint8_t buffer[4096];
            const ssize_t got = ::recv(_handle, buffer, sizeof buffer, 0);
            if (got <= 0) return _closed = true;
            Received += static_cast<size_t>(got);
        }
        return false;
    }

    size_t Received = 0;

private:
    int _handle;
    bool _closed = false;
};

/// A server whose clock the test moves, and what its connections held before the test began.
class Hostile : public testing::Test {
protected:
    void SetUp() override {
        Server.With([this](ServerContext& context, ServerFeatures&) {
            context.NowMs = [now = Now] { return now->load(); };
            context.Ticks.push_back([ticks = Ticks](int64_t) { ++*ticks; });
        });
        Base = Server.Server->Holding();
    }

    /// Moves the clock and waits until the server has looked at its connections with it.
    void Advance(int64_t ms) {
        *Now += ms;
        const int seen = Ticks->load();
        ASSERT_TRUE(Eventually([&] { return Ticks->load() >= seen + 2; }));
    }

    void ExpectHeldAsAtFirst() {
        EXPECT_TRUE(Eventually([&] {
            const Network::Held now = Server.Server->Holding();
            return now.Connections == Base.Connections && now.Addresses == Base.Addresses &&
                   now.BufferedBytes == Base.BufferedBytes;
        })) << Server.Server->Holding().Connections
            << " connections";
    }

    /// A real client logs in, enters the world and leaves.
    void PlayOnce(const std::string& name) {
        HeadlessClient real(Server);
        real.EnterWorld(name, "pw", name);
        EXPECT_EQ(real.Session.State, SessionState::InWorld);
        real.Session.Logout();
        real.PumpUntil(SessionState::Closed);
    }

    int Lines(std::string_view text) {
        const std::string violations = Server.ViolationText();
        int count = 0;
        for (size_t at = violations.find(text); at != std::string::npos; at = violations.find(text, at + 1))
            ++count;
        return count;
    }

    LocalServer Server;
    std::shared_ptr<std::atomic<int64_t>> Now = std::make_shared<std::atomic<int64_t>>(SteadyNowMs());
    std::shared_ptr<std::atomic<int>> Ticks = std::make_shared<std::atomic<int>>(0);
    Network::Held Base;
};

TEST_F(Hostile, AFrameDribbledForAMinuteEndsItsConnection) {
    std::vector<std::unique_ptr<StrangerSocket>> dribblers;
    for (int i = 0; i < 10; ++i) {
        dribblers.push_back(
            std::make_unique<StrangerSocket>(i % 2 ? Server.Server->ZonePort() : Server.Server->LoginPort()));
        // The size of a frame of 1,000 bytes, of which only a few ever come.
        dribblers.back()->Write(Bytes{0xE8, 0x03});
    }
    // A quiet connection that completes a keep-alive now and then is not idle.
    StrangerSocket quiet(Server.Server->LoginPort());
    PlayOnce("ada");

    for (int step = 1; step <= 6; ++step) {
        Advance(10'000);
        for (auto& dribbler : dribblers)
            dribbler->Write(Bytes{0});
        if (step == 4) quiet.Write(ZqWire::Build(ZqOp{101, 1}));
    }
    // Sixty seconds without a whole frame is the most that is allowed.
    EXPECT_EQ(Server.Server->Holding().Connections, Base.Connections + 11);
    Advance(1'000);
    EXPECT_TRUE(Eventually([&] { return std::ranges::all_of(dribblers, [](auto& each) { return each->Closed(); }); }));
    EXPECT_FALSE(quiet.Closed());
    EXPECT_EQ(Lines("closed: no complete frame in 60 s"), 10) << Server.ViolationText();
    PlayOnce("bob");

    Advance(61'000);
    EXPECT_TRUE(Eventually([&] { return quiet.Closed(); }));
    dribblers.clear();
    ExpectHeldAsAtFirst();
    PlayOnce("ada");
}

TEST_F(Hostile, OneAddressHoldsAtMostSixtyFourConnections) {
    std::vector<std::unique_ptr<StrangerSocket>> crowd;
    for (int i = 0; i < 500; ++i)
        crowd.push_back(
            std::make_unique<StrangerSocket>(i % 2 ? Server.Server->ZonePort() : Server.Server->LoginPort()));
    const auto closed = [&] { return std::ranges::count_if(crowd, [](auto& each) { return each->Closed(); }); };
    ASSERT_TRUE(Eventually([&] { return closed() == 500 - 64; })) << closed();
    EXPECT_EQ(Server.Server->Holding().Connections, Base.Connections + 64);
    EXPECT_EQ(Server.Violations(), 500 - 64);
    EXPECT_NE(Server.ViolationText().find("refused a connection from 127.0.0.2: 64 are open from there"),
              std::string::npos);
    // The address of the real clients is untouched.
    PlayOnce("ada");

    // Those that end free their places for others of that address.
    crowd.resize(10);
    ASSERT_TRUE(Eventually([&] { return Server.Server->Holding().Connections == Base.Connections + 10 - closed(); }));
    StrangerSocket later(Server.Server->LoginPort());
    later.Write(ZqWire::Build(ZqLoginOp::CryptKeyRequest));
    EXPECT_TRUE(Eventually([&] { return !later.Closed() && later.Received > 0; }));
    crowd.clear();
    // The rest go when their minute is up.
    Advance(61'000);
    EXPECT_TRUE(Eventually([&] { return later.Closed(); }));
    ExpectHeldAsAtFirst();
    PlayOnce("bob");
}

TEST_F(Hostile, AFloodOfRefusedFramesEndsItsConnection) {
    Bytes flood;
    for (int i = 0; i < 150; ++i) {
        const Bytes frame = ZqWire::Build(ZqOp{250, 250}, Bytes(8));
        flood.insert(flood.end(), frame.begin(), frame.end());
    }
    StrangerSocket flooder(Server.Server->LoginPort());
    flooder.Write(flood);
    PlayOnce("ada");
    EXPECT_TRUE(Eventually([&] { return flooder.Closed(); }));
    EXPECT_EQ(Lines("closed: more than 100 refused frames"), 1) << Server.ViolationText();
    // It was closed at the 101st, and nothing after it was read.
    EXPECT_EQ(Server.Violations(), 101 + 1);

    // One refusal short of the limit leaves the connection served.
    StrangerSocket patient(Server.Server->LoginPort());
    patient.Write(ByteView(flood).first(100 * flood.size() / 150));
    EXPECT_TRUE(Eventually([&] { return Server.Violations() == 102 + 100; })) << Server.Violations();
    patient.Write(ZqWire::Build(ZqLoginOp::CryptKeyRequest));
    Advance(1'000);
    EXPECT_FALSE(patient.Closed());
    PlayOnce("bob");

    Advance(61'000);
    EXPECT_TRUE(Eventually([&] { return patient.Closed(); }));
    ExpectHeldAsAtFirst();
}

}  // namespace
}  // namespace zq
