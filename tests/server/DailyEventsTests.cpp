#include <tuple>

#include <gtest/gtest.h>

#include "Game/Chains/ZqChain.h"
#include "Game/Daily/ZqDaily.h"
#include "Net/Connection/ZqConnection.h"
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

}  // namespace
}  // namespace zq
