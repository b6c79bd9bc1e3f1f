/*
 * Drives a real client session against scripted login and zone servers on this machine and checks
 * where it ends up. A script's To… methods play both sides up to a chosen state, and from there a
 * test sends its own packets, moves the fake clock or closes the session. The script records
 * states, packets, map entries and log lines, which the tests compare afterwards. Network events
 * and deadlines take effect when the session is updated, so a test has to pump or call Update
 * before it looks. The last test covers the key file, which changes process-wide state.
 */
#include <filesystem>

#include <gmock/gmock.h>

#include "Base/ScopeExit.h"
#include "Net/Session/ProtocolKeysFile.h"
#include "Platform/Network/NetworkError.h"
#include "Support/Net/ScriptedLogin.h"
#include "Support/TempDir.h"
#include "Support/Waiting.h"

namespace zq {
namespace {

using enum SessionState;
using testing::ElementsAre;

// Two tests share this, so a stream that arrives in pieces must give exactly the result of one
// that arrives whole.
void ExpectInWorld(const ScriptedLogin& script) {
    const ZqSession& session = script.Session;
    EXPECT_THAT(script.States,
                ElementsAre(LoginConnecting, LoginAuth, WorldListWait, WorldSelect, WorldSelecting, ZoneConnecting,
                            CharListWait, CharSelect, CharBusy, Downloading, MapLoading, InWorld));
    EXPECT_EQ(session.Worlds.at(1).Name, "AB");
    EXPECT_EQ(session.Login->CloseReason(), "entered the zone");
    EXPECT_EQ(session.UserGrade, 2);
    EXPECT_EQ(session.AvatarSerial, 12345);
    EXPECT_EQ(session.Selected->ToString(), "[1] Ada Lv12 race 3 BWB0");
    EXPECT_THAT(session.Selected->Equip, ElementsAre(7, -1, -1, -1, -1, -1, -1, -1));
    EXPECT_EQ(script.Packets.size(), 9);

    // An ASSERT, because front() on an empty vector would be undefined behaviour.
    ASSERT_EQ(script.Entries.size(), 1);
    const BaseInfo& base = script.Entries.front();
    EXPECT_EQ(std::tuple(base.MapIndex, base.X, base.Y, base.Z), std::tuple(7, 100, -10, 200));
    EXPECT_EQ(std::tuple(base.Hp, base.Sp, base.Fp, base.Dp), std::tuple(10, 11, 12, 29));
    EXPECT_EQ(std::tuple(base.MaxHp, base.MaxSp, base.MaxFp, base.MaxDp), std::tuple(20, 21, 22, 30));
    EXPECT_EQ(std::tuple(base.EquipTable[0], base.EquipIndex[0], base.EquipCs[0], base.EquipT[0]),
              std::tuple(6, 258, 1, 16));
    EXPECT_EQ(std::tuple(base.EmbTable[5], base.EmbIndex[5], base.EmbNum[5], base.EmbSlot[5], base.EmbT[5]),
              std::tuple(9, 772, 99, -1, 32));
    // A successful login must not log a single warning or error. If it does, the whole log is
    // printed.
    EXPECT_EQ(script.Log.CountAt(NetLogLevel::Warning) + script.Log.CountAt(NetLogLevel::Error), 0)
        << script.Log.Text();
}

/// The process's threads and open descriptors.
std::pair<ptrdiff_t, ptrdiff_t> Resources() {
    // The iterator over /proc/self/fd holds a descriptor itself and counts it too. That is the
    // same in each call, so compare two results rather than rely on one number.
    const auto count = [](const char* folder) {
        return std::distance(std::filesystem::directory_iterator(folder), {});
    };
    return {count("/proc/self/task"), count("/proc/self/fd")};
}

TEST(Login, WalksToTheWorld) {
    ScriptedLogin script;
    script.ToWorld();
    ExpectInWorld(script);
    // Begin on a session that is still running is a caller's mistake and throws; it is not
    // reported through Error.
    EXPECT_THROW(script.Session.Begin("127.0.0.1", 1, "ab", "pw"), std::logic_error);
}

TEST(Login, WalksToTheWorldOnAStreamCutToPieces) {
    ScriptedLogin script;
    // The init capture copies the old handler before the assignment replaces it. Captured by
    // reference, the lambda would end up calling itself.
    script.Accept = [accept = script.Accept](const std::string& server) {
        auto peer = accept(server);
        peer->Dribble = true;
        return peer;
    };
    script.ToWorld();
    ExpectInWorld(script);
}

TEST(Login, EveryRefusalGivesItsText) {
    using Script = ScriptedLogin;
    // The first body byte is the result: 00 accepts, while the refusal below sends c8, which is
    // 200. Either way the body is ten bytes long.
    const auto loginAccepted = [](Script& s) {
        s.ToLoginResult();
        s.Login->Send({21, 4}, Zeros(10));
    };
    // Each entry pairs the exact error text with the steps that provoke it. The name
    // "thirteen_char" has 13 characters, one above the limit.
    const std::pair<std::string_view, std::function<void(Script&)>> cases[] = {
        {"The account is longer than 12 characters.", [](Script& s) { s.Session.Begin("::", 1, "thirteen_char", ""); }},
        {"The password is longer than 12 characters.",
         [](Script& s) { s.Session.Begin("::", 1, "", "thirteen_char"); }},
        {"login server: No such host is known", [](Script& s) { s.Session.Begin("::", 1, "ab", "pw"); }},
        {"login refused (code 200)",
         [](Script& s) {
             s.ToLoginResult();
             s.Login->Send({21, 4}, "c8" + Zeros(9));
         }},
        {"login server closed: closed by the server",
         [](Script& s) {
             s.ToWorldSelect();
             // Destroying the server's end closes the connection, which the client sees as a close
             // by the server.
             s.Login.reset();
         }},
        {"no worlds",
         [&](Script& s) {
             loginAccepted(s);
             s.Login->Send({21, 6}, "01 0000");
         }},
        {"world select refused (code 3)",
         [](Script& s) {
             s.ToWorldSelect();
             s.Session.SelectWorld(0);
             s.Login->Send({21, 8}, "03" + Zeros(46));
         }},
        {"zone refused the entry (code 4)",
         [](Script& s) {
             // The real zone port is passed on, and the connection is accepted by hand so that the
             // test can answer the entry itself.
             s.ToZoneConnecting(s.ZonePort.Port());
             s.Zone = s.Accept("zone");
             s.Zone->Send({1, 2}, "04 00");
         }},
        {"character list refused (code 6)",
         [](Script& s) {
             s.ToCharSelect();
             s.Zone->Send({1, 9}, "06 00");
         }},
        {"base download refused (code 7)",
         [](Script& s) {
             s.ToDownloading();
             s.Zone->Send({3, 4}, "07" + Zeros(236));
         }},
        {"base download: invalid position",
         [](Script& s) {
             s.ToDownloading();
             // 00247449 is the little-endian float 0x49742400, or 1000000, as the first
             // coordinate. The eight zero bytes are the other two.
             s.Zone->Send({3, 4}, Script::BaseDownload("00247449" + Zeros(8)));
         }},
    };
    for (const auto& [error, play] : cases) {
        Script script;
        play(script);
        script.PumpUntil(Failed);
        // Failed is final: a later Close and Update may change neither the state nor the first
        // error text.
        script.Session.Close();
        script.Session.Update();
        EXPECT_EQ(script.Session.State, Failed);
        EXPECT_EQ(script.Session.Error, error);
        EXPECT_THAT(script.Packets, testing::IsEmpty());
    }
}

TEST(Login, OnlyTheServersAreWaitedForWithADeadline) {
    // An empty text marks a state without a deadline, where the session waits for the player and
    // not for a server.
    const std::tuple<void (ScriptedLogin::*)(), int64_t, std::string_view> cases[] = {
        {&ScriptedLogin::ToLoginResult, 20'000, "timeout in state LoginAuth"},
        {&ScriptedLogin::ToDownloading, 20'000, "timeout in state Downloading"},
        {&ScriptedLogin::ToMapLoading, 120'000, "timeout in state MapLoading"},
        {&ScriptedLogin::ToWorldSelect, 1'000'000, ""},
        {&ScriptedLogin::ToCharSelect, 1'000'000, ""},
        {&ScriptedLogin::ToWorld, 1'000'000, ""},
    };
    for (const auto& [play, deadlineMs, error] : cases) {
        ScriptedLogin script;
        (script.*play)();
        // The limit itself is still in time. With 20'000 ms the first Update passes and the one at
        // 20'001 ms fails.
        script.Clock.Advance(deadlineMs);
        script.Session.Update();
        EXPECT_EQ(script.Session.Error, "");
        script.Clock.Advance(1);
        script.Session.Update();
        EXPECT_EQ(script.Session.Error, error);
    }
}

TEST(Login, AsksBeforeDisconnectingTheOtherSession) {
    for (const bool disconnect : {true, false}) {
        ScriptedLogin script;
        script.ToLoginResult();
        // Result 05 does not fail the login but raises the question whether to end the other
        // session.
        script.Login->Send({21, 4}, "05" + Zeros(9));
        script.PumpUntil([&] { return script.Session.AccountInUse; });
        // The question has no deadline: a timeout here would fail the session, and Closed would
        // never be reached below.
        script.Clock.Advance(1'000'000);
        script.Session.Update();

        script.Session.AnswerAccountInUse(disconnect);
        // Only a yes sends the request, with the account name in a 30-byte field, and then waits
        // for the server's answer. A no closes the session without asking the server for anything.
        if (disconnect) {
            script.ExpectAtLogin({21, 9}, Field("ab", 30));
            script.Login->Send({21, 10}, "00");
        }
        script.PumpUntil(Closed);
        EXPECT_EQ(script.Session.Login->CloseReason(),
                  disconnect ? "the other session was disconnected" : "account in use: not disconnected");
    }
}

TEST(Login, TriesTheGatePortTheOtherWayRoundOnce) {
    std::optional<ClosedPort> first;
    std::optional<ClosedPort> swapped;
    // Both a port and its byte-swapped twin are needed. Rotating 16 bits by 8 swaps the bytes, so
    // 8080 (0x1F90) becomes 36895 (0x901F). If the twin is taken, emplace throws, swapped stays
    // empty and the loop draws a new first port.
    while (!swapped) {
        try {
            swapped.emplace(std::rotl(static_cast<uint16_t>(first.emplace().Port()), 8));
        } catch (const SocketError&) {
            // That one is taken; try another pair.
        }
    }
    ScriptedLogin script;
    script.ToZoneConnecting(first->Port());
    script.PumpUntil(Failed);
    EXPECT_EQ(script.Session.Error, "zone server: Connection refused");
    // One failure for each byte order shows that the second attempt was made and that it was not
    // repeated.
    EXPECT_EQ(script.Log.Count(Format("connect 127.0.0.1:{0} failed", first->Port())), 1);
    EXPECT_EQ(script.Log.Count(Format("connect 127.0.0.1:{0} failed", swapped->Port())), 1);
}

TEST(Login, ASessionCanStartAgainAfterItsEnd) {
    ScriptedLogin script;
    script.ToCharSelect();
    script.Session.Close();
    // Starts from the beginning on the same session object, so nothing left from the closed run
    // may get in the way.
    script.ToWorld();
    EXPECT_EQ(script.Session.Error, "");
}

TEST(Login, ASubscriberMayCloseTheSessionInAnyState) {
    // Steps through the enum by value, which needs the states from LoginConnecting to InWorld to
    // be declared in order and without gaps.
    for (auto state = LoginConnecting; state <= InWorld;
         state = static_cast<SessionState>(static_cast<int>(state) + 1)) {
        ScriptedLogin script;
        // Close runs inside the StateChanged callback here, while the session is still in the
        // middle of entering that state.
        const Subscription closer = script.Session.StateChanged.Connect([&](SessionState entered) {
            if (entered == state) script.Session.Close();
        });
        // After the close no client will connect any more, so the script gives up with the
        // exception expected below and does not wait.
        script.Accept = [&, accept = script.Accept](const std::string& server) {
            if (script.Session.HasEnded()) throw std::runtime_error("nobody is coming");
            return accept(server);
        };
        EXPECT_THROW(script.ToWorld(), std::runtime_error);
        script.Clock.Advance(1'000'000);
        script.Session.Update();
        // Closed must be the last state, directly after the one in which the handler closed, even
        // though every deadline has passed by now.
        EXPECT_THAT(std::vector(script.States.end() - 2, script.States.end()), ElementsAre(state, Closed));
        // The entry is reported after the change to MapLoading, so a close in that state still
        // prevents it.
        EXPECT_EQ(script.Entries.size(), state == InWorld ? 1 : 0);
    }
}

TEST(Login, ManyLoginsAndCancellationsLeaveNothingBehind) {
    const StalledPort stalled;
    ScriptedLogin().ToWorld();  // Whatever the runtime starts once is then there.
    const auto before = Resources();
    for (int round = 0; round < 100; ++round) {
        ScriptedLogin().ToWorld();

        // The stalled port keeps the connection attempt open, so Close has to cancel it halfway.
        // The session is destroyed at the end of each round.
        ZqSession cancelled;
        cancelled.Begin("127.0.0.1", stalled.Port(), "ab", "pw");
        cancelled.Close();
        cancelled.Update();
        ASSERT_EQ(cancelled.State, Closed);
    }
    // A joined thread may stay listed for a moment.
    EXPECT_TRUE(Eventually([&] { return Resources().first <= before.first; }));
    // Descriptors must match exactly and at once, while the thread count above gets time to fall.
    EXPECT_EQ(Resources().second, before.second);
}

TEST(ProtocolKeysFile, ReplacesTheKeysWithoutARebuild) {
    const TempDir gameFolder;
    // The keys are shared by the whole process. The guard puts the defaults back even if an
    // assertion leaves the test early.
    const ScopeExit restore([] { ProtocolKeys::Current() = {}; });
    EXPECT_FALSE(LoadProtocolKeys(gameFolder.Root()));

    gameFolder.Write("protocol-keys.json", R"({"protocolVersion": 77})");
    EXPECT_TRUE(LoadProtocolKeys(gameFolder.Root()));
    EXPECT_EQ(ZqLogin::ProtocolVersion(), 77);
}

}  // namespace
}  // namespace zq
