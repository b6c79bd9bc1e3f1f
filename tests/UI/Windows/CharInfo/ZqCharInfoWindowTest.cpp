// The character window on the sample game's skin and texts: its two tabs chosen by clicks, the gesture icons that ask
// for their gesture, the grip and the wheel, the rows laid out by race and the resistance bars about their middle.
#include <map>

#include <gtest/gtest.h>

#include "Support/SampleGame.h"
#include "Support/UI/UiFixture.h"
#include "UI/Windows/Boards/ZqGestureBoard.h"
#include "UI/Windows/CharInfo/ZqCharInfoWindow.h"

namespace zq {
namespace {

// Each test begins with the window already shown on a 1280 by 720 screen and one frame run, so the
// layout can be read and clicked at once. The window's callbacks do no game work: they write into
// Used, Refreshes and Tips, and the tests compare those with what the pointer did.
class CharInfoWindowTest : public testing::Test {
protected:
    CharInfoWindowTest() {
        Window.ShowInfo(true, {1280, 720});
        Ui.Frame();
    }
    // Layout y grows upwards, so an element below its parent's top has a negative y; the sign is
    // turned to give a distance downwards.
    static float Top(const Element& rect) { return -rect.Layout().Position.y; }

    UiFixture Ui{{1280, 720}, SampleGameFolder()};
    std::vector<int32_t> Used;
    int Refreshes = 0;
    /// The tips up, by key, with their texts.
    std::map<std::string, std::string> Tips;
    // Declared last, so it is destroyed first, while the UI it stands on and the containers its
    // callbacks write to still exist.
    ZqCharInfoWindow Window{*Ui.Ui,
                            Ui.Ui->Screen,
                            {.UseGesture = [this](int32_t id) { Used.push_back(id); },
                             .Refresh = [this] { ++Refreshes; },
                             .Tips = {.Show = [this](std::string_view key, std::string_view text, const Element&,
                                                     SpritePtr) { Tips[std::string(key)] = text; },
                                      .Hide = [this](std::string_view key) { Tips.erase(std::string(key)); }}}};
};

TEST_F(CharInfoWindowTest, TheActionTabShowsTheGesturesAndAClickAsksForOne) {
    EXPECT_TRUE(Window.InfoBoard().Root.IsActive());
    EXPECT_FALSE(Window.ActionBoard().Root.IsActive());
    Ui.Click(Window.TabButton(1));
    EXPECT_EQ(Window.InfoTab(), 1);
    EXPECT_EQ(Refreshes, 1) << "a tab change refreshes the numbers";
    EXPECT_FALSE(Window.InfoBoard().Root.IsActive());
    ASSERT_TRUE(Window.ActionBoard().Root.IsActive());
    EXPECT_EQ(Window.Root().FindDeep("tab_highlight")->Layout().Position.x, 140) << "the glow moves onto the tab";

    // Nine gestures in three rows, eight in two; each section open.
    ASSERT_EQ(Window.ActionBoard().Sections.size(), 2u);
    // A row takes 45 units and a section 10 more: three rows give 145, two give 100, and four
    // gestures, which still fit one row, give 55.
    EXPECT_EQ(Window.ActionBoard().Sections[0].BodyH, 145);
    EXPECT_EQ(Window.ActionBoard().Sections[1].BodyH, 100);
    EXPECT_EQ(ZqGestureBoard::ActionBodyHeight(4), 55);
    Element* greet = Window.GestureIcon(3);
    ASSERT_NE(greet, nullptr);
    EXPECT_EQ(greet->Layout().Position.x, 2 * 45 + 17) << "the third of its row";
    ASSERT_NE(greet->Get<ZqUiMouse>(), nullptr);
    EXPECT_NE(greet->As<CanvasImage>()->GetSprite(), nullptr) << "the icon comes from the gestures' page";
    Element* cry = Window.GestureIcon(17);
    ASSERT_NE(cry, nullptr);
    EXPECT_EQ(Top(*cry), 45 + 5) << "the second row of its section";
    Ui.Click(greet);
    Ui.Click(cry);
    // The whole list is compared, so a click that asked twice, or for a neighbour, would fail too.
    EXPECT_EQ(Used, (std::vector<int32_t>{3, 17}));
    EXPECT_EQ(Window.GestureIcon(18), nullptr) << "the jump has no icon";

    Ui.Click(Window.TabButton(0));
    EXPECT_TRUE(Window.InfoBoard().Root.IsActive());
}

TEST_F(CharInfoWindowTest, TipsNameTheTabsAndGesturesAndGoWithTheWindow) {
    Ui.Input.MoveMouse(Window.TabButton(1)->ScreenRect().Center());
    Ui.Frame();
    EXPECT_EQ(Tips["chartab1"], "Actions");
    // The gesture icons lie on the action board, which must be shown before the pointer can rest
    // on one.
    Ui.Click(Window.TabButton(1));
    Ui.Input.MoveMouse(Window.GestureIcon(17)->ScreenRect().Center());
    Ui.Frame();
    EXPECT_EQ(Tips["gesture17"], "Battle cry") << "the data name, its underscores made blanks";
    // Closed by a key, the window hears no pointer exit: its tips go with it.
    Window.ShowInfo(false, {});
    EXPECT_TRUE(Tips.empty());
}

TEST_F(CharInfoWindowTest, TheGripSetsTheHeightWithinItsLimitsAndTheBoardsFollow) {
    // 150 comes back as 395 while the larger 173 is kept, so a height too small is replaced by 395
    // and not raised to the nearest allowed one. 1440 is cut to the screen's 720.
    const std::pair<float, float> heights[] = {{150, 395}, {500, 500}, {2 * 720, 720}, {173, 173}};
    for (const auto& [asked, kept] : heights) {
        Window.SetInfoHeight(asked);
        EXPECT_EQ(Window.InfoHeight(), kept) << asked;
        // Both boards follow, the hidden one too, so a later tab change finds the right size. At
        // 500 they are 401 high and the grip lies at 480.
        EXPECT_EQ(Window.InfoBoard().Root.Layout().SizeDelta.y, kept - 99);
        EXPECT_EQ(Window.ActionBoard().Root.Layout().SizeDelta.y, kept - 99);
        EXPECT_EQ(Top(*Window.Grip()), kept - 20);
    }
    // The loop left the height at 173; the frame lays the grip out again before the pointer takes
    // hold of it.
    Window.SetInfoHeight(395);
    Ui.Frame();
    Ui.Pull(Window.Grip(), {0, 60});
    EXPECT_EQ(Window.InfoHeight(), 455) << "pulling the grip down makes the window taller";
}

TEST_F(CharInfoWindowTest, TheWheelAndScrollInfoMoveTheShownBoard) {
    // Opening two more sections makes the content taller than the board. With a Range of 0 the top
    // and the bottom would be the same and the checks below would prove nothing.
    Window.SetInfoSection(2, true);
    Window.SetInfoSection(3, true);
    ZqTabBoard& info = Window.InfoBoard();
    ASSERT_GT(info.Range, 0);
    Window.ScrollInfo(1);
    EXPECT_EQ(info.Scroll, 0);
    Window.ScrollInfo(0);
    EXPECT_EQ(info.Scroll, info.Range);
    // Back to the top first, so that -1 has to move the board instead of finding it at the bottom
    // already.
    Window.ScrollInfo(1);
    Window.ScrollInfo(-1);
    EXPECT_EQ(info.Scroll, info.Range) << "below 0 is the bottom";

    Window.ScrollInfo(1);
    // The wheel goes to what lies under the pointer, so a frame has to pass with the pointer on
    // the board before the wheel turns.
    Ui.Input.MoveMouse(Window.SectionHeader(1)->ScreenRect().Center());
    Ui.Frame();
    Ui.Input.Wheel({0, -2});
    Ui.Frame();
    EXPECT_EQ(info.Scroll, 24) << "a notch down is twelve units";
    EXPECT_EQ(Window.ActionBoard().Scroll, 0) << "the hidden board stays";
}

TEST_F(CharInfoWindowTest, RowsFollowTheRaceAndResistanceBarsGrowAboutTheirMiddle) {
    ZqCharInfoWindow::InfoData data;
    data.RaceSex = 4;
    data.Resist = {-50, 250, 0, 1};
    Window.Show(data);
    ZqTabBoard& info = Window.InfoBoard();
    EXPECT_EQ(info.Sections[2].BodyH, 209) << "the Davadezi have no force row";
    EXPECT_FALSE(Window.Root().FindDeep("ability3")->ActiveSelf());
    const float craft = Top(*Window.Root().FindDeep("craft_header"));

    // A bar is a quarter of the value wide, at most 50, and starts or ends at 100. So -50 is 12.5
    // wide and starts at 87.5, given as 88, while 250 would be 62.5 and is cut to 50. The text
    // keeps the full value.
    const struct {
        std::string Text;
        float X, Width;
    } resists[] = {{"-50", 88, 12.5f}, {"+250", 100, 50}, {"0", 100, 0}, {"+1", 100, 0.25f}};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(Window.ResistText(k), resists[k].Text);
        const auto [x, width] = Window.ResistBar(k);
        EXPECT_EQ(x, resists[k].X);
        EXPECT_FLOAT_EQ(width, resists[k].Width);
    }

    data.RaceSex = 1;
    // Showing other data on the open window must lay the rows out again: the force row returns,
    // and everything below it moves down by its 20 units.
    Window.Show(data);
    EXPECT_EQ(info.Sections[2].BodyH, 229);
    EXPECT_TRUE(Window.Root().FindDeep("ability3")->ActiveSelf());
    EXPECT_EQ(Top(*Window.Root().FindDeep("craft_header")), craft + 20);
}

}  // namespace
}  // namespace zq
