/*
 * Drives the Autofarm and Training tabs of the server menu without a server. The fixture owns the
 * models, the settings and the answers to the window's requests; a test changes those fields,
 * calls Refresh, and reads the page or the counters. Because the callbacks read the fields when
 * called, a change needs no new window, but it has to be followed by Refresh before the texts and
 * buttons are checked.
 */
#include <gtest/gtest.h>

#include "Engine/Canvas/Label.h"
#include "Game/Autofarm/ZqAutofarm.h"
#include "Game/Autofarm/ZqAutofarmSettings.h"
#include "Game/Training/ZqTraining.h"
#include "Game/Training/ZqTrainingSettings.h"
#include "Support/ScopedPlatform.h"
#include "Support/UI/UiFixture.h"
#include "UI/Input/ZqServerMenuKeys.h"
#include "UI/Kit/ZqBrandWidgets.h"
#include "UI/ServerMenu/ZqServerMenuWindow.h"

namespace zq {
namespace {

using Tab = ZqServerMenuWindow::Tab;

/// The server menu on its Autofarm and Training tabs over models and settings that the test sets, with the start
/// checks, the requests and the saves caught.
struct FarmFixture : testing::Test {
    FarmFixture() {
        // The key state is static, so it is cleared here and again in the destructor to keep tests
        // independent of each other.
        ZqServerMenuKeys::Reset();
        ZqBrand::LoadFonts(Ui.Ui.get());
        ZqServerMenuWindow::Requests requests;
        requests.Now = [this] { return Clock; };
        requests.FrameNumber = [] { return int64_t(1); };
        requests.Level = [] { return 20; };
        requests.Autofarm = [this] { return &Farm; };
        requests.Training = [this] { return &Dummies; };
        requests.AutofarmSettings = [this] { return &FarmChoices; };
        requests.TrainingSettings = [this] { return &TrainingChoices; };
        requests.SaveAutofarmSettings = [this] { ++Saves; };
        requests.SaveTrainingSettings = [this] { ++Saves; };
        requests.AutofarmPlaying = [this] { return Playing; };
        requests.AutofarmSiegeOffered = [this] { return SiegeOffered; };
        requests.PremiumAutoLoot = [this] { return AutoLoot; };
        requests.AutofarmStartBlock = [this] { return Block; };
        requests.TrainingStartBlock = [this] { return Block; };
        requests.RequestAutofarmStart = [this] { ++Starts; };
        requests.RequestAutofarmStop = [this] { ++Stops; };
        requests.MapIndex = [] { return 1; };
        requests.Position = [] { return glm::vec3(0); };
        // The requests are moved into the window, so each callback has to be set before this line.
        Window = std::make_unique<ZqServerMenuWindow>(*Ui.Ui, Ui.Ui->Screen, std::move(requests));
        // Set by hand because no message reaches the models in these tests.
        Farm.StateKnown = Farm.ZonesKnown = true;
        Dummies.StateKnown = Dummies.DummiesKnown = true;
    }
    ~FarmFixture() override {
        // The window goes first, while the UI it was built on and the fields its callbacks capture
        // still exist, and before the key state is cleared.
        Window.reset();
        ZqServerMenuKeys::Reset();
    }
    // Replaces the list with n zones on map 1, the map that MapIndex reports, with a level range
    // that holds the fixture's level 20. Ids start at 1, so zone 2 is row 1.
    void Zones(int n) {
        Farm.Zones.clear();
        for (int i = 1; i <= n; ++i)
            Farm.Zones.push_back({.Id = uint16_t(i),
                                  .Map = 1,
                                  .Title = "Zone " + std::to_string(i),
                                  .LevelMin = 1,
                                  .LevelMax = 40,
                                  .Radius = 100});
        // The version goes up with the list, so that a reader comparing versions notices a new
        // list even if its length is the same.
        ++Farm.ZonesVersion;
    }
    void Dummy(int n) {
        Dummies.Dummies.clear();
        for (int i = 1; i <= n; ++i)
            Dummies.Dummies.push_back({.Id = uint16_t(i), .Map = 1, .Radius = 50});
        ++Dummies.DummiesVersion;
    }
    ZqFarmPage& Page(bool training = false) { return Window->FarmPage(training); }

    ScopedPlatform Platform;
    UiFixture Ui{{1200, 1000}};
    // Declared above the two models, whose clock callbacks read it, so it has its value if they
    // ask for the time while being built.
    double Clock = 100;
    ZqAutofarm Farm{[this] { return Clock; }};
    ZqTraining Dummies{[this] { return Clock; }};
    ZqAutofarmSettings FarmChoices;
    ZqTrainingSettings TrainingChoices;
    bool Playing = false, SiegeOffered = false, AutoLoot = false;
    // A text is the reason why starting is refused; an empty optional allows the start. Both tabs
    // share it.
    std::optional<std::string> Block = "Go into one of the farm zones to start";
    // Saves counts the autofarm and the training settings together.
    int Saves = 0, Starts = 0, Stops = 0;
    std::unique_ptr<ZqServerMenuWindow> Window;
};

TEST_F(FarmFixture, TheListAndTheWindowFitTheNumberOfZonesAndDummies) {
    struct Case {
        int Rows;
        bool Training;
        float ListH, Height;
    };
    // The list shows at most two rows' height and never less than one: no row and one row both
    // take 36, two and five rows both take 76. The window follows by the same 40, from 746 to 786
    // or from 666 to 706.
    for (const Case& c : {Case{0, false, 36, 746}, Case{1, false, 36, 746}, Case{2, false, 76, 786},
                          Case{5, false, 76, 786}, Case{1, true, 36, 666}, Case{3, true, 76, 706}}) {
        Zones(c.Rows);
        Dummy(c.Rows);
        Window->Show();
        Window->SetTab(c.Training ? Tab::Training : Tab::Autofarm);
        Window->Refresh();
        SCOPED_TRACE(Format("{0} rows, training {1}", c.Rows, c.Training));
        EXPECT_EQ(Window->ZoneRows(), c.Rows);
        EXPECT_FLOAT_EQ(Page(c.Training).List.View->Viewport().Layout().SizeDelta.y, c.ListH);
        EXPECT_FLOAT_EQ(Window->Height(), c.Height);
        // With one row the part below moves up by 76 - 36 = 40, and with two or more by 0.
        EXPECT_FLOAT_EQ(Page(c.Training).Below->Layout().Position.y, 76 - c.ListH) << "moved up by the room saved";
    }
}

TEST_F(FarmFixture, ThresholdsStepByTensAndEveryControlSavesAtOnce) {
    Window->Show();
    struct Case {
        int From, Dir, Want;
    };
    // A step lands on a multiple of ten and stays within 0 to 90. A value in between counts as the
    // ten below it: 55 goes up to 60 but down to 40, not 50.
    for (const Case& c : {Case{50, -1, 40}, Case{0, -1, 0}, Case{90, 1, 90}, Case{55, 1, 60}, Case{55, -1, 40}}) {
        FarmChoices.HpPct = c.From;
        Page().StepPct(0, c.Dir);
        EXPECT_EQ(FarmChoices.HpPct, c.Want) << c.From << " " << c.Dir;
    }
    // Steps that change nothing, from 0 down and from 90 up, save as well, hence five.
    EXPECT_EQ(Saves, 5);
    // Zero means that the threshold is off, and the page shows a word in place of a percentage.
    // Index 0 is HP, left at 40 by the last case, and index 1 is FP.
    FarmChoices.FpPct = 0;
    Window->Refresh();
    EXPECT_EQ(Page().Pct[0]->Text(), "40%");
    EXPECT_EQ(Page().Pct[1]->Text(), "Off");
    // The two chips are a pair over one flag: choosing Only deselects Any.
    Page().Only->Press();
    EXPECT_TRUE(FarmChoices.OnlyAttackers);
    EXPECT_TRUE(Page().Only->Selected);
    EXPECT_FALSE(Page().Any->Selected);
    EXPECT_EQ(Saves, 6);
}

TEST_F(FarmFixture, PremiumLootReplacesThePickupChipAndSiegeShowsOnlyWhenOffered) {
    // Both saved values are set against what the page will show, so the checks can tell a hidden
    // chip from a changed setting.
    FarmChoices.Pickup = false;
    FarmChoices.Siege = true;
    Window->Show();
    EXPECT_TRUE(Page().Pickup->Visible());
    EXPECT_FALSE(Page().PremiumHint->Owner()->ActiveSelf());
    EXPECT_FALSE(Page().Siege->Visible()) << "not offered, though saved on";
    AutoLoot = true;
    SiegeOffered = true;
    Window->Refresh();
    EXPECT_FALSE(Page().Pickup->Visible());
    EXPECT_TRUE(Page().PremiumHint->Owner()->ActiveSelf());
    EXPECT_TRUE(Page().Siege->Visible() && Page().Siege->Selected);
    AutoLoot = false;
    Window->Refresh();
    EXPECT_TRUE(Page().Pickup->Visible());
    EXPECT_FALSE(Page().Pickup->Selected) << "the chip comes back with its saved state";
}

TEST_F(FarmFixture, StartAndStopFollowTheServiceAndTheReasonShowsOnlyWhileOff) {
    Zones(2);
    Window->Show();
    EXPECT_EQ(Window->StatusText(), "Autofarm: off");
    EXPECT_FALSE(Window->StartEnabled());
    EXPECT_EQ(Window->ReasonText(), "Go into one of the farm zones to start");
    Block.reset();
    Window->Refresh();
    EXPECT_TRUE(Window->StartEnabled());
    EXPECT_FALSE(Window->StopEnabled());
    // The press just counts a request; the model does not move by itself, so the test sets the
    // pending and active states by hand.
    Page().Start->Press();
    EXPECT_EQ(Starts, 1);
    // The start request on its way: Stop may go before the server confirms.
    Farm.StartPending = true;
    Window->Refresh();
    EXPECT_TRUE(Window->StopEnabled());
    Farm.StartPending = false;
    Farm.Active = true;
    Farm.SessionZone = 2;
    // A block reason is still supplied while the session runs, to prove that the window hides it
    // then.
    Block = "Starting";
    Window->Refresh();
    EXPECT_EQ(Window->StatusText(), "Autofarm: on (Zone 2)");
    EXPECT_FALSE(Window->StartEnabled());
    EXPECT_EQ(Window->ReasonText(), "");
    EXPECT_EQ(Page().Rows[1].Status->Text(), "Autofarm");
    Page().Stop->Press();
    EXPECT_EQ(Stops, 1);
}

TEST_F(FarmFixture, TheTrainingTabShowsBuffsDebuffsThenAttacks) {
    Window->Show();
    Window->SetTab(Tab::Training);
    const auto& views = Window->Bars().Views();
    ASSERT_EQ(views.size(), 3u);
    // The order on the page is not the order of the bar numbers: row 0 holds bar 1, row 1 bar 2
    // and row 2 bar 0. Find a row by its Bar, not by its index.
    EXPECT_EQ(views[0].Bar, 1);
    EXPECT_EQ(views[1].Bar, 2);
    EXPECT_EQ(views[2].Bar, 0);
    EXPECT_TRUE(views[0].Training);
    EXPECT_EQ(Window->StatusText(), "Training: off");
}

}  // namespace
}  // namespace zq
