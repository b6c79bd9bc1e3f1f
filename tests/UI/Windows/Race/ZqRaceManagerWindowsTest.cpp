// The race manager windows on the sample game's skin and texts, driven by clicks: the PvP reward's slider and
// buttons, the ranking's rows and tabs, and the election's registration, ballot, running count and result.
#include <gtest/gtest.h>

#include "Engine/Canvas/Label.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/Money.h"
#include "Support/SampleGame.h"
#include "Support/UI/UiFixture.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Windows/Race/ZqRaceManagerWindows.h"

namespace zq {
namespace {

using W = ZqRaceManagerWindows;

class RaceManagerWindowsTest : public testing::Test {
protected:
    RaceManagerWindowsTest() { Make(); }
    // LastMessage is static and outlives the test. It is dropped here because the destructor's
    // body runs before the members go, while Ui is still alive.
    ~RaceManagerWindowsTest() override { ZqUiKit::LastMessage.reset(); }

    void Make() {
        // The old windows go first, so that two sets never hang on the same screen and model;
        // make_unique alone would build the new set before the old one is destroyed.
        Windows.reset();
        Windows = std::make_unique<W>(*Ui.Ui, Ui.Ui->Screen, Model);
        // Hands out a copy of Me at each call, so a test changes Me and opens the window again to
        // have it seen.
        Windows->Me = [this] { return Me; };
        Windows->SendReward = [this](uint32_t gold) { Rewards.push_back(gold); };
        Windows->RequestRank = [this](int race, int page) { RankAsks.emplace_back(race, page); };
        Windows->Register = [this] { ++Registers; };
        Windows->Withdraw = [this] { ++Withdrawals; };
        Windows->Vote = [this](const ZqRaceManager::Paper& paper) { Votes.push_back(paper.Name); };
    }
    // The middle of an element as ClickAt wants it. ScreenRect counts y from the bottom and the
    // click from the top, so on a screen 720 high a centre at 700 becomes 20.
    Vec2 Middle(const Element& rect) const {
        const Vec2 centre = rect.ScreenRect().Center();
        return {centre.x, float(Ui.Canvases.ScreenSize().y) - centre.y};
    }
    // Clicks the named element below a window's root. The frame before the click brings the layout
    // up to date before the middle is taken, and the frame after it lets the window settle. The
    // root may be null, as it is after Destroy, and is checked first.
    void Click(Element* window, std::string_view name) {
        ASSERT_TRUE(window);
        Element* target = window->Find(name);
        ASSERT_TRUE(target) << name;
        Ui.Frame();
        Ui.ClickAt(Middle(*target));
        Ui.Frame();
    }
    static std::string Shown(Element* window, std::string_view name) {
        Element* found = window ? window->Find(name) : nullptr;
        const Label* label = found ? found->As<Label>() : nullptr;
        return label ? label->Text() : std::string("<none>");
    }
    // Replaces the list with n candidates, Cand0 upward, and redraws. None of them bears the
    // player's name, so registering stays open.
    void Candidates(int n) {
        Model.Candidates.clear();
        for (int i = 0; i < n; ++i)
            Model.Candidates.push_back({.Grade = 3, .Pvp = 1234.9, .Wins = 2, .Name = "Cand" + std::to_string(i)});
        Model.Touch();
    }

    UiFixture Ui{{1280, 720}, SampleGameFolder()};
    ZqRaceManager Model;
    // Level 40 is past the 30 that the ballot asks for; the ballot test lowers it.
    W::Player Me{.Gold = 0, .Race = 1, .Name = "Ayla", .Guild = "", .Level = 40, .Currency = 0};
    std::vector<uint32_t> Rewards;
    std::vector<std::pair<int, int>> RankAsks;
    int Registers = 0, Withdrawals = 0;
    std::vector<std::string> Votes;
    // Declared last, so the windows are destroyed before the model, the canvas and the lists their
    // callbacks write to.
    std::unique_ptr<W> Windows;
};

TEST_F(RaceManagerWindowsTest, EveryTextAndSpriteItNamesIsInTheSampleGame) {
    for (const int id : {W::TextRewardTitle,
                         W::TextCashLeft,
                         W::TextGoldDrawn,
                         W::TextDraw,
                         W::TextOk,
                         W::TextRestore,
                         W::TextFailed,
                         W::TextRankTitle,
                         W::TextRank,
                         W::TextTitle,
                         W::TextName,
                         W::TextGuild,
                         W::TextNoGuild,
                         W::TextNumber,
                         W::TextPvp,
                         W::TextElectGuild,
                         W::TextWins,
                         W::TextRegister,
                         W::TextRegClose,
                         W::TextRegTitle,
                         W::TextVoteTitle,
                         W::TextVote,
                         W::TextWithdraw,
                         W::TextRate,
                         W::TextVoteRate,
                         W::TextNonVoteRate,
                         W::TextResultTitle,
                         W::TextLeader,
                         W::TextDeputies,
                         2059,
                         3043,
                         3044,
                         3045})
        EXPECT_FALSE(ZqStep3Data::Text(id).empty()) << id;
    // The sizes are pinned because positions are counted from them: the running count's place at
    // the right edge, for one, is the screen's width less CastBack's 166.
    const struct {
        ZqSpriteRef Sprite;
        Vec2 Size;
    } sprites[] = {{W::RewardBack, {228, 395}}, {W::RankBack, {320, 395}},    {W::RankRowBack, {300, 21}},
                   {W::RaceTab(0), {34, 34}},   {W::RaceTab(2), {34, 34}},    {W::RegBack, {440, 340}},
                   {W::RegRowBack, {420, 21}},  {W::VoteBack, {320, 310}},    {W::VoteRowBack, {300, 21}},
                   {W::CastBack, {166, 195}},   {W::CastRowBack, {144, 16}},  {W::ResultBack, {238, 214}},
                   {W::ResultSlot, {121, 21}},  {W::ResultCaption, {58, 21}}, {W::WideBar, {310, 22}}};
    for (const auto& s : sprites) {
        SCOPED_TRACE(testing::Message() << s.Sprite.Pack << "," << s.Sprite.Group << "," << s.Sprite.Frame);
        EXPECT_EQ(Ui.Ui->SpriteSize(s.Sprite), s.Size);
    }
}

TEST_F(RaceManagerWindowsTest, TheRewardSliderFollowsTheFormulaAndTheCap) {
    // Five million gold at most in the purse, and 200 PvP cash a gold.
    const struct {
        // The maximum is the smaller of cash / 200 and the room left below 5000000 gold, and not
        // less than 0. A million cash allows 5000; with 4999900 gold in the purse there is room
        // for 100; 150 cash does not buy one gold, and a full purse leaves 0.
        double Cash;
        int64_t Gold;
        int64_t Max;
    } cases[] = {{1000000, 4900000, 5000}, {1000000, 4999900, 100}, {150, 0, 0}, {-50, 0, 0}, {1000000, 5000000, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Cash);
        Model.PvpCash = c.Cash;
        Me.Gold = c.Gold;
        // The first case's OK leaves its request waiting, which would block the next case's press.
        Model.RewardWaiting = false;
        Windows->OpenReward();
        EXPECT_EQ(Windows->RewardSliderMax(), c.Max);
        Windows->SetRewardSlider(1);
        Click(Windows->RewardRoot(), "ok_button");
    }
    EXPECT_EQ(Rewards, (std::vector<uint32_t>{1, 1})) << "nothing is drawn where the slider cannot move";
}

TEST_F(RaceManagerWindowsTest, OkSendsOnceUntilTheAnswerAndAFailureResetsTheSlider) {
    Model.PvpCash = 1000000;
    Windows->OpenReward();
    Windows->SetRewardSlider(37);
    // Each gold costs 200 cash, so 37 on the slider takes 7400 and leaves 992600.
    EXPECT_EQ(Windows->RewardCashText(), Money(1000000 - 7400));
    EXPECT_EQ(Shown(Windows->RewardRoot(), "gold_drawn"), "37");

    Model.Touch();
    EXPECT_EQ(Windows->RewardSlider(), 37) << "a change of anything but the cash keeps the slider";
    Click(Windows->RewardRoot(), "ok_button");
    Click(Windows->RewardRoot(), "ok_button");
    EXPECT_EQ(Rewards, (std::vector<uint32_t>{37})) << "the second press finds the request waiting";
    // Pressing without the mouse meets the same check, so the waiting request holds back more than
    // the button.
    Windows->PressRewardOk();
    EXPECT_EQ(Rewards.size(), 1u);

    // A refused draw counts one failure, raises a message, puts the slider back to 0 and ends the
    // wait, so that the player can try again.
    Windows->OnRewardResult(false);
    EXPECT_EQ(Windows->RewardFailures, 1);
    ASSERT_TRUE(ZqUiKit::LastMessage);
    EXPECT_EQ(Windows->RewardSlider(), 0);
    EXPECT_FALSE(Model.RewardWaiting);

    Windows->SetRewardSlider(10);
    // 900000 cash would still allow 4500 gold, so the 10 on the slider is within range: it is the
    // change of cash that resets it, not a cap.
    Model.PvpCash = 900000;
    Model.Touch();
    EXPECT_EQ(Windows->RewardSlider(), 0) << "new cash resets the slider";
}

TEST_F(RaceManagerWindowsTest, RankRowsTakeTheirTitleAndColourByOfficeAndTheOwnRowNeedsARank) {
    Model.RankRace = 1;
    Model.RankPage[1] = 2;
    // RankRows is indexed by race, page and row. Boss picks the title: 0 and 2 name offices with
    // texts of their own, while 255 is no office and falls back to the class name for the row's
    // grade and race.
    Model.RankRows[1][2][0] = ZqRaceManager::RankEntry{.Rank = 21, .Grade = 1, .Name = "Bo", .Boss = 0};
    Model.RankRows[1][2][1] = ZqRaceManager::RankEntry{.Rank = 22, .Grade = 1, .Name = "Cy", .Guild = "G", .Boss = 2};
    Model.RankRows[1][2][2] = ZqRaceManager::RankEntry{.Rank = 23, .Grade = 4, .Name = "Di", .Boss = 255};
    Windows->OpenRank();
    EXPECT_EQ(Windows->RankCell(0, 1), ZqStep3Data::Text(2059));
    EXPECT_EQ(Windows->RankCell(0, 3), ZqStep3Data::Text(W::TextNoGuild));
    EXPECT_EQ(Windows->RankCell(1, 1), ZqStep3Data::Text(3043));
    EXPECT_EQ(Windows->RankCell(1, 3), "G");
    EXPECT_EQ(Windows->RankCell(2, 1), ZqRaceManager::ClassName(4, 1));
    EXPECT_EQ(Windows->RankCell(3, 0), std::nullopt) << "a row the page lacks draws nothing";
    EXPECT_EQ(Windows->RankCell(W::OwnRow, 2), std::nullopt) << "no own row without a rank";

    Model.PvpRank = 77;
    Model.PvpClass = 2;
    Model.Touch();
    EXPECT_EQ(Windows->RankCell(W::OwnRow, 0), "77");
    EXPECT_EQ(Windows->RankCell(W::OwnRow, 2), "Ayla");

    // The shown race is on page 2 and race 0 on page 4, so the answer {0, 4} proves that the tab
    // reads its own race's page. The list holds one entry because opening the window asked for
    // nothing.
    Model.RankPage[0] = 4;
    Click(Windows->RankRoot(), "race_tab0");
    EXPECT_EQ(RankAsks, (std::vector<std::pair<int, int>>{{0, 4}})) << "a tab asks for the page shown for its race";
}

TEST_F(RaceManagerWindowsTest, TheCandidateListPagesByEightAndAStandingCandidateCannotRegisterAgain) {
    Candidates(9);
    Windows->OpenReg();
    EXPECT_EQ(Windows->RegRowsShown, 8);
    Click(Windows->RegRoot(), "page_next");
    EXPECT_EQ(Windows->RegRowsShown, 1);
    // The list empties while its second page is shown; the window must cope with a page that no
    // longer exists.
    Candidates(0);
    EXPECT_EQ(Windows->RegRowsShown, 0);
    EXPECT_TRUE(Windows->RegisterEnabled);
    Click(Windows->RegRoot(), "register_button");
    EXPECT_EQ(Registers, 1);

    // Names compare exactly: another case is another player.
    Model.Candidates = {{.Name = "ayla"}};
    Model.Touch();
    EXPECT_TRUE(Windows->RegisterEnabled);
    Model.Candidates = {{.Name = "Ayla"}};
    Model.Touch();
    EXPECT_FALSE(Windows->RegisterEnabled);
    Click(Windows->RegRoot(), "register_button");
    EXPECT_EQ(Registers, 1) << "a disabled register button sends nothing";
}

TEST_F(RaceManagerWindowsTest, TheBallotNeedsLevelThirtyAndAPickedRow) {
    Model.Papers = {{.Rank = 1, .Name = "Ann"}, {.Rank = 2, .Name = "Ben", .Guild = "Oaks"}};
    // One level short, the papers are not listed. The row elements still exist and can be clicked,
    // but a click on one picks nothing, so the vote button has nothing to send. Withdrawing is not
    // held back by the level and closes the window.
    Me.Level = 29;
    Windows->OpenVote();
    EXPECT_EQ(Windows->VoteRowsShown, 0);
    Click(Windows->VoteRoot(), "row0");
    Click(Windows->VoteRoot(), "vote_button");
    EXPECT_TRUE(Votes.empty());
    EXPECT_TRUE(Windows->VoteOpen()) << "without a pick the window stays";
    Click(Windows->VoteRoot(), "withdraw_button");
    EXPECT_EQ(Withdrawals, 1);
    EXPECT_FALSE(Windows->VoteOpen());

    // 30 itself is enough. The window is opened again so that it reads the new level.
    Me.Level = 30;
    Windows->OpenVote();
    EXPECT_EQ(Windows->VoteRowsShown, 2);
    Click(Windows->VoteRoot(), "row5");
    EXPECT_EQ(Windows->VotePick(), -1) << "a row below the last paper picks nothing";
    // The pick is an index into Papers, so row 1 sends Ben; a vote that is sent also closes the
    // window.
    Click(Windows->VoteRoot(), "row1");
    EXPECT_EQ(Windows->VotePick(), 1);
    Click(Windows->VoteRoot(), "vote_button");
    EXPECT_EQ(Votes, (std::vector<std::string>{"Ben"}));
    EXPECT_FALSE(Windows->VoteOpen());
}

TEST_F(RaceManagerWindowsTest, TheRunningCountStandsRightBelowTheMiddleAndShowsEightRows) {
    for (int i = 0; i < 10; ++i)
        Model.Scores.push_back({.Rank = static_cast<uint8_t>(i + 1), .Rate = 10, .Name = "S" + std::to_string(i)});
    Model.VoteRate = 60;
    Model.NonVoteRate = 40;
    Windows->ShowCast();
    EXPECT_TRUE(Windows->CastOpen());
    EXPECT_EQ(Windows->CastRowsShown, 8);
    // The left edge is 1280 - 166 = 1114, which puts the window flush with the right edge.
    EXPECT_EQ(Windows->CastRoot()->Layout().Position.x, 1280 - 166);
    Windows->HideCast();
    EXPECT_FALSE(Windows->CastOpen());
}

// Stands outside the fixture because each height needs a canvas of its own.
TEST(RaceManagerWindows, TheRunningCountSitsAtThreeQuartersOfTheScreenLessItsHeightKeptOnTheScreen) {
    for (const auto& [height, y] : {std::pair{640, 355.0f}, {200, 5.0f}}) {
        UiFixture ui{{1280, height}, SampleGameFolder()};
        ZqRaceManager model;
        W windows(*ui.Ui, ui.Ui->Screen, model);
        windows.ShowCast();
        // Layout y is negative below the top, so the sign is turned to get the distance from it.
        // On a screen 200 high the window of 195 has only 200 - 195 = 5 to spare, and that is
        // where it is held.
        EXPECT_EQ(-windows.CastRoot()->Layout().Position.y, y) << height;
    }
}

TEST_F(RaceManagerWindowsTest, AResultOfThreeNamesLeavesTheLastSlotsEmpty) {
    Model.Winners = {"Ann", "Ben", "Cy", "", ""};
    Windows->OpenResult();
    EXPECT_EQ(Windows->ResultName(0), "Ann");
    EXPECT_EQ(Windows->ResultName(2), "Cy");
    // A slot without a winner is there and empty, while an index past the slots answers nullopt.
    EXPECT_EQ(Windows->ResultName(3), "");
    EXPECT_EQ(Windows->ResultName(5), std::nullopt);
    Click(Windows->ResultRoot(), "ok_button");
    EXPECT_FALSE(Windows->ResultOpen());

    Windows->Destroy();
    EXPECT_EQ(Windows->ResultRoot(), nullptr);
    // Has no check after it: the test passes if a change of the model no longer reaches the
    // destroyed windows.
    Model.Touch();
}

}  // namespace
}  // namespace zq
