/*
 * Follows the pass from the server's messages to the requests it causes. The first state message
 * makes the pass known and, when the reward table held does not match the state's hash, asks for
 * the table; the table then arrives in parts. Queries and claims pass through time gates, so the
 * tests move the clock by hand. Messages go in through the login's Zone, requests are caught in
 * _sent, and _changes counts the repaints.
 */
#include <gtest/gtest.h>

#include "App/Features/PassFeature.h"
#include "Game/Combat/CombatModel.h"
#include "Support/App/LoginFixture.h"
#include "Support/Game/PassMessages.h"
#include "Support/LogCapture.h"

namespace zq {
namespace {

constexpr ZqOp PassState{90, 35}, PassRewards{90, 36};
using Msg = PassMessages;

/// One login in the world whose pass requests are caught, on a clock that the test moves.
class PassFeatureTest : public ::testing::Test {
protected:
    PassFeatureTest() { NextLogin(); }

    // A new login has a new feature, so the sender and the subscription are connected again. _sent
    // and _changes carry on across logins.
    void NextLogin() {
        _login.NewLogin().Session.State = SessionState::InWorld;
        Pass().SendFrame = [this](const Bytes& frame) {
            _sent.push_back(frame);
            return true;
        };
        _changed = Pass().Changed.Connect([this] { ++_changes; });
    }

    PassFeature& Pass() { return _login.Feature<PassFeature>(); }
    const std::string& LastLine() { return _login.Login().Combat.System.back(); }
    void At(float seconds) { _login.App.Clock.Real = seconds; }
    // Varies only the fields that the tests look at; season 7 with 250 points and the previous
    // season stay fixed.
    static Bytes State(uint8_t event, uint8_t result, uint8_t branch, uint16_t level, uint32_t hash = 0x1234) {
        return Msg::Of({.Event = event,
                        .Result = result,
                        .Branch = branch,
                        .Level = level,
                        .Hash = hash,
                        .Current = {.Id = 7, .Points = 250},
                        .Previous = {.Id = 6, .Points = 3600}});
    }

    MemoryLog _log;
    LoginFixture _login{_log};
    std::vector<Bytes> _sent;
    int _changes = 0;
    Subscription _changed;
};

TEST_F(PassFeatureTest, OnlyTheStateAndTheTablePartsWithABodyAreTaken) {
    const Bytes some{1, 0, 0};
    // False means not taken. An empty body is refused even under the right opcode, and a body does
    // not help another sub or type.
    EXPECT_FALSE(Pass().OnPassPacket(PassState, {}));
    EXPECT_FALSE(Pass().OnPassPacket({90, 37}, some));
    EXPECT_FALSE(Pass().OnPassPacket({90, 8}, some));
    EXPECT_FALSE(Pass().OnPassPacket({91, 35}, some));
    // Malformed: taken, logged with the length, and nothing repaints.
    _login.Zone(PassState, Bytes(40, 1));
    _login.Zone(PassRewards, Bytes(12, 1));
    EXPECT_TRUE(_log.Has("(90,35) malformed (40 B)"));
    EXPECT_TRUE(_log.Has("(90,36) malformed (12 B)"));
    EXPECT_EQ(_changes, 0);
    EXPECT_FALSE(Pass().Pass.Known);
}

TEST_F(PassFeatureTest, AStaleTableIsAskedForOnceInTenSecondsWithTheHashHeld) {
    At(10);
    EXPECT_FALSE(Pass().QueryPass()) << "nothing before the first state";
    EXPECT_FALSE(Pass().ClaimPass(0, 1, 0));
    EXPECT_TRUE(_sent.empty());
    _login.Zone(PassState, State(0, 0, 0, 0));
    ASSERT_EQ(_sent.size(), 1u);
    // The frame starts with its own length, 2 + 2 + 1 + 4 = 9, then the opcode, a 1 and the hash
    // held, which is still zero.
    EXPECT_EQ(_sent[0], (Bytes{9, 0, 90, 33, 1, 0, 0, 0, 0}));
    EXPECT_TRUE(
        _log.Has("(90,35) event 0 result 0 branch 0 level 0 enabled True mode 2 premium False season 7 pts 250 prev 6 "
                 "hash 00001234"));
    At(13);
    _login.Zone(PassState, State(0, 0, 0, 0));
    EXPECT_EQ(_sent.size(), 1u) << "ten seconds between the table's asks";
    // 10.5 s after the ask at 10, so the table is asked for again; at 13 only 3 s had passed.
    At(20.5f);
    _login.Zone(PassState, State(0, 0, 0, 0));
    EXPECT_EQ(_sent.size(), 2u);

    // The table comes in two parts; once whole and of the server's hash, nothing more is asked.
    const auto table = Msg::Table(30);
    // The table has 61 rewards, so the parts hold 40 and 21. Parts count from 0 on the wire and
    // from 1 in the log.
    const std::vector<ZqPass::Reward> first(table.begin(), table.begin() + 40), second(table.begin() + 40, table.end());
    _login.Zone(PassRewards, Msg::Rewards(7, 0x1234, 0, 2, first));
    _login.Zone(PassRewards, Msg::Rewards(7, 0x1234, 1, 2, second));
    EXPECT_TRUE(_log.Has("(90,36) season 7 hash 00001234 part 2/2 n 21"));
    EXPECT_TRUE(Pass().Pass.TableReady(7));
    // The last ask is 19.5 s old and would no longer hold a new one back; nothing is sent because
    // the table now matches.
    At(40);
    _login.Zone(PassState, State(0, 0, 0, 0));
    EXPECT_EQ(_sent.size(), 2u);
    // An explicit query goes out even with a whole table, and sends the hash 0x1234 low byte
    // first.
    EXPECT_TRUE(Pass().QueryPass());
    EXPECT_EQ(_sent.back(), (Bytes{9, 0, 90, 33, 1, 0x34, 0x12, 0, 0}));
    // Four states and two table parts; the requests themselves do not count as changes.
    EXPECT_EQ(_changes, 6);
}

TEST_F(PassFeatureTest, ClaimsKeepHalfASecondApartAndRefuseWhatNoBranchTakes) {
    At(10);
    _login.Zone(PassState, State(0, 0, 0, 0, 0));
    _sent.clear();
    // The arguments are branch, level and a third number. These fail on level 0, on branch 3 and
    // on level 129.
    EXPECT_FALSE(Pass().ClaimPass(1, 0, 0));
    EXPECT_FALSE(Pass().ClaimPass(3, 1, 0));
    EXPECT_FALSE(Pass().ClaimPass(0, 129, 0));
    EXPECT_TRUE(_sent.empty()) << "a refused claim holds the gate open";
    // Branch 255 may go with level 0, which branch 1 may not.
    EXPECT_TRUE(Pass().ClaimPass(255, 0, 0));
    EXPECT_EQ(_sent.back(), (Bytes{12, 0, 90, 34, 1, 255, 0, 0, 0, 0, 0, 0}));
    At(10.3f);
    EXPECT_FALSE(Pass().ClaimPass(0, 2, 6));
    // 0.6 s after the claim that was sent, but only 0.3 s after the refused one, so a refusal does
    // not restart the half second.
    At(10.6f);
    EXPECT_TRUE(Pass().ClaimPass(0, 2, 6));
    EXPECT_EQ(_sent.back(), (Bytes{12, 0, 90, 34, 1, 0, 2, 0, 6, 0, 0, 0}));
    At(11.2f);
    EXPECT_TRUE(Pass().ClaimPass(254, 9, 0));
    EXPECT_EQ(_sent.back(), (Bytes{12, 0, 90, 34, 1, 254, 0, 0, 0, 0, 0, 0})) << "the ticket sends no level";
}

TEST_F(PassFeatureTest, TheGatesStartShutWithTheRunAndHoldOverANewLogin) {
    // The state makes the pass known, so only the gate can refuse here: it counts from 0, and 0.2
    // s is less than half a second.
    At(0.2f);
    _login.Zone(PassState, State(0, 0, 0, 0));
    EXPECT_FALSE(Pass().ClaimPass(255, 0, 0)) << "the gates count from the run's start";
    At(10);
    EXPECT_TRUE(Pass().QueryPass());
    EXPECT_TRUE(Pass().ClaimPass(255, 0, 0));
    const size_t sent = _sent.size();

    NextLogin();
    At(10.3f);
    // The new login has no table and would ask for it at once, but the last query was 0.3 s ago.
    // The gates therefore have to live outside the login's own state.
    _login.Zone(PassState, State(0, 0, 0, 0));
    EXPECT_FALSE(Pass().ClaimPass(255, 0, 0));
    EXPECT_FALSE(Pass().QueryPass());
    EXPECT_EQ(_sent.size(), sent) << "the new login asks for its missing table through the query's gate, which holds";
    At(12.1f);
    EXPECT_TRUE(Pass().ClaimPass(255, 0, 0));
    EXPECT_TRUE(Pass().QueryPass());
}

TEST_F(PassFeatureTest, AnswersSayOneLineEachAndAPlainStateNothing) {
    // The event picks the kind of line, a result other than 0 picks the reason, and the level is
    // filled into the text for event 2.
    _login.Zone(PassState, State(1, 0, 255, 0));
    EXPECT_EQ(LastLine(), "Battle pass rewards received");
    _login.Zone(PassState, State(1, 7, 1, 3));
    EXPECT_EQ(LastLine(), "The premium reward is locked");
    _login.Zone(PassState, State(2, 0, 0, 4));
    EXPECT_EQ(LastLine(), "Battle pass: level 4 reached! Take the reward in the server menu");
    _login.Zone(PassState, State(3, 14, 254, 0));
    EXPECT_EQ(LastLine(), "Not enough credits");
    // Event 0 is a plain state, so the count must not move.
    const size_t lines = _login.Login().Combat.System.size();
    _login.Zone(PassState, State(0, 0, 0, 0));
    EXPECT_EQ(_login.Login().Combat.System.size(), lines);
}

}  // namespace
}  // namespace zq
