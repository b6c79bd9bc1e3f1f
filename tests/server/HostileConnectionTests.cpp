#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>

#include <gtest/gtest.h>
#include <sys/resource.h>

#include "Base/Clock.h"
#include "Base/Text.h"
#include "Game/Launcher/ZqPortalClient.h"
#include "Net/Delivery/ZqHttp.h"
#include "Protocol/ZqLogin.h"
#include "Support/TempDir.h"
#include "Support/Waiting.h"
#include "Support/server/ChildServer.h"
#include "Support/server/LocalServer.h"
#include "Support/server/RawLogin.h"
#include "Support/server/StrangerSocket.h"
#include "server/Login/LoginFeature.h"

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

    /// A few accounts more than the tests below make from one address.
    LocalServer Server{[](ServerOptions& options) { options.NewAccounts = 12; }};
    std::shared_ptr<std::atomic<int64_t>> Now = std::make_shared<std::atomic<int64_t>>(SteadyNowMs());
    std::shared_ptr<std::atomic<int>> Ticks = std::make_shared<std::atomic<int>>(0);
    Network::Held Base;
};

TEST_F(Hostile, AFrameDribbledForAMinuteEndsItsConnection) {
    // Each logs in first: one that does not is closed far sooner (below).
    std::vector<std::unique_ptr<RawLogin>> dribblers;
    for (int i = 0; i < 10; ++i) {
        dribblers.push_back(
            std::make_unique<RawLogin>(Server.Server->LoginPort(), "127.0.0.2", Format("drib{0}", i), "pw"));
        ASSERT_EQ(dribblers.back()->Await(), 0) << i;
        // The size of a frame of 1,000 bytes, of which only a few ever come.
        dribblers.back()->Socket.Write(Bytes{0xE8, 0x03});
    }
    // A quiet connection that completes a keep-alive now and then is not idle.
    RawLogin quiet(Server.Server->LoginPort(), "127.0.0.2", "quiet", "pw");
    ASSERT_EQ(quiet.Await(), 0);
    PlayOnce("ada");

    for (int step = 1; step <= 6; ++step) {
        Advance(10'000);
        for (auto& dribbler : dribblers)
            dribbler->Socket.Write(Bytes{0});
        if (step == 4) quiet.Socket.Write(ZqWire::Build(ZqOp{101, 1}));
    }
    // Sixty seconds without a whole frame is the most that is allowed.
    EXPECT_EQ(Server.Server->Holding().Connections, Base.Connections + 11);
    Advance(1'000);
    EXPECT_TRUE(
        Eventually([&] { return std::ranges::all_of(dribblers, [](auto& each) { return each->Socket.Closed(); }); }));
    EXPECT_FALSE(quiet.Socket.Closed());
    EXPECT_EQ(Lines("closed: no complete frame in 60 s"), 10) << Server.ViolationText();
    PlayOnce("bob");

    Advance(61'000);
    EXPECT_TRUE(Eventually([&] { return quiet.Socket.Closed(); }));
    dribblers.clear();
    ExpectHeldAsAtFirst();
    PlayOnce("ada");
}

TEST_F(Hostile, AConnectionThatDoesNotLogInIsClosedAfterTenSeconds) {
    std::vector<std::unique_ptr<StrangerSocket>> idle;
    for (int i = 0; i < 6; ++i)
        idle.push_back(
            std::make_unique<StrangerSocket>(i % 2 ? Server.Server->ZonePort() : Server.Server->LoginPort()));
    // Frames that are taken, such as the key and keep-alives, do not stand for a login.
    idle[0]->Write(ZqWire::Build(ZqLoginOp::CryptKeyRequest));
    PlayOnce("ada");
    for (int step = 0; step < 5; ++step) {
        Advance(2'000);
        idle[0]->Write(ZqWire::Build(ZqOp{101, 1}));
    }
    EXPECT_EQ(Server.Server->Holding().Connections, Base.Connections + 6);
    Advance(1'000);
    EXPECT_TRUE(Eventually([&] { return std::ranges::all_of(idle, [](auto& each) { return each->Closed(); }); }));
    EXPECT_EQ(Server.Violations(), 6);
    // They are told in one line once its span is over.
    EXPECT_EQ(Lines("closed for no login"), 0) << Server.ViolationText();
    Advance(10'000);
    EXPECT_EQ(Lines("game ports: in 10 s: 6 closed for no login within 10 s; most from 127.0.0.2 (6)"), 1)
        << Server.ViolationText();
    EXPECT_EQ(Lines("closed for no login"), 1) << Server.ViolationText();
    idle.clear();
    ExpectHeldAsAtFirst();
    PlayOnce("bob");
}

TEST_F(Hostile, WrongPasswordsAreSlowedAndTheOwnerGetsInSoonAfterTheyStop) {
    PlayOnce("owner");
    // Ten connections from two addresses guess at once, and each one that is answered or turned away is followed by
    // another, until a hundred wrong passwords have been answered.
    std::vector<std::unique_ptr<RawLogin>> guessers(10);
    int answered = 0;
    int busy = 0;
    int started = 0;
    const auto guess = [&] {
        for (auto& guesser : guessers) {
            if (guesser) {
                if (const std::optional<uint8_t> code = guesser->Answer()) {
                    // One of more than may wait at once is told to come back later, and its connection closes.
                    EXPECT_TRUE(*code == LoginFeature::WrongPasswordCode || *code == LoginFeature::BusyCode) << +*code;
                    (*code == LoginFeature::BusyCode ? busy : answered) += 1;
                    guesser.reset();
                } else if (guesser->Socket.Closed()) {
                    guesser.reset();
                }
            }
            if (!guesser && answered < 100) {
                guesser = std::make_unique<RawLogin>(Server.Server->LoginPort(), Format("127.0.0.{0}", 2 + started % 2),
                                                     "owner", Format("guess{0}", started));
                ++started;
            }
        }
    };
    // Unthrottled, all hundred come back within the first few steps of the clock.
    for (int64_t elapsed = 0; elapsed < 10'000; elapsed += 250) {
        for (int look = 0; look < 5; ++look)
            guess();
        Advance(250);
    }
    // Each of the two addresses waits for its own failures.
    EXPECT_GE(answered, 6);
    EXPECT_LE(answered, 40) << "wrong passwords answered in 10 s";
    while (answered < 100) {
        for (int look = 0; look < 5; ++look)
            guess();
        Advance(3'000);
    }
    guessers.clear();
    EXPECT_GE(Lines("more logins wait for owner from 127.0.0."), 1);
    EXPECT_GE(busy, 1) << "a login past the waiting cap is answered before its connection closes";

    // One more wrong password, from an address new to the account, is answered now: the owner comes right after it,
    // whatever the machine's pace left of the last guesses' waits.
    RawLogin last(Server.Server->LoginPort(), "127.0.0.5", "owner", "guess-last");
    std::optional<uint8_t> lastCode;
    ASSERT_TRUE(Eventually([&] {
        if (!(lastCode = last.Answer())) Advance(100);
        return lastCode.has_value();
    }));
    EXPECT_EQ(*lastCode, LoginFeature::WrongPasswordCode);

    // The owner's right password, right after the last wrong one, waits a few seconds at most from another address
    // than those of the guesses, and goes through at once from the address where the account has logged in before.
    RawLogin owner(Server.Server->LoginPort(), "127.0.0.9", "owner", "pw");
    ASSERT_TRUE(Eventually([&] {
        owner.Answer();
        return owner.Asked();
    }));
    Advance(0);
    Advance(0);
    EXPECT_FALSE(owner.Answer()) << "answered at once";
    EXPECT_EQ(RawLogin(Server.Server->LoginPort(), "127.0.0.1", "owner", "pw").Await(), 0);
    Advance(3'000);
    EXPECT_EQ(owner.Await(), 0);
}

TEST_F(Hostile, OneAddressMakesOnlySoManyAccountsInTenMinutes) {
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(RawLogin(Server.Server->LoginPort(), "127.0.0.4", Format("new{0}", i), "pw").Await(), 0) << i;
    EXPECT_EQ(RawLogin(Server.Server->LoginPort(), "127.0.0.4", "new12", "pw").Await(), LoginFeature::NoNewAccountCode);
    // What is made already still logs in, and others still make theirs.
    EXPECT_EQ(RawLogin(Server.Server->LoginPort(), "127.0.0.4", "new3", "pw").Await(), 0);
    PlayOnce("ada");
    EXPECT_EQ(Lines("account new12 not made: 127.0.0.4 has made 12 accounts lately"), 1) << Server.ViolationText();

    Advance(600'000);
    EXPECT_EQ(RawLogin(Server.Server->LoginPort(), "127.0.0.4", "new12", "pw").Await(), 0);
    EXPECT_EQ(Lines("not made"), 1);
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
    // The refusals were told in one line, and not in one each.
    EXPECT_EQ(Lines("436 refused with 64 open from their address"), 1) << Server.ViolationText();
    EXPECT_EQ(Lines("open from their address"), 1) << Server.ViolationText();
}

/// When the server is full, the crowd makes way before a player's new connection, also when the player's address
/// holds many logged-in connections and the crowd's addresses hold fewer; each is told in the summary.
TEST_F(Hostile, AFullServerClosesTheCrowdsOldestAndNotAPlayerFromABusyAddress) {
    // A handle limit that leaves room for the fewest game connections that the server holds.
    Server.With([](ServerContext& context, ServerFeatures&) {
        context.HandleLimit = [] { return std::optional<uint64_t>(HandleShare::Kept + 2 * HandleShare::Least); };
    });
    ASSERT_EQ(HandleShare::Least, 16u);
    ASSERT_EQ(Base.Connections, 0u);
    const auto held = [&](size_t count) {
        return Eventually([&] { return Server.Server->Holding().Connections == count; });
    };
    std::vector<std::unique_ptr<RawLogin>> players;
    for (int i = 0; i < 6; ++i) {
        players.push_back(
            std::make_unique<RawLogin>(Server.Server->LoginPort(), "127.0.0.1", Format("busy{0}", i), "pw"));
        ASSERT_EQ(players.back()->Await(), 0) << i;
    }
    std::vector<std::unique_ptr<StrangerSocket>> crowd;
    for (int i = 0; i < 8; ++i) {
        crowd.push_back(std::make_unique<StrangerSocket>(Server.Server->LoginPort(), Format("127.0.0.{0}", 2 + i % 2)));
        ASSERT_TRUE(held(7 + i));
    }
    // The player's address holds seven connections now, each of the crowd's four.
    std::optional<StrangerSocket> newcomer;
    newcomer.emplace(Server.Server->LoginPort(), "127.0.0.1");
    ASSERT_TRUE(held(15));
    crowd.push_back(std::make_unique<StrangerSocket>(Server.Server->LoginPort(), "127.0.0.4"));
    ASSERT_TRUE(held(16));

    // Each new one from the crowd takes the place of the oldest of the crowd's busiest address.
    for (int i = 0; i < 6; ++i) {
        crowd.push_back(std::make_unique<StrangerSocket>(Server.Server->LoginPort(), Format("127.0.0.{0}", 2 + i % 2)));
        ASSERT_TRUE(Eventually([&] { return crowd[static_cast<size_t>(i)]->Closed(); })) << i;
        ASSERT_TRUE(held(16));
    }
    EXPECT_FALSE(newcomer->Closed());
    EXPECT_TRUE(std::ranges::none_of(players, [](auto& each) { return each->Socket.Closed(); }));
    newcomer->Write(ZqWire::Build(ZqLoginOp::CryptKeyRequest));
    EXPECT_TRUE(Eventually([&] { return !newcomer->Closed() && newcomer->Received > 0; }));

    // When every place is held by a login, a new connection is refused; both are told in one line.
    crowd.clear();
    newcomer.reset();
    ASSERT_TRUE(held(6));
    std::vector<std::unique_ptr<RawLogin>> more;
    for (int i = 0; i < 10; ++i) {
        more.push_back(std::make_unique<RawLogin>(Server.Server->LoginPort(), "127.0.0.5", Format("more{0}", i), "pw"));
        ASSERT_EQ(more.back()->Await(), 0) << i;
    }
    StrangerSocket refused(Server.Server->LoginPort(), "127.0.0.6");
    EXPECT_TRUE(Eventually([&] { return refused.Closed(); }));
    EXPECT_EQ(Server.Violations(), 7);
    EXPECT_EQ(Lines("game ports"), 0) << "the span is not over";
    Advance(10'000);
    EXPECT_EQ(Lines("game ports"), 1) << Server.ViolationText();
    EXPECT_EQ(Lines("game ports: in 10 s: 1 refused with every place held by a login, 6 closed to make way; most from"),
              1)
        << Server.ViolationText();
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

/// Sixty-four idle connections from each of ten addresses, as many as each may hold, to the login and zone ports,
/// and beside them 300 unfinished web heads from nine addresses; whichever the server closes is opened again a moment
/// later, for as long as the crowd lives.
class IdleCrowd {
public:
    IdleCrowd(int loginPort, int zonePort, int webPort, std::function<long()> handles)
        : _thread([this, loginPort, zonePort, webPort, handles = std::move(handles)] {
              std::vector<std::unique_ptr<StrangerSocket>> sockets(640 + 300);
              while (!_done) {
                  for (size_t i = 0; i < sockets.size() && !_done; ++i) {
                      if (sockets[i] && !sockets[i]->Closed()) continue;
                      try {
                          if (i < 640) {
                              sockets[i] = std::make_unique<StrangerSocket>(i % 2 ? zonePort : loginPort,
                                                                            Format("127.0.0.{0}", 2 + i % 10));
                          } else {
                              sockets[i] = std::make_unique<StrangerSocket>(webPort, Format("127.0.0.{0}", 2 + i % 9));
                              sockets[i]->Write(AsBytes(std::string_view("POST /api/launcher/login HTTP/1.1\r\nHost")));
                          }
                      } catch (const std::exception&) {
                          sockets[i].reset();
                      }
                  }
                  MostHandles = std::max(MostHandles.load(), handles());
                  ++Sweeps;
                  std::this_thread::sleep_for(std::chrono::milliseconds(200));
              }
          }) {}
    ~IdleCrowd() {
        _done = true;
        _thread.join();
    }

    std::atomic<int> Sweeps = 0;
    std::atomic<long> MostHandles = 0;  ///< the most that the server held when a sweep ended

private:
    std::atomic<bool> _done = false;
    std::thread _thread;
};

TEST(HostileProcess, IdleCrowdsOnBothSidesNeitherFillTheHandlesNorKeepAPlayerOut) {
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    GTEST_SKIP() << "the sanitizers need file handles of their own";
#endif
#endif
    TempDir state;
    ChildServer server(state.Root(), 7, {"--web-port", "0"});
    const std::string ready = server.LogText();
    int login = 0;
    int zone = 0;
    ASSERT_EQ(
        std::sscanf(ready.c_str() + ready.find("zqserver ready: "), "zqserver ready: login %d zone %d", &login, &zone),
        2);
    const Path handles = Format("/proc/{0}/fd", server.Id());
    rlimit previous{};
    ASSERT_EQ(prlimit(server.Id(), RLIMIT_NOFILE, nullptr, &previous), 0);
    const rlimit lowered{.rlim_cur = 512, .rlim_max = previous.rlim_max};
    ASSERT_EQ(prlimit(server.Id(), RLIMIT_NOFILE, &lowered, nullptr), 0);

    IdleCrowd crowd(login, zone, server.WebPort(),
                    [&] { return static_cast<long>(std::distance(std::filesystem::directory_iterator(handles), {})); });
    ASSERT_TRUE(Eventually([&] { return crowd.Sweeps >= 3; }));

    // A player logs in and plays through the crowd's churn, and a second one comes while the first is in the world.
    HeadlessClient ada(server);
    ASSERT_NO_THROW(ada.EnterWorld("ada", "pw", "Ada")) << ada.Log.Text();
    const auto began = std::chrono::steady_clock::now();
    bool bobCame = false;
    while (std::chrono::steady_clock::now() - began < std::chrono::seconds(14) &&
           ada.Session.State == SessionState::InWorld) {
        ada.Pump();
        if (!bobCame && std::chrono::steady_clock::now() - began > std::chrono::seconds(11)) {
            bobCame = true;
            HeadlessClient bob(server);
            EXPECT_NO_THROW(bob.EnterWorld("bob", "pw", "Bob")) << bob.Log.Text();
            EXPECT_EQ(bob.Session.State, SessionState::InWorld) << bob.Log.Text();
            // The site signs a player in through its own crowd.
            ZqPortalClient portal(std::make_shared<ZqHttpClient>(30),
                                  *WebAddress::Parse(Format("http://127.0.0.1:{0}/", server.WebPort())));
            EXPECT_TRUE(portal.SignIn("bob", "pw", {}).Ok());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(ada.Session.State, SessionState::InWorld) << ada.Log.Text();
    EXPECT_TRUE(bobCame);
    EXPECT_NE(server.Command("/players").find("Ada"), std::string::npos);
    EXPECT_NE(server.Command("/violations").find("closed to make way"), std::string::npos);
    EXPECT_LT(crowd.MostHandles.load(), 512) << "handles held at the most";
    const std::string log = server.LogText();
    EXPECT_EQ(log.find("cannot accept a connection"), std::string::npos) << "the handles ran out";
    // Thousands made way on each side in those seconds, told in a line or two each.
    int lines = 0;
    for (const std::string_view line : SplitLines(log))
        lines += line.find("closed to make way") != std::string_view::npos;
    EXPECT_GE(lines, 2);
    EXPECT_LE(lines, 6) << log.substr(log.size() - std::min<size_t>(log.size(), 4000));
}

}  // namespace
}  // namespace zq
