// The dark hole mission on the HUD, on the sample game's skin: the battle clock, the briefing button beside the quest
// tracker, the banners of entering and leaving and the added-time popup, driven by a dark hole model and a clock.
#include <gtest/gtest.h>

#include "Engine/Canvas/Element.h"
#include "Engine/Canvas/Label.h"
#include "Game/DarkHole/ZqDarkHole.h"
#include "Game/Text/ZqLang.h"
#include "Support/LogCapture.h"
#include "Support/SampleGame.h"
#include "Support/UI/UiFixture.h"
#include "UI/Kit/ZqStacking.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Windows/Dungeon/ZqMissionStateWin.h"

namespace zq {
namespace {

// One window on the sample game's canvas. Its model stays unset until a test passes Hole to
// Refresh, and every time is an argument, so no test waits for a real clock.
class MissionStateWinTest : public testing::Test {
protected:
    MissionStateWinTest() {
        // The callbacks capture the fixture and only count or answer. Avoid returns the present
        // value of Tracker at each call, so a test moves the tracker by assigning the member.
        Win.StartBannerEnded = [this] { ++StartEnded; };
        Win.ButtonPressed = [this] { ++Pressed; };
        Win.LeavePressed = [this] { ++Left; };
        Win.Avoid = [this] { return Tracker; };
    }
    // JobsInTracker is static and outlives the fixture. Restoring it here covers a test that
    // returns early at a failed ASSERT; otherwise the next test would start with the job lines
    // drawn by this window.
    ~MissionStateWinTest() override { ZqMissionStateWin::JobsInTracker = true; }

    /// Inside the dungeon with `seconds` on the clock at time 0.
    void Enter(int seconds) {
        Hole.In = true;
        Hole.TimerOn = true;
        // TimerEnd is a moment, not a duration. Since the tests start at time 0 the two are equal:
        // 3725 leaves 3725 s at time 0 and 3724 s at time 1.
        Hole.TimerEnd = seconds;
        Win.Refresh(&Hole);
    }
    // Layout positions grow upward from the top edge, so y is negated to read as units down from
    // the top. A banner must be showing, because BannerElement is null otherwise.
    Vec2 PieceAt(const char* name) const {
        const Element* piece = Win.BannerElement()->FindDeep(name);
        return {piece->Layout().Position.x, -piece->Layout().Position.y};
    }

    ConsoleCapture Console;
    // Ui must stay declared before Win: Win holds on to the canvas and its screen, and members are
    // destroyed in reverse order.
    UiFixture Ui{{1280, 720}, SampleGameFolder()};
    ZqMissionStateWin Win{*Ui.Ui, Ui.Ui->Screen, nullptr};
    ZqDarkHole Hole;
    std::optional<Rect> Tracker;
    int StartEnded = 0;
    int Pressed = 0;
    int Left = 0;
};

TEST(MissionStateTexts, TheClockBlinksItsColonAndThePopupSignsItsTime) {
    struct Case {
        int32_t Seconds;
        bool Colon;
        const char* Clock;
    };
    // Minutes do not roll over into hours, 3725 s being 62 * 60 + 5, and they stop at 99 while the
    // seconds run on: 7265 s is 121:05 and reads 99:05. A false flag puts a space where the colon
    // stood, so the text keeps its length.
    for (const Case& c : {Case{3725, true, "62:05"}, Case{3724, false, "62 04"}, Case{6000, true, "99:00"},
                          Case{7265, true, "99:05"}, Case{0, false, "00 00"}})
        EXPECT_EQ(ZqMissionStateWin::Clock(c.Seconds, c.Colon), c.Clock) << c.Seconds;
    struct Added {
        int32_t Seconds;
        const char* Text;
    };
    // The sign comes from the whole value and the digits from its magnitude, so -5 gives -00:05.
    // Only a time above zero gets a plus, which leaves zero with a minus.
    for (const Added& a :
         {Added{90, "+01:30"}, Added{-90, "-01:30"}, Added{0, "-00:00"}, Added{1, "+00:01"}, Added{-5, "-00:05"}})
        EXPECT_EQ(ZqMissionStateWin::AddTimeText(a.Seconds), a.Text) << a.Seconds;
}

TEST(MissionStateButton, TheButtonKeepsClearOfTheTracker) {
    struct Case {
        std::optional<Rect> Avoid;
        bool InTracker;
        // The usual place is 5 units from the right edge, 1280 - 17 - 5 = 1258, and 0.65 of the
        // height down, 0.65 * 720 = 468.
        Vec2 At;
        const char* Why;
    };
    // At 1280 x 720 a 17-unit button sits at x 1258, y 468.
    const Case cases[] = {
        {std::nullopt, true, {1258, 468}, "no tracker"},
        {Rect{1100, 300, 180, 200}, true, {1258, 279}, "4 units above the tracker"},
        {Rect{1100, 10, 180, 470}, true, {1258, 484}, "no room above: 4 units below"},
        {Rect{1100, 0, 180, 715}, true, {1258, 703}, "below, but on the screen"},
        {Rect{1100, 600, 180, 100}, true, {1258, 468}, "a tracker lower down is not in the way"},
        {Rect{900, 300, 300, 200}, true, {1258, 468}, "nor one to the left"},
        {Rect{1100, 300, 0, 200}, true, {1258, 468}, "an empty rectangle"},
        {Rect{1100, 300, 180, 200}, false, {1258, 468}, "the lines drawn here: no tracker to avoid"},
    };
    // A tracker at y 300 meets the button's span of 468 to 485, so the button goes to 300 - 4 - 17
    // = 279. With the tracker's top at 10 that would be -11, so it goes below, to 10 + 470 + 4 =
    // 484. Below a tracker ending at 715 would be 719, which is held to 720 - 17 = 703.
    for (const Case& c : cases) {
        ZqMissionStateWin::JobsInTracker = c.InTracker;
        EXPECT_EQ(ZqMissionStateWin::ButtonAt(c.Avoid, 1280, 720, 17, 17), c.At) << c.Why;
    }
    // This test has no fixture whose destructor would put the static flag back.
    ZqMissionStateWin::JobsInTracker = true;
}

TEST_F(MissionStateWinTest, InsideTheClockRunsAndTheButtonOpensTheBriefingOutsideBothGo) {
    // A null model counts as being outside the dungeon, and both calls must accept it.
    Win.Refresh(nullptr);
    Win.Tick(nullptr, 0);
    EXPECT_FALSE(Win.ButtonVisible());
    EXPECT_FALSE(Win.TimerVisible());

    // The tracker is set before Enter because the Refresh in there already places the button.
    Tracker = Rect{1100, 300, 180, 200};
    Enter(3725);
    Win.Tick(&Hole, 0);
    EXPECT_TRUE(Win.TimerVisible());
    EXPECT_EQ(Win.TimerText(), "62:05");
    Win.Tick(&Hole, 1);
    EXPECT_EQ(Win.TimerText(), "62 04") << "the colon blinks";
    // ButtonHud is an optional that is empty while the button is hidden, so it is asserted before
    // being read.
    ASSERT_TRUE(Win.ButtonHud());
    const Rect button = *Win.ButtonHud();
    // The gaps are checked through the button's own size rather than a fixed 17, so the test holds
    // for another button picture.
    EXPECT_EQ(button.Y + button.Height + 4, 300) << "above the tracker";
    EXPECT_EQ(button.X + button.Width + 5, Win.SW());
    EXPECT_EQ(Win.ButtonElement()->Name, "CGUIMissionStateWin battle_button");
    EXPECT_TRUE(Win.Lines().empty()) << "the tracker shows the jobs";

    Tracker = Rect{1100, 10, 180, 470};
    // The time and the model are unchanged and Refresh is not called: Tick alone has to ask Avoid
    // again and move the button.
    Win.Tick(&Hole, 1);
    EXPECT_EQ(Win.ButtonHud()->Y, 484) << "the button follows the tracker each frame";
    Ui.ClickAt(Win.ButtonHud()->Center());
    EXPECT_EQ(Pressed, 1);

    // TimerOn stays true and the clock still has time left, so leaving the dungeon is by itself
    // enough to hide the timer.
    Hole.In = false;
    Win.Refresh(&Hole);
    Win.Tick(&Hole, 2);
    EXPECT_FALSE(Win.ButtonVisible());
    EXPECT_FALSE(Win.TimerVisible());

    Enter(60);
    Win.Tick(&Hole, 0);
    Win.ShowAddTime(30, 0);
    // Close takes down the button and the clock though the model still says inside. The popup has
    // a life of its own and ends by its time, not by the window's state.
    Win.Close();
    EXPECT_FALSE(Win.ButtonVisible());
    EXPECT_FALSE(Win.TimerVisible());
    EXPECT_EQ(Win.PopText(), "+00:30") << "the popup runs on after the close";
}

TEST_F(MissionStateWinTest, TheWayOutStandsBesideTheButtonAndReadsAsTheMissionStands) {
    Win.Refresh(nullptr);
    EXPECT_FALSE(Win.LeaveVisible());
    // A window that stood open before the mission's display came still covers it.
    Element& window = ZqUi::NewRect("window", Ui.Ui->Screen, 100, 100, 300, 300);

    Tracker = Rect{1100, 300, 180, 200};
    Enter(600);
    // Refresh alone already places both buttons; no Tick has run since Enter.
    ASSERT_TRUE(Win.LeaveHud() && Win.ButtonHud());
    EXPECT_EQ(Win.LeaveText(), "Give up the mission");
    const Rect leave = *Win.LeaveHud(), button = *Win.ButtonHud();
    EXPECT_EQ(leave.X + leave.Width + 4, button.X) << "left of the briefing button";
    // The two buttons may differ in height, so their centres are compared, with one unit left for
    // rounding.
    EXPECT_NEAR(leave.Y + leave.Height / 2, button.Y + button.Height / 2, 1) << "on its row";
    EXPECT_FALSE(leave.Overlaps(*Tracker)) << "clear of the tracker";
    Win.Tick(&Hole, 0);
    // A lower sibling index is drawn first, and so beneath. The window was made before the mission
    // was entered, so parts simply appended to the screen would have covered it.
    for (const Element* part : {Win.LeaveElement(), Win.ButtonElement(), Ui.Ui->Screen.Find("CGUIBattleTime")}) {
        ASSERT_TRUE(part);
        EXPECT_LT(part->SiblingIndex(), window.SiblingIndex()) << part->Name << " beneath the window";
        EXPECT_FALSE(ZqStacking::IsWindow(*part)) << part->Name;
    }
    // The rectangle was read before the Tick and is still right, since the tracker has not moved
    // in between.
    Ui.ClickAt(leave.Center());
    EXPECT_EQ(Left, 1);
    EXPECT_EQ(Pressed, 0) << "the briefing button is another";

    Hole.State = ZqDarkHole::StateComplete;
    // The label is chosen from the state during Refresh; changing State on the model is not
    // enough.
    Win.Refresh(&Hole);
    EXPECT_EQ(Win.LeaveText(), "Leave the dungeon");

    // Each label fits its button, in either language.
    for (const std::string_view language : {"en", "uk"}) {
        // Refresh has to follow the change of language and state, as it writes the label that is
        // measured below. A longer text in one language must not run out of the button.
        ZqLang::Set(language);
        for (const int state : {ZqDarkHole::StateInProgress, ZqDarkHole::StateComplete}) {
            Hole.State = state;
            Win.Refresh(&Hole);
            const Element* label = Win.LeaveElement()->FindDeep("label");
            EXPECT_LE(label->As<zq::Label>()->Measure().x, Win.LeaveHud()->Width) << language << " " << state;
        }
    }
    // The language is shared by the whole process, so it is put back for the tests that follow.
    ZqLang::Set("en");

    // Without a tracker the added time rises past the button's row, and keeps left of it all the way.
    Tracker = std::nullopt;
    // This Tick brings the button back to its usual row now that there is no tracker, so the popup
    // is compared with the place it will really pass.
    Win.Tick(&Hole, 0);
    Win.ShowAddTime(90, 0);
    // At 60 units a second the popup climbs 114 units by 1.9 s. The last sample stays under two
    // seconds, when the popup goes and PopHud would be empty.
    for (const double t : {0.0, 0.5, 1.0, 1.5, 1.9}) {
        Win.Tick(&Hole, t);
        ASSERT_TRUE(Win.PopHud());
        EXPECT_FALSE(Win.PopHud()->Overlaps(*Win.LeaveHud())) << t;
    }

    Win.Close();
    EXPECT_FALSE(Win.LeaveVisible());
    Enter(60);
    Hole.In = false;
    Win.Refresh(&Hole);
    EXPECT_FALSE(Win.LeaveVisible()) << "outside the dungeon";
}

TEST_F(MissionStateWinTest, JobLinesAreDrawnHereOnlyWhenTheTrackerDoesNotShowThem) {
    ZqDarkHoleMission mission;
    mission.Jobs.push_back({.Type = 1, .Index = 0xFFFF, .Need = 5, .Cur = 2, .Label = "Defeat 5 more"});
    // Pass alone marks a job as done: this one leaves Cur unset and is still expected in green.
    mission.Jobs.push_back({.Type = 1, .Index = 0xFFFF, .Need = 5, .Pass = true, .Label = "Hunt"});
    // The mission is copied into the model, so later changes have to go through Hole.Mission and
    // not through the local variable.
    Hole.Mission = mission;
    Hole.JobsShown = true;
    // This must come before Enter, because Refresh reads the flag when it decides whether to draw
    // the lines.
    ZqMissionStateWin::JobsInTracker = false;
    Enter(100);
    // The pointers are used again after later refreshes. That works because a label no longer
    // needed is switched off and kept, not destroyed.
    const std::vector<const Element*> lines = Win.Lines();
    ASSERT_EQ(lines.size(), 2u);
    // The first line starts one and a half button heights below the button's usual top. On a
    // 720-unit screen with a 17-unit button that is 468 + 25.5 before rounding, and each further
    // line is 17 lower.
    const float top = ZqUi::Round(0.65f * Win.SH() + 1.5f * Win.ButtonHud()->Height);
    for (size_t i = 0; i < lines.size(); ++i) {
        const Element& line = *lines[i];
        EXPECT_EQ(line.Name, "CGUIMissionStateWin job " + std::to_string(i));
        EXPECT_EQ(-line.Layout().Position.y, top + 17 * float(i));
        EXPECT_EQ(line.Layout().Position.x + line.Layout().SizeDelta.x + 5, Win.SW()) << "right-aligned";
        EXPECT_TRUE(line.ActiveSelf());
    }
    EXPECT_EQ(lines[0]->As<zq::Label>()->Text(), Hole.Mission->Jobs[0].Line(Hole.Text));
    EXPECT_EQ(lines[0]->As<zq::Label>()->Style().Tint, (Color{0.9098f, 0.9098f, 0.9098f, 1})) << "an open job is grey";
    EXPECT_EQ(lines[1]->As<zq::Label>()->Style().Tint, (Color{0, 1, 0, 1})) << "a passed job is green";

    Hole.Mission->Jobs.pop_back();
    Win.Refresh(&Hole);
    EXPECT_TRUE(lines[0]->ActiveSelf());
    EXPECT_FALSE(lines[1]->ActiveSelf()) << "a label past the lines is hidden";
    // One job is still in the mission, so it is the flag and not an empty list that hides the last
    // label here.
    ZqMissionStateWin::JobsInTracker = true;
    Win.Refresh(&Hole);
    EXPECT_FALSE(lines[0]->ActiveSelf());
}

TEST_F(MissionStateWinTest, ABannerSlidesInFadesOutAndEndsOnItsOwnClock) {
    // Valid numbers are 0 to 2. Any other number is ignored, and -1 stands for no banner.
    Win.ShowBanner(3, 0);
    EXPECT_EQ(Win.Banner(), -1) << "there are three banners";
    EXPECT_EQ(Win.BannerElement(), nullptr);

    Win.ShowBanner(2, 0);
    ASSERT_NE(Win.BannerElement(), nullptr);
    EXPECT_EQ(Win.BannerElement()->Name, "CGUIMissionStateWin banner 2");
    const float sw = Win.SW();
    // These references point into the banner's elements, so they may be used only while the banner
    // stands, which here is up to second 5.
    const Element& a = *Win.BannerElement()->FindDeep("piece_a");
    const Element& b = *Win.BannerElement()->FindDeep("piece_b");
    const float wa = a.Layout().SizeDelta.x, wb = b.Layout().SizeDelta.x;
    ASSERT_GT(wa, 0) << "the sample game draws the pieces";
    EXPECT_EQ(PieceAt("piece_a").x, sw + 10) << "A starts right of the screen";
    EXPECT_EQ(PieceAt("piece_b").x, -10 - wb) << "B left of it";

    Win.Tick(nullptr, 0.5);
    // A comes to rest centred in the left half and B in the right half. On a screen 1280 wide,
    // pieces 400 wide would stand at (640 - 400) / 2 = 120 and at 640 + 120 = 760.
    EXPECT_EQ(PieceAt("piece_a").x, ZqUi::Round((sw / 2 - wa) / 2)) << "fully in after half a second";
    EXPECT_EQ(PieceAt("piece_b").x, ZqUi::Round(sw / 2 + (sw / 2 - wb) / 2));
    // The strip appears more slowly than the pieces move: at half a second it has a sixth of its
    // full opacity.
    EXPECT_FLOAT_EQ(Win.BannerElement()->FindDeep("strip")->Alpha(), 0.5f / 3);
    Win.Tick(nullptr, 4.1);
    EXPECT_FLOAT_EQ(a.Alpha(), 1);
    Win.Tick(nullptr, 4.6);
    EXPECT_LT(a.Alpha(), 1) << "fading from 4.2 s";
    EXPECT_GT(a.Alpha(), 0);
    EXPECT_LT(PieceAt("piece_a").x, ZqUi::Round((sw / 2 - wa) / 2)) << "A leaves to the left";
    // The end is exclusive: at exactly 5 s the banner is still drawn, and it goes at the first
    // tick after that.
    Win.Tick(nullptr, 5);
    EXPECT_NE(Win.BannerElement(), nullptr) << "still there at its last moment";
    Win.Tick(nullptr, 5.01);
    EXPECT_EQ(Win.BannerElement(), nullptr);
    EXPECT_EQ(Win.Banner(), -1);
    EXPECT_EQ(StartEnded, 0) << "only the start banner opens the briefing";
}

TEST_F(MissionStateWinTest, OnlyAStartBannerThatRunsItsCourseOpensTheBriefing) {
    Win.ShowBanner(0, 0);
    Win.Tick(nullptr, 1);
    // The second banner takes the place of the first while that one is still running, so the first
    // never reaches its end and StartBannerEnded must stay silent.
    Win.ShowBanner(1, 1);
    for (double t = 1; t < 5; t += 0.25)
        Win.Tick(nullptr, t);
    EXPECT_EQ(StartEnded, 0) << "the replaced start banner is not counted";
    EXPECT_EQ(Win.Banner(), -1);

    // The start time is given with the banner, so its age is counted from 10: at 12 it is two
    // seconds old and running, at 13.1 it is over. Banner 2 in the test above lasts five seconds,
    // so the lengths differ.
    Win.ShowBanner(0, 10);
    Win.Tick(nullptr, 12);
    EXPECT_EQ(StartEnded, 0);
    Win.Tick(nullptr, 13.1);
    EXPECT_EQ(StartEnded, 1);
    Win.Tick(nullptr, 14);
    EXPECT_EQ(StartEnded, 1) << "once";
}

TEST_F(MissionStateWinTest, TheAddedTimePopupRisesFadesAndGoes) {
    Win.ShowAddTime(90, 0);
    EXPECT_EQ(Win.PopText(), "+01:30");
    const Element* pop = Ui.Ui->Screen.FindDeep("CGUITimerExFont");
    ASSERT_NE(pop, nullptr);
    const Vec2 size = pop->Layout().SizeDelta;
    EXPECT_GT(size.x, 60) << "wide enough for its text";
    EXPECT_EQ(pop->Layout().Position.x + size.x, Win.SW()) << "at the right edge";
    const float y0 = -pop->Layout().Position.y;
    // The popup starts with its lower edge 100 units above the bottom of the screen.
    EXPECT_EQ(y0, Win.SH() - size.y - 100);
    Win.Tick(nullptr, 1.5);
    // 1.5 s * 60 units = 90, subtracted because y counts downward here.
    EXPECT_EQ(-pop->Layout().Position.y, y0 - 90) << "60 units a second";
    EXPECT_EQ(Win.PopText(), "+01:30");
    // Unlike the banner, the popup is already gone at its last moment, at exactly 2 s.
    Win.Tick(nullptr, 2);
    EXPECT_EQ(Win.PopText(), "") << "gone after two seconds";

    Win.ShowAddTime(-90, 3);
    EXPECT_EQ(Win.PopText(), "-01:30") << "the popup is shown again";
    // Destroy comes while the popup is still showing. It must take the element off the screen and
    // leave PopText answering with an empty text.
    Win.Destroy();
    EXPECT_EQ(Ui.Ui->Screen.FindDeep("CGUITimerExFont"), nullptr);
    EXPECT_EQ(Win.PopText(), "");
}

}  // namespace
}  // namespace zq
