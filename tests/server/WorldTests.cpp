/*
 * Plays scenes between a server run inside the test and a few clients that connect to it, and
 * checks what both sides make of them. A test enters its characters, sets the scene with console
 * commands or by changing server state inside server.With, sends requests made by the feeds'
 * builders, and pumps a client until the awaited message is among its Packets. Packets keeps what
 * has come since the client entered unless a test clears it, so tests compare counts or pick the
 * first or last match. Many end by checking the server's count of violations, which shows whether
 * it took an honest client for a cheat.
 */
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <memory>
#include <ranges>
#include <string>

#include <gtest/gtest.h>

#include "Game/Navigation/ZqCoords.h"
#include "Game/Tables/ZqTables.h"
#include "Net/Feeds/Character/ZqStep3Feed.h"
#include "Net/Feeds/Character/ZqStep4Feed.h"
#include "Net/Feeds/Chat/ZqChat.h"
#include "Net/Feeds/Chat/ZqText.h"
#include "Net/Feeds/World/ZqGameFeed.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/AnswerRecords.h"
#include "Protocol/Records/CombatResultRecords.h"
#include "Protocol/Records/PartyRequests.h"
#include "Protocol/ZqWire.h"
#include "Support/Waiting.h"
#include "Support/server/HeldClock.h"
#include "Support/server/LocalServer.h"
#include "Support/server/PlayedClient.h"
#include "server/World/MonsterHerds.h"

namespace zq {
namespace {

// The serial does not stand at the same place in these messages: PlayerMove and PlayerStop have it
// at byte 0, PlayerDestroy, FixPosition and NewView at byte 2. Told and Heard are given that
// place.
constexpr ZqOp PlayerMove{4, 4};
constexpr ZqOp PlayerStop{4, 20};
constexpr ZqOp PlayerDestroy{3, 22};
constexpr ZqOp FixPosition{4, 9};
constexpr ZqOp NewView{3, 36};
constexpr ZqOp MoveError{4, 3};

/// How many messages about an avatar or a monster a client was told of, whose serial leads the body at `at`.
std::ptrdiff_t Told(const HeadlessClient& client, ZqOp op, uint32_t serial, size_t at = 0) {
    // The length is checked before the serial is read, so a body too short to hold four bytes at
    // `at` counts as no match instead of being read past its end.
    return std::ranges::count_if(client.Packets, [&](const auto& packet) {
        return packet.first == op && packet.second.size() >= at + 4 && ByteReader(packet.second).U32At(at) == serial;
    });
}

/// Whether a client was told of a message about an avatar, whose serial leads the body at `at`.
bool Heard(const HeadlessClient& client, ZqOp op, uint32_t serial, size_t at = 0) {
    return Told(client, op, serial, at) > 0;
}

/// Stands the server's clock where it is; the test moves it on through what this returns.
std::shared_ptr<std::atomic<int64_t>> StandClock(LocalServer& server) {
    // Starts from the server's present time, so that its clock stops without a jump. The clock
    // function holds a share of the number, because the server outlives the test's own pointer and
    // may still ask for the time.
    auto now = std::make_shared<std::atomic<int64_t>>(
        server.With([](ServerContext& context, ServerFeatures&) { return context.NowMs(); }));
    server.With([&](ServerContext& context, ServerFeatures&) { context.NowMs = [now] { return now->load(); }; });
    return now;
}

/// Spawns a monster of the first kind `ahead` along x from where a character entered the world; its serial.
uint32_t SpawnAhead(LocalServer& server, const BaseInfo& base, float ahead) {
    // The reply begins with "#" and the serial, so "#17" gives 17. A reply without a number there
    // makes stoul throw, which fails the test at the spawn and not later at some wait.
    const std::string reply = server.Command(
        Format("/monster spawn 00001 {0} {1:0.0} {2:0.0} {3:0.0}", base.MapIndex, base.X + ahead, base.Y, base.Z));
    return static_cast<uint32_t>(std::stoul(reply.substr(1)));
}

// Two characters who are both in the world when the test's body begins. The server is declared
// first because the clients are built on it, and so it is also destroyed after them.
struct TwoPlayers : testing::Test {
    TwoPlayers() {
        // Ada enters before Bob, and the tests lean on that order: she is told of his arrival,
        // while he is told of her as someone already standing there.
        ada.EnterWorld("ada", "pw", "Ada");
        bob.EnterWorld("bob", "pw", "Bob");
    }

    void Settle(HeadlessClient& client, const std::function<bool()>& condition, std::string_view what) {
        client.PumpUntil(condition, what);
    }

    LocalServer server;
    HeadlessClient ada{server};
    HeadlessClient bob{server};
};

TEST_F(TwoPlayers, SeeEachOtherMoveStopAndLeave) {
    const uint32_t adaSerial = ada.Session.AvatarSerial;
    const uint32_t bobSerial = bob.Session.AvatarSerial;
    // The newcomer is announced with a new view, and the one who was there first with a fixed
    // position. Waiting for both makes sure that each knows the other before anybody moves.
    Settle(ada, [&] { return Heard(ada, NewView, bobSerial, 2); }, "Bob's arrival");
    Settle(bob, [&] { return Heard(bob, FixPosition, adaSerial, 2); }, "Ada in sight");

    const BaseInfo& base = ada.Session.Base;
    ZqMover& mover = *ada.Session.Mover;
    ASSERT_TRUE(mover.Move(ada.Session.NowMs(), base.X, base.Y, base.Z, base.X + 60, base.Z, MoveType::Run));
    Settle(bob, [&] { return Heard(bob, PlayerMove, adaSerial); }, "Ada's move");
    // The mover hears its own move back, which is how it corrects itself.
    Settle(ada, [&] { return Heard(ada, PlayerMove, adaSerial); }, "the echo");
    // Stops 5 along a way of 60. The server weighs distance against time, so a stop near the far
    // end so soon after the start could count as a violation, and the test expects none.
    ASSERT_TRUE(mover.Stop(ada.Session.NowMs(), base.X + 5, base.Y, base.Z));
    Settle(bob, [&] { return Heard(bob, PlayerStop, adaSerial); }, "Ada's stop");

    bob.Session.Logout();
    // Bob is pumped until his own side has closed, and only then is Ada asked whether she saw him
    // go.
    bob.PumpUntil(SessionState::Closed);
    Settle(ada, [&] { return Heard(ada, PlayerDestroy, bobSerial, 2); }, "Bob leaving");
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

TEST_F(TwoPlayers, ASelectedMonsterIsConfirmedWithItsKindAndSerial) {
    const std::string spawned =
        server.Server->Command(Format("/monster spawn 00001 {0} {1:0.0} {2:0.0} {3:0.0}", ada.Session.Base.MapIndex,
                                      ada.Session.Base.X + 30, ada.Session.Base.Y, ada.Session.Base.Z));
    // Checked before the number is read, so that a refused spawn shows the console's own words.
    ASSERT_TRUE(spawned.starts_with("#")) << spawned;
    const auto serial = static_cast<uint32_t>(std::stoul(spawned.substr(1)));
    ASSERT_TRUE(ada.Session.Mover->SetTarget(1, 0, serial));
    constexpr ZqOp TargetResult{13, 27};
    Settle(ada, [&] { return ada.Received(TargetResult) == 1; }, "the answer to the selection");
    // Finds the first packet with this operation by comparing the pair's first member. The wait
    // above has made sure that there is one.
    const auto answer = std::ranges::find(ada.Packets, TargetResult, &std::pair<ZqOp, Bytes>::first);
    const ByteReader in(answer->second);
    EXPECT_EQ(in.U8At(0), 0);  // done
    EXPECT_EQ(in.U8At(2), 1);  // a monster, as the client reads it
    EXPECT_EQ(in.U32At(3), serial);
}

TEST_F(TwoPlayers, AnImpossibleMoveIsRefusedWithTheServersPosition) {
    // A copy, so that the position expected below is the one at entry whatever the session does
    // with its own.
    const BaseInfo base = ada.Session.Base;
    ZqMover& mover = *ada.Session.Mover;
    // The move claims to start 2000 away from where the server has her. The client's mover lets it
    // through, so the refusal tested is the server's.
    ASSERT_TRUE(mover.Move(ada.Session.NowMs(), base.X + 2000, base.Y, base.Z, base.X + 2100, base.Z, MoveType::Run));
    Settle(
        ada, [&] { return std::ranges::any_of(ada.Packets, [](auto& p) { return p.first == MoveError; }); },
        "the refusal");
    const auto refusal = std::ranges::find(ada.Packets, MoveError, &std::pair<ZqOp, Bytes>::first);
    ByteReader in(refusal->second);
    // The refusal carries a code and then the position that the server holds, which is still the
    // place of entry: the claimed start was not taken over.
    EXPECT_EQ(in.U8(), MoveFeature::RefusedCode);
    EXPECT_FLOAT_EQ(in.F32(), base.X);
    EXPECT_EQ(server.Violations(), 1);
    // A refused move is not passed on to those in sight, and it costs a violation but not the
    // connection.
    EXPECT_FALSE(Heard(bob, PlayerMove, ada.Session.AvatarSerial));
    EXPECT_EQ(ada.Session.State, SessionState::InWorld);
}

TEST_F(TwoPlayers, PortalTakesAPlayerInItsBoxToTheLinkedMap) {
    // Far from the portal it refuses.
    ada.Session.Send(ZqStep3Feed::BuildPortal(0));
    // The refusal is awaited by the violation it causes, as the map count alone could not tell a
    // refusal from a request still on its way.
    Settle(ada, [&] { return server.Violations() == 1; }, "the refusal");
    EXPECT_EQ(ada.Session.MapChanges, 0);

    // Moves Ada on the server alone to the middle of the box: with sides at 100 and 140 she stands
    // at 120. Her client is not told, which does not matter here, since the request names just the
    // portal's index. The place comes back as a copy, so it may be used outside the call.
    const PortalPlace portal = server.With([](ServerContext& context, ServerFeatures& features) {
        const PortalPlace& first = context.Content.Map(0)->Portals[0];
        ZoneClient* ada = features.Clients.ByName("Ada");
        for (size_t axis = 0; axis < 3; ++axis)
            ada->Character->Pos[axis] = (first.Min[axis] + first.Max[axis]) / 2;
        return first;
    });
    ada.Session.Send(ZqStep3Feed::BuildPortal(0));
    // Both conditions are needed: the map count says that a change took place, and the state that
    // she has come out on the other side.
    ada.PumpUntil([&] { return ada.Session.MapChanges == 1 && ada.Session.State == SessionState::InWorld; },
                  "the far map");
    EXPECT_EQ(ada.Session.Base.MapIndex, portal.LinkMap);
    EXPECT_EQ(ada.Session.MapInMode, PortalFeature::PortalMapOut);
    // Bob stays behind and sees her go.
    Settle(bob, [&] { return Heard(bob, {3, 39}, ada.Session.AvatarSerial, 1); }, "Ada's map out");
    // The one violation is the refusal from afar at the start; the passage itself adds none.
    EXPECT_EQ(server.Violations(), 1) << server.ViolationText();
}

// Tries the level rule from both sides of its limit, with the character standing in the box
// throughout, so that the level is what decides.
TEST_F(TwoPlayers, TheCauldronsPortalTurnsAwayACharacterBelowItsLevelWhoStandsInIt) {
    // Ada stands in the cauldron's box on her map, where the client's walk-in prompt offers it at any level.
    const auto [index, link] = server.With([](ServerContext& context, ServerFeatures& features) {
        ZoneClient* ada = features.Clients.ByName("Ada");
        const std::vector<PortalPlace>& portals = context.Content.Map(ada->Character->Map)->Portals;
        const auto cauldron = std::ranges::find(portals, "DPGOTO_CAULDRON01", &PortalPlace::Code);
        EXPECT_NE(cauldron, portals.end());
        for (size_t axis = 0; axis < 3; ++axis)
            ada->Character->Pos[axis] = (cauldron->Min[axis] + cauldron->Max[axis]) / 2;
        // A portal request names the portal by its position in the map's list, so the place found
        // is turned into that index.
        return std::pair{static_cast<uint8_t>(cauldron - portals.begin()), cauldron->LinkMap};
    });
    const int home = ada.Session.Base.MapIndex;
    constexpr ZqOp PortalAnswer{8, 2};
    // The lowest level and the last one that is too low; the limit itself is tried after the loop
    // and has to pass.
    for (const int level : {1, PortalFeature::CauldronLevel - 1}) {
        SCOPED_TRACE(level);
        server.With([&](ServerContext&, ServerFeatures& features) {
            features.Clients.ByName("Ada")->Character->Level = level;
        });
        // The second round finds the first round's refusal still among the packets, so it waits
        // for the count to grow and then searches from the end for the newest.
        const std::ptrdiff_t answers = ada.Received(PortalAnswer);
        ada.Session.Send(ZqStep3Feed::BuildPortal(index));
        Settle(ada, [&] { return ada.Received(PortalAnswer) > answers; }, "the refusal");
        const auto last =
            std::ranges::find(ada.Packets | std::views::reverse, PortalAnswer, &std::pair<ZqOp, Bytes>::first);
        EXPECT_EQ(last->second.at(0), PortalFeature::PortalLevelLowCode);
        // A refusal leaves her where she was: no map change, and the same map as before.
        EXPECT_EQ(ada.Session.MapChanges, 0);
        EXPECT_EQ(ada.Session.Base.MapIndex, home);
    }
    server.With([&](ServerContext&, ServerFeatures& features) {
        features.Clients.ByName("Ada")->Character->Level = PortalFeature::CauldronLevel;
    });
    ada.Session.Send(ZqStep3Feed::BuildPortal(index));
    ada.PumpUntil([&] { return ada.Session.MapChanges == 1 && ada.Session.State == SessionState::InWorld; },
                  "the cauldron's map");
    EXPECT_EQ(ada.Session.Base.MapIndex, link);
    // A character who walks into the box is no cheat: the refusals are answers, not violations.
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

// Drives the server's silence rule by its clock. Four steps of 10 s cover 40 s, twice the time
// after which the client forgets, and after every step there has to be a new mention of both Bob
// and the monster. No gap can then reach 20 s.
TEST_F(TwoPlayers, WhatStandsStillIsMentionedBeforeTheClientWouldDropItForSilence) {
    // The client drops what it has heard nothing of for 20 s; the server's clock is driven here in long steps.
    constexpr int64_t ClientSilenceMs = 20'000;
    const auto now = StandClock(server);
    // A monster nobody fights. Both it and Bob must have been seen before the counting starts, or
    // their arrival could be taken for a mention.
    const uint32_t monster = SpawnAhead(server, ada.Session.Base, 20);
    ada.PumpUntil([&] { return Heard(ada, {3, 16}, monster, 4); }, "the monster");
    ada.PumpUntil([&] { return Heard(ada, NewView, bob.Session.AvatarSerial, 2); }, "Bob");
    const auto mentions = [&](ZqOp op, uint32_t serial, size_t at) { return Told(ada, op, serial, at); };
    for (int64_t passed = 0; passed < 2 * ClientSilenceMs; passed += ClientSilenceMs / 2) {
        // Counted before the clock moves, so that just those mentions count that the step has
        // caused.
        const auto bobBefore = mentions(FixPosition, bob.Session.AvatarSerial, 2);
        const auto monsterBefore = mentions({4, 11}, monster, 4);
        *now += ClientSilenceMs / 2;
        ada.PumpUntil(
            [&] {
                return mentions(FixPosition, bob.Session.AvatarSerial, 2) > bobBefore &&
                       mentions({4, 11}, monster, 4) > monsterBefore;
            },
            "a mention of Bob and of the monster");
    }
}

// The client stands a monster where a mention of its fixed position finds it. One that walks on the server is
// mentioned walking, so that the client walks it on too, rather than holding it and then jumping it on by as far as
// it walked meanwhile.
TEST(ServerWorld, AWalkingMonsterIsMentionedWalking) {
    LocalServer server;
    // This client also runs frames and keeps a world of objects, so the test can ask how the
    // monster is held there and not only which messages came.
    PlayedClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    ada.FramesUntil([&] { return ada.Avatar != nullptr; }, "the avatar");
    const auto now = StandClock(server);
    const uint32_t serial = SpawnAhead(server, ada.Session.Base, 20);
    // Looked up anew at every call instead of being kept, and null until the client has the
    // monster.
    const auto seen = [&] { return ada.World.TryGet(ObjKind::Monster, serial); };
    ada.FramesUntil([&] { return seen() != nullptr; }, "the monster");

    // Off on a walk longer than the time between two mentions, as a herd's monster goes round its field.
    const glm::vec3 target = server.With([serial](ServerContext&, ServerFeatures& features) {
        // Sets the walk up by hand: a target 300 along x, the moving mark, and the message to
        // those in sight that goes with them. Without the message the client would know nothing of
        // the walk until the next mention.
        Monster& monster = *features.Monsters.Find(serial);
        monster.Target = {monster.Pos[0] + 300, monster.Pos[1], monster.Pos[2]};
        monster.Moving = true;
        features.Monsters.ToWatchers(monster, MonsterMessages::Move(monster));
        return glm::vec3(monster.Target[0], monster.Target[1], monster.Target[2]);
    });
    ada.FramesUntil([&] { return seen()->Moving; }, "the monster walking");
    // Counts both forms that a mention can take, the walking one with the serial at byte 0 and the
    // standing one with it at byte 4. A wrong mention thus ends the wait too, and the checks below
    // name the fault.
    const auto heard = [&] { return Told(ada.Client, {4, 5}, serial) + Told(ada.Client, {4, 11}, serial, 4); };
    const auto before = heard();
    *now += MonsterHerds::MentionEveryMs;
    ada.FramesUntil([&] { return heard() > before; }, "a mention of the monster");
    const bool walking = server.With(
        [serial](ServerContext&, ServerFeatures& features) { return features.Monsters.Find(serial)->Moving; });
    // Were the walk already over on the server, a standing monster on the client would be right
    // and the next check would prove nothing.
    ASSERT_TRUE(walking) << "still on its way on the server";
    EXPECT_TRUE(seen()->Moving) << "the client walks it on";
    // Walking is not enough: the client has to head for the same point as the server, to within
    // one unit.
    EXPECT_LT(ZqCoords::DistXZ(seen()->Target, target), 1.0f);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

// A fight moves a monster at its war speed, and once the fight is over it walks at its walking pace. Whoever sees it
// is told which of the two it goes at, so that the client walks it on at the server's pace rather than letting it lag
// behind and jump on at the next word of it.
TEST(ServerWorld, AMonsterIsPacedOnTheClientAsItMovesOnTheServerWhenAFightStartsAndEnds) {
    // A way for the fight to end. End makes the console command for it out of the fighter's entry
    // data and the monster's home; the lambdas capture nothing, so they fit a plain function
    // pointer.
    struct Case {
        const char* Name;
        std::string (*End)(const BaseInfo& fighter, const Point3& home);
    };
    const Case cases[] = {
        {"its foe goes beyond its chase",
         [](const BaseInfo& fighter, const Point3& home) {
             // Measured from the monster's home and not from where the chase has led it: 50 beyond
             // the chase range from there.
             return Format("/move setpos {0} {1:0.0} {2:0.0} {3:0.0}", fighter.ZoneIndex,
                           home[0] + CombatFeature::ChaseRange + 50, fighter.Y, fighter.Z);
         }},
        {"its foe dies",
         [](const BaseInfo& fighter, const Point3&) { return Format("/player kill {0}", fighter.ZoneIndex); }},
    };
    // Every case has a server and clients of its own, so neither monsters nor violations pass from
    // one to the next.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        LocalServer server;
        HeadlessClient ada(server);
        // Ada fights through a plain client, and Bob looks on through one that keeps a world: the
        // test is about what a bystander is shown.
        PlayedClient bob(server);
        ada.EnterWorld("ada", "pw", "Ada");
        bob.EnterWorld("bob", "pw", "Bob");
        bob.FramesUntil([&] { return bob.Avatar != nullptr; }, "the avatar");
        // The server's clock stands, so that the monster keeps to where the test has it.
        const auto now = StandClock(server);
        const BaseInfo& base = ada.Session.Base;
        // Within a blow's reach and beyond the monster's, so that it chases the one who strikes it.
        const uint32_t serial = SpawnAhead(server, base, 50);
        const auto seen = [&] { return bob.World.TryGet(ObjKind::Monster, serial); };
        bob.FramesUntil([&] { return seen() != nullptr; }, "the monster");
        struct Paces {
            float Walk, War;
            uint16_t Index;
            Point3 Home;
        };
        // The kind's table holds speeds in a unit of its own; multiplied by SpeedUnit they can be
        // compared with the speed of the client's object. Index is taken along because an attack
        // names its target by index, not by serial.
        const Paces paces = server.With([serial](ServerContext&, ServerFeatures& features) {
            const Monster& monster = *features.Monsters.Find(serial);
            return Paces{monster.Kind->WalkSpeed * ZqTables::SpeedUnit, monster.Kind->WarSpeed * ZqTables::SpeedUnit,
                         monster.Index, monster.Home};
        });
        // If the two paces were nearly equal, the comparisons below would pass whichever of them
        // the client used.
        ASSERT_GT(paces.War, paces.Walk + 1) << "a monster that chases no faster than it walks shows nothing";
        EXPECT_NEAR(seen()->Speed, paces.Walk, 0.01f) << "it walks before the fight";

        // A single blow is enough: it makes Ada the monster's foe, and from 50 away the monster
        // has to come to her.
        ada.Session.Send(ZqGameFeed::BuildAttackGen(1, CombatKind::Monster, paces.Index, 0, 0xFFFF));
        const glm::vec3 foe{base.X, base.Y, base.Z};
        // Bob's client has to show the monster under way to Ada's place. A walk of its own would
        // have another target, so the target is checked along with the moving mark.
        bob.FramesUntil([&] { return seen()->Moving && ZqCoords::DistXZ(seen()->Target, foe) < 1; }, "the chase");
        EXPECT_TRUE(seen()->Running);
        EXPECT_NEAR(seen()->Speed, paces.War, 0.01f) << "the client chases at the server's pace";

        // Time enough to catch up: it stops short of its foe to strike, and is shown standing where it stopped.
        const auto fixed = [&] { return Told(bob.Client, {4, 11}, serial, 4); };
        // Taken before the clock moves on, so that an earlier fixed position is not mistaken for
        // the stop.
        const auto before = fixed();
        *now += 2'000;
        bob.FramesUntil([&] { return fixed() > before; }, "the stop");
        EXPECT_FALSE(seen()->Moving);
        const glm::vec3 stopped = server.With([serial](ServerContext&, ServerFeatures& features) {
            const Monster& monster = *features.Monsters.Find(serial);
            return glm::vec3(monster.Pos[0], monster.Pos[1], monster.Pos[2]);
        });
        EXPECT_LT(ZqCoords::DistXZ(stopped, foe), CombatFeature::MonsterReach) << "within its reach on the server";
        // The two views are compared directly: a client that walked the monster at the wrong pace,
        // or on past its stop, would have it elsewhere than the server.
        EXPECT_LT(ZqCoords::DistXZ(seen()->Pos, stopped), 1.0f) << "and where the server has it on the client";

        server.Command(test.End(base, paces.Home));
        // Waits for the running mark to go, whichever way the fight ended, and then compares the
        // pace with the walking one taken at the start.
        bob.FramesUntil([&] { return !seen()->Running; }, "the end of the chase");
        EXPECT_NEAR(seen()->Speed, paces.Walk, 0.01f) << "the client walks it again";
        // A Foe of 0 means that the monster has nobody to fight, so the slower pace on the client
        // matches the server's own view.
        const bool fought = server.With(
            [serial](ServerContext&, ServerFeatures& features) { return features.Monsters.Find(serial)->Foe != 0; });
        EXPECT_FALSE(fought) << "the fight is over on the server";
        EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
    }
}

// Tells two reports about absent items apart: one about an item that the character did have a
// moment ago, which an honest client can send, and one about a serial that was never given out.
TEST(ServerWorld, APlaceReportThatCrossesAnItemsThrowIsLetGoButOneOfANeverGivenItemIsAViolation) {
    LocalServer server;
    HeadlessClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    const int zone = ada.Session.Base.ZoneIndex;
    const std::string given = server.Server->Command(Format("/player give {0} ipbhp01 1", zone));
    ASSERT_TRUE(given.starts_with("serial ")) << given;
    // The reply reads "serial " and the number; the seven characters before the number are
    // skipped.
    const auto serial = static_cast<uint16_t>(std::stoi(given.substr(7)));
    // The space at the end closes the number, so that a search for serial 1 does not find serial
    // 12.
    const std::string held = Format("serial {0} ", serial);
    ada.Session.Send(ZqStep3Feed::BuildThrow(StorageCode::Bag, serial, 1));
    // Waits until the server's own inventory no longer lists the item. Sent earlier, the report
    // might still meet the item in the bag and would not test the crossing.
    ada.PumpUntil(
        [&] { return server.Server->Command(Format("/player inv {0} 0", zone)).find(held) == std::string::npos; },
        "the throw");

    // The client's report of where the item lay was on its way when the throw took it.
    const ZqStep3Feed::ItemSlot crossed{StorageCode::Bag, serial, 5}, never{StorageCode::Bag, 9000, 6};
    ada.Session.Send(ZqStep3Feed::BuildItemSlots(std::span(&crossed, 1)));
    // Sent after the harmless report on the same connection, so once this one's violation is
    // counted the other has been dealt with too, and a total of one speaks for both.
    ada.Session.Send(ZqStep3Feed::BuildItemSlots(std::span(&never, 1)));
    ada.PumpUntil([&] { return server.Violations() >= 1; }, "the violation");
    const std::string text = server.ViolationText();
    EXPECT_EQ(server.Violations(), 1) << text;
    EXPECT_NE(text.find("item 9000 placed in bag slot 6"), std::string::npos) << text;
    // Besides the count, the text must not name the thrown item, or the single violation could be
    // the wrong one.
    EXPECT_EQ(text.find(Format("item {0} placed", serial)), std::string::npos) << text;
}

TEST(ServerWorld, SpeedCheckAnsweredByTheRealConnectionPasses) {
    LocalServer server;
    HeadlessClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    // The server starts the check itself, and the test sends no answer: it has to come from the
    // client's connection while it is pumped.
    server.With([](ServerContext&, ServerFeatures& features) {
        features.SpeedCheck.Challenge(*features.Clients.ByName("Ada"));
    });
    // The connection holds its answer back for a fixed five seconds or so.
    ada.PumpUntil(
        [&] { return server.With([](ServerContext&, ServerFeatures& f) { return f.SpeedCheck.Passed; }) == 1; },
        "the answer");
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

// Follows one monster from its appearing to its death on the client's side, and asks the console
// once whether the server lists it under the same serial.
TEST(ServerWorld, MonstersInSightAppearWanderAndDie) {
    LocalServer server;
    HeadlessClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    const BaseInfo& base = ada.Session.Base;
    const std::string reply = server.Server->Command(
        Format("/monster spawn 00001 {0} {1:0.0} {2:0.0} {3:0.0}", base.MapIndex, base.X + 20, base.Y, base.Z));
    ASSERT_TRUE(reply.starts_with("#")) << reply;
    const auto serial = static_cast<uint32_t>(std::stoul(reply.substr(1)));

    // Looks for a message about this monster with its serial at `at` and, in the byte after it, a
    // given code. 0xFF stands for any code.
    const auto heard = [&](ZqOp op, size_t at, uint8_t code) {
        return std::ranges::any_of(ada.Packets, [&](const auto& packet) {
            // The length must be greater than at + 4, not equal to it, because the code is read
            // from the byte at at + 4 itself.
            if (packet.first != op || packet.second.size() <= at + 4) return false;
            ByteReader in(packet.second);
            in.Skip(at);
            return in.U32() == serial && (code == 0xFF || packet.second[at + 4] == code);
        });
    };
    ada.PumpUntil([&] { return heard({3, 16}, 4, 0xFF); }, "the monster");
    // The console lists the monsters around her; the line must pair this serial with the name of
    // kind 00001.
    EXPECT_NE(server.Server->Command(Format("/monster area {0} {1:0} {2:0} 400", base.MapIndex, base.X, base.Z))
                  .find(Format("#{0} Bristle Hog", serial)),
              std::string::npos);

    server.Server->Command(Format("/monster kill {0}", serial));
    // The serial is at byte 2 here, and the code after it has to be 0.
    ada.PumpUntil([&] { return heard({3, 24}, 2, 0); }, "the monster's death");
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

// Plays one life through: a fight near the town, a hunt out on the field, death and revival. The
// town's monster gives experience but no mastery, and the field's gives both, so the two fights
// use the same loop and differ in what they wait for.
TEST(ServerWorld, FightKillEarnDieAndRevive) {
    LocalServer server;
    HeadlessClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    const BaseInfo base = ada.Session.Base;
    const std::string reply = server.Server->Command(
        Format("/monster spawn 00001 {0} {1:0.0} {2:0.0} {3:0.0}", base.MapIndex, base.X + 10, base.Y, base.Z));
    const auto serial = static_cast<uint32_t>(std::stoul(reply.substr(1)));
    // Attacks name their target by index while the console answers with a serial, so the index is
    // looked up on the server.
    const auto index =
        server.With([&](ServerContext&, ServerFeatures& features) { return features.Monsters.Find(serial)->Index; });

    // Swing at the pace that the server allows until the monster falls; it fights back meanwhile.
    uint32_t count = 0;
    // Asked of the server and not of the packets. It is asked once more after the fall, so the
    // monster must still be found by its serial then.
    const auto alive = [&] {
        return server.With(
            [&](ServerContext&, ServerFeatures& features) { return features.Monsters.Find(serial)->Alive; });
    };
    // One swing per round, then a wait of the server's own interval and 50 ms more: a swing sent
    // too early would be a violation, and the test allows none. The client is pumped meanwhile, so
    // the monster's blows arrive too.
    while (alive()) {
        ada.Session.Send(ZqGameFeed::BuildAttackGen(++count, CombatKind::Monster, index, 0, 0xFFFF));
        const int64_t until = ada.Session.NowMs() + CombatFeature::SwingEveryMs + 50;
        ada.PumpUntil([&] { return ada.Session.NowMs() > until; }, "the next swing");
        // Swings can miss, so their number is not fixed; the bound keeps a fight that never ends
        // from hanging the run.
        ASSERT_LT(count, 100u);
    }
    ada.PumpUntil([&] { return ada.Received({11, 4}) > 0; }, "the experience");
    // Each swing is told once to the swinger, who also sees the monster strike back.
    const auto swingsTold = std::ranges::count_if(ada.Packets, [&](const auto& packet) {
        // The monster's blows come under the same operation, so the kind of attacker inside the
        // record decides which ones count.
        return packet.first == Op::attack_gen_result &&
               ZqWire::Read<_attack_gen_result_zocl>(packet.second).byAtterID ==
                   static_cast<uint8_t>(CombatKind::Player);
    });
    EXPECT_EQ(swingsTold, static_cast<int>(count));
    // A swing ends as exactly one of the three, so their sum has to equal the swings sent. Blows
    // of the monster are not part of it.
    const int swings = server.With(
        [](ServerContext&, ServerFeatures& f) { return f.Combat.Hits + f.Combat.Misses + f.Combat.Criticals; });
    EXPECT_EQ(swings, static_cast<int>(count));

    // Nothing is learnt in the headquarters' town.
    EXPECT_EQ(ada.Received({3, 43}), 0);

    // Its hunting field, on the same map beyond the town, teaches.
    const float fieldX = base.X + CombatFeature::TownRadius + 60;
    // Sets her down 60 beyond the town's radius, with the monster 10 farther on, so both stand
    // clear of the town.
    server.Server->Command(Format("/move setpos {0} {1:0.0} {2:0.0} {3:0.0}", base.ZoneIndex, fieldX, base.Y, base.Z));
    const std::string far = server.Server->Command(
        Format("/monster spawn 00001 {0} {1:0.0} {2:0.0} {3:0.0}", base.MapIndex, fieldX + 10, base.Y, base.Z));
    const auto farSerial = static_cast<uint32_t>(std::stoul(far.substr(1)));
    const auto farIndex =
        server.With([&](ServerContext&, ServerFeatures& features) { return features.Monsters.Find(farSerial)->Index; });
    // The same pace as before, but ended by the first mastery message and not by a death. The
    // count runs on from the first fight, so the bound of 200 is for both together.
    while (ada.Received({3, 43}) == 0) {
        ada.Session.Send(ZqGameFeed::BuildAttackGen(++count, CombatKind::Monster, farIndex, 0, 0xFFFF));
        const int64_t until = ada.Session.NowMs() + CombatFeature::SwingEveryMs + 50;
        ada.PumpUntil([&] { return ada.Session.NowMs() > until; }, "the next swing on the field");
        ASSERT_LT(count, 200u);
    }

    server.Server->Command(Format("/player kill {0}", base.ZoneIndex));
    ada.PumpUntil([&] { return ada.Received({3, 23}) == 1; }, "the death");
    // The request to revive has no body. It is sent only after the death has arrived.
    ada.Session.Send(ZqWire::Build({3, 37}));
    ada.PumpUntil([&] { return ada.Session.MapInMode == 2 && ada.Session.State == SessionState::InWorld; },
                  "the revival");
    // A revival fills the points to the most of the level the hunt has reached.
    const int level = server.With(
        [](ServerContext&, ServerFeatures& features) { return features.Clients.ByName("Ada")->Character->Level; });
    // The hunt has to have raised the level, or the next check would pass with the points of a
    // first-level character as well.
    EXPECT_GT(level, 1);
    EXPECT_EQ(ada.Session.Base.Hp, EntryFeature::MaxPoints(level));
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

// Reads the chat out of a client's whole history in the order of arrival and passes over other
// messages. The result grows through the test, which is why the checks speak of a second and a
// third line.
std::vector<ChatLine> ChatHeard(const HeadlessClient& client) {
    std::vector<ChatLine> lines;
    for (const auto& [op, body] : client.Packets) {
        if (const auto line = ZqChat::TryParse(op, body)) lines.push_back(*line);
    }
    return lines;
}

TEST_F(TwoPlayers, ChatReachesTheChannelsListeners) {
    // Build gives an optional, which is taken here as filled.
    ada.Session.Send(*ZqChat::Build(ChatChannel::Circle, "hello there"));
    bob.PumpUntil([&] { return !ChatHeard(bob).empty(); }, "Ada's line");
    const ChatLine line = ChatHeard(bob).front();
    EXPECT_EQ(line.Sender, "Ada");
    EXPECT_EQ(line.SenderSerial, ada.Session.AvatarSerial);
    EXPECT_EQ(line.Text, "hello there");
    EXPECT_EQ(line.Type, 1) << "a line heard is typed as a line, not as its request's channel";
    // The speaker hears the line as well, so Ada's list begins with her own and Bob's whisper is
    // her second.
    ada.PumpUntil([&] { return !ChatHeard(ada).empty(); }, "Ada's own line");

    bob.Session.Send(*ZqChat::Build(ChatChannel::Whisper, "psst", "Ada"));
    ada.PumpUntil([&] { return ChatHeard(ada).size() == 2; }, "the whisper");
    EXPECT_EQ(ChatHeard(ada).back().Text, "psst");
    EXPECT_EQ(ChatHeard(ada).back().Type, 2) << "what the client marks as a whisper, and answers";
    bob.Session.Send(*ZqChat::Build(ChatChannel::Whisper, "anyone?", "Nobody"));
    // A whisper to a name that nobody bears is answered to its sender with a message that is not a
    // chat line.
    bob.PumpUntil([&] { return bob.Received({2, 4}) == 1; }, "the failed whisper");

    // Outside a guild, a guild line reaches the speaker alone.
    bob.Session.Send(*ZqChat::Build(ChatChannel::Guild, "guild?"));
    bob.PumpUntil([&] { return !ChatHeard(bob).empty() && ChatHeard(bob).back().Text == "guild?"; }, "the guild line");
    // Takes in whatever may have come for Ada, so that the unchanged count of two means something.
    ada.Pump();
    EXPECT_EQ(ChatHeard(ada).size(), 2u);

    // In one guild, each member hears the other's guild line; one of another guild hears nothing.
    server.Server->Command("/guild found Oaks 1");
    server.Server->Command("/guild found Elms 1");
    server.Server->Command(Format("/guild join Oaks {0}", ada.Session.Base.ZoneIndex));
    // The console puts each of them into a different guild first, so that Bob's next line has a
    // listener who must not get it.
    server.Server->Command(Format("/guild join Elms {0}", bob.Session.Base.ZoneIndex));
    bob.Session.Send(*ZqChat::Build(ChatChannel::Guild, "elms only"));
    bob.PumpUntil([&] { return ChatHeard(bob).back().Text == "elms only"; }, "Bob's own guild line");
    // Joining the second guild takes Bob out of the first: his next guild line goes to the Oaks.
    server.Server->Command(Format("/guild join Oaks {0}", bob.Session.Base.ZoneIndex));
    bob.Session.Send(*ZqChat::Build(ChatChannel::Guild, "oaks all"));
    // Ada's third line has to be the one to her own guild. Had the line to the Elms reached her,
    // it would have come earlier and would be third in its place, and the text below would differ.
    ada.PumpUntil([&] { return ChatHeard(ada).size() == 3; }, "Bob's guild line");
    EXPECT_EQ(ChatHeard(ada).back().Text, "oaks all") << "and not the line to the other guild";
    bob.PumpUntil([&] { return ChatHeard(bob).back().Text == "oaks all"; }, "Bob's line to his new guild");

    // Six requests were sent: the open line, two whispers and three guild lines. The whisper that
    // found nobody counts too.
    EXPECT_EQ(server.With([](ServerContext&, ServerFeatures& f) { return f.Chat.Lines; }), 6);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

TEST_F(TwoPlayers, PlayersSeeEachOthersEquipment) {
    // Searches from the end, so it gives the newest message of its kind, as a copy that stays good
    // when more packets come.
    const auto last = [](const HeadlessClient& client, ZqOp op) -> std::optional<Bytes> {
        for (auto it = client.Packets.rbegin(); it != client.Packets.rend(); ++it) {
            if (it->first == op) return it->second;
        }
        return std::nullopt;
    };
    bob.Session.Send(ZqGameFeed::BuildOtherShape(ada.Session.Base.ZoneIndex, 0));
    bob.PumpUntil([&] { return last(bob, {3, 31}).has_value(); }, "Ada's looks");
    const Bytes looks = *last(bob, {3, 31});
    // The offsets below hold for a body of just this length, so the test stops here if it differs.
    ASSERT_EQ(looks.size(), 61u);
    ByteReader in(looks);
    EXPECT_EQ(in.U16(), ada.Session.Base.ZoneIndex);
    EXPECT_EQ(in.U32(), ada.Session.AvatarSerial);
    // Six bytes are read by now. Two of version and three of people, face and hair lead to byte
    // 11, where the parts begin, three bytes each. The weapon is the seventh, so 3 * 6 = 18 more
    // lead to byte 29.
    in.Skip(2 + 3 + 3 * StarterKit::WeaponTable);
    EXPECT_EQ(in.U16(), StarterKit::WeaponIndex);
    EXPECT_EQ(ZqText::CStr(ByteView(looks).subspan(40, ZqText::NameField)), "Ada");

    // Taking the weapon off shows on Bob's side as an empty weapon part.
    ada.Session.Send(ZqStep3Feed::BuildUnequip(StorageCode::Worn, 0));
    bob.PumpUntil([&] { return last(bob, {3, 34}).has_value(); }, "the change");
    const Bytes changed = *last(bob, {3, 34});
    ByteReader change(changed);
    // Past the zone index, the serial and the version, 2 + 4 + 2 bytes, to the part that has
    // changed and the piece now in it.
    change.Skip(8);
    EXPECT_EQ(change.U8(), StarterKit::WeaponTable);
    EXPECT_EQ(change.U16(), LooksFeature::NoPiece);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// A character made with looks of its own (a female of the first people: upper 2, lower 1, hair 3, face 4) shows them
/// to the others as its own select screen does: the face and the hair as the codes of their tables, and each part of
/// the body with nothing worn there as its own look, which the others have no other way to know. The appear messages
/// carry the version of those looks, so that a changed one is asked for once, and not again at every mention.
TEST(ServerWorld, APlayersLooksShowTheFaceHairAndClothesItWasMadeWith) {
    constexpr uint8_t RaceSex = 1;
    // Four bits to a choice: 2 for the upper part at bit 0, 1 for the lower at bit 4, 3 for the
    // hair at bit 16 and 4 for the face at bit 20, together 0x430012.
    constexpr uint32_t Shape = 2 | 1 << 4 | 3 << 16 | 4 << 20;
    LocalServer server;
    // The clock is stopped before anybody enters, so that repeated mentions come when the test
    // moves it on.
    const auto now = StandClock(server);
    HeadlessClient ada(server), bob(server);
    ada.EnterWorld("ada", "pw", "Ada", RaceSex, Shape);
    bob.EnterWorld("bob", "pw", "Bob");
    // The newest looks that Bob was sent, or an empty body while there are none, which is what the
    // wait below asks about.
    const auto looks = [&] {
        for (auto it = bob.Packets.rbegin(); it != bob.Packets.rend(); ++it) {
            if (it->first == ZqOp{3, 31}) return it->second;
        }
        return Bytes();
    };
    bob.Session.Send(ZqGameFeed::BuildOtherShape(ada.Session.Base.ZoneIndex, 0));
    bob.PumpUntil([&] { return !looks().empty(); }, "Ada's looks");
    const Bytes seen = looks();
    ByteReader in(seen);
    in.Skip(8);
    EXPECT_EQ(in.U8(), RaceSex);
    // A code holds the people in its upper four bits and the choice in the lower four: 1 and 4
    // give 0x14 for the face, and 1 and 3 give 0x13 for the hair.
    EXPECT_EQ(in.U8(), RaceSex << 4 | 4) << "the face";
    EXPECT_EQ(in.U8(), RaceSex << 4 | 3) << "the hair";
    std::vector<uint16_t> parts;
    // Each part is two bytes of piece and one more byte, which is passed over here.
    for (size_t part = 0; part < LooksFeature::Parts; ++part) {
        parts.push_back(in.U16());
        in.Skip(1);
    }
    const uint16_t own = RaceSex << 4;
    // With people 1, `own` is 16: the upper part is 18, the lower 17, gloves and shoes are the
    // plain 16, and the hair stands as 19 in the helmet's place. Shield and cloak have no look of
    // their own and say that there is no piece.
    EXPECT_EQ(parts, (std::vector<uint16_t>{own | 2, own | 1, own, own, own | 3, LooksFeature::NoPiece,
                                            StarterKit::WeaponIndex, LooksFeature::NoPiece}))
        << "upper, lower, gloves, shoes, the hair under no helmet, shield, the starter's weapon, cloak";

    // A piece taken off: the new version reaches Bob with the change, and every mention after it carries it.
    ada.Session.Send(ZqStep3Feed::BuildUnequip(StorageCode::Worn, 0));
    bob.PumpUntil([&] { return bob.Received({3, 34}) == 1; }, "the change");
    // The version is at byte 6 both in the change and in the fixed position, so one reader serves
    // for the two. 0xFFFF is returned when no such message has come.
    const auto lastVersion = [&](ZqOp op) {
        for (auto it = bob.Packets.rbegin(); it != bob.Packets.rend(); ++it) {
            if (it->first == op) return ByteReader(it->second).U16At(6);
        }
        return uint16_t(0xFFFF);
    };
    const uint16_t changed = lastVersion({3, 34});
    EXPECT_NE(changed, 0);
    // Counted after the change has reached Bob, so that the mention compared below was made with
    // the new looks and is not one from before.
    const auto mentions = Told(bob, FixPosition, ada.Session.AvatarSerial, 2);
    *now += 2 * WorldPresence::MentionEveryMs;
    bob.PumpUntil([&] { return Told(bob, FixPosition, ada.Session.AvatarSerial, 2) > mentions; }, "a mention");
    EXPECT_EQ(lastVersion(FixPosition), changed);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

TEST(ServerWorld, AMoveThroughAWallIsRefused) {
    LocalServer server;
    HeadlessClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    const BaseInfo base = ada.Session.Base;
    // Look round the town's spawn point for the nearest wall.
    const std::optional<Point3> beyond = server.With([&](ServerContext& context, ServerFeatures&) {
        const Point3 from{base.X, base.Y, base.Z};
        // Searches in widening rings, 20 apart up to 600, with 32 directions to a ring, which is a
        // step of 11.25 degrees. The first point found behind a wall is thus on the nearest ring
        // that has one.
        for (float reach = 20; reach <= 600; reach += 20) {
            for (int step = 0; step < 32; ++step) {
                const float angle = static_cast<float>(step) * 3.14159265f / 16;
                const Point3 to{from[0] + reach * std::cos(angle), from[1], from[2] + reach * std::sin(angle)};
                if (context.Content.WallBetween(base.MapIndex, from, to)) return std::optional(to);
            }
        }
        // An empty result means that no wall was met within 600, which the test reports as such
        // instead of going on.
        return std::optional<Point3>();
    });
    ASSERT_TRUE(beyond) << "no wall near the spawn point";
    // Long enough for the distance, so that only the wall is in the way.
    const int64_t until = ada.Session.NowMs() + 4'000;
    ada.PumpUntil([&] { return ada.Session.NowMs() > until; }, "the time to walk there");
    ZqMover& mover = *ada.Session.Mover;
    // Reports a stop on the far side without any move before it. The client's mover accepts this,
    // so the judgement is left to the server.
    ASSERT_TRUE(mover.Stop(ada.Session.NowMs(), (*beyond)[0], (*beyond)[1], (*beyond)[2]));
    ada.PumpUntil([&] { return ada.Received({4, 3}) == 1; }, "the refusal");
    // The same message refuses a move that is too fast, so the violation's text has to show that
    // the wall was the reason.
    EXPECT_NE(server.ViolationText().find("through a wall"), std::string::npos) << server.ViolationText();
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

// Takes a party from an uninvited answer through forming and talking to its end. The violation
// expected at the close is the one from that first answer.
TEST_F(TwoPlayers, PartyFormsOnAnAnswerChatsAndEndsWhenOneIsLeft) {
    // An answer to an invitation that nobody made is refused.
    bob.Session.Send(ZqStep3Feed::BuildPartyAnswer(false, ada.Session.Base.ZoneIndex, ada.Session.AvatarSerial));
    // Waited for before the real invitation goes out, since otherwise the stray answer could
    // arrive after it and be taken as valid.
    ASSERT_TRUE(Eventually([&] { return server.Violations() == 1; }));

    ada.Session.Send(ZqStep3Feed::BuildPartyInvite(bob.Session.Base.ZoneIndex));
    bob.PumpUntil([&] { return bob.Received({16, 2}) == 1; }, "the invitation");
    // The first argument is false here too, and it does not decline: this very call forms the
    // party.
    bob.Session.Send(ZqStep3Feed::BuildPartyAnswer(false, ada.Session.Base.ZoneIndex, ada.Session.AvatarSerial));
    ada.PumpUntil([&] { return ada.Received({16, 7}) == 1; }, "Ada's party");
    bob.PumpUntil([&] { return bob.Received({16, 7}) == 1; }, "Bob's party");
    // A reference into Bob's packets, read at once and before he is pumped again, as a growing
    // list may move its entries.
    const Bytes& list =
        std::ranges::find(bob.Packets, Op::party_join_joiner_result_zocl, &std::pair<ZqOp, Bytes>::first)->second;
    EXPECT_EQ(ZqWire::Read<_party_join_joiner_result_zocl>(list).byListNum, 2);
    EXPECT_EQ(server.With([&](ServerContext&, ServerFeatures& f) {
        return f.Party.MembersOf(ada.Session.AvatarSerial).size();
    }),
              2u);

    bob.Session.Send(*ZqChat::Build(ChatChannel::Party, "with me"));
    ada.PumpUntil([&] { return ada.Received({2, 10}) == 1; }, "the party line");

    bob.Session.Send(ZqStep3Feed::BuildPartyLeave());
    // Two messages end it: one that Bob has left, and one that the party is over, because a party
    // of one does not go on.
    ada.PumpUntil([&] { return ada.Received({16, 10}) == 1 && ada.Received({16, 14}) == 1; }, "the end of the party");
    EXPECT_EQ(server.Violations(), 1) << server.ViolationText();
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

// Reads the key out of the start message that this client was sent: four numbers from byte 14 on.
// Braces keep their order, so the reads follow one another as written. The first start message is
// taken, so for a later trade Packets has to be cleared beforehand, and without one there is
// nothing to read.
CodeKey TradeKeyOf(const HeadlessClient& client) {
    const Bytes start = std::ranges::find(client.Packets, ZqOp{18, 6}, &std::pair<ZqOp, Bytes>::first)->second;
    ByteReader in(start);
    in.Skip(14);
    return {in.U32(), in.U32(), in.U32(), in.U32()};
}

// Goes through a trade step by step: question, answer, offers, both locks, both confirmations.
// Each side waits for the message that allows its next step, as a step taken early could be
// refused.
TEST_F(TwoPlayers, TradeHandsOverItemsAndMoneyOnlyWithTheRightKey) {
    ada.Session.Send(ZqStep4Feed::TradeAsk(bob.Session.Base.ZoneIndex));
    bob.PumpUntil([&] { return bob.Received({18, 3}) == 1; }, "the question");
    bob.Session.Send(ZqStep4Feed::TradeAnswer(ada.Session.Base.ZoneIndex, ada.Session.AvatarSerial));
    ada.PumpUntil([&] { return ada.Received({18, 6}) == 1; }, "the start");
    bob.PumpUntil([&] { return bob.Received({18, 6}) == 1; }, "the start");

    server.Server->Command("/gm as Ada show me the rizazi 1000");
    // Ada offers her return items, which the download counted as serial 1, and some money.
    ada.Session.Send(ZqStep4Feed::TradeAdd(StorageCode::Bag, 1, 0, StarterKit::ReturnCount));
    ada.Session.Send(ZqStep4Feed::TradeBet(0, 100));
    // Both the item and the money have to have reached Bob before anybody locks.
    bob.PumpUntil([&] { return bob.Received({18, 15}) == 1 && bob.Received({18, 21}) == 1; }, "the offers");
    ada.Session.Send(ZqStep4Feed::TradeLock());
    bob.Session.Send(ZqStep4Feed::TradeLock());
    ada.PumpUntil([&] { return ada.Received({18, 12}) == 1; }, "Bob's lock");
    bob.PumpUntil([&] { return bob.Received({18, 12}) == 1; }, "Ada's lock");
    // Each side confirms with the key from its own start message.
    ada.Session.Send(ZqStep4Feed::TradeOk(TradeKeyOf(ada)));
    bob.Session.Send(ZqStep4Feed::TradeOk(TradeKeyOf(bob)));
    bob.PumpUntil([&] { return bob.Received({18, 25}) == 1; }, "the exchange");
    ada.PumpUntil([&] { return ada.Received({18, 25}) == 1; }, "the exchange");

    const Bytes done = std::ranges::find(bob.Packets, ZqOp{18, 25}, &std::pair<ZqOp, Bytes>::first)->second;
    ByteReader in(done);
    // The exchange message begins with the money received. After four more bytes comes the serial
    // from which the new items are counted: Bob's own two have 0 and 1, so it is 2.
    EXPECT_EQ(in.U32(), 100);
    in.Skip(4);
    EXPECT_EQ(in.U16(), 2);  // after Bob's own two downloaded items
    const std::string bobs = server.Server->Command(Format("/player inv {0}", bob.Session.Base.ZoneIndex));
    EXPECT_NE(bobs.find("slot 1 serial 2 item 22:0 amount 3"), std::string::npos) << bobs;
    const std::string adas = server.Server->Command(Format("/player inv {0}", ada.Session.Base.ZoneIndex));
    EXPECT_EQ(adas.find("item 18:"), std::string::npos) << adas;
    // Her 1000 less the 100 offered.
    EXPECT_NE(adas.find("rizazi 900"), std::string::npos) << adas;
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();

    // A second trade, confirmed with a made-up key, ends without an exchange.
    ada.Packets.clear();
    // The waits below ask for a count of exactly one, which the messages of the first trade would
    // already meet.
    bob.Packets.clear();
    ada.Session.Send(ZqStep4Feed::TradeAsk(bob.Session.Base.ZoneIndex));
    bob.PumpUntil([&] { return bob.Received({18, 3}) == 1; }, "the question");
    bob.Session.Send(ZqStep4Feed::TradeAnswer(ada.Session.Base.ZoneIndex, ada.Session.AvatarSerial));
    ada.PumpUntil([&] { return ada.Received({18, 6}) == 1; }, "the start");
    ada.Session.Send(ZqStep4Feed::TradeLock());
    bob.Session.Send(ZqStep4Feed::TradeLock());
    ada.PumpUntil([&] { return ada.Received({18, 12}) == 1; }, "Bob's lock");
    // A key of plausible form that is not the one the server gave out. It is refused as a
    // violation, and the trade ends for both.
    ada.Session.Send(ZqStep4Feed::TradeOk({1, 2, 3, 4}));
    bob.PumpUntil([&] { return bob.Received({18, 26}) == 1; }, "the end of the trade");
    EXPECT_EQ(server.Violations(), 1);
    // Still the first trade alone.
    EXPECT_EQ(server.With([](ServerContext&, ServerFeatures& f) { return f.Trade.Completed; }), 1);
}

/// Ada offers her return items and 100 rizazi, both lock and both confirm.
Bytes TradeReturnItemsForMoney(HeadlessClient& ada, HeadlessClient& bob, const std::function<void()>& beforeLock) {
    // Cleared so that the counts below start from zero and TradeKeyOf finds this trade's key. Ada
    // must still have the return items under serial 1, and the whole stack of them.
    ada.Packets.clear();
    bob.Packets.clear();
    ada.Session.Send(ZqStep4Feed::TradeAsk(bob.Session.Base.ZoneIndex));
    bob.PumpUntil([&] { return bob.Received({18, 3}) == 1; }, "the question");
    bob.Session.Send(ZqStep4Feed::TradeAnswer(ada.Session.Base.ZoneIndex, ada.Session.AvatarSerial));
    ada.PumpUntil([&] { return ada.Received({18, 6}) == 1; }, "the start");
    bob.PumpUntil([&] { return bob.Received({18, 6}) == 1; }, "the start");
    ada.Session.Send(ZqStep4Feed::TradeAdd(StorageCode::Bag, 1, 0, StarterKit::ReturnCount));
    ada.Session.Send(ZqStep4Feed::TradeBet(0, 100));
    bob.PumpUntil([&] { return bob.Received({18, 15}) == 1 && bob.Received({18, 21}) == 1; }, "the offers");
    // The caller's chance to change the world while the offer stands: Bob has seen it, but neither
    // side has locked.
    beforeLock();
    ada.Session.Send(ZqStep4Feed::TradeLock());
    bob.Session.Send(ZqStep4Feed::TradeLock());
    ada.PumpUntil([&] { return ada.Received({18, 12}) == 1; }, "Bob's lock");
    bob.PumpUntil([&] { return bob.Received({18, 12}) == 1; }, "Ada's lock");
    ada.Session.Send(ZqStep4Feed::TradeOk(TradeKeyOf(ada)));
    bob.Session.Send(ZqStep4Feed::TradeOk(TradeKeyOf(bob)));
    ada.PumpUntil([&] { return ada.Received({18, 25}) == 1; }, "the end of the exchange");
    bob.PumpUntil([&] { return bob.Received({18, 25}) == 1; }, "the end of the exchange");
    // Bob's message of the exchange. The callers read its first four bytes as the money received
    // and its last byte as whether the exchange took place, 1 or 0.
    return std::ranges::find(bob.Packets, ZqOp{18, 25}, &std::pair<ZqOp, Bytes>::first)->second;
}

// Changes the world between offer and exchange, once on the taker's side and once on the giver's.
// The server has to go by what is there when the goods change hands.
TEST_F(TwoPlayers, ATradeMovesOnlyWhatIsStillThereAndNothingIntoAFullBag) {
    server.Server->Command("/gm as Ada show me the rizazi 1000");
    const auto inventory = [&](HeadlessClient& client) {
        return server.Server->Command(Format("/player inv {0}", client.Session.Base.ZoneIndex));
    };
    // Bob's bag is filled to its last slot while the offer stands: the exchange fails and nobody loses anything.
    const Bytes refused = TradeReturnItemsForMoney(ada, bob, [&] {
        const std::string give = Format("/player give {0} 6.0 1", bob.Session.Base.ZoneIndex);
        // Gives one item after another until the console no longer answers with a serial, which is
        // when the bag is full.
        while (server.Server->Command(give).starts_with("serial")) {
        }
    });
    // The exchange message comes even when nothing is exchanged, so its last byte has to be looked
    // at.
    EXPECT_EQ(refused.back(), 0);
    // Ada keeps both her items and her money: a failed exchange does not go through by halves.
    EXPECT_NE(inventory(ada).find("item 22:0 amount 3"), std::string::npos) << inventory(ada);
    EXPECT_NE(inventory(ada).find("rizazi 1000"), std::string::npos) << inventory(ada);
    // Bob keeps his own return items only.
    const std::string bobs = inventory(bob);
    EXPECT_EQ(bobs.find("item 18:"), bobs.rfind("item 18:")) << bobs;
    EXPECT_EQ(server.With([](ServerContext&, ServerFeatures& f) { return f.Trade.Completed; }), 0);

    // Money spent after the offer is not made again for the taker.
    server.Server->Command(Format("/gm as Bob clear inven"));
    // Clearing the bag gives Bob room again, and Ada still has the items from the failed trade, so
    // the same offer can be repeated.
    const Bytes done = TradeReturnItemsForMoney(ada, bob, [&] {
        // Set behind the trade's back after 100 was offered. The exchange may then move 40 at
        // most: Bob gets 40 and Ada is left with 0, so no money comes into being.
        server.With([](ServerContext&, ServerFeatures& f) { f.Clients.ByName("Ada")->Character->Rizazi = 40; });
    });
    EXPECT_EQ(done.back(), 1);
    EXPECT_EQ(ByteReader(done).U32(), 40u);
    EXPECT_NE(inventory(ada).find("rizazi 0 "), std::string::npos) << inventory(ada);
    EXPECT_NE(inventory(bob).find("item 22:0 amount 3"), std::string::npos) << inventory(bob);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

// Ties the two players together twice, by a party and by an open trade, and then cuts one off.
// Neither tie may hold the other back.
TEST_F(TwoPlayers, APlayerWhoDropsOutOfATradeAndAPartyLeavesTheOtherFree) {
    ada.Session.Send(ZqStep3Feed::BuildPartyInvite(bob.Session.Base.ZoneIndex));
    bob.PumpUntil([&] { return bob.Received({16, 2}) == 1; }, "the invitation");
    bob.Session.Send(ZqStep3Feed::BuildPartyAnswer(false, ada.Session.Base.ZoneIndex, ada.Session.AvatarSerial));
    ada.PumpUntil([&] { return ada.Received({16, 7}) == 1; }, "the party");
    ada.Session.Send(ZqStep4Feed::TradeAsk(bob.Session.Base.ZoneIndex));
    bob.PumpUntil([&] { return bob.Received({18, 3}) == 1; }, "the question");
    bob.Session.Send(ZqStep4Feed::TradeAnswer(ada.Session.Base.ZoneIndex, ada.Session.AvatarSerial));
    ada.PumpUntil([&] { return ada.Received({18, 6}) == 1; }, "the start");

    // The console ends Bob's connection, so he sends no word of leaving to either the trade or the
    // party.
    server.Server->Command(Format("/drop {0}", bob.Session.Base.ZoneIndex));
    ada.PumpUntil([&] { return ada.Received({18, 26}) == 1 && ada.Received({16, 14}) == 1; },
                  "the end of the trade and of the party");
    // An empty list, and not a party with Ada alone in it.
    EXPECT_EQ(server.With([&](ServerContext&, ServerFeatures& f) {
        return f.Party.MembersOf(ada.Session.AvatarSerial).size();
    }),
              0u);

    // Ada is free to trade with someone else.
    HeadlessClient cleo(server);
    cleo.EnterWorld("cleo", "pw", "Cleo");
    ada.Session.Send(ZqStep4Feed::TradeAsk(cleo.Session.Base.ZoneIndex));
    cleo.PumpUntil([&] { return cleo.Received({18, 3}) == 1; }, "the question");
    // The first answer of this kind belongs to the trade with Bob, so the second is awaited and
    // then taken from the end.
    ada.PumpUntil([&] { return ada.Received({18, 2}) == 2; }, "the answer to the question");
    const auto answer = std::ranges::find(ada.Packets | std::views::reverse, Op::d_trade_ask_result_clzo,
                                          &std::pair<ZqOp, Bytes>::first);
    // A code of 0 lets the question through. A trade left open with Bob would have made it a
    // refusal.
    EXPECT_EQ(ZqWire::Read<_d_trade_ask_result_clzo>(answer->second).byRetCode, 0);
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

TEST(ServerWorld, MasteryGrowsOutsideTheHeadquarters) {
    LocalServer server;
    HeadlessClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    // The console takes her to another map, because fights in the headquarters' town teach
    // nothing.
    server.Server->Command("/gm as Ada jump NeutralBS1 1460.0 100.0 1440.0");
    ada.PumpUntil([&] { return ada.Session.MapChanges == 1 && ada.Session.State == SessionState::InWorld; },
                  "the outpost");
    // Spawned on map 4, where the jump has led, 5 along x from where she stands.
    const std::string reply = server.Server->Command("/monster spawn 00001 4 1465.0 100.0 1440.0");
    const auto serial = static_cast<uint32_t>(std::stoul(reply.substr(1)));
    const uint16_t index =
        server.With([&](ServerContext&, ServerFeatures& f) { return f.Monsters.Find(serial)->Index; });
    uint32_t count = 0;
    // Any swing may be the one that teaches, so it strikes until the first mastery message comes,
    // at the pace that the server allows and at most 20 times.
    while (ada.Received({3, 43}) == 0) {
        ada.Session.Send(ZqGameFeed::BuildAttackGen(++count, CombatKind::Monster, index, 0, 0xFFFF));
        const int64_t until = ada.Session.NowMs() + CombatFeature::SwingEveryMs + 50;
        ada.PumpUntil([&] { return ada.Session.NowMs() > until; }, "the next swing");
        ASSERT_LT(count, 20u);
    }
    const Bytes stat = std::ranges::find(ada.Packets, ZqOp{3, 43}, &std::pair<ZqOp, Bytes>::first)->second;
    EXPECT_EQ(stat[0], CombatFeature::MeleeMastery);
    // The loop ended at the first message, so the total that it carries has to be one.
    EXPECT_EQ(ByteReader(stat).U32At(1), 1u);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

// She is first taken away from the headquarters, since a return from there would show nothing.
TEST(ServerWorld, ReturnItemsTakeThePlayerHome) {
    LocalServer server;
    HeadlessClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    server.Server->Command("/gm as Ada jump NeutralBS1 1460.0 100.0 1440.0");
    ada.PumpUntil([&] { return ada.Session.MapChanges == 1 && ada.Session.State == SessionState::InWorld; },
                  "the outpost");
    ada.Session.Send(ZqWire::Build({4, 26}, Bytes{1, 0}));  // the return items, counted 1 by the download
    // The mode of entry is what tells the return from the jump before it, as she was in the world
    // already when she asked.
    ada.PumpUntil(
        [&] {
            return ada.Session.MapInMode == PortalFeature::TownReturnMode && ada.Session.State == SessionState::InWorld;
        },
        "the headquarters");
    EXPECT_EQ(ada.Session.Base.MapIndex, 0);
    // Still the one change of the jump: a return brings her in without raising this count, which
    // is why the wait above goes by the mode.
    EXPECT_EQ(ada.Session.MapChanges, 1);
    const std::string inventory = server.Server->Command(Format("/player inv {0} 0", ada.Session.Base.ZoneIndex));
    // One of the stack is used up and the others stay.
    EXPECT_NE(inventory.find(Format("item {0}:{1} amount {2}", StarterKit::ReturnTable, StarterKit::ReturnIndex,
                                    StarterKit::ReturnCount - 1)),
              std::string::npos)
        << inventory;
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// A town return asked for within ten seconds of a blow is refused with the battle code and the item kept; once the
/// battle has passed, the same item carries the character home.
TEST(ServerWorld, ATownReturnWaitsForTheBattleToPass) {
    LocalServer server;
    HeadlessClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    // From here on the time moves only by what the test adds, so the last moment of the battle can
    // be met to the millisecond.
    HeldClock clock(server);
    const int zone = ada.Session.Base.ZoneIndex;
    const int home = ada.Session.Base.MapIndex;
    const std::string given = server.Server->Command(Format("/player give {0} iqbnn01 1", zone));
    ASSERT_TRUE(given.starts_with("serial ")) << given;
    const auto serial = static_cast<uint16_t>(std::stoi(given.substr(7)));
    // The serial goes out with its low byte first: 300 would be the bytes 44 and 1.
    const Bytes request = ZqWire::Build({4, 26}, Bytes{uint8_t(serial & 0xFF), uint8_t(serial >> 8)});
    // The code of the next answer; -1 when the return was let through.
    const auto ask = [&] {
        // Counted before asking, because a refusal stays among the packets. The wait ends with
        // either one more refusal or an entry into a map. The latter is told by MapInMode leaving
        // 0, so this works until the first return has gone through.
        const int answers = ada.Received({4, 27});
        ada.Session.Send(request);
        ada.PumpUntil([&] { return ada.Received({4, 27}) > answers || ada.Session.MapInMode != 0; }, "the answer");
        if (ada.Received({4, 27}) == answers) return -1;
        const auto last =
            std::ranges::find(ada.Packets | std::views::reverse, ZqOp{4, 27}, &std::pair<ZqOp, Bytes>::first);
        return int(last->second.at(0));
    };
    // The damage stands in for a blow and starts the battle's time without a monster.
    server.Server->Command(Format("/player damage {0} 3", zone));
    EXPECT_EQ(ask(), PortalFeature::InBattleCode) << "just after the blow";
    // One millisecond short of the end is still battle, and the one added further down ends it.
    // The refused requests in between do not start the time again.
    clock.Add(PortalFeature::BattleAfterBlowMs - 1, ada);
    EXPECT_EQ(ask(), PortalFeature::InBattleCode) << "a moment before the battle ends";
    const std::string inventory = server.Server->Command(Format("/player inv {0} 0", zone));
    EXPECT_NE(inventory.find(Format("serial {0} ", serial)), std::string::npos) << "the item kept: " << inventory;
    EXPECT_EQ(ada.Session.Base.MapIndex, home);

    clock.Add(1, ada);
    EXPECT_EQ(ask(), -1) << "the battle over";
    ada.PumpUntil(
        [&] {
            return ada.Session.MapInMode == PortalFeature::TownReturnMode && ada.Session.State == SessionState::InWorld;
        },
        "the return");
    // The item's own place, map 4, which is not the map where she started.
    EXPECT_EQ(ada.Session.Base.MapIndex, 4);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// Every item of the town-return table leads to its own place, and one above the character's level is refused
/// with a code and kept, unless the console has turned the level rule off.
TEST(ServerWorld, TownReturnItemsGoToTheirPlaceOrAreRefusedBelowTheirLevel) {
    // An item, whether the level rule is switched off, and the map it should lead to.
    struct Case {
        std::string Code;
        bool LevelsOff;
        // -1: refused with the level code.
        int Map;
    };
    const std::vector<Case> cases{
        {"iqbnn01", false, 4},  {"iqcnn01", false, 6},  {"iqann01", false, 5},
        {"iqcsa01", false, -1}, {"iqcsa02", false, -1}, {"iqcsa02", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Code + (c.LevelsOff ? " with the level rule off" : ""));
        // Started afresh for every case, because the level rule that the console turns off would
        // otherwise stay off for the next.
        LocalServer server;
        HeadlessClient ada(server);
        ada.EnterWorld("ada", "pw", "Ada");
        const int zone = ada.Session.Base.ZoneIndex;
        if (c.LevelsOff) EXPECT_EQ(server.Server->Command("/town levels off"), "town-return levels off");
        const std::string given = server.Server->Command(Format("/player give {0} {1} 1", zone, c.Code));
        ASSERT_TRUE(given.starts_with("serial ")) << given;
        const auto serial = static_cast<uint16_t>(std::stoi(given.substr(7)));
        const int answers = ada.Received({4, 27});
        ada.Session.Send(ZqWire::Build({4, 26}, Bytes{uint8_t(serial & 0xFF), uint8_t(serial >> 8)}));
        // A refusal reaches the packets; an accepted return is a map change.
        ada.PumpUntil(
            [&] {
                // Two ways to end the wait: a refusal more than before, or an entry into the world
                // by a town return.
                return ada.Received({4, 27}) > answers || (ada.Session.MapInMode == PortalFeature::TownReturnMode &&
                                                           ada.Session.State == SessionState::InWorld);
            },
            "the answer");
        const std::string inventory = server.Server->Command(Format("/player inv {0} 0", zone));
        // The serial is searched for with the space after it, so that a longer number beginning
        // with the same digits is not taken for it.
        const bool kept = inventory.find(Format("serial {0} ", serial)) != std::string::npos;
        if (c.Map < 0) {
            const auto last =
                std::ranges::find(ada.Packets | std::views::reverse, ZqOp{4, 27}, &std::pair<ZqOp, Bytes>::first);
            ASSERT_NE(last, (ada.Packets | std::views::reverse).end());
            const Bytes answer = last->second;
            EXPECT_EQ(answer.size(), 8u);
            EXPECT_EQ(answer.at(0), PortalFeature::TownLevelLowCode);
            EXPECT_TRUE(kept) << inventory;
            // The first fourteen characters reach to the space after the map's name, so NeutralBS1
            // would not pass for NeutralB.
            EXPECT_EQ(server.Server->Command("/gm as Ada xyz").substr(0, 14), "map: NeutralB ");
        } else {
            EXPECT_EQ(ada.Session.Base.MapIndex, c.Map);
            // The session comes out where the server put the character: the target map's spawn, in whole units.
            const Point3 spawn =
                server.With([&](ServerContext& context, ServerFeatures&) { return context.Content.Map(c.Map)->Spawn; });
            // The spawn is compared after rounding to whole units, as that is how the server hands
            // out a position at entry. The spawn's own fractions would not match.
            EXPECT_EQ(ada.Session.Base.X, WholeCoordinate(spawn[0]));
            EXPECT_EQ(ada.Session.Base.Y, WholeCoordinate(spawn[1]));
            EXPECT_EQ(ada.Session.Base.Z, WholeCoordinate(spawn[2]));
            // An accepted return uses the item up, and a refused one keeps it, which is checked in
            // the other branch.
            EXPECT_FALSE(kept) << inventory;
        }
        EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
    }
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

// Sends three uses of the same skill: one, another at once, and a third after the delay. Two
// results, two payments of stamina and one violation have to come of it.
TEST(ServerWorld, SkillsWaitForTheirDelayAndCostStamina) {
    LocalServer server;
    HeadlessClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    const BaseInfo& base = ada.Session.Base;
    const std::string reply = server.Server->Command(
        Format("/monster spawn 00001 {0} {1:0.0} {2:0.0} {3:0.0}", base.MapIndex, base.X + 5, base.Y, base.Z));
    server.Server->Command("/gm as Ada matchless");
    const auto serial = static_cast<uint32_t>(std::stoul(reply.substr(1)));
    const uint16_t index =
        server.With([&](ServerContext&, ServerFeatures& f) { return f.Monsters.Find(serial)->Index; });
    // Each use has its own number, and the monster is named by its index, as in a plain attack.
    const auto skill = [&](uint32_t count) {
        ada.Session.Send(ZqStep3Feed::BuildAttackSkill(count, CombatKind::Monster, 0, 0, 0, 0, index, 0xFFFF, {}));
    };
    const auto results = [&] { return ada.Received({5, 8}); };

    skill(1);
    ada.PumpUntil([&] { return results() == 1; }, "the first cut");
    skill(2);  // at once, long before its delay of 1.5 s is over
    // Waiting for the violation makes sure that the second use has been judged before the delay is
    // sat out.
    ada.PumpUntil([&] { return server.Violations() == 1; }, "the refusal");
    EXPECT_NE(server.ViolationText().find("skill 0 again after"), std::string::npos);
    // 1.6 s, a little over the delay of 1.5 s, and counted from after the refused use, so the
    // third cannot come too early.
    const int64_t until = ada.Session.NowMs() + 1'600;
    ada.PumpUntil([&] { return ada.Session.NowMs() > until; }, "the delay");
    skill(3);
    ada.PumpUntil([&] { return results() == 2; }, "the second cut");
    // The stamina of each blow comes in a message of its own, which may follow the result.
    ada.PumpUntil([&] { return ada.Received({11, 12}) >= 2; }, "the stamina of both cuts");
    // Two payments for three requests: the refused use cost no stamina.
    EXPECT_EQ(ada.Received({11, 12}), 2);
    EXPECT_EQ(server.Violations(), 1);
}

}  // namespace
}  // namespace zq
