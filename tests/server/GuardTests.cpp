#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <semaphore>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include "Base/Clock.h"
#include "Base/Random.h"
#include "Protocol/ZqLogin.h"
#include "Support/TempDir.h"
#include "Support/Waiting.h"
#include "Support/server/LocalServer.h"
#include "Support/server/RawClient.h"
#include "server/Core/ConsoleSecret.h"

namespace zq {
namespace {

/// A zone connection that has entered with a genuine ticket, as the login server handed it out.
RawClient EnterZone(LocalServer& server, uint32_t& accountSerial, const std::string& name = "mal") {
    RawClient login(server.Server->LoginPort());
    login.Send(ZqLoginOp::CryptKeyRequest);
    const auto key = ZqWire::Read<_crypty_key_inform_locl>(login.NextOf(ZqLoginOp::CryptKeyInform).Body);
    login.Write(ZqLogin::BuildLoginRequest(name, "pw", key));
    accountSerial = ZqWire::Read<_login_account_result_locl>(login.NextOf(ZqLoginOp::LoginResult).Body).dwAccountSerial;
    login.Write(ZqWire::Build(_select_world_request_cllo{0}));
    const auto ticket = ZqWire::Read<_select_world_result_locl>(login.NextOf(ZqLoginOp::SelectWorldResult).Body);
    RawClient zone(ticket.wGatePort);
    zone.Write(ZqLogin::BuildEnterWorld(accountSerial, ZqLogin::MasterKeys(ticket), true,
                                        ZqLogin::DefaultClientVerKey(), ZqLogin::ProtocolVersion()));
    EXPECT_EQ(zone.NextOf(ZqLoginOp::EnterWorldResult).Body[0], 0);
    return zone;
}

TEST(ServerGuard, ViolationsAreCountedAndTheConnectionLives) {
    LocalServer server;
    uint32_t account = 0;
    RawClient zone = EnterZone(server, account);

    struct Case {
        ZqOp Op;
        Bytes Body;
        std::string_view Logged;
    };
    const Case cases[] = {
        {{77, 77}, Bytes(3), "unknown message (77,77)"},
        {{1, 8}, Bytes(5), "message (1,8) of 5 B"},
        {{3, 3}, Bytes(0), "download request outside the download"},
        {{4, 1}, Bytes(22), "a move outside the world"},
        {{102, 3}, Bytes(16), "without a challenge"},
        {{2, 2}, Bytes{1, 'A', 0}, "chat outside the world"},
        // A list whose count does not match its length: a purchase of no lines that carries one.
        {{12, 1}, Bytes(8), "message (12,1) of 8 B does not hold the entries that it counts"},
        // A chat text whose size does not give the body's length.
        {{2, 2}, Bytes(3), "message (2,2) of 3 B does not hold the entries that it counts"},
        // A tower of one material that names none, tunings and magazines that count two pairs and carry one: the
        // features behind them take the count as the length gives it.
        {{17, 18},
         Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
         "message (17,18) of 17 B does not hold the entries that it counts"},
        {{23, 5}, Bytes{0, 2, 5, 2}, "message (23,5) of 4 B does not hold the entries that it counts"},
        {{23, 11}, Bytes{0, 2, 3, 0}, "message (23,11) of 4 B does not hold the entries that it counts"},
        // More pairs than the request holds, each one there.
        {{23, 5}, Bytes{0, 7, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, "message (23,5) of 16 B, expected 2 to 14"},
    };
    for (const Case& bad : cases) {
        const int before = server.Violations();
        zone.Send(bad.Op, bad.Body);
        ASSERT_TRUE(Eventually([&] { return server.Violations() == before + 1; })) << bad.Op.ToString();
        EXPECT_NE(server.ViolationText().find(bad.Logged), std::string::npos) << server.ViolationText();
    }
    // The same connection is still served.
    zone.Send({1, 8});
    EXPECT_EQ(zone.NextOf({1, 9}).Body[0], 0);

    HeadlessClient real(server);
    real.EnterWorld("ada", "pw", "Ada");
    EXPECT_EQ(real.Session.State, SessionState::InWorld);
}

TEST(ServerGuard, ForgedTicketsAndBrokenStreamsEndOnlyTheirConnection) {
    LocalServer server;
    RawClient forged(server.Server->ZonePort());
    forged.Write(
        ZqLogin::BuildEnterWorld(1000, {1, 2, 3, 4}, true, ZqLogin::DefaultClientVerKey(), ZqLogin::ProtocolVersion()));
    EXPECT_NE(forged.NextOf(ZqLoginOp::EnterWorldResult).Body[0], 0);
    EXPECT_TRUE(forged.Closed());

    // A length below the header's cannot be cut into frames any more.
    RawClient broken(server.Server->LoginPort());
    broken.Write(Bytes{2, 0, 21, 12});
    EXPECT_TRUE(broken.Closed());

    // Someone else's account cannot be pushed out by naming it.
    RawClient pusher(server.Server->LoginPort());
    Bytes named(30);
    named[0] = 'a';
    pusher.Send(ZqLoginOp::PushCloseRequest, named);
    EXPECT_NE(pusher.NextOf(ZqLoginOp::PushCloseResult).Body[0], 0);

    EXPECT_EQ(server.Violations(), 3) << server.ViolationText();
    HeadlessClient real(server);
    real.EnterWorld("ada", "pw", "Ada");
    EXPECT_EQ(real.Session.State, SessionState::InWorld);
}

TEST(ServerGuard, RandomFramesOnEveryPortNeverStopTheServer) {
    LocalServer server;
    HeadlessClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    Random random(11);
    // Every opcode that the server knows, with bodies of any length, and some that it does not know; a connection
    // takes fewer than the refusals that would close it.
    constexpr int PerConnection = 90;
    for (int round = 0; round < 17; ++round) {
        uint32_t account = 0;
        RawClient zone = EnterZone(server, account, Format("mal{0}", round));
        RawClient login(server.Server->LoginPort());
        for (int frame = 0; frame < 2 * PerConnection; ++frame) {
            const ZqOp op{static_cast<uint8_t>(random.Range(0, 40)), static_cast<uint8_t>(random.Range(0, 60))};
            Bytes body(static_cast<size_t>(random.Range(0, 40)));
            for (uint8_t& byte : body)
                byte = static_cast<uint8_t>(random.NextU32());
            (frame % 2 == 0 ? zone : login).Send(op, body);
        }
        zone.Send({1, 8});
        EXPECT_EQ(zone.NextOf({1, 9}).Body[0], 0);
    }
    EXPECT_GT(server.Violations(), 0);

    HeadlessClient bob(server);
    bob.EnterWorld("bob", "pw", "Bob");
    EXPECT_EQ(bob.Session.State, SessionState::InWorld);
    ada.Pump();
    EXPECT_EQ(ada.Session.State, SessionState::InWorld);
}

TEST(ServerGuard, EveryHandlerSurvivesRandomBodiesOfItsOwnLengthsInTheWorld) {
    LocalServer server;
    const auto routes = server.With([](ServerContext& context, ServerFeatures&) {
        std::vector<std::pair<ZqOp, std::pair<size_t, size_t>>> found;
        for (const ZqOp op : context.ZoneRouter.Ops()) {
            const Router::Route* route = context.ZoneRouter.Find(op);
            found.push_back({op, {route->Min, std::min<size_t>(route->Max, route->Min + 64)}});
        }
        return found;
    });
    ASSERT_GT(routes.size(), 40u);
    HeadlessClient bystander(server);
    bystander.EnterWorld("bob", "pw", "Bob");
    Random random(5);
    std::unique_ptr<HeadlessClient> player;
    int players = 0;
    size_t sent = 0;
    // A body of a length that the route takes reaches the handler itself, so each one meets bytes that no client
    // would send, from a player who stands next to another. When a frame takes the player out, the next one comes.
    for (int pass = 0; pass < 3; ++pass) {
        for (const auto& [op, sizes] : routes) {
            for (int shot = 0; shot < 4; ++shot) {
                const auto standing = [&] {
                    return server.With([&](ServerContext&, ServerFeatures& features) {
                        const ZoneClient* client = features.Clients.ByName(Format("Fuzz{0}", players - 1));
                        return client && client->InWorld() && client->Link.IsOpen();
                    });
                };
                if (!player || player->Session.State != SessionState::InWorld || !standing()) {
                    player = std::make_unique<HeadlessClient>(server);
                    player->EnterWorld(Format("fuzz{0}", players), "pw", Format("Fuzz{0}", players));
                    ++players;
                }
                Bytes body(static_cast<size_t>(
                    random.Range(static_cast<int>(sizes.first), static_cast<int>(sizes.second) + 1)));
                for (uint8_t& byte : body)
                    byte = static_cast<uint8_t>(random.NextU32());
                // The client's own send rules hold some back; the rest reach the server.
                sent += player->Session.Send(ZqWire::Build(op, body)) ? 1 : 0;
                player->Pump();
            }
        }
    }
    EXPECT_GT(sent, routes.size() * 6);
    // The login port's routes, the same way, before and after a genuine login on the connection.
    const auto logins = server.With([](ServerContext& context, ServerFeatures&) { return context.LoginRouter.Ops(); });
    for (int pass = 0; pass < 2; ++pass) {
        RawClient login(server.Server->LoginPort());
        if (pass == 1) {
            login.Send(ZqLoginOp::CryptKeyRequest);
            const auto key = ZqWire::Read<_crypty_key_inform_locl>(login.NextOf(ZqLoginOp::CryptKeyInform).Body);
            login.Write(ZqLogin::BuildLoginRequest("fuzzlogin", "pw", key));
            login.NextOf(ZqLoginOp::LoginResult);
        }
        for (const ZqOp op : logins) {
            const auto [low, high] = server.With([&](ServerContext& context, ServerFeatures&) {
                const Router::Route* route = context.LoginRouter.Find(op);
                return std::pair{route->Min, std::min<size_t>(route->Max, route->Min + 64)};
            });
            Bytes body(static_cast<size_t>(random.Range(static_cast<int>(low), static_cast<int>(high) + 1)));
            for (uint8_t& byte : body)
                byte = static_cast<uint8_t>(random.NextU32());
            login.Send(op, body);
        }
    }
    // Console lines made of the console's own words, right or wrong, each answered and ended on the wire.
    const std::string words[] = {"/player", "give",  "inv",   "/gm",   "as",     "Bob",    "/monster",
                                 "spawn",   "crowd", "/send", "/move", "setpos", "-1",     "0",
                                 "99999",   "1.5",   "ff",    "zz",    "/drop",  "/delay", "kill"};
    for (int round = 0; round < 60; ++round) {
        std::string line;
        for (int word = random.Range(1, 7); word > 0; --word)
            line += words[random.Range(0, static_cast<int>(std::size(words)))] + " ";
        if (line.find("/drop") != std::string::npos || line.find("kill") != std::string::npos) continue;
        RawClient console(server.Server->AdminPort());
        console.Write(AsBytes(ConsoleSecret::Request(server.Server->ConsoleSecret(), line)));
        EXPECT_TRUE(console.ReadToEnd().ends_with(".\n")) << line;
    }
    EXPECT_GT(server.Violations(), 0);
    bystander.PumpUntil([&] { return bystander.Session.State == SessionState::InWorld; }, "the world");
    HeadlessClient late(server);
    late.EnterWorld("late", "pw", "Late");
    EXPECT_EQ(late.Session.State, SessionState::InWorld);
}

TEST(ServerGuard, PortsAcceptAgainOnceFileHandlesRunOutAndComeBack) {
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    // The sanitizers' own runtime needs file handles to check memory and to report, and fails once they run out.
    GTEST_SKIP() << "the sanitizers need file handles of their own";
#endif
#endif
    LocalServer server;
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
    const auto open = static_cast<rlim_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}));
    rlimit low = before;
    low.rlim_cur = open + 24;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    // Handles kept back. The crowd below may end with the server having taken every connection it was offered, and
    // then nothing waits for it; a handle given back afterwards lets one more connection reach the kernel's queue
    // while the server has none left to take it with.
    std::vector<int> spare;
    for (int i = 0; i < 4; ++i)
        spare.push_back(::open("/dev/null", O_RDONLY));
    std::vector<std::unique_ptr<RawClient>> crowd;
    const auto join = [&](int port) {
        try {
            crowd.push_back(std::make_unique<RawClient>(port));
            return true;
        } catch (const std::exception&) {
            return false;
        }
    };
    for (int i = 0; i < 64 && join(i % 2 == 0 ? server.Server->LoginPort() : server.Server->AdminPort()); ++i) {
    }
    const auto starving = [&] { return server.Log.Text().find("cannot accept") != std::string::npos; };
    while (!starving() && !spare.empty()) {
        ::close(spare.back());
        spare.pop_back();
        join(server.Server->LoginPort());
        for (int look = 0; look < 50 && !starving(); ++look)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const bool starved = Eventually(starving);
    crowd.clear();
    for (const int handle : spare)
        ::close(handle);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &before), 0);
    ASSERT_TRUE(starved) << server.Log.Text();

    HeadlessClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    EXPECT_EQ(ada.Session.State, SessionState::InWorld);
    EXPECT_TRUE(server.Server->Command("/players").find("Ada") != std::string::npos);
    RawClient console(server.Server->AdminPort());
    console.Write(AsBytes(ConsoleSecret::Request(server.Server->ConsoleSecret(), "/players")));
    EXPECT_TRUE(console.ReadToEnd().ends_with(".\n"));
}

TEST(ServerGuard, DelayedAnswersComeLateInOrderAndDieWithTheServer) {
    auto server = std::make_unique<LocalServer>();
    HeadlessClient ada(*server);
    ada.EnterWorld("ada", "pw", "Ada");
    const int zone = ada.Session.Base.ZoneIndex;
    // The race currency that each change of money told, in the order they came; the world entry tells the purse too.
    const auto rizazi = [&] {
        std::vector<uint32_t> amounts;
        for (const auto& [op, body] : ada.Packets) {
            if (op == ZqOp{11, 19}) amounts.push_back(ByteReader(body).U32At(5));  // the rizazi after the gold
        }
        return amounts;
    };
    // The client stands in the world as it sends its last step of the entry; the server has her there once it has
    // read that step, and takes no command for her before.
    ASSERT_TRUE(Eventually([&] {
        ada.Pump();
        return server->With([](ServerContext&, ServerFeatures& features) {
            const ZoneClient* client = features.Clients.ByName("Ada");
            return client && client->InWorld();
        });
    }));
    // Each line is taken, so that a refused one fails here and not as a wait for money that never comes.
    const auto taken = [&](const std::string& line, const std::string& answer) {
        const std::string reply = server->Server->Command(line);
        return reply.starts_with(answer) ? testing::AssertionSuccess()
                                         : testing::AssertionFailure() << line << ": " << reply;
    };
    ASSERT_TRUE(taken(Format("/delay {0} 400", zone), "delayed"));
    const int64_t sent = SteadyNowMs();
    ASSERT_TRUE(taken("/gm as Ada show me the rizazi 5", "rizazi 5 "));
    ASSERT_TRUE(taken(Format("/delay {0} 0", zone), "delayed"));
    ASSERT_TRUE(taken("/gm as Ada show me the rizazi 7", "rizazi 12 "));
    // The server's frames keep their order, so the last change told is the second one, however soon the entry's
    // purse came.
    ada.PumpUntil([&] { return !rizazi().empty() && rizazi().back() == 12; }, "both changes of money");
    EXPECT_GE(SteadyNowMs() - sent, 400);
    // The second change was not let past the first.
    const std::vector<uint32_t> told = rizazi();
    ASSERT_GE(told.size(), 2u);
    EXPECT_EQ(std::vector<uint32_t>(told.end() - 2, told.end()), (std::vector<uint32_t>{5, 12}));

    // A server that stops with answers still held lets go of them.
    ASSERT_TRUE(taken(Format("/delay {0} 60000", zone), "delayed"));
    ASSERT_TRUE(taken("/gm as Ada show me the rizazi 1", "rizazi 13 "));
    server.reset();
    ada.PumpUntil([&] { return ada.Session.HasEnded(); }, "the end of the session");
    EXPECT_EQ(rizazi(), told);
}

TEST(ServerGuard, LoginsThatLeaveWhileTheirPasswordsAreCheckedLeaveNothingBehind) {
    LocalServer server;
    for (int i = 0; i < 20; ++i) {
        RawClient login(server.Server->LoginPort());
        login.Send(ZqLoginOp::CryptKeyRequest);
        const auto key = ZqWire::Read<_crypty_key_inform_locl>(login.NextOf(ZqLoginOp::CryptKeyInform).Body);
        // Half of them name one new account, which a real client asks for while they are being checked.
        login.Write(ZqLogin::BuildLoginRequest(i % 2 ? "gone" : Format("gone{0}", i), "pw", key));
    }
    // The server checks only so many logins of one account at once, so the real one comes once those have gone: their
    // connections, and the checks of their passwords, which go on beside the server after a connection has left.
    EXPECT_TRUE(Eventually([&] {
        return server.Server->Holding().Connections == 0 && server.With([](ServerContext& context, ServerFeatures&) {
            return context.Logins.WaitingFor("gone");
        }) == 0;
    }));
    {
        HeadlessClient real(server);
        real.EnterWorld("gone", "pw", "Gone");
        EXPECT_EQ(real.Session.State, SessionState::InWorld);
        real.Session.Logout();
        real.PumpUntil(SessionState::Closed);
    }
    EXPECT_TRUE(Eventually([&] {
        return server.Server->Holding().Connections == 0 &&
               server.With([](ServerContext& context, ServerFeatures&) { return context.Accounts.Loaded(); }) == 0;
    }));
    SqlDatabase db(server.State / StateDatabase::FileName);
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM accounts WHERE name = 'gone'"), 1);
}

TEST(ServerGuard, TwoFirstLoginsOfOneNewAccountAreBothLetIn) {
    // The digests wait until both logins have found no account; opened on the way out too, so that a failed
    // assertion leaves no worker waiting for ever.
    struct Hold {
        std::counting_semaphore<> Open{0};
        std::atomic<int> Begun = 0;
        ~Hold() { Open.release(8); }
    } hold;
    LocalServer server;
    server.With([&](ServerContext& context, ServerFeatures&) {
        context.Aside = [aside = context.Aside, &hold](std::function<void()> work, std::function<void()> then) {
            aside(
                [work = std::move(work), &hold] {
                    ++hold.Begun;
                    hold.Open.acquire();
                    work();
                },
                std::move(then));
        };
    });
    std::vector<std::unique_ptr<RawClient>> logins;
    for (int i = 0; i < 2; ++i) {
        auto& login = *logins.emplace_back(std::make_unique<RawClient>(server.Server->LoginPort()));
        login.Send(ZqLoginOp::CryptKeyRequest);
        const auto key = ZqWire::Read<_crypty_key_inform_locl>(login.NextOf(ZqLoginOp::CryptKeyInform).Body);
        login.Write(ZqLogin::BuildLoginRequest("twice", "pw", key));
    }
    ASSERT_TRUE(Eventually([&] { return hold.Begun == 2; }));
    hold.Open.release(8);
    // The one whose account came second is checked against the first one's: its password is right, and the
    // account is in use by the other.
    std::vector<int> codes;
    std::vector<uint32_t> serials;
    for (auto& login : logins) {
        const auto result = ZqWire::Read<_login_account_result_locl>(login->NextOf(ZqLoginOp::LoginResult).Body);
        codes.push_back(result.byRetCode);
        serials.push_back(result.dwAccountSerial);
    }
    std::ranges::sort(codes);
    EXPECT_EQ(codes, (std::vector<int>{0, ZqLogin::AccountInUseCode}));
    EXPECT_EQ(serials[0], serials[1]);
    SqlDatabase db(server.State / StateDatabase::FileName);
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM accounts WHERE name = 'twice'"), 1);
}

TEST(ServerGuard, TheConsoleAsksTheSecretThatOnlyTheStateFoldersOwnerCanRead) {
    TempDir state;
    std::string secret;
    {
        LocalServer server(state.Root());
        secret = server.Server->ConsoleSecret();
        EXPECT_EQ(secret.size(), 48u);
        const Path file = state / "console-secret";
        EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

        const std::pair<std::string, std::string> refused[] = {
            {"/credits 0 9999\n", "no secret"},
            {ConsoleSecret::Request(secret.substr(1), "/credits 0 9999"), "a wrong one"},
            {ConsoleSecret::Request(secret + "x", "/credits 0 9999"), "a longer one"},
        };
        for (const auto& [request, what] : refused) {
            RawClient console(server.Server->AdminPort());
            console.Write(AsBytes(request));
            EXPECT_TRUE(console.ReadToEnd().starts_with("refused: the console wants the secret")) << what;
        }

        // One that opens and says nothing is closed after a few seconds.
        RawClient silent(server.Server->AdminPort());
        EXPECT_EQ(silent.ReadToEnd(), "");
    }
    // The secret stays with the folder, and a copy that others could read is replaced.
    {
        LocalServer again(state.Root());
        EXPECT_EQ(again.Server->ConsoleSecret(), secret);
    }
    std::filesystem::permissions(state / "console-secret", std::filesystem::perms::others_read,
                                 std::filesystem::perm_options::add);
    LocalServer third(state.Root());
    EXPECT_NE(third.Server->ConsoleSecret(), secret);
    EXPECT_EQ(std::filesystem::status(state / "console-secret").permissions() & std::filesystem::perms::others_read,
              std::filesystem::perms::none);
}

TEST(ServerGuard, ConsoleAnswersOneLineAndCloses) {
    LocalServer server;
    HeadlessClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");

    RawClient console(server.Server->AdminPort());
    console.Write(AsBytes(ConsoleSecret::Request(server.Server->ConsoleSecret(), "/pvp info Ada")));
    const std::string reply = console.ReadToEnd();
    EXPECT_TRUE(reply.ends_with("\n.\n")) << reply;
    EXPECT_NE(reply.find(Format("idx {0}", ada.Session.Base.ZoneIndex)), std::string::npos) << reply;

    // The tours read an NPC's store from field 5 and its place from fields 13 to 15.
    const auto lines = AdminCommands::Split(server.Server->Command("/item npc 0").substr(0, 200));
    ASSERT_GE(lines.size(), 16u);
    EXPECT_EQ(lines[0], "npc");
    EXPECT_EQ(lines[5], "0");
    EXPECT_EQ(lines[13], "-4089.0");

    EXPECT_TRUE(server.Server->Command("/gm as Ada xyz").starts_with("map: NeutralB 0 "));
    EXPECT_EQ(server.Server->Command("/gm as Ada show me the rizazi 500"), "rizazi 500 gold 0");
    EXPECT_EQ(server.Server->Command("/gm as Ada clear inven"), "1 items cleared");
    EXPECT_EQ(server.Server->Command("/gm as Ada lv 3"), "level 3");
    ada.PumpUntil([&] { return ada.Received({7, 23}) == 1 && ada.Received({11, 1}) == 1; }, "the console's changes");
    // A matchless player is still killed by the console.
    server.Server->Command("/gm as Ada matchless");
    server.Server->Command(Format("/player damage {0} 50", ada.Session.Base.ZoneIndex));
    server.Server->Command(Format("/player kill {0}", ada.Session.Base.ZoneIndex));
    ada.PumpUntil([&] { return ada.Received({3, 23}) == 1; }, "the death");
    EXPECT_EQ(ada.Received({11, 14}), 1);

    EXPECT_NE(server.Server->Command("/nonsense").find("error: unknown command"), std::string::npos);
    EXPECT_NE(server.Server->Command("/move setpos x 1 2 3").find("error: not a number"), std::string::npos);
}

}  // namespace
}  // namespace zq
