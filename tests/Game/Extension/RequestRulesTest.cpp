#include <gtest/gtest.h>

#include "Game/Autofarm/ZqAutofarm.h"
#include "Game/Chains/ZqChain.h"
#include "Game/Combine/ZqCombine.h"
#include "Game/Daily/ZqDaily.h"
#include "Game/Exchange/ZqExchange.h"
#include "Game/Gestures/ZqGestures.h"
#include "Game/Guild/ZqGuildBoard.h"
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
    for (const Bytes& frame :
         {ZqQuestFeed::BriefPass(3), ZqQuestFeed::SelectReward(3, 1), ZqWarFeed::MoveToOwnStoneMap()}) {
        const FrameView view = *ZqWire::TryRead(frame);
        all.push_back({view.Op, Bytes(view.Body.begin(), view.Body.end())});
    }
    for (const Request& request : all) {
        std::string why;
        EXPECT_TRUE(ZqSendRules::Allowed(request.Op, request.Body, why)) << request.Op.ToString() << ": " << why;
    }
}

}  // namespace
}  // namespace zq
