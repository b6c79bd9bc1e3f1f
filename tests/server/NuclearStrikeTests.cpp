/*
 * Plays nuclear strikes through a local server with two connected clients, judging them by the
 * packets each client receives, the server's violation count and its strike state. The first test
 * walks the whole path from a refused control through the go-ahead and drop point to the end of
 * the strike, and each step relies on the totals left by those before it. The second arms the
 * strike by command, holds the server's clock and steps it by hand, so that the client's countdown
 * model and the server's missile can be compared second by second.
 */
#include <gtest/gtest.h>

#include "Base/Format.h"
#include "Game/Items/ZqItemUse.h"
#include "Game/Nuclear/ZqNuclear.h"
#include "Game/Nuclear/ZqNuclearState.h"
#include "Support/server/HeldClock.h"
#include "Support/server/PlayedClient.h"

namespace zq {
namespace {

// Shifted as a 64-bit value and passed to `/player state` in decimal, as 65536; both tests need it
// set before a strike can be armed.
constexpr uint64_t Archon = uint64_t{1} << 16;

/// Only a race leader who holds the strike control gets its go-ahead, and only a go-ahead lets a drop point through,
/// once. The
/// leader's drop point comes back to the leader; everyone sees the strike begin at it, then the missile, the blast
/// and its end.
TEST(ServerNuclearStrike, ALeadersDropPointBecomesAStrikeThatEveryoneSees) {
    LocalServer server;
    PlayedClient adaPlays(server);
    HeadlessClient& ada = adaPlays.Client;
    HeadlessClient bob(server);
    adaPlays.EnterWorld("ada", "pw", "Ada");
    bob.EnterWorld("bob", "pw", "Bob");
    // The first byte of the newest {60, 0}, found by searching from the back because several
    // arrive during the test; -1 if none has come.
    const auto result = [](HeadlessClient& client) {
        for (auto at = client.Packets.rbegin(); at != client.Packets.rend(); ++at)
            if (at->first == ZqOp{60, 0}) return int(at->second.at(0));
        return -1;
    };

    ASSERT_TRUE(bob.Session.Send(ZqNuclear::BuildEnableControl(3)));
    bob.PumpUntil([&] { return bob.Received({60, 0}) == 1; }, "the refusal");
    EXPECT_EQ(result(bob), 12) << "Bob holds no control";
    EXPECT_TRUE(server.Command(Format("/nuke arm {0}", bob.Session.Base.ZoneIndex)).starts_with("error:"));
    // No go-ahead was given, so this drop point gets no {60, 3}. The violation count is what shows
    // that the server has handled it.
    ASSERT_TRUE(bob.Session.Send(ZqNuclear::BuildDropPosition({10, 0, 10})));
    ada.PumpUntil([&] { return server.Violations() == 1; }, "the unasked drop point");
    EXPECT_EQ(bob.Received({60, 3}), 0);

    // The control is used like a trap: the server asks a leader to enable it, and refuses anyone else.
    EXPECT_FALSE(
        server.Command(Format("/player give {0} itnuk01 1", ada.Session.Base.ZoneIndex)).starts_with("error:"));
    HeldItem control;
    adaPlays.FramesUntil(
        [&] {
            // Looked up again on each pass until the item is in the bag; the outer variable keeps
            // it, since its serial is needed in later steps.
            control = adaPlays.Character.Items.FindIf(
                [](const InvItem& item) { return item.Table == ServerItemTable::Trap && item.Storage == 0; });
            return control != nullptr;
        },
        "the strike control");
    // The same bytes are sent before and after Ada's state changes, so the state alone turns the
    // answer from 12 into 1.
    const Bytes use = ZqItemUse::BuildTrap(0xFFFF, 0, 0, 0, control->Serial);
    ASSERT_TRUE(ada.Session.Send(use));
    ada.PumpUntil([&] { return ada.Received({60, 0}) == 1; }, "the control refused");
    EXPECT_EQ(result(ada), 12) << "Ada leads nothing yet";
    EXPECT_EQ(server.Command(Format("/player state {0} {1}", ada.Session.Base.ZoneIndex, Archon)), "state of Ada to 2");
    bob.PumpUntil([&] { return bob.Received({4, 25}) == 1; }, "Ada's state");
    ASSERT_TRUE(ada.Session.Send(use));
    ada.PumpUntil([&] { return ada.Received({60, 0}) == 2; }, "the control to enable");
    EXPECT_EQ(result(ada), 1);
    // A serial one past the real one: being a leader is not enough, the named control must be held
    // too. The sum is an int, hence the cast back.
    ASSERT_TRUE(ada.Session.Send(ZqNuclear::BuildEnableControl(uint16_t(control->Serial + 1))));
    ada.PumpUntil([&] { return ada.Received({60, 0}) == 3; }, "a control that the bag does not hold");
    EXPECT_EQ(result(ada), 12);
    ASSERT_TRUE(ada.Session.Send(ZqNuclear::BuildEnableControl(control->Serial)));
    ada.PumpUntil([&] { return ada.Received({60, 0}) == 4; }, "the go-ahead");
    EXPECT_EQ(result(ada), 0);
    ASSERT_TRUE(ada.Session.Send(ZqNuclear::BuildDropPosition({120, 5, -80})));
    // The leader gets {60, 3} for her own drop point, while Bob learns of the strike by {60, 4};
    // {60, 7} goes to both.
    ada.PumpUntil([&] { return ada.Received({60, 3}) == 1 && ada.Received({60, 7}) == 1; }, "the drop point taken");
    bob.PumpUntil([&] { return bob.Received({60, 4}) == 1 && bob.Received({60, 7}) == 1; }, "the strike begins");
    const auto last = [](HeadlessClient& client, ZqOp op) {
        for (auto at = client.Packets.rbegin(); at != client.Packets.rend(); ++at)
            if (at->first == op) return at->second;
        return Bytes{};
    };
    const ZqNuclear::BombAt seen = ZqNuclear::PositionInform(last(bob, {60, 7}));
    EXPECT_EQ(seen.Pos, glm::vec3(120, 5, -80));
    EXPECT_EQ(seen.Cls, 0) << "the archon's class";
    for (HeadlessClient* client : {&ada, &bob})
        client->PumpUntil(
            [&] {
                return client->Received({60, 5}) == 1 && client->Received({60, 6}) == 1 &&
                       client->Received({60, 8}) == 1;
            },
            "the missile, the blast and the end");
    EXPECT_EQ(ZqNuclear::DropResult(last(bob, {60, 5})).Pos, glm::vec3(120, 5, -80));

    // The first drop point used up the go-ahead, so this one counts as a violation, the second
    // after Bob's.
    ASSERT_TRUE(ada.Session.Send(ZqNuclear::BuildDropPosition({1, 1, 1})));
    ada.PumpUntil([&] { return server.Violations() == 2; }, "a second drop point on one go-ahead");
    // Unlike the wrong serial in the enable request, which was answered with 12, a wrong serial in
    // a trap use raises the violation count.
    ASSERT_TRUE(ada.Session.Send(ZqItemUse::BuildTrap(0xFFFF, 0, 0, 0, uint16_t(control->Serial + 1))));
    ada.PumpUntil([&] { return server.Violations() == 3; }, "a trap that the bag does not hold");
}

/// A player of another race counts the strike down from its announcement, one number a second, with the client's own
/// model; the missile flies on the server's clock as that countdown says its last number, neither before nor after.
TEST(ServerNuclearStrike, TheMissileFliesAsTheOtherRacesCountdownEnds) {
    LocalServer server;
    HeadlessClient ada(server), bob(server);
    ada.EnterWorld("ada", "pw", "Ada");
    bob.EnterWorld("bob", "pw", "Bob", 2);
    const std::string zone = std::to_string(ada.Session.Base.ZoneIndex);
    ASSERT_TRUE(server.Command("/player state " + zone + " " + std::to_string(Archon)).starts_with("state"));
    ASSERT_FALSE(server.Command("/nuke arm " + zone).starts_with("error:"));
    ada.PumpUntil([&] { return ada.Received({60, 0}) == 1; }, "the go-ahead");
    // Held only once the go-ahead has come; from here the strike's time moves in the steps added
    // below.
    HeldClock clock(server);
    const auto missiles = [&] {
        // Read from the server's own state, so the check does not wait for a packet to reach a
        // client.
        return server.With([](ServerContext&, ServerFeatures& features) { return features.Strikes.Missiles; });
    };

    ZqNuclearState seen;
    seen.MyRace = 1;
    ASSERT_TRUE(ada.Session.Send(ZqNuclear::BuildDropPosition({10, 0, 10})));
    bob.PumpUntil([&] { return bob.Received({60, 4}) == 1; }, "the strike announced");
    const auto announced = std::ranges::find(bob.Packets, ZqOp{60, 4}, &std::pair<ZqOp, Bytes>::first);
    // The model starts from the held clock's time, the same clock that drives the missile.
    ASSERT_TRUE(seen.OnPacket(announced->first, announced->second, clock.Now()));
    std::vector<std::string> counted;
    const auto count = [&] {
        seen.Drain([&](const NukeAction& action) {
            if (action.Kind == NukeOut::Text && action.Text == ZqNuclear::TextCountdown)
                counted.push_back(action.Args.at(0));
        });
    };
    // Takes what the announcement itself may have queued, before any time passes.
    count();
    // Stops at the missile, or once more numbers have been said than the countdown has seconds.
    while (missiles() == 0 && counted.size() <= size_t{ZqNuclear::CountdownSec}) {
        clock.Add(1000, bob);
        seen.Tick(clock.Now());
        // Drained after the clock step and before the missile is checked again, so a number said
        // in the missile's own second still counts.
        count();
    }
    EXPECT_EQ(missiles(), 1) << "no missile when the countdown ended";
    // A missile one number early would leave the list ending at 2.
    const std::vector<std::string> whole{"9", "8", "7", "6", "5", "4", "3", "2", "1"};
    EXPECT_EQ(counted, whole) << "what the countdown had said when the missile flew";
    bob.PumpUntil([&] { return bob.Received({60, 5}) == 1; }, "the missile");
}

}  // namespace
}  // namespace zq
