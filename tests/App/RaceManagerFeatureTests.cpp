// The race manager NPC of a login: its menu, its messages, the requests of its windows and their time-outs.
#include <gtest/gtest.h>

#include "App/Features/NpcStubsFeature.h"
#include "App/Features/RaceManagerFeature.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/ZqWire.h"
#include "Support/App/HudLoginTest.h"
#include "Support/SampleGame.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Windows/Race/ZqRaceManagerWindows.h"

namespace zq {
namespace {

constexpr int KillPointCode = 9, RankCode = 14, RaceLeaderCode = 23;
using F = RaceManagerFeature;

// A count byte, then 47 bytes for each candidate: one byte, a double, a 32-bit number and two name
// fields of 17 bytes, the second left blank.
Bytes CandidateList(std::initializer_list<std::string> names) {
    ByteWriter out;
    out.U8(static_cast<uint8_t>(names.size()));
    for (const std::string& name : names)
        out.U8(3).F64(5000).U32(1).FixedText(name, 17).FixedText("", 17);
    return out.Take();
}

// The message carries the new total, not the gain, and a flag that says whether the player is to
// be told.
Bytes Cash(double total, bool show) {
    ByteWriter out;
    out.F64(total).U8(show ? 1 : 0);
    return out.Take();
}

// One login in the world on the sample game's data, whose race manager requests are caught by
// operation.
class RaceManagerFeatureTest : public HudLoginTest {
protected:
    RaceManagerFeatureTest() : HudLoginTest(SampleGameFolder()) {
        Logins.NewLogin().Session.State = SessionState::InWorld;
        Logins.NewMap({0, 0, 0});
        // The race manager sends through the service NPCs' feature, so its requests are caught
        // there. Only the operation is kept, and true stands for a frame that the connection took.
        Logins.Feature<NpcStubsFeature>().SendFrame = [this](const Bytes& frame) {
            _sent.push_back(ZqWire::TryRead(frame)->Op);
            return true;
        };
    }
    // The last message belongs to the UI kit and not to the login, so it would still be there for
    // the next test.
    ~RaceManagerFeatureTest() override { ZqUiKit::LastMessage.reset(); }

    F& Race() { return Logins.Feature<F>(); }
    ZqRaceManagerWindows* Windows() { return Race().RaceWindows(); }
    // Moves the clock and then runs the frame step in which waiting requests are given up. Setting
    // the clock alone would leave them waiting.
    void At(double seconds) {
        Logins.App.Clock.Real = float(seconds);
        Logins.App.Frame.Run(TickRank::NpcStubs, TickRank::NpcStubs);
    }
    std::string LastLine() {
        const auto& lines = Logins.Login().Combat.System;
        return lines.empty() ? std::string() : lines.back();
    }
    // The menu is used without an NPC, and each code used here must be accepted.
    void Menu(int code) { EXPECT_TRUE(Race().RaceNpcMenu(nullptr, code)); }

    std::vector<ZqOp> _sent;
};

TEST_F(RaceManagerFeatureTest, TheCandidateListOpensRegistrationOnlyWhenAskedInTimeAndWithTheGrade) {
    At(100);
    Menu(RaceLeaderCode);
    EXPECT_EQ(_sent, (std::vector<ZqOp>{{56, 1}}));
    Logins.Zone(Op::base_download_result_zocl, Bytes(38, 0));  // class grade 0
    // Class 2 is too low to register and class 3 is enough. The refusal also uses up the question,
    // so the next list finds nobody asking, even though the class would now do.
    Race().RaceMgr()->PvpClass = 2;
    Logins.Zone(Op::pt_result_fcandidacy_list, CandidateList({"Ann"}));
    EXPECT_EQ(LastLine(), ZqStep3Data::Text(F::TextLowGrade));
    // The windows may not exist until something opens one, so having none counts as closed.
    EXPECT_TRUE(!Windows() || !Windows()->RegOpen());

    Race().RaceMgr()->PvpClass = 3;
    Logins.Zone(Op::pt_result_fcandidacy_list, CandidateList({"Ann"}));
    EXPECT_TRUE(!Windows() || !Windows()->RegOpen()) << "a list nobody asked for only updates the model";
    // Asked while the clock still stands at 100, so by 111 the ten seconds are over. The late list
    // still replaces the candidates, but opens nothing.
    Menu(RaceLeaderCode);
    At(111);
    EXPECT_FALSE(Race().ElectFromNpc()) << "given up after ten seconds";
    Logins.Zone(Op::pt_result_fcandidacy_list, CandidateList({"Ann", "Ben"}));
    EXPECT_TRUE(!Windows() || !Windows()->RegOpen());
    EXPECT_EQ(Race().RaceMgr()->Candidates.size(), 2u);

    // Asked at 111 and answered at 115, which is in time.
    Menu(RaceLeaderCode);
    At(115);
    Logins.Zone(Op::pt_result_fcandidacy_list, CandidateList({"Ann"}));
    ASSERT_TRUE(Windows());
    EXPECT_TRUE(Windows()->RegOpen());
}

TEST_F(RaceManagerFeatureTest, EachRequestThatWentOutIsCountedAmongTheServiceRequests) {
    NpcStubsFeature& stubs = Logins.Feature<NpcStubsFeature>();
    Menu(RaceLeaderCode);
    // Enough race currency for the registration to be sent; with too little it would stop before
    // the request and the count would stay at 1.
    Logins.Login().Step3.Rizazi = 10000000;
    Race().ElectRegister();
    EXPECT_EQ(_sent, (std::vector<ZqOp>{{56, 1}, {56, 3}}));
    EXPECT_EQ(stubs.NpcStubRequests, 2);

    // A frame that the zone connection does not take is neither counted nor logged.
    stubs.SendFrame = [](const Bytes&) { return false; };
    // Taken after the successful requests, so that any new line must come from the refused one.
    const size_t lines = Log.Lines().size();
    Menu(RaceLeaderCode);
    EXPECT_EQ(stubs.NpcStubRequests, 2);
    EXPECT_EQ(Log.Lines().size(), lines);
}

TEST_F(RaceManagerFeatureTest, RegistrationNeedsMoreThanTheFeeInRaceCurrency) {
    // The two amounts lie on either side of the limit: 9,999,999 is refused with a text, and
    // 10,000,000 goes through.
    for (const auto& [currency, sent] : {std::pair{9999999u, false}, {10000000u, true}}) {
        SCOPED_TRACE(currency);
        _sent.clear();
        Logins.Login().Step3.Rizazi = currency;
        Race().ElectRegister();
        EXPECT_EQ(!_sent.empty(), sent);
        if (!sent) EXPECT_EQ(LastLine(), ZqStep3Data::Text(F::TextNoCurrency));
    }
    EXPECT_EQ(_sent, (std::vector<ZqOp>{{56, 3}}));
    // A registration that was sent also marks the election as asked for, without a visit to the
    // menu in this test.
    EXPECT_TRUE(Race().ElectFromNpc());
}

TEST_F(RaceManagerFeatureTest, CashGainsSayTheirDifferenceOnlyWhenFlagged) {
    const size_t before = Logins.Login().Combat.System.size();
    // Sets the starting total without a line. From there 1150 is a gain of 150, and 1100 after it
    // a loss of 50.
    Logins.Zone(Op::alter_pvp_cash, Cash(1000, false));
    EXPECT_EQ(Logins.Login().Combat.System.size(), before);
    EXPECT_EQ(Race().RaceMgr()->PvpCash, 1000);
    const std::string text = ZqStep3Data::Text(F::TextGain);
    // The expected line up to and including the number. Whatever follows the placeholder in the
    // text is not compared.
    const auto filled = [&](const std::string& n) { return text.substr(0, text.find("%d")) + n; };
    Logins.Zone(Op::alter_pvp_cash, Cash(1150, true));
    EXPECT_EQ(LastLine().substr(0, filled("150").size()), filled("150"));
    Logins.Zone(Op::alter_pvp_cash, Cash(1100, true));
    EXPECT_EQ(LastLine().substr(0, filled("-50").size()), filled("-50"));
    // The difference is far beyond a 32-bit integer and is held at the largest one, 2147483647.
    Logins.Zone(Op::alter_pvp_cash, Cash(1e30, true));
    EXPECT_EQ(LastLine().substr(0, filled("2147483647").size()), filled("2147483647")) << "a huge gain saturates";
}

TEST_F(RaceManagerFeatureTest, ReadMessagesPassOnAndElectionCodesSayTheirText) {
    // False means that the message was read and goes on to other listeners. An empty result code
    // is still consumed, while the client's own requests (56,3) and (56,4) are left alone.
    const struct {
        ZqOp Op;
        Bytes Body;
        bool Consumed;
    } passes[] = {{Op::base_download_result_zocl, Bytes(38, 0), false},
                  {Op::alter_pvp_point_zocl, Bytes(8, 0), false},
                  {Op::alter_grade_inform, Bytes{3}, false},
                  {Op::alter_ranking_inform, Bytes(6, 0), false},
                  {Op::pvp_rank_list_version_up_zocl, Bytes{4}, true},
                  {Op::pt_result_code_zocl, Bytes{}, true},
                  {{56, 3}, Bytes{}, false},
                  {{56, 4}, Bytes{}, false}};
    for (const auto& p : passes)
        EXPECT_EQ(Race().OnRacePacket(p.Op, p.Body), p.Consumed) << int(p.Op.Type) << "," << int(p.Op.Sub);
    // The 3 came with the grade message in the table above, which shows that it was read although
    // it was passed on.
    EXPECT_EQ(Race().RaceMgr()->PvpClass, 3);

    const struct {
        uint8_t Code;
        bool KeepsAsk;
        std::string Line;
    } codes[] = {{1, true, ZqStep3Data::Text(2360)},
                 {20, false, ZqStep3Data::Text(3291)},
                 {30, false, *ZqRaceManager::ResultText(30)}};
    for (const auto& c : codes) {
        SCOPED_TRACE(int(c.Code));
        // Asks anew in each round, since codes 20 and 30 end the question. After code 1 it stays
        // open.
        Menu(RaceLeaderCode);
        Logins.Zone(Op::pt_result_code_zocl, Bytes{c.Code});
        EXPECT_EQ(Race().ElectFromNpc(), c.KeepsAsk);
        EXPECT_EQ(LastLine(), c.Line);
    }
    // The expected line for code 30 comes from the same function that the feature may use, so it
    // is also compared with the raw text to show that the two differ.
    EXPECT_NE(*ZqRaceManager::ResultText(30), ZqStep3Data::Text(2931)) << "the code is filled in";
}

TEST_F(RaceManagerFeatureTest, BallotsAndTheFinalAreOfferedAsEventLinesAndAMalformedBallotIsNot) {
    // The serial grows with each event offered, so an unchanged one proves that the short ballot
    // added nothing.
    const int added = Logins.App.Events.AddSerial();
    Logins.Zone(Op::pt_trans_votepaper_zocl, Bytes{2, 1});
    EXPECT_EQ(Logins.App.Events.AddSerial(), added) << "a ballot that does not read is not offered";

    ByteWriter papers;
    papers.U8(1).U8(1).FixedText("Ann", 17).FixedText("", 17).U32(3);
    Logins.Zone(Op::pt_trans_votepaper_zocl, papers.Take());
    ASSERT_TRUE(Logins.App.Events.Has(EventKind::Race));
    // Accepting the event line is what opens the voting window; the ballot itself only offers it.
    Logins.App.Events.Accept(Logins.App.Events.Find(EventKind::Race));
    ASSERT_TRUE(Windows());
    EXPECT_TRUE(Windows()->VoteOpen());

    ByteWriter scores;
    scores.U8(0).U8(50).U8(50).U8(1).U8(1).FixedText("Ann", 17).U8(100);
    Logins.Zone(Op::pt_notify_vote_score_zocl, scores.Take());
    EXPECT_TRUE(Windows()->CastOpen());
    // The first name field holds "A" and the rest is zero. The decision closes the window of
    // running scores at once, but the result waits until its event line is accepted.
    Bytes final(85, 0);
    final[0] = 'A';
    Logins.Zone(Op::pt_notify_final_decision, final);
    EXPECT_FALSE(Windows()->CastOpen());
    Logins.App.Events.Accept(Logins.App.Events.Find(EventKind::Race));
    EXPECT_TRUE(Windows()->ResultOpen());
    EXPECT_EQ(Windows()->ResultName(0), "A");
}

TEST_F(RaceManagerFeatureTest, TheRewardAnswerIsTakenWhileItWaitsAndNotAfterTheTimeOut) {
    At(50);
    // Gives the player a total to exchange, unflagged so that no line is written.
    Logins.Zone(Op::alter_pvp_cash, Cash(100000, false));
    Menu(KillPointCode);
    ASSERT_TRUE(Windows() && Windows()->RewardOpen());
    Windows()->SetRewardSlider(20);
    Windows()->PressRewardOk();
    EXPECT_EQ(_sent, (std::vector<ZqOp>{{12, 12}}));
    ByteWriter money;
    // A non-zero first byte reports a failed exchange. It ends the wait and is counted by the
    // window.
    money.U8(1).U32(0).U32(0);
    Logins.Zone(Op::exchange_money_result_zocl, money.Take());
    EXPECT_FALSE(Race().RaceMgr()->RewardWaiting);
    EXPECT_EQ(Windows()->RewardFailures, 1);

    // A second request at time 50, this time left unanswered. At 61 the wait is over, so the late
    // failure is not claimed and the count stays at 1.
    Windows()->SetRewardSlider(20);
    Windows()->PressRewardOk();
    EXPECT_TRUE(Race().RaceMgr()->RewardWaiting);
    At(61);
    EXPECT_FALSE(Race().RaceMgr()->RewardWaiting) << "given up after ten seconds";
    EXPECT_FALSE(Race().RaceRewardResult(true)) << "a late answer goes on to the exchange";
    EXPECT_EQ(Windows()->RewardFailures, 1);
}

TEST_F(RaceManagerFeatureTest, EscClosesTheNewestRaceManagerWindowFirstAndLeavesTheResult) {
    Menu(KillPointCode);
    // Tracking after each opening is what records the order. Tracked once at the end, the three
    // windows would have no order between them.
    Logins.App.Close.Track(0, 0);
    Windows()->OpenVote();
    Logins.App.Close.Track(0, 0);
    Windows()->OpenResult();
    Logins.App.Close.Track(0, 0);
    // Stands in for the three questions that EscapeOne asks of its caller, each answered with no.
    const auto none = [] { return false; };
    // The result is the newest window but is passed over, so the vote closes first and the reward
    // second. A non-empty answer means that something was closed.
    EXPECT_NE(Logins.App.Close.EscapeOne(none, none, none), "");
    EXPECT_FALSE(Windows()->VoteOpen());
    EXPECT_TRUE(Windows()->RewardOpen());
    EXPECT_NE(Logins.App.Close.EscapeOne(none, none, none), "");
    EXPECT_FALSE(Windows()->RewardOpen());
    EXPECT_TRUE(Windows()->ResultOpen()) << "the result is one of the windows that Esc leaves";
    for (const int id : {F::PvpRewardId, F::LeaderBoardId, F::RunForArchonId, F::ArchonElectionId, F::ElectionResultId})
        EXPECT_TRUE(Logins.App.Close.Find(id)) << id;
}

TEST_F(RaceManagerFeatureTest, TheRankingAsksOnceAtATimeForItsRaceAndPage) {
    // RaceSex 3 is race 1, which is the ranking the menu asks for first.
    Logins.Login().Step3.RaceSex = 3;
    Logins.Zone(Op::pvp_rank_list_version_up_zocl, Bytes{7});
    At(10);
    Menu(RankCode);
    ASSERT_TRUE(Windows() && Windows()->RankOpen());
    EXPECT_EQ(_sent, (std::vector<ZqOp>{{13, 18}}));
    EXPECT_EQ(Race().RaceMgr()->RankRace, 1);
    // The request at 10 is still unanswered, so asking for race 2 sends nothing, says to wait and
    // must not change the race on display.
    Race().RankRequest(2, 0);
    EXPECT_EQ(_sent.size(), 1u);
    EXPECT_EQ(LastLine(), ZqStep3Data::Text(F::TextWait));
    EXPECT_EQ(Race().RaceMgr()->RankRace, 1) << "the shown race stays";
    // An answer without data ends the wait just as a full page would, so the same request now goes
    // out.
    Logins.Zone(Op::pvp_rank_list_result_nodata, Bytes{1, 0, 1});
    Race().RankRequest(2, 0);
    EXPECT_EQ(_sent.size(), 2u);
    // The second request was also made at 10, and eleven seconds later it is given up.
    At(21);
    EXPECT_FALSE(Race().RaceMgr()->RankWaiting);
}

}  // namespace
}  // namespace zq
