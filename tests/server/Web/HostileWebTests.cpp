#include <atomic>
#include <chrono>
#include <filesystem>
#include <ranges>
#include <thread>
#include <utility>

#include <gtest/gtest.h>
#include <sys/resource.h>

#include "Base/Format.h"
#include "Base/Json.h"
#include "Game/Launcher/ZqPortalClient.h"
#include "Net/Delivery/ZqHttp.h"
#include "Net/Relay/ZqRelay.h"
#include "Net/Relay/ZqWsStream.h"
#include "Platform/Files.h"
#include "Platform/Http.h"
#include "Support/LogCapture.h"
#include "Support/TempDir.h"
#include "Support/Waiting.h"
#include "Support/server/ChildServer.h"
#include "Support/server/LocalServer.h"
#include "Support/server/StrangerSocket.h"
#include "server/Web/ServerAccounts.h"
#include "server/Web/WebServer.h"

namespace zq {
namespace {

size_t Entries(const std::string& folder) {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

std::string Upgrade(const std::string& ticket, std::string_view kind = "login") {
    return "GET /play/v1/" + std::string(kind) +
           " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
           "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\nX-ZQ-Proto: 1\r\n"
           "X-ZQ-Session: s1\r\nAuthorization: Bearer " +
           ticket + "\r\n\r\n";
}

/// The game side and the web side before it, with a clock of the game side's that the test moves, a site of one
/// file, and deadlines of a second.
class HostileWeb : public testing::Test {
protected:
    void SetUp() override {
        Server.With([this](ServerContext& context, ServerFeatures&) {
            context.NowMs = [now = Now] { return now->load(); };
            context.Ticks.push_back([ticks = Ticks](int64_t) { ++*ticks; });
        });
        Site.Write("dist/readme.txt", "hello");
        Web = std::make_unique<WebServer>(WebOptions{.SiteRoot = Site.Root(),
                                                     .LoginPort = Server.Server->LoginPort(),
                                                     .ZonePort = Server.Server->ZonePort(),
                                                     .HeadMs = 1000,
                                                     .Origins = &Server.Server->Origins()},
                                          INetLog::Null());
        Web->Start();
        Relay = Format("ws://127.0.0.1:{0}/play/v1/", Web->Port());
        Base = Server.Server->Holding();
    }

    void TearDown() override {
        ZqRelay::Disable();
        ZqRelay::ClearRefusal();
    }

    void Advance(int64_t ms) {
        *Now += ms;
        const int seen = Ticks->load();
        ASSERT_TRUE(Eventually([&] { return Ticks->load() >= seen + 2; }));
    }

    /// A real player's visit: the site answers, and a client logs in, enters the world and leaves, through the relay
    /// when one is configured. The visit to the site leaves no connection behind: one kept for another request would
    /// wait there for a head that never comes, and the site would close it for its deadline a second later, counted
    /// with the slow connections of the test.
    void PlayOnce(const std::string& name) {
        HttpResponse site =
            Http.Send({.Url = Web->Address() + "dist/readme.txt", .Headers = {{"Connection", "close"}}});
        EXPECT_EQ(site.Status(), 200);
        EXPECT_EQ(AsText(site.ReadAll(64)), "hello");
        HeadlessClient real(Server);
        real.EnterWorld(name, "pw", name);
        EXPECT_EQ(real.Session.State, SessionState::InWorld);
        real.Session.Logout();
        real.PumpUntil(SessionState::Closed);
    }

    LocalServer Server;
    std::shared_ptr<std::atomic<int64_t>> Now = std::make_shared<std::atomic<int64_t>>(SteadyNowMs());
    std::shared_ptr<std::atomic<int>> Ticks = std::make_shared<std::atomic<int>>(0);
    TempDir Site;
    std::unique_ptr<WebServer> Web;
    std::string Relay;
    Network::Held Base;
    HttpClient Http{{}};
};

TEST_F(HostileWeb, SlowHeadsAreClosedInTimeAndHoldNoThreads) {
    const size_t threads = Entries("/proc/self/task");
    std::vector<std::unique_ptr<StrangerSocket>> slow;
    for (int i = 0; i < 40; ++i) {
        slow.push_back(std::make_unique<StrangerSocket>(Web->Port()));
        slow.back()->Write(AsBytes(std::string_view("GET /dist/readme.txt HTTP/1.1\r\nHost")));
    }
    // One address holds 32 connections at most; the rest are closed at the door.
    ASSERT_TRUE(Eventually([&] { return Web->Stats.Refused == 8 && Web->Stats.Open == 32; }))
        << Web->Stats.Refused << " refused, " << Web->Stats.Open << " open";
    // Threads of earlier tests may still be ending or starting; a thread for each connection would be 32 more.
    EXPECT_LT(Entries("/proc/self/task"), threads + 8) << "no thread of its own for any of them";
    PlayOnce("ada");

    // A byte now and then buys no time: the head must be whole within its second.
    EXPECT_TRUE(Eventually([&] {
        for (auto& each : slow)
            each->Write(AsBytes(std::string_view("x")));
        return std::ranges::all_of(slow, [](auto& each) { return each->Closed(); });
    }));
    // A connection leaves the count of open ones only after its close has been counted: the peer may see the close
    // before the site has counted why.
    EXPECT_TRUE(Eventually([&] { return Web->Stats.Open == 0; }));
    EXPECT_EQ(Web->Stats.TimedOut, 32);
    PlayOnce("bob");
}

TEST_F(HostileWeb, ABodyAboveItsPathsLimitIsRefusedBeforeItIsRead) {
    const std::string chunk = std::string(8192, 'a');
    const struct {
        std::string Request;
        std::string Answer;
    } cases[] = {
        // A sign-in says it brings a megabyte; only the first 8 KiB ever come.
        {"POST /api/launcher/login HTTP/1.1\r\nHost: x\r\nContent-Length: 1000000\r\n\r\n" + chunk, "HTTP/1.1 413"},
        // One that does not say how much it brings is cut off at the limit.
        {"POST /api/launcher/login HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n2000\r\n" + chunk,
         "HTTP/1.1 413"},
        {"GET /dist/readme.txt HTTP/1.1\r\nHost: x\r\nContent-Length: 8192\r\n\r\n" + chunk, "HTTP/1.1 413"},
        // A head above its limit is told so too, not closed without a word.
        {"GET /dist/readme.txt HTTP/1.1\r\nHost: x\r\nX-Filler: " + std::string(20'000, 'h') + "\r\n\r\n",
         "HTTP/1.1 431"},
        // A bug report may be that large, and is judged for what it says.
        {"POST /api/feedback HTTP/1.1\r\nHost: x\r\nContent-Type: text/plain\r\nContent-Length: 8192\r\n\r\n" + chunk,
         "HTTP/1.1 400"},
    };
    for (const auto& [request, answer] : cases) {
        StrangerSocket peer(Web->Port());
        peer.Write(AsBytes(request));
        EXPECT_TRUE(Eventually([&] { return peer.Closed() || peer.Text.find("\r\n\r\n") != std::string::npos; }));
        EXPECT_TRUE(peer.Text.starts_with(answer)) << request.substr(0, 40) << ": " << peer.Text;
    }
    EXPECT_EQ(Web->Stats.TooLarge, 4);

    ZqPortalClient portal(std::make_shared<ZqHttpClient>(30), *WebAddress::Parse(Web->Address()));
    EXPECT_TRUE(portal.SignIn("ada", "secret", {}).Ok());
    PlayOnce("ada");
}

TEST_F(HostileWeb, ARelayMessageAboveAGameFrameClosesItsChannel) {
    ASSERT_TRUE(ZqRelay::Configure(Relay, Web->Portal().IssueTicket("mallory")));
    {
        const std::unique_ptr<ZqWsStream> channel = ZqWsStream::Open("login", 5000);
        channel->Write(Bytes(ZqWire::MaxPacketSize + 2, 0));
        std::array<uint8_t, 64> back{};
        try {
            while (channel->Read(back) > 0) {
            }
        } catch (const std::exception&) {
            // The channel ends either way; its close frame says why.
        }
        EXPECT_TRUE(channel->CloseInfo().starts_with("1009")) << channel->CloseInfo();
    }
    EXPECT_TRUE(Eventually([&] { return Web->Stats.TooLarge == 1; }));
    // A player through the relay is not touched.
    ASSERT_TRUE(ZqRelay::Configure(Relay, Web->Portal().IssueTicket("ada")));
    PlayOnce("ada");
    EXPECT_EQ(Web->Stats.RelayChannels, 3);
}

TEST_F(HostileWeb, OneAccountHoldsAFewRelayChannelsWhichCountAgainstTheirPeerAndEndWithTheirGameConnection) {
    ASSERT_TRUE(ZqRelay::Configure(Relay, Web->Portal().IssueTicket("mallory")));
    std::vector<std::unique_ptr<ZqWsStream>> held;
    int refused = 0;
    for (int i = 0; i < 64; ++i) {
        try {
            held.push_back(ZqWsStream::Open("login", 5000));
        } catch (const RelayRefusedException&) {
            ++refused;
        }
    }
    EXPECT_EQ(held.size(), 8u);
    EXPECT_EQ(refused, 56);
    EXPECT_EQ(ZqRelay::LastRefusal(), "too_many_channels");
    // Another ticket of the same account brings no more.
    ASSERT_TRUE(ZqRelay::Configure(Relay, Web->Portal().IssueTicket("mallory")));
    EXPECT_THROW(ZqWsStream::Open("login", 5000), RelayRefusedException);
    ASSERT_TRUE(Eventually([&] { return Server.Server->Holding().Connections == Base.Connections + 8; }));

    // The game side counts a channel against the web peer behind it, not against loopback.
    StrangerSocket stranger(Web->Port());
    stranger.Write(AsBytes(Upgrade(Web->Portal().IssueTicket("eve"))));
    ASSERT_TRUE(Eventually([&] { return !stranger.Closed() && stranger.Text.starts_with("HTTP/1.1 101"); }))
        << stranger.Text;
    ASSERT_TRUE(Eventually([&] { return Server.Server->Holding().Connections == Base.Connections + 9; }));
    EXPECT_EQ(Server.Server->Holding().Addresses, Base.Addresses + 2) << "127.0.0.1 and 127.0.0.2";

    ASSERT_TRUE(ZqRelay::Configure(Relay, Web->Portal().IssueTicket("ada")));
    PlayOnce("ada");

    // The game side closes the silent ones after its minute, and their channels go with them.
    Advance(61'000);
    EXPECT_TRUE(Eventually([&] { return Web->Stats.Open == 0; })) << Web->Stats.Open;
    EXPECT_TRUE(Eventually([&] { return stranger.Closed(); }));
    held.clear();
    ASSERT_TRUE(ZqRelay::Configure(Relay, Web->Portal().IssueTicket("mallory")));
    EXPECT_NO_THROW(held.push_back(ZqWsStream::Open("login", 5000))) << "the ticket's places are free again";
}

/// When the relay's share is full, the address that holds the most gives up its channel that has been quiet longest
/// for a newcomer's, and is told why; one whose own would then hold as many is refused instead.
TEST_F(HostileWeb, AFullRelayTakesTheQuietestChannelOfWhoeverHoldsTheMost) {
    MemoryLog log;
    WebServer small(WebOptions{.LoginPort = Server.Server->LoginPort(), .MaxRelayChannels = 4, .SummaryMs = 1000}, log);
    small.Start();
    const std::string mallory = small.Portal().IssueTicket("mallory"), eve = small.Portal().IssueTicket("eve");
    const auto open = [&](const std::string& ticket, const std::string& from) {
        auto channel = std::make_unique<StrangerSocket>(small.Port(), from);
        channel->Write(AsBytes(Upgrade(ticket)));
        EXPECT_TRUE(
            Eventually([&] { return channel->Closed() || channel->Text.find("\r\n\r\n") != std::string::npos; }));
        return channel;
    };
    std::vector<std::unique_ptr<StrangerSocket>> held;
    for (int i = 0; i < 3; ++i)
        held.push_back(open(mallory, "127.0.0.2"));
    held.push_back(open(eve, "127.0.0.3"));
    for (const auto& channel : held)
        ASSERT_TRUE(channel->Text.starts_with("HTTP/1.1 101")) << channel->Text;
    // The first of mallory's carries a byte of a frame, which the game side waits to complete, and then a ping, whose
    // answer comes once the byte has been taken.
    const uint8_t message[] = {0x82, 0x81, 1, 2, 3, 4, 0x10 ^ 1, 0x89, 0x80, 1, 2, 3, 4};
    held[0]->Write(message);
    ASSERT_TRUE(Eventually([&] { return !held[0]->Closed() && held[0]->Text.ends_with(std::string("\x8a\x00", 2)); }));
    ASSERT_TRUE(Eventually([&] { return Server.Server->Holding().Connections == Base.Connections + 4; }));

    const auto newcomer = open(small.Portal().IssueTicket("ada"), "127.0.0.4");
    EXPECT_TRUE(newcomer->Text.starts_with("HTTP/1.1 101")) << newcomer->Text;
    EXPECT_TRUE(Eventually([&] { return held[1]->Closed() || held[1]->Text.find("relay_full") != std::string::npos; }));
    EXPECT_NE(held[1]->Text.find("relay_full"), std::string::npos) << "1013 and its reason: " << held[1]->Text;
    EXPECT_EQ(small.Stats.RelayMadeWay, 1);
    for (const size_t kept : {0, 2, 3})
        EXPECT_FALSE(held[kept]->Closed() || held[kept]->Text.find("relay_full") != std::string::npos) << kept;

    const struct {
        const std::string& Ticket;
        std::string From;
    } refused[] = {{mallory, "127.0.0.2"}, {eve, "127.0.0.3"}, {mallory, "127.0.0.5"}};
    for (const auto& [ticket, from] : refused) {
        const auto late = open(ticket, from);
        EXPECT_TRUE(late->Text.starts_with("HTTP/1.1 503")) << from << ": " << late->Text;
        EXPECT_NE(late->Text.find("relay_full"), std::string::npos) << late->Text;
    }
    EXPECT_EQ(small.Stats.RelayMadeWay, 1);
    EXPECT_TRUE(Eventually([&] { return log.Has("3 relay channels refused for their share, 1 closed to make way"); }))
        << log.Text();
    EXPECT_FALSE(log.Has("refused: ")) << "not a line each";
}

/// A stranger without an account who asks again and again for what is refused at once, a relay channel on a made-up
/// ticket or a body above its limit, writes the first few lines of a span and is summed up for the rest.
TEST_F(HostileWeb, RefusalsAskedAgainAndAgainWriteAFewLinesAndASum) {
    MemoryLog log;
    WebServer small(WebOptions{.LoginPort = Server.Server->LoginPort(), .SummaryMs = 2'000}, log);
    small.Start();
    const auto began = std::chrono::steady_clock::now();
    const std::string tooLarge = "POST /api/launcher/login HTTP/1.1\r\nHost: x\r\nContent-Length: 100000\r\n\r\n";
    for (int i = 0; i < 60; ++i) {
        StrangerSocket stranger(small.Port(), "127.0.0.2");
        stranger.Write(AsBytes(i % 2 == 0 ? Upgrade("t1.made-up") : tooLarge));
        ASSERT_TRUE(Eventually([&] { return stranger.Closed(); }));
        EXPECT_TRUE(stranger.Text.starts_with(i % 2 == 0 ? "HTTP/1.1 401" : "HTTP/1.1 413")) << stranger.Text;
    }
    const double spans = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count() / 2 + 1;
    const auto written = [&] { return log.Count("relay login refused") + log.Count("refused a body above"); };
    // Every refusal is either a line of its own or counted in a summary.
    const auto leftOut = [&] {
        int count = 0;
        for (const std::string& line : log.Lines()) {
            const size_t at = line.find(" lines about single connections left out");
            if (at == std::string::npos) continue;
            const size_t from = line.rfind("; ", at);
            count += std::stoi(line.substr(from + 2, at - from - 2));
        }
        return count;
    };
    EXPECT_TRUE(Eventually([&] { return written() + leftOut() == 60; })) << log.Text();
    EXPECT_LE(written(), 20 * spans) << log.Text();
}

/// Nine addresses that open all the connections that they may and never finish a head fill every place of the site;
/// each new connection then takes the place of the one that has waited longest, so a player from another address
/// signs in all the while, and the log sums the crowd up instead of writing a line for each.
TEST(HostileWebCrowd, UnfinishedHeadsMakeWayForARealSignIn) {
    PasswordHash::AccountRounds = 1'000;
    MemoryLog log;
    WebServer web(WebOptions{.HeadMs = 60'000, .SummaryMs = 300}, log);
    web.Start();
    std::vector<std::unique_ptr<StrangerSocket>> crowd(300);
    const auto fill = [&] {
        for (size_t i = 0; i < crowd.size(); ++i) {
            if (crowd[i] && !crowd[i]->Closed()) continue;
            crowd[i] = std::make_unique<StrangerSocket>(web.Port(), Format("127.0.0.{0}", 2 + i % 9));
            crowd[i]->Write(AsBytes(std::string_view("POST /api/launcher/login HTTP/1.1\r\nHost")));
        }
    };
    fill();
    ASSERT_TRUE(Eventually([&] { return web.Stats.Open == static_cast<int>(web.MostConnections()); }))
        << web.Stats.Open;
    ZqPortalClient portal(std::make_shared<ZqHttpClient>(30), *WebAddress::Parse(web.Address()));
    for (int round = 0; round < 20; ++round) {
        EXPECT_TRUE(portal.SignIn("ada", "secret", {}).Ok()) << round;
        fill();
    }
    EXPECT_GT(web.Stats.MadeWay, 20);
    EXPECT_TRUE(Eventually([&] { return log.Has("connections refused for the caps"); })) << log.Text();
    EXPECT_LT(log.Lines().size(), 30u) << log.Text();
}

/// The web side holds its share of the file handles, which leaves the game ports theirs: under a lowered limit it
/// holds fewer connections than its own cap, and the oldest unfinished head makes way as before.
TEST(HostileWebCrowd, TheSiteHoldsItsShareOfTheFileHandles) {
    const struct {
        uint64_t Limit;
        size_t Game, Web;
    } shares[] = {{512, 208, 104}, {1024, 464, 232}, {100, 16, 16}, {20'000, 9952, 4976}};
    for (const auto& [limit, game, web] : shares) {
        EXPECT_EQ(HandleShare::GameConnections(limit), game) << limit;
        EXPECT_EQ(HandleShare::WebConnections(limit), web) << limit;
        if (limit > 200) EXPECT_LE(HandleShare::Kept + game + 2 * web, limit) << limit;
    }
    EXPECT_EQ(HandleShare::WebConnections(std::nullopt), SIZE_MAX);

    WebServer site(
        WebOptions{.HandleLimit = [] { return std::optional<uint64_t>(HandleShare::Kept + 4 * 20); }, .HeadMs = 60'000},
        INetLog::Null());
    site.Start();
    EXPECT_EQ(site.MostConnections(), 20u);
    std::vector<std::unique_ptr<StrangerSocket>> crowd;
    for (int i = 0; i < 30; ++i) {
        crowd.push_back(std::make_unique<StrangerSocket>(site.Port(), Format("127.0.0.{0}", 2 + i % 3)));
        crowd.back()->Write(AsBytes(std::string_view("GET / HTTP/1.1\r\nHost")));
        ASSERT_TRUE(Eventually([&] {
            return site.Stats.Open == std::min(i + 1, 20) && site.Stats.MadeWay == std::max(i - 19, 0);
        })) << i;
    }
    EXPECT_EQ(site.Stats.MadeWay, 10);
    EXPECT_TRUE(std::ranges::all_of(crowd | std::views::take(10), [](auto& each) { return each->Closed(); }));
    EXPECT_TRUE(std::ranges::none_of(crowd | std::views::drop(10), [](auto& each) { return each->Closed(); }));
}

/// A sign-in on the site from `address` that asks it to close after the answer.
std::unique_ptr<StrangerSocket> SignInFrom(int port, const std::string& address, std::string_view login,
                                           std::string_view password) {
    auto peer = std::make_unique<StrangerSocket>(port, address);
    const std::string body = Format(R"({{"login": "{0}", "password": "{1}"}})", login, password);
    peer->Write(
        AsBytes(Format("POST /api/launcher/login HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                       "Content-Length: {0}\r\n\r\n{1}",
                       body.size(), body)));
    return peer;
}

/// The status of the answer that a peer has read, or 0 before it has one.
int StatusOf(const StrangerSocket& peer) {
    return peer.Text.size() >= 12 ? std::stoi(peer.Text.substr(9, 3)) : 0;
}

/// 100 addresses sign in on the site again and again, two connections each, with wrong passwords for accounts that
/// they made themselves, while the owner of another account signs in from elsewhere: the password digests take turns by
/// address, so the owner's waits for the few that run and not for the crowd's, and a crowd beyond their places is told
/// at once to try again later.
TEST(HostileWebCrowd, WrongPasswordsFromManyAddressesLeaveTheSiteToAnotherAccountsOwner) {
    const int rounds = PasswordHash::AccountRounds;
    PasswordHash::AccountRounds = 600'000;
    WebServer web(WebOptions{}, INetLog::Null());
    web.Start();
    constexpr int Addresses = 100;
    const auto from = [](int address) { return Format("127.0.0.{0}", 2 + address); };
    const auto ask = [&](const std::string& address, std::string_view login, std::string_view password) {
        return SignInFrom(web.Port(), address, login, password);
    };
    // The crowd makes its accounts, and the owner signs in once from the owner's address.
    for (int first = 0; first < Addresses; first += 8) {
        std::vector<std::unique_ptr<StrangerSocket>> made;
        for (int i = first; i < std::min(first + 8, Addresses); ++i)
            made.push_back(ask(from(i), Format("crowd{0}", i), "pw"));
        for (auto& peer : made) {
            ASSERT_TRUE(Eventually([&] { return peer->Closed(); }));
            ASSERT_EQ(StatusOf(*peer), 200) << peer->Text;
        }
    }
    {
        const auto owner = ask("127.0.0.250", "ada", "pw");
        ASSERT_TRUE(Eventually([&] { return owner->Closed(); }));
        ASSERT_EQ(StatusOf(*owner), 200) << owner->Text;
    }

    std::atomic<bool> done = false;
    std::atomic<int> wrong = 0, busy = 0;
    std::thread crowd([&] {
        std::vector<std::unique_ptr<StrangerSocket>> open(2 * Addresses);
        while (!done) {
            for (size_t i = 0; i < open.size() && !done; ++i) {
                if (open[i] && !open[i]->Closed()) continue;
                if (open[i]) (StatusOf(*open[i]) == 401 ? wrong : busy) += 1;
                open[i] = ask(from(static_cast<int>(i) % Addresses), Format("crowd{0}", i % Addresses), "wrong");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    std::string tries;
    int late = 0, refused = 0;
    for (int i = 0; i < 4; ++i) {
        const int seen = wrong;
        ASSERT_TRUE(Eventually([&] { return wrong >= seen + 20; }));
        const auto began = std::chrono::steady_clock::now();
        const auto owner = ask("127.0.0.250", "ada", "pw");
        EXPECT_TRUE(Eventually([&] { return owner->Closed(); }));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        tries += Format("{0} in {1} s; ", StatusOf(*owner), seconds);
        late += seconds > 5;
        refused += StatusOf(*owner) != 200;
    }
    done = true;
    crowd.join();
    PasswordHash::AccountRounds = rounds;
    const std::string figures = Format("owner: {0}crowd: {1} wrong, {2} else", tries, wrong.load(), busy.load());
    EXPECT_EQ(late, 0) << figures;
    EXPECT_EQ(refused, 0) << figures;
    std::printf("%s\n", figures.c_str());
}

/// Strangers guess at an account's password from ten addresses without end, while its owner signs in on the site
/// from addresses that the account has not signed in from: the owner's right password waits a few seconds at most
/// on the site's side, every time, rather than being turned away for as long as the guesses go on.
TEST(HostileWebCrowd, StrangersGuessingAtAnAccountLeaveItsOwnerInOnTheSiteFromANewAddress) {
    const int rounds = PasswordHash::AccountRounds;
    PasswordHash::AccountRounds = 1'000;
    WebServer web(WebOptions{}, INetLog::Null());
    web.Start();
    const auto ask = [&](const std::string& address, std::string_view password) {
        return SignInFrom(web.Port(), address, "ada", password);
    };
    {
        const auto made = ask("127.0.0.250", "pw");
        ASSERT_TRUE(Eventually([&] { return made->Closed(); }));
        ASSERT_EQ(StatusOf(*made), 200) << made->Text;
    }
    std::atomic<bool> done = false;
    std::atomic<int> wrong = 0;
    std::thread strangers([&] {
        std::vector<std::unique_ptr<StrangerSocket>> open(10);
        while (!done) {
            for (size_t i = 0; i < open.size(); ++i) {
                if (open[i] && !open[i]->Closed()) continue;
                if (open[i] && StatusOf(*open[i]) == 401) ++wrong;
                open[i] = ask(Format("127.0.0.{0}", 2 + i), "wrong");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    std::string tries;
    int turnedAway = 0;
    for (int i = 0; i < 3; ++i) {
        const int seen = wrong;
        ASSERT_TRUE(Eventually([&] { return wrong >= seen + 10; }));
        const auto began = std::chrono::steady_clock::now();
        // Each time from an address that the account does not know yet.
        const auto owner = ask(Format("127.0.0.{0}", 60 + i), "pw");
        EXPECT_TRUE(Eventually([&] { return owner->Closed(); }));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        tries += Format("{0} in {1} s; ", StatusOf(*owner), seconds);
        turnedAway += StatusOf(*owner) != 200 || seconds > 5;
    }
    done = true;
    strangers.join();
    PasswordHash::AccountRounds = rounds;
    EXPECT_EQ(turnedAway, 0) << "owner: " << tries << wrong.load() << " wrong passwords";
    std::printf("owner: %s%d wrong passwords\n", tries.c_str(), wrong.load());
}

/// The site's sign-ups go to the server's state, beside the game's own accounts, so that a crowd of new names costs
/// the server no memory, and a name and password hold alike on the site and in the game.
TEST(HostileWebAccounts, SignUpsAreKeptInTheServersStateAndNotInMemory) {
    LocalServer server;
    ServerAccounts accounts(*server.Server);
    WebPortal portal(SteadyNowMs, 600, {}, &accounts);
    const auto signIn = [&](std::string_view login, std::string_view password) {
        return portal.SignIn(Format(R"({{"login": "{0}", "password": "{1}"}})", login, password)).Status;
    };
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(signIn(Format("crowd{0}", i), "pw"), 200) << i;
    EXPECT_EQ(server.With([](ServerContext& context, ServerFeatures&) { return context.Accounts.Loaded(); }), 0u)
        << "each sign-up written and let go";

    const struct {
        std::string Login, Password;
        int Status;
    } cases[] = {
        {"crowd7", "pw", 200},
        {"crowd7", "other", 401},
        {"has space", "pw", 400},  // no account could be called so in the game
    };
    for (const auto& [login, password, status] : cases)
        EXPECT_EQ(signIn(login, password), status) << login << " " << password;

    // The game signs in the site's account, and the site the game's.
    HeadlessClient crowd(server);
    crowd.EnterWorld("crowd7", "pw", "Crowd");
    EXPECT_EQ(crowd.Session.State, SessionState::InWorld);
    HeadlessClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    EXPECT_EQ(signIn("ada", "wrong"), 401);
    EXPECT_EQ(signIn("ada", "pw"), 200);
}

/// What the site answers one request from `from`, which asks it to close after the answer: its JSON body, or null
/// when the site closed the connection without one.
Json AskFrom(int port, const std::string& from, std::string_view path, std::string_view body,
             const std::string& bearer = {}) {
    StrangerSocket peer(port, from);
    std::string request =
        Format("POST {0} HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: {1}\r\n", path, body.size());
    if (!bearer.empty()) request += "Authorization: Bearer " + bearer + "\r\n";
    peer.Write(AsBytes(request + "\r\n" + std::string(body)));
    if (!Eventually([&] { return peer.Closed(); })) return {};
    const size_t end = peer.Text.find("\r\n\r\n");
    try {
        return end == std::string::npos ? Json() : MiniJson::Parse(std::string_view(peer.Text).substr(end + 4));
    } catch (const DataError&) {
        return {};
    }
}

/// 34 strangers, each from an address and with an account of its own, open all the relay channels that their tickets
/// allow, more than the site holds in all, and open again whatever closes. Voice channels, which no game login ends,
/// hold their places for as long as the strangers like. A player from another address still signs in every time,
/// gets a ticket and plays through the relay, whose channels come out of the strangers' share.
TEST(HostileWebProcess, RelayChannelsFromManyAddressesLeaveRoomForSignInsAndAPlayer) {
    TempDir state;
    ChildServer server(state.Root(), 7, {"--web-port", "0"});
    const int port = server.WebPort();
    ASSERT_GT(port, 0) << server.LogText();
    struct Stranger {
        std::string From, Ticket;
        std::vector<std::unique_ptr<StrangerSocket>> Channels;
    };
    std::vector<Stranger> strangers(34);
    std::vector<std::thread> signIns;
    for (size_t i = 0; i < strangers.size(); ++i) {
        signIns.emplace_back([&, i] {
            Stranger& stranger = strangers[i];
            stranger.From = Format("127.0.0.{0}", 2 + i);
            // All 34 sign in at once, more than the site's password checks let wait: one told the site is busy
            // comes back a little later, as a launcher does.
            Json token;
            for (int attempt = 0; attempt < 600 && !token.Has("token"); ++attempt) {
                if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
                token = AskFrom(port, stranger.From, "/api/launcher/login",
                                Format(R"({{"login": "crowd{0}", "password": "pw"}})", i));
            }
            stranger.Ticket = AskFrom(port, stranger.From, "/play/v1/ticket", "", token.Str("token")).Str("ticket");
        });
    }
    for (std::thread& each : signIns)
        each.join();
    for (const Stranger& stranger : strangers)
        ASSERT_TRUE(stranger.Ticket.starts_with("t1.")) << stranger.From << "\n" << server.LogText();

    // Every channel that ends is opened again, and each answered or closed before the next step. Those that end are
    // told apart: refused for a full share, closed to make way (a closing frame after the head), or reset at the door.
    int full = 0, madeWay = 0, reset = 0;
    const auto ended = [](StrangerSocket& channel) {
        return channel.Closed() || (channel.Text.starts_with("HTTP/1.1 101") && !channel.Text.ends_with("\r\n\r\n"));
    };
    const auto fill = [&] {
        for (Stranger& stranger : strangers) {
            stranger.Channels.resize(8);
            for (auto& channel : stranger.Channels) {
                if (channel && !ended(*channel)) continue;
                if (channel) {
                    full += channel->Text.starts_with("HTTP/1.1 503");
                    madeWay += channel->Text.starts_with("HTTP/1.1 101") &&
                               channel->Text.find("relay_full") != std::string::npos;
                    reset += channel->Text.empty();
                }
                channel = std::make_unique<StrangerSocket>(port, stranger.From);
                channel->Write(AsBytes(Upgrade(stranger.Ticket, "voice")));
            }
        }
        return Eventually([&] {
            return std::ranges::all_of(strangers, [](Stranger& stranger) {
                return std::ranges::all_of(stranger.Channels, [](auto& channel) {
                    return channel->Closed() || channel->Text.find("\r\n\r\n") != std::string::npos;
                });
            });
        });
    };
    const auto held = [&] {
        int open = 0;
        for (Stranger& stranger : strangers) {
            for (auto& channel : stranger.Channels)
                open += !ended(*channel) && channel->Text.starts_with("HTTP/1.1 101");
        }
        return open;
    };
    ASSERT_TRUE(fill());
    // A channel that the site closed to make way is counted until its close reaches this side; the count is read
    // once two looks a moment apart agree.
    const auto settled = [&] {
        int last = held();
        (void)Eventually([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const int now = held();
            return std::exchange(last, now) == now;
        });
        return last;
    };
    const int first = settled();

    ZqPortalClient portal(std::make_shared<ZqHttpClient>(30),
                          *WebAddress::Parse(Format("http://127.0.0.1:{0}/", port)));
    int signedIn = 0;
    const int rounds = 10;
    for (int round = 0; round < rounds; ++round) {
        signedIn += portal.SignIn("ada", "pw", {}).Ok();
        ASSERT_TRUE(fill());
    }
    const std::string figures = Format(
        "{0} channels held at first, {1} now; {2} refused for the share, {3} made way, "
        "{4} reset",
        first, held(), full, madeWay, reset);
    EXPECT_EQ(signedIn, rounds) << figures;
    EXPECT_EQ(first, 192) << "the relay's share of the site's 256 places; " << figures;
    EXPECT_EQ(settled(), 192) << figures;
    EXPECT_GT(full, 0) << figures;
    const int before = madeWay;

    const ZqPortalClient::TicketResult ticket = portal.Ticket({});
    ASSERT_TRUE(ticket.Ticket) << server.LogText().substr(0, 2000);
    ASSERT_TRUE(ZqRelay::Configure(Format("ws://127.0.0.1:{0}/play/v1/", port), *ticket.Ticket));
    HeadlessClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    EXPECT_EQ(ada.Session.State, SessionState::InWorld);
    ZqRelay::Disable();
    ASSERT_TRUE(Eventually([&] { return fill() && madeWay >= before + 2; })) << figures;
    EXPECT_LE(held(), 192) << "the channels of the stranger's that hold the most made way for the player's";
}

TEST(HostileWebProcess, RunningOutOfFileHandlesRefusesConnectionsUntilTheyFree) {
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    GTEST_SKIP() << "the sanitizers need file handles of their own";
#endif
#endif
    TempDir state;
    ChildServer server(state.Root(), 7, {"--web-port", "0"});
    ASSERT_GT(server.WebPort(), 0) << server.LogText();
    // The server may open a few handles more than it holds now, fewer than the connections that its share of them
    // allows, and the crowd below wants far more.
    const std::string handles = Format("/proc/{0}/fd", server.Id());
    rlimit previous{};
    ASSERT_EQ(prlimit(server.Id(), RLIMIT_NOFILE, nullptr, &previous), 0);
    const rlimit lowered{.rlim_cur = Entries(handles) + 8, .rlim_max = previous.rlim_max};
    ASSERT_EQ(prlimit(server.Id(), RLIMIT_NOFILE, &lowered, nullptr), 0);

    std::vector<std::unique_ptr<StrangerSocket>> crowd;
    for (int i = 0; i < 60; ++i) {
        crowd.push_back(std::make_unique<StrangerSocket>(server.WebPort(), Format("127.0.0.{0}", 2 + i % 3)));
        crowd.back()->Write(AsBytes(std::string_view("GET /")));
    }
    EXPECT_TRUE(Eventually([&] { return server.LogText().find("cannot accept a connection") != std::string::npos; }))
        << server.LogText();

    // As the crowd goes, its handles serve others again.
    crowd.clear();
    ZqHttpClient http(30);
    const std::string site = Format("http://127.0.0.1:{0}/", server.WebPort());
    EXPECT_TRUE(Eventually([&] {
        try {
            return http.Open(site + "dist/nothing", 0, -1, {}).Status == 404;
        } catch (const std::exception&) {
            return false;
        }
    }));
    HeadlessClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    EXPECT_EQ(ada.Session.State, SessionState::InWorld);
}

}  // namespace
}  // namespace zq
