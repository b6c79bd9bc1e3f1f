/*
 * Collects requests from the feature models and runs them through the sending whitelist and the
 * message catalogue, so that a builder and the rules cannot drift apart unnoticed. Some builders
 * return a bare body, which is paired here with its operation by hand, while others return a whole
 * frame, which is first taken apart. Both kinds end up in one list and pass the same two checks.
 * One request that the rules must refuse is tested at the end.
 */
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
#include "Game/Items/ZqItemUse.h"
#include "Game/Make/ZqMake.h"
#include "Game/Npc/ZqNpcMenu.h"
#include "Game/Nuclear/ZqNuclear.h"
#include "Game/Ore/ZqOreProc.h"
#include "Game/Party/ZqPartyExtras.h"
#include "Game/Pass/ZqPass.h"
#include "Game/Premium/ZqPremium.h"
#include "Game/Race/ZqRaceManager.h"
#include "Game/Siege/ZqSiegeState.h"
#include "Game/Training/ZqTraining.h"
#include "Game/Units/ZqUnitState.h"
#include "Game/Units/ZqUnitWire.h"
#include "Net/Connection/ZqSendRules.h"
#include "Net/Feeds/Services/ZqQuestFeed.h"
#include "Net/Feeds/World/ZqWarFeed.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/ZqWire.h"

namespace zq {
namespace {

// Every request that the feature models build, as the controller would frame it: the whitelist must let each
// through unchanged.
TEST(FeatureRequests, AllPassTheSendRules) {
    // The common form of both kinds. It owns its body, so an entry does not depend on the frame it
    // was read from.
    struct Request {
        ZqOp Op;
        Bytes Body;
    };
    // These builders know nothing of their operation, so the pair beside each body has to be kept
    // in step with the code that sends it. A refusing builder may answer an empty body, as ZqDaily
    // does for a bad slot, so the arguments here have to be ones that the builder accepts.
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
    // Copied to a vector because the framed requests are added to the same list below.
    std::vector<Request> all(std::begin(requests), std::end(requests));
    // Requests that their feeds frame already.
    ZqGuildBoard guild;
    // The guild cases below name member 9, so the player's own serial is set to a different one.
    guild.SelfSerial = 5;
    ZqPartyExtras party;
    // Receives the reason when a party request is turned down. It is not read here, since a
    // refused request would show up as a missing frame.
    int32_t refusal = 0;
    // Pairs of a 16-bit number and an 8-bit amount; 255 is the largest amount that fits.
    const std::pair<uint16_t, uint8_t> mats[] = {{11, 3}, {12, 255}};
    // Complete frames, so the operation comes from the builder itself. Several arguments are
    // negative or fractional positions, which have to survive the encoding. The guild cases are
    // dereferenced at once, so each of them must be one that BuildCase accepts. A new framed
    // builder is covered by adding one call to this list.
    const Bytes framed[] = {
        ZqItemUse::BuildAddBag(3),
        ZqItemUse::BuildForceInvenChange(3),
        ZqItemUse::BuildAnimusInvenChange(3),
        ZqItemUse::BuildUnitDelivery(1, 2, -100, 5, 300),
        ZqItemUse::BuildTown(3),
        ZqItemUse::BuildTrap(0x1005, 10, 0, -10, 3),
        ZqItemUse::BuildSiege(3),
        ZqItemUse::BuildSiegeRelease(),
        ZqItemUse::BuildRecover(3),
        ZqItemUse::BuildExchange(2, 3),
        ZqItemUse::BuildFirecracker(3),
        ZqItemUse::BuildRadar(3),
        ZqItemUse::BuildNpcLink(3),
        ZqItemUse::BuildEmbellish(3, 4),
        ZqUnitDelivery::Build(1, 2, 10.5f, 0, -20),
        ZqUnitWire::BuildTake(),
        ZqUnitWire::BuildLeave(1, 2, 3),
        ZqUnitWire::BuildReturn(),
        ZqUnitWire::BuildAttack(1, 1, 0, 7),
        ZqUnitWire::BuildThrow(1, 7, 70, 2),
        ZqUnitWire::BuildBulletReplace(1, 0, 1),
        ZqUnitWire::BuildSell(1),
        ZqSiegeState::BuildAttack(1, 1, 7, 10, -10, 0, 2),
        ZqNpcMenu::BuildCombine(4, 1, {{11, 3}}),
        ZqNpcMenu::BuildBind(2),
        ZqOreProc::BuildCut(1, 3, 10),
        ZqOreProc::BuildIntoBag(5, 3, 10),
        ZqOreProc::BuildDispose(1),
        party.LockRequest(true, refusal),
        party.SuccessionRequest(true, true, 9, refusal),
        party.LootRequest(1, 0),
        ZqRaceManager::BuildReward(100),
        ZqRaceManager::BuildCandidateList(),
        ZqRaceManager::BuildRegister(),
        ZqRaceManager::BuildVote(1, "Ayla"),
        ZqNuclear::BuildEnableControl(3),
        ZqNuclear::BuildDropPosition({100, 0, -100}),
        ZqExchange::BuildBuy(1000),
        ZqExchange::BuildSell(10),
        ZqCombine::BuildRequest(4, mats),
        ZqCombine::BuildAccept(9, 0, std::vector<uint8_t>{1, 0}),
        ZqMake::BuildRequest(3, 4, mats),
        ZqGestures::BuildRequest(1),
        ZqGestures::BuildStance(0, true),
        ZqGestures::BuildClick(1, 0),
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
        // Stops the test, because the next line dereferences the result and an empty one has no
        // frame to give.
        ASSERT_TRUE(ZqWire::TryRead(frame)) << "a builder answered no frame";
        const FrameView view = *ZqWire::TryRead(frame);
        // Copies the body out of the view, so that the list holds its own bytes.
        all.push_back({view.Op, Bytes(view.Body.begin(), view.Body.end())});
    }
    // Failures are expected, not asserted, so one run names every request that is refused.
    for (const Request& request : all) {
        // Fresh for each request, so that a message cannot show the reason of an earlier one.
        std::string why;
        EXPECT_TRUE(ZqSendRules::Allowed(request.Op, request.Body, why)) << request.Op.ToString() << ": " << why;
        // The whitelist lets any length of a variable request through; its entry holds it to its count.
        EXPECT_TRUE(ZqMessages::Fits(request.Op, true, request.Body)) << request.Op.ToString();
    }
    // Leaving the guild room is built but never sent, and the rules keep it out.
    const Bytes leave = ZqGuildNpc::BuildRoomOut(7);
    // The frame stays in a named variable because the view is used after this line and may point
    // into it.
    const FrameView out = *ZqWire::TryRead(leave);
    std::string why;
    // A refusal is the wanted result here. If the rules begin to allow this operation, the test
    // fails and the decision has to be made knowingly.
    EXPECT_FALSE(ZqSendRules::Allowed(out.Op, out.Body, why));
}

}  // namespace
}  // namespace zq
