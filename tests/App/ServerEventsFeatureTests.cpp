/*
 * Drives the daily board, the weekly chains and the character badges of the server events through
 * a login fixture, with state messages going in and request frames caught on the way out. The
 * builders make valid state bodies, the fixture routes them to the feature, and the tests then
 * look at the models, the chat lines, the log and the count of change signals. Requests depend on
 * two things, a state that has already arrived and a time gate, so most tests deliver a state and
 * set the clock before they ask. The clock starts at 0, where the gates are still shut.
 */
#include <gtest/gtest.h>

#include "App/Features/HudFeature.h"
#include "App/Features/ServerEventsFeature.h"
#include "Game/Combat/CombatModel.h"
#include "Game/World/WorldEntity.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/CountedRecord.h"
#include "Protocol/Records/DailyRecords.h"
#include "Protocol/Records/WorldAnswerRecords.h"
#include "Support/App/LoginFixture.h"
#include "Support/LogCapture.h"
#include "UI/Hud/HudLogin.h"

namespace zq {
namespace {

// Gives the bare message body, without the length and op that a whole frame begins with.
template <WireRecord T>
Bytes Body(const T& record) {
    const auto bytes = EncodeRecord(record);
    return Bytes(bytes.begin(), bytes.end());
}

/// A daily state of the newer board: every task a hunt in progress, the bonus of the day and 300 credits.
Bytes Daily(uint8_t event, uint8_t result, uint8_t task, uint32_t coin = 300) {
    // Event 0 is a plain state, 1 answers a claim and 3 answers a replacement. Result 0 is
    // success, and task 0 stands for the bonus of the day.
    daily_state state{.Version = 3,
                      .Event = event,
                      .Result = result,
                      .Task = task,
                      .Enabled = 1,
                      .ResetIn = 3600,
                      .BonusCredits = coin,
                      .PassPoints = 12,
                      .BoardLevel = 1,
                      .Count = ZqDaily::Tasks};
    for (daily_state___task& entry : state.Entries)
        entry = {.Kind = 1, .State = 1, .Target = 10};
    return Body(state);
}

/// A chain state of one weekly chain, id 7, with one hunt stage.
chain_state ChainRecord(uint8_t event, uint8_t result, uint8_t stage, uint16_t id = 7) {
    // Returned as a record and not as bytes, so that a test can change a stage before it is
    // encoded.
    chain_state state{.Version = 1,
                      .Event = event,
                      .Result = result,
                      .SlotCount = 1,
                      .ChainId = id,
                      .Period = 1,
                      .Enabled = 1,
                      .Stage = stage,
                      .StageCount = 1,
                      .EndsIn = 3600};
    state.Stages[0] = {.Kind = 1, .State = 1, .Target = 20, .ArgTable = 255, .PrizeTable = 255};
    return state;
}

Bytes Chain(uint8_t event, uint8_t result, uint8_t stage, uint16_t id = 7) {
    return Body(ChainRecord(event, result, stage, id));
}

/// One login in the world whose badge, chain and daily requests are caught, on a clock that the test moves.
class ServerEventsTest : public ::testing::Test {
protected:
    ServerEventsTest() { NextLogin(); }

    // The send hook and the change signal are attached again for each login. The caught frames and
    // the change count are not cleared, so they add up over logins.
    void NextLogin() {
        _login.NewLogin().Session.State = SessionState::InWorld;
        Events().SendFrame = [this](const Bytes& frame) {
            _sent.push_back(frame);
            return true;
        };
        _changed = Events().Changed.Connect([this] { ++_changes; });
    }

    ServerEventsFeature& Events() { return _login.Feature<ServerEventsFeature>(); }
    // Needs at least one line to have been said, since it takes the last one.
    const std::string& LastLine() { return _login.Login().Combat.System.back(); }
    // Sets the clock to an absolute time; it does not add to it.
    void At(float seconds) { _login.App.Clock.Real = seconds; }
    Bytes Sent(size_t i) const { return _sent.at(i); }

    MemoryLog _log;
    LoginFixture _login{_log};
    std::vector<Bytes> _sent;
    int _changes = 0;
    // Declared last, so it is destroyed first and the signal is disconnected while the login and
    // the counter still exist.
    Subscription _changed;
};

TEST_F(ServerEventsTest, OnlyTheirOwnMessagesWithABodyAreTaken) {
    for (const ZqOp op : {Op::daily_state, Op::chain_state, Op::badge_list}) {
        // The right op with an empty body is refused by all three handlers, so the message stays
        // free for others.
        EXPECT_FALSE(Events().OnDailyPacket(op, {}) || Events().OnChainPacket(op, {}) || Events().OnBadgePacket(op, {}))
            << int(op.Sub);
    }
    const Bytes some{1, 0, 0};
    // These sub-codes lie next to those of the states; 30 and 39 are the ones that claims are sent
    // with.
    EXPECT_FALSE(Events().OnDailyPacket({90, 30}, some));
    EXPECT_FALSE(Events().OnChainPacket({90, 39}, some));
    EXPECT_FALSE(Events().OnBadgePacket({90, 41}, some));
}

TEST_F(ServerEventsTest, AMalformedStateIsTakenLoggedAndRefreshesNothing) {
    _login.Zone(Op::chain_state, Bytes(40, 1));
    _login.Zone(Op::daily_state, Bytes(50, 3));
    _login.Zone(Op::badge_list, Bytes{1, 5, 0});
    EXPECT_TRUE(_log.Has("(90,38) malformed (40 B)"));
    EXPECT_TRUE(_log.Has("(90,31) malformed (50 B)"));
    EXPECT_TRUE(_log.Has("(90,42) malformed (3 B)"));
    EXPECT_EQ(_changes, 0);
    EXPECT_FALSE(Events().Chains.Known);
}

TEST_F(ServerEventsTest, NothingIsAskedBeforeTheFirstStateAndQueriesKeepTwoSecondsApart) {
    // Late enough for the time gates to be open, so the refusals below come only from the missing
    // state.
    At(10);
    EXPECT_FALSE(Events().QueryDaily());
    EXPECT_FALSE(Events().ClaimDaily(1));
    EXPECT_FALSE(Events().QueryChains());
    EXPECT_TRUE(_sent.empty());
    _login.Zone(Op::daily_state, Daily(0, 0, 0));
    _login.Zone(Op::chain_state, Chain(0, 0, 0));
    EXPECT_EQ(_changes, 2);
    EXPECT_TRUE(Events().QueryDaily());
    // 1.5 s after the query at 10 is too early, while 12.1 is 2.1 s after it. The refused try does
    // not restart the wait, or the query at 12.1 would fail too.
    At(11.5f);
    EXPECT_FALSE(Events().QueryDaily());
    At(12.1f);
    EXPECT_TRUE(Events().QueryDaily());
    // Chains have a query gate of their own: this goes out at the same moment as the daily query.
    EXPECT_TRUE(Events().QueryChains());
    EXPECT_EQ(_sent, (std::vector<Bytes>{{5, 0, 90, 29, 1}, {5, 0, 90, 29, 1}, {5, 0, 90, 37, 1}}));
}

TEST_F(ServerEventsTest, ClaimsAndReplacementsShareOneGateAndRefuseSlotsOutOfRange) {
    At(10);
    _login.Zone(Op::daily_state, Daily(0, 0, 0));
    // Slot 1 can be claimed but not replaced, and 6 is past the last task for both requests.
    EXPECT_FALSE(Events().ReplaceDaily(1));
    EXPECT_FALSE(Events().ReplaceDaily(6));
    EXPECT_FALSE(Events().ClaimDaily(6));
    EXPECT_TRUE(_sent.empty()) << "a refused slot holds the gate open";
    EXPECT_TRUE(Events().ClaimDaily(0));
    EXPECT_EQ(Sent(0), (Bytes{6, 0, 90, 30, 1, 0}));
    // 0.3 s after the claim the replacement is still held, although it is another request; 0.6 s
    // after it, it goes.
    At(10.3f);
    EXPECT_FALSE(Events().ReplaceDaily(2));
    At(10.6f);
    EXPECT_TRUE(Events().ReplaceDaily(2));
    EXPECT_EQ(Sent(1), (Bytes{6, 0, 90, 32, 1, 2}));

    _login.Zone(Op::chain_state, Chain(0, 0, 0));
    // The chain requests have a separate gate, since this passes at the very moment of the daily
    // replacement.
    EXPECT_TRUE(Events().ChainNpc(7, 1, 12));
    // The length 10 comes first, low byte first, then the op (90,40). The chain id 7 and the store
    // 12 take two bytes each, with the stage between them.
    EXPECT_EQ(Sent(2), (Bytes{10, 0, 90, 40, 1, 7, 0, 1, 12, 0}));
    At(10.9f);
    EXPECT_FALSE(Events().ClaimChain(7, 1));
    At(11.3f);
    // Stage 11 is out of range and leaves the gate open, so the valid claim passes at the same
    // time.
    EXPECT_FALSE(Events().ClaimChain(7, 11));
    EXPECT_TRUE(Events().ClaimChain(7, 1));
    EXPECT_EQ(Sent(3), (Bytes{8, 0, 90, 39, 1, 7, 0, 1}));
}

TEST_F(ServerEventsTest, AnswersSayOneLineEach) {
    _login.Zone(Op::daily_state, Daily(1, 0, 0, 300));
    EXPECT_EQ(LastLine(), "Daily bonus: +300 credits");
    // The same 300 credits are in this state, but a task's reward gets the general line; only task
    // 0 names the amount.
    _login.Zone(Op::daily_state, Daily(1, 0, 2, 300));
    EXPECT_EQ(LastLine(), "Reward received");
    _login.Zone(Op::daily_state, Daily(3, 13, 2));
    EXPECT_EQ(LastLine(), "No replacement left today");
    const size_t lines = _login.Login().Combat.System.size();
    _login.Zone(Op::daily_state, Daily(0, 0, 0));
    EXPECT_EQ(_login.Login().Combat.System.size(), lines) << "a plain state says nothing";
    EXPECT_TRUE(_log.Has("(90,31) ver 3 event 0 result 0 task 0 enabled True bonus 0 coin 300 points 12 reset 3600s"));
    // A claim answer for a chain that the model does not hold still has a title.
    _login.Zone(Op::chain_state, Chain(1, 0, 1, 9));
    EXPECT_FALSE(LastLine().empty());
    _login.Zone(Op::chain_state, Chain(1, 2, 1));
    EXPECT_EQ(LastLine(), "The stage reward was already taken");
    EXPECT_TRUE(_log.Has("(90,38) event 1 result 2 1/1 chain 7 period 1 n 1 stage 1 enabled True flags 0 ends 3600s"));
}

TEST_F(ServerEventsTest, BadgesComeAndGoWithTheCharacterSelection) {
    badge_list list{.wNum = 2};
    list.Badge[0] = {.dwSerial = 100, .byBits = 1};
    // Bit value 4 is neither of the badge bits, so this entry is read but not kept.
    list.Badge[1] = {.dwSerial = 101, .byBits = 4};
    _login.Zone(Op::badge_list, EncodeCounted(list, &badge_list::Badge, list.wNum));
    EXPECT_EQ(Events().Badges.Count(), 1) << "an entry without either badge bit is dropped";
    EXPECT_TRUE(_log.Has("(90,42) 1 characters with emblems"));
    // Going back to the character selection clears the list and also its Known mark, so an empty
    // list is not taken for an answer.
    _login.App.Life.StateChanged.Emit(SessionState::CharSelect);
    EXPECT_EQ(Events().Badges.Count(), 0);
    EXPECT_FALSE(Events().Badges.Known());
}

TEST_F(ServerEventsTest, TheScreenShowsTheBadgesAndTheNpcDialogOffersAndSendsTheStagesThatWaitThere) {
    At(10);
    const HudLogin binding = _login.Feature<HudFeature>().Binding();
    // The screen points at the feature's own badge model, so later changes show without a new
    // binding.
    EXPECT_EQ(binding.Badges, &Events().Badges);
    // Stage 1 of chain 7 becomes a talk at the merchant of store 12.
    chain_state talk = ChainRecord(0, 0, 0);
    talk.Stages[0].Kind = 11;
    talk.Stages[0].Npcs[0] = 12;
    _login.Zone(Op::chain_state, Body(talk));
    WorldEntity merchant;
    merchant.StoreIndex = 12;
    const auto lines = binding.ChainNpcLines(merchant);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Chain, 7);
    merchant.StoreIndex = 13;
    EXPECT_TRUE(binding.ChainNpcLines(merchant).empty());
    // Choosing the line sends what a direct ChainNpc(7, 1, 12) sends. The stage at array index 0
    // travels as number 1.
    binding.Ask.ChainNpc(lines[0]);
    ASSERT_EQ(_sent.size(), 1u);
    EXPECT_EQ(Sent(0), (Bytes{10, 0, 90, 40, 1, 7, 0, 1, 12, 0}));
}

TEST_F(ServerEventsTest, TheGatesStartShutWithTheRunAndHoldOverANewLogin) {
    At(1);
    _login.Zone(Op::daily_state, Daily(0, 0, 0));
    // The state is known here, so only the gate refuses: 1 s has passed since 0, and a query needs
    // two.
    EXPECT_FALSE(Events().QueryDaily()) << "the gates count from the run's start";
    At(10);
    EXPECT_TRUE(Events().QueryDaily());
    EXPECT_TRUE(Events().ClaimDaily(1));
    _login.Zone(Op::chain_state, Chain(0, 0, 0));
    EXPECT_TRUE(Events().QueryChains());
    EXPECT_TRUE(Events().ClaimChain(7, 1));
    // All four requests go out at 10, because daily and chain queries and claims each have their
    // own gate.
    ASSERT_EQ(_sent.size(), 4u);

    NextLogin();
    At(10.3f);
    // The new login begins with empty models, so both states must arrive again; without them the
    // refusals below would not prove that the gates held.
    _login.Zone(Op::daily_state, Daily(0, 0, 0));
    _login.Zone(Op::chain_state, Chain(0, 0, 0));
    EXPECT_FALSE(Events().ClaimDaily(1));
    EXPECT_FALSE(Events().ClaimChain(7, 1));
    // 1 s after the requests at 10 the claims are free again, but the queries wait until 12.1.
    At(11);
    EXPECT_TRUE(Events().ClaimDaily(1));
    EXPECT_TRUE(Events().ClaimChain(7, 1));
    EXPECT_FALSE(Events().QueryDaily());
    EXPECT_FALSE(Events().QueryChains());
    At(12.1f);
    EXPECT_TRUE(Events().QueryDaily());
    EXPECT_TRUE(Events().QueryChains());
    // Four frames from the first login, then two claims and two queries from the second.
    EXPECT_EQ(_sent.size(), 8u);
}

TEST_F(ServerEventsTest, ANewLoginStartsFromEmptyModels) {
    _login.Zone(Op::daily_state, Daily(0, 0, 0));
    ASSERT_TRUE(Events().Daily.Known);
    // Calls the fixture directly, because no frames or change signals are needed here.
    _login.NewLogin();
    EXPECT_FALSE(Events().Daily.Known);
}

}  // namespace
}  // namespace zq
