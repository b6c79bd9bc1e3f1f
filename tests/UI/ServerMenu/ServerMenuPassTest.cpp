/*
 * Drives the Pass tab of the server menu with messages built in the test. Feed passes a state and
 * its reward tables to the pass model, Open shows the tab, and presses on the page end up in a
 * list of claims. Nothing answers a claim, so the model stays as fed until the next Feed. After a
 * later Feed a test calls Refresh before it reads the page.
 */
#include <gtest/gtest.h>

#include "Engine/Canvas/Label.h"
#include "Support/Game/PassMessages.h"
#include "Support/ScopedPlatform.h"
#include "Support/UI/UiFixture.h"
#include "UI/Input/ZqServerMenuKeys.h"
#include "UI/Kit/ZqBrandWidgets.h"
#include "UI/ServerMenu/ZqServerMenuWindow.h"

namespace zq {
namespace {

using Tab = ZqServerMenuWindow::Tab;
using Msg = PassMessages;

/// The server menu on its Pass tab, over a pass model that the test feeds with states and a reward table, with a
/// clock that it moves and the claims caught.
struct PassFixture : testing::Test {
    PassFixture() {
        ZqServerMenuKeys::Reset();
        ZqBrand::LoadFonts(Ui.Ui.get());
        ZqServerMenuWindow::Requests requests;
        requests.Now = [this] { return Clock; };
        requests.FrameNumber = [] { return int64_t(1); };
        requests.Level = [] { return 40; };
        requests.Pass = [this] { return &Pass; };
        // The comma expression counts the query and then reports it as sent.
        requests.QueryPass = [this] { return ++Queries, true; };
        requests.ClaimPass = [this](uint8_t branch, int32_t level, uint32_t season) {
            // A held claim is refused without being recorded, so Claims lists just those that went
            // through.
            if (HoldClaims) return false;
            Claims.push_back({branch, level, season});
            return true;
        };
        Window = std::make_unique<ZqServerMenuWindow>(*Ui.Ui, Ui.Ui->Screen, std::move(requests));
    }
    ~PassFixture() override {
        // Destroyed before the key state is cleared and while the pass model and the UI still
        // exist.
        Window.reset();
        ZqServerMenuKeys::Reset();
    }

    /// A state and, for each season named, its whole table of one part.
    void Feed(Msg::State state) {
        // Overwrites any hash the caller gave. The reward parts of the current season carry the
        // same 77 below, those of the previous season 5.
        state.Hash = 77;
        ZqPass::StateMsg m;
        ASSERT_TRUE(Pass.OnState(Msg::Of(state), m));
        for (const uint32_t season : {state.Current.Id, state.Previous.Id}) {
            // An id of 0 stands for no season, so there is no table to send.
            if (season == 0) continue;
            auto table = Msg::Table(state.Levels);
            ZqPass::RewardsMsg r;
            // The table is cut after 40 entries and sent as parts 0 and 1 of 2. The min keeps the
            // iterators inside a shorter table: one of 30 would go whole into the first part and
            // leave the second empty.
            const std::vector<ZqPass::Reward> first(table.begin(), table.begin() + std::min<size_t>(40, table.size()));
            const std::vector<ZqPass::Reward> rest(table.begin() + std::min<size_t>(40, table.size()), table.end());
            ASSERT_TRUE(Pass.OnRewards(Msg::Rewards(season, season == state.Current.Id ? 77 : 5, 0, 2, first), r));
            ASSERT_TRUE(Pass.OnRewards(Msg::Rewards(season, season == state.Current.Id ? 77 : 5, 1, 2, rest), r));
        }
    }
    void Open() {
        Window->Show();
        Window->SetTab(Tab::Pass);
    }
    ZqPassPage& Page() { return Window->PassPage(); }

    // One recorded request. In these tests branch 0 is a free reward, 254 buys the pass and 255
    // takes all. Season is 0 for the current season and the season's id for the previous one.
    struct Claim {
        uint8_t Branch;
        int32_t Level;
        uint32_t Season;
        bool operator==(const Claim&) const = default;
    };

    ScopedPlatform Platform;
    UiFixture Ui{{1200, 1000}};
    double Clock = 100;
    ZqPass Pass{[this] { return Clock; }};
    int Queries = 0;
    std::vector<Claim> Claims;
    bool HoldClaims = false;  ///< as the claim gate does within half a second of the last claim
    std::unique_ptr<ZqServerMenuWindow> Window;
};

TEST_F(PassFixture, WithoutAPassOrASeasonTheTabSaysWhyAndOffersNothing) {
    Open();
    EXPECT_EQ(Page().Title->Text(), "This server has no battle pass");
    EXPECT_EQ(Page().Empty->Text(), "This server has no battle pass");
    EXPECT_FALSE(Page().All->Enabled);
    EXPECT_FALSE(Page().Ticket->Visible());
    EXPECT_EQ(Queries, 0) << "nothing is asked before the first state";
    // Both ids are 0, so Feed sends a state and no rewards: the server has a pass, but no season
    // runs.
    Feed({.Current = {}, .Previous = {}});
    Window->Refresh();
    EXPECT_EQ(Page().Title->Text(), "No season is running now");
    EXPECT_EQ(Window->PassRows(), 0);
    // The first refresh after a state is known sends the one query.
    EXPECT_EQ(Queries, 1);
    EXPECT_EQ(Window->Height(), 536 + 188);
}

TEST_F(PassFixture, ThirtyLevelsWithoutPremiumAndThreeChestsMakeThirtyThreeRowsOfOneCell) {
    Feed({.PremiumMode = 0, .Current = {.Id = 7, .Points = 0}});
    Open();
    ASSERT_EQ(Window->PassRows(), 33);
    for (const ZqPassPage::Row& row : Page().Rows)
        EXPECT_FALSE(row.Prem) << row.Level;
    // Levels 1 to 30 fill rows 0 to 29, so the first of the three chests is row 30.
    EXPECT_TRUE(Page().Rows[30].Chest);
    EXPECT_EQ(Page().Rows[30].Free.Text->Text(), "3,500 points: 1,000 race currency")
        << "the chest's points come before its rewards";
    EXPECT_EQ(Page().Rows[0].Free.Shown, ZqPass::Cell::NotReached);
    EXPECT_FALSE(Page().All->Enabled);
    EXPECT_EQ(Page().All->Label->Text(), "Take all");
}

TEST_F(PassFixture, TheTableScrollsToOneRowAboveTheFirstRewardToTake) {
    // Every level up to 20 reached; levels 1 to 11 taken on both branches, so the free reward of 12 is the first.
    std::vector<int> taken;
    for (int level = 1; level <= 11; ++level)
        taken.push_back(level);
    Feed({.PremiumMode = 1,
          .Premium = false,
          .Current = {.Id = 7, .Points = 2000, .FreeTaken = taken, .PremiumTaken = taken}});
    Open();
    // The first reward to take is level 12 in row 11. One row above it is row 10, and 440 / 10
    // makes a row 44 high.
    EXPECT_FLOAT_EQ(Page().Scroll(), 440);
    EXPECT_EQ(Page().Rows[11].Free.Shown, ZqPass::Cell::Claimable);
    EXPECT_EQ(Page().Rows[11].Prem->Shown, ZqPass::Cell::PremiumLocked);
    EXPECT_TRUE(Page().All->Enabled);
    // Levels 12 to 20 are nine free rewards. The premium ones of the same levels are locked and
    // not counted.
    EXPECT_EQ(Page().All->Label->Text(), "Take all (9)");
    Page().Rows[11].Free.Take->Press();
    Page().All->Press();
    // Taking all names neither level nor season, so both are 0.
    EXPECT_EQ(Claims, (std::vector<Claim>{{0, 12, 0}, {255, 0, 0}}));
}

TEST_F(PassFixture, TheSeasonPassIsBoughtByASecondPressWithinFiveSeconds) {
    Feed({.Current = {.Id = 7, .Points = 100}});
    Open();
    ASSERT_TRUE(Page().Ticket->Visible());
    EXPECT_EQ(Page().Ticket->Label->Text(), "Buy the pass");
    // The first press only arms the button and shows the price; no claim leaves.
    Page().Ticket->Press();
    EXPECT_EQ(Page().Ticket->Label->Text(), "Confirm: 500 credits");
    EXPECT_TRUE(Claims.empty());
    // Three seconds are inside the limit of five, so the second press buys and the label returns
    // to its first text.
    Clock += 3;
    Page().Ticket->Press();
    EXPECT_EQ(Claims, (std::vector<Claim>{{254, 0, 0}}));
    EXPECT_EQ(Page().Ticket->Label->Text(), "Buy the pass");
    // Arms again. The six seconds that follow exceed the limit, so the next press starts a new
    // confirmation in place of buying.
    Page().Ticket->Press();
    Clock += 6;
    Page().Ticket->Press();
    EXPECT_EQ(Claims.size(), 1u) << "a confirmation that waited too long only arms again";
    EXPECT_EQ(Page().Ticket->Label->Text(), "Confirm: 500 credits");

    // A confirmation that the claim gate holds back leaves the question standing: the next press buys.
    HoldClaims = true;
    Page().Ticket->Press();
    EXPECT_EQ(Page().Ticket->Label->Text(), "Confirm: 500 credits");
    HoldClaims = false;
    // Still within five seconds of the press that armed the button, as the clock did not move
    // during the held claim.
    Clock += 1;
    Page().Ticket->Press();
    EXPECT_EQ(Claims, (std::vector<Claim>{{254, 0, 0}, {254, 0, 0}}));
    EXPECT_EQ(Page().Ticket->Label->Text(), "Buy the pass");
}

TEST_F(PassFixture, ThePreviousSeasonIsShownByItsChipAndItsTakesNameIt) {
    Feed({.Current = {.Id = 7, .Points = 0}, .Previous = {.Id = 6, .Left = 7200, .Points = 300}});
    Open();
    ASSERT_TRUE(Page().Previous->Visible());
    EXPECT_EQ(Page().Grace->Text(), "Previous season: 2h 0min left");
    // With the previous season chosen, the time left moves from the small text into the title:
    // 7200 seconds read as 2h 0min.
    Page().Previous->Press();
    EXPECT_TRUE(Page().Previous->Selected);
    EXPECT_EQ(Page().Title->Text(), "Previous season: 2h 0min left to take the rewards");
    EXPECT_EQ(Page().Grace->Text(), "");
    // Row 2 is level 3, which the previous season's 300 points reach and the current season's 0 do
    // not. The state therefore also tells which season is shown.
    ASSERT_EQ(Page().Rows[2].Free.Shown, ZqPass::Cell::Claimable);
    Page().Rows[2].Free.Take->Press();
    // The claim carries season 6, unlike takes from the current season, which send 0.
    EXPECT_EQ(Claims, (std::vector<Claim>{{0, 3, 6}}));

    // The previous season is gone: the current one shows and the chips hide.
    Feed({.Current = {.Id = 7, .Points = 0}});
    Window->Refresh();
    // The previous season was still selected when it vanished, so the page has to fall back by
    // itself; the unreached row 2 below confirms that it did.
    EXPECT_FALSE(Page().Previous->Visible());
    EXPECT_FALSE(Page().Current->Visible());
    EXPECT_EQ(Page().Rows[2].Free.Shown, ZqPass::Cell::NotReached);
}

}  // namespace
}  // namespace zq
