#include <algorithm>
#include <tuple>

#include <gtest/gtest.h>

#include "Game/Chains/ZqChain.h"
#include "Game/Daily/ZqDaily.h"
#include "Net/Connection/ZqConnection.h"
#include "Net/Feeds/Character/ZqStep3Feed.h"
#include "Protocol/ZqWire.h"
#include "Support/server/LocalServer.h"
#include "Support/server/ServiceMessages.h"
#include "server/People/DailyEventsFeature.h"

namespace zq {
namespace {

constexpr ZqOp DailyState{90, 31}, ChainState{90, 38};

/// The stand-in's daily tasks and chains, read by the client's models: the states come unasked with the world, a
/// claim before the task is done is refused, the console finishes it and the claim then holds; a chain stage the
/// same way, which opens the next one; the last replacement is refused.
TEST(ServerDailyEvents, StatesComeUnaskedAndClaimsFollowTheConsolesProgress) {
    LocalServer server;
    HeadlessClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    ada.PumpUntil([&] { return ada.Received(DailyState) >= 1 && ada.Received(ChainState) >= 2; }, "the first states");
    ZqDaily daily;
    ZqChain chains;
    LastState(ada, DailyState, daily);
    LastState(ada, ChainState, chains);
    EXPECT_TRUE(daily.Known && daily.Enabled && daily.Grid());
    EXPECT_EQ(daily.Entries[3].St(), ZqDaily::TaskState::InProgress);
    EXPECT_TRUE(chains.Known);

    const int zone = ada.Session.Base.ZoneIndex;
    int answers = ada.Received(DailyState);
    SendToZone(ada, {90, 30}, ZqDaily::ClaimBody(4));
    ada.PumpUntil([&] { return ada.Received(DailyState) > answers; }, "the refusal");
    auto m = LastState(ada, DailyState, daily);
    EXPECT_EQ(m.Event, 1);
    EXPECT_EQ(m.Result, 1) << "not done yet";

    answers = ada.Received(DailyState);
    server.Server->Command(Format("/daily progress {0} 4 1", zone));
    ada.PumpUntil([&] { return ada.Received(DailyState) > answers; }, "the task done");
    m = LastState(ada, DailyState, daily);
    EXPECT_EQ(m.Event, 2);
    EXPECT_EQ(m.Task, 4);
    EXPECT_EQ(daily.Entries[3].St(), ZqDaily::TaskState::Done);

    answers = ada.Received(DailyState);
    SendToZone(ada, {90, 30}, ZqDaily::ClaimBody(4));
    ada.PumpUntil([&] { return ada.Received(DailyState) > answers; }, "the claim");
    m = LastState(ada, DailyState, daily);
    EXPECT_EQ(m.Result, 0);
    EXPECT_EQ(daily.Entries[3].St(), ZqDaily::TaskState::Claimed);
    EXPECT_EQ(daily.Points, 5);

    for (const uint8_t want : {0, 0, 13}) {
        answers = ada.Received(DailyState);
        SendToZone(ada, {90, 32}, ZqDaily::ReplaceBody(2));
        ada.PumpUntil([&] { return ada.Received(DailyState) > answers; }, "the replacement");
        EXPECT_EQ(LastState(ada, DailyState, daily).Result, want);
    }

    answers = ada.Received(ChainState);
    server.Server->Command(Format("/chain progress {0} 1 1 20", zone));
    ada.PumpUntil([&] { return ada.Received(ChainState) > answers; }, "the stage done");
    EXPECT_EQ(LastState(ada, ChainState, chains).Event, 2);
    EXPECT_EQ(chains.Find(1)->ClaimableStage(), 1);
    answers = ada.Received(ChainState);
    SendToZone(ada, {90, 39}, ZqChain::ClaimBody(1, 1));
    ada.PumpUntil([&] { return ada.Received(ChainState) > answers; }, "the stage claim");
    EXPECT_EQ(LastState(ada, ChainState, chains).Result, 0);
    EXPECT_EQ(chains.Find(1)->StageAt(1)->St(), ZqChain::StageState::Claimed);
    EXPECT_EQ(chains.Find(1)->StageAt(2)->St(), ZqChain::StageState::InProgress);

    // The second stage is a talk: another NPC is refused and leaves it open, its own NPC finishes it.
    const int ownNpc = DailyEventsFeature::ChainNpc;
    for (const auto& [npc, result, state] : {std::tuple{ownNpc + 1, 3, ZqChain::StageState::InProgress},
                                             std::tuple{ownNpc, 0, ZqChain::StageState::Done}}) {
        answers = ada.Received(ChainState);
        SendToZone(ada, {90, 40}, ZqChain::NpcBody(1, 2, npc));
        ada.PumpUntil([&] { return ada.Received(ChainState) > answers; }, "the talk's answer");
        EXPECT_EQ(LastState(ada, ChainState, chains).Result, result) << "NPC " << npc;
        EXPECT_EQ(chains.Find(1)->StageAt(2)->St(), state) << "NPC " << npc;
    }
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// Play moves the board on by itself: each kill counts towards the hunt task and the hunting stage of the weekly
/// chain and adds to the season pass, and healing draughts picked up from the ground count towards the gathering
/// task by their amount, while other items count for nothing.
TEST(ServerDailyEvents, KillsAndPickUpsMoveTheTasksAndStagesThatNameThem) {
    LocalServer server;
    HeadlessClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    ada.PumpUntil([&] { return ada.Received(DailyState) >= 1 && ada.Received(ChainState) >= 2; }, "the first states");
    const auto onServer = [&](auto work) {
        return server.With(
            [&](ServerContext&, ServerFeatures& features) { return work(features, *features.Clients.ByName("Ada")); });
    };
    const uint32_t points =
        onServer([](ServerFeatures& f, ZoneClient& c) { return f.Pass.HolderOf(c).Current.Points; });
    for (int kill = 0; kill < 3; ++kill) {
        onServer([&](ServerFeatures& f, ZoneClient& c) {
            const BaseInfo& base = ada.Session.Base;
            Monster& monster =
                f.Monsters.Spawn(*f.Monsters.All().front()->Kind, base.MapIndex, {base.X + 5, base.Y, base.Z}, 0);
            f.Combat.KilledBy(monster, c);
            return 0;
        });
    }
    ZqDaily daily;
    ZqChain chains;
    ada.PumpUntil(
        [&] {
            return LastState(ada, DailyState, daily), LastState(ada, ChainState, chains),
                   daily.Entries[0].Progress == 3 && chains.Find(1)->StageAt(1)->Progress == 3;
        },
        "three kills on the hunt and its stage");
    EXPECT_EQ(onServer([](ServerFeatures& f, ZoneClient& c) { return f.Pass.HolderOf(c).Current.Points; }),
              points + 3 * BattlePassFeature::PointsPerKill);

    // A kill of the autofarm's adds to the season pass but to neither hunt, whose texts say that it does not count.
    const auto hunts = [](ServerFeatures& f, ZoneClient& c) {
        const DailyEventsFeature::Board& board = f.Daily.BoardOf(c);
        const auto weekly = std::ranges::find(board.Chains, uint16_t(1), &DailyEventsFeature::Chain::Id);
        return std::pair{board.Tasks[0].Progress, weekly->Stages[0].Progress};
    };
    const auto before = onServer(hunts);
    const auto after = onServer([&](ServerFeatures& f, ZoneClient& c) {
        const BaseInfo& base = ada.Session.Base;
        f.Farm.Of(c).Farm.Active = true;
        f.Combat.KilledBy(
            f.Monsters.Spawn(*f.Monsters.All().front()->Kind, base.MapIndex, {base.X + 5, base.Y, base.Z}, 0), c);
        f.Farm.Of(c).Farm.Active = false;
        return hunts(f, c);
    });
    EXPECT_EQ(before, std::pair(uint16_t(3), uint32_t(3)));
    EXPECT_EQ(after, before) << "the autofarm's kill on the daily hunt and the weekly chain's hunt";
    EXPECT_EQ(onServer([](ServerFeatures& f, ZoneClient& c) { return f.Pass.HolderOf(c).Current.Points; }),
              points + 4 * BattlePassFeature::PointsPerKill);

    // Two draughts of the gathering task's kind and a knife lie at the player's feet; the knife counts for nothing.
    const auto drop = [&](uint8_t table, uint16_t index, uint32_t amount) {
        return onServer(
            [&](ServerFeatures& f, ZoneClient& c) { return f.Items.DropAt(c, table, index, amount).Index; });
    };
    const uint16_t knife = drop(6, 0, 1), draughts = drop(13, 0, 2);
    for (const uint16_t box : {knife, draughts})
        ada.Session.Send(ZqStep3Feed::BuildTake(box, NoItemSerial));
    ada.PumpUntil([&] { return LastState(ada, DailyState, daily), daily.Entries[4].Progress == 2; }, "the gathering");
    EXPECT_EQ(daily.Entries[4].Progress, 2) << "the knife counts for nothing";

    // Draughts that the autofarm picks up leave the gathering task as it was: its text says that the autofarm does not
    // count.
    const uint16_t farmed = onServer([&](ServerFeatures& f, ZoneClient& c) {
        f.Farm.Of(c).Farm.Active = true;
        return f.Items.DropAt(c, 13, 0, 2).Index;
    });
    ada.Session.Send(ZqStep3Feed::BuildTake(farmed, NoItemSerial));
    ada.PumpUntil([&] { return onServer([&](ServerFeatures& f, ZoneClient&) { return !f.Items.FindBox(farmed); }); },
                  "the autofarm's pick-up");
    EXPECT_EQ(onServer([](ServerFeatures& f, ZoneClient& c) {
                  f.Farm.Of(c).Farm.Active = false;
                  return f.Daily.BoardOf(c).Tasks[4].Progress;
              }),
              2)
        << "the draughts that the autofarm took";
}

}  // namespace
}  // namespace zq
