#include <gtest/gtest.h>

#include "Game/Animus/ZqAnimusWire.h"
#include "Game/Autofarm/ZqAutofarm.h"
#include "Game/Chains/ZqChain.h"
#include "Game/Combine/ZqCombine.h"
#include "Game/Daily/ZqDaily.h"
#include "Game/Exchange/ZqExchange.h"
#include "Game/Gestures/ZqGestures.h"
#include "Game/Guild/ZqGuildBoard.h"
#include "Game/Guild/ZqGuildNpc.h"
#include "Game/Make/ZqMake.h"
#include "Game/Nuclear/ZqNuclear.h"
#include "Game/Pass/ZqPass.h"
#include "Game/Premium/ZqPremium.h"
#include "Game/Siege/ZqSiegeState.h"
#include "Game/Training/ZqTraining.h"
#include "Net/Connection/ZqSendRules.h"
#include "Net/Feeds/Services/ZqQuestFeed.h"
#include "Net/Feeds/World/ZqWarFeed.h"
#include "Protocol/ZqWire.h"

namespace zq {
namespace {

// Every request that the feature models build, as the controller would frame it: the whitelist must let each
// through unchanged.
TEST(FeatureRequests, AllPassTheSendRules) {
    struct Request {
        ZqOp Op;
        Bytes Body;
    };
    const Request requests[] = {
        {{3, 37}, {}},
        {{90, 8}, ZqPremium::AutoLootSetBody(true)},
        {{90, 10}, ZqAutofarm::StartBody(4)},
        {{90, 11}, ZqAutofarm::StopBody()},
        {{90, 12}, ZqAutofarm::QueryBody(ZqAutofarm::QueryZones)},
        {{90, 17}, ZqAutofarm::MachineBody(Bytes(32, 9))},
        {{90, 18}, ZqTraining::StartBody(2)},
        {{90, 19}, ZqTraining::StopBody()},
        {{90, 22}, ZqTraining::QueryBody(ZqTraining::QueryState)},
        {{90, 29}, ZqDaily::QueryBody()},
        {{90, 30}, ZqDaily::ClaimBody(0)},
        {{90, 32}, ZqDaily::ReplaceBody(2)},
        {{90, 33}, ZqPass::QueryBody(0)},
        {{90, 34}, ZqPass::ClaimBody(ZqPass::BranchChest, 128, 9)},
        {{90, 37}, ZqChain::QueryBody()},
        {{90, 39}, ZqChain::ClaimBody(7, 1)},
        {{90, 40}, ZqChain::NpcBody(7, 1, 32767)},
    };
    std::vector<Request> all(std::begin(requests), std::end(requests));
    // Requests that their feeds frame already.
    ZqGuildBoard guild;
    guild.SelfSerial = 5;
    const Bytes framed[] = {
        ZqQuestFeed::BriefPass(3),
        ZqQuestFeed::SelectReward(3, 1),
        ZqWarFeed::MoveToOwnStoneMap(),
        ZqGuildBoard::BuildDownload(),
        ZqGuildBoard::BuildApplyCancel(),
        ZqGuildBoard::BuildAccept(false, 9),
        ZqGuildBoard::BuildSelfLeave(),
        *guild.BuildCase(0, 9, 1, 2, 0),
        *guild.BuildCase(2, 9, 0, 0, 0),
        *guild.BuildCase(5, 0, 1, 2, 0),
        *guild.BuildCase(6, 0, 100, 0, 0),
        *guild.BuildCase(7, 9, 0, 0, 0),
        ZqGuildBoard::BuildCancelSuggest(4),
        ZqGuildBoard::BuildVote(4, true),
        ZqGuildBoard::BuildPushMoney(10, 0),
        ZqGuildNpc::BuildEstablish("Wolves"),
        ZqGuildNpc::BuildJoinApply("Wolves"),
        ZqGuildNpc::BuildQuery(7),
        ZqGuildNpc::BuildRoomRent(7, 0),
        ZqGuildNpc::BuildRoomEnter(7),
        ZqGuildNpc::BuildGuildRank(false, 0, 1),
        ZqGuildNpc::BuildGuildRank(true, 3, 2),
        ZqGuildNpc::BuildBattleRank(0, 1),
        ZqGuildNpc::BuildSchedule(0, 1, 0),
        ZqGuildNpc::BuildScore(),
        ZqAnimusWire::BuildRecall(10, 500, 300),
        ZqAnimusWire::BuildReturn(),
        ZqAnimusWire::BuildCommand(1),
        ZqAnimusWire::BuildTarget(1, 2, 3),
    };
    for (const Bytes& frame : framed) {
        const FrameView view = *ZqWire::TryRead(frame);
        all.push_back({view.Op, Bytes(view.Body.begin(), view.Body.end())});
    }
    for (const Request& request : all) {
        std::string why;
        EXPECT_TRUE(ZqSendRules::Allowed(request.Op, request.Body, why)) << request.Op.ToString() << ": " << why;
    }
    // Leaving the guild room is built but never sent, and the rules keep it out.
    const Bytes leave = ZqGuildNpc::BuildRoomOut(7);
    const FrameView out = *ZqWire::TryRead(leave);
    std::string why;
    EXPECT_FALSE(ZqSendRules::Allowed(out.Op, out.Body, why));
}

}  // namespace
}  // namespace zq
