#include <atomic>
#include <memory>

#include <gtest/gtest.h>

#include "Base/Clock.h"
#include "Protocol/ZqLogin.h"
#include "Support/Waiting.h"
#include "Support/server/LocalServer.h"
#include "Support/server/StrangerSocket.h"

namespace zq {
namespace {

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

TEST_F(Hostile, AClientThatNeverReadsIsClosedOnceItsAnswersPileUp) {
    // A client logs in, then asks for the world list again and again and reads none of the answers: they fill what
    // the system buffers, and then the server's own queue, which holds two megabytes at most.
    StrangerSocket deaf(Server.Server->LoginPort(), "127.0.0.2", 4096);
    deaf.Write(ZqWire::Build(ZqLoginOp::CryptKeyRequest));
    ASSERT_TRUE(Eventually([&] { return !deaf.Closed() && ZqWire::TryRead(AsBytes(deaf.Text)); }));
    const auto key = ZqWire::Read<_crypty_key_inform_locl>(ZqWire::TryRead(AsBytes(deaf.Text))->Body);
    deaf.Write(ZqLogin::BuildLoginRequest("deaf", "pw", key));
    const size_t keyBytes = deaf.Received;
    ASSERT_TRUE(Eventually([&] { return !deaf.Closed() && deaf.Received > keyBytes; }));

    Bytes requests;
    for (int i = 0; i < 4096; ++i) {
        const Bytes frame = ZqWire::Build(_world_list_request_cllo{});
        requests.insert(requests.end(), frame.begin(), frame.end());
    }
    size_t peak = 0;
    bool closed = false;
    for (int round = 0; round < 1000 && !closed; ++round) {
        closed = !deaf.Write(requests) || Server.Violations() > 0;
        peak = std::max(peak, Server.Server->Holding().BufferedBytes);
    }
    EXPECT_TRUE(Eventually([&] { return Lines("closed: more than 2097152 bytes left unread") == 1; }))
        << Server.ViolationText();
    EXPECT_LT(peak, Base.BufferedBytes + (3u << 20)) << "what the server held for it stayed bounded";
    PlayOnce("ada");
    ExpectHeldAsAtFirst();
}

}  // namespace
}  // namespace zq
