// The tab board of collapsible sections: its scroll bar rule, and a board on a canvas of its own, opened, closed,
// scrolled and resized by clicks, drags and calls.
#include <gtest/gtest.h>

#include "Support/UI/UiFixture.h"
#include "UI/Windows/Boards/ZqTabBoard.h"

namespace zq {
namespace {

using Bar = ZqTabBoard::Bar;

TEST(TabBoardRule, TheThumbShrinksAPixelForEachPixelOfOverflowDownToItsLeast) {
    const struct {
        float Content, View, Pos;
        Bar Want;
    } cases[] = {
        {100, 200, 40, {}},              // shorter than the view: no bar
        {200, 200, 0, {}},               // just fits
        {230, 200, 0, {30, 154, 8}},     // track 184, thumb 184 - 30
        {230, 200, 30, {30, 154, 38}},   // at the bottom
        {230, 200, 99, {30, 154, 38}},   // beyond the bottom is the bottom
        {230, 200, -5, {30, 154, 8}},    // above the top is the top
        {600, 100, 0, {500, 20, 8}},     // the least thumb, track 84
        {600, 100, 250, {500, 20, 40}},  // floor(250 x 64 / 500) + 8
        {600, 100, 500, {500, 20, 72}},  // 8 + the free track
        {300, 10, 0, {290, 0, 8}},       // no track left: no thumb either
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZqTabBoard::ScrollBar(c.Content, c.View, c.Pos), c.Want)
            << c.Content << " in " << c.View << " at " << c.Pos;
}

class TabBoardTest : public testing::Test {
protected:
    TabBoardTest() {
        Board.Add(1087, 100, true);
        Board.Add(1088, 200, true);
        Board.Add(1089, 50, false);
        Board.SetHeight(150);
        Subscription = Board.Changed.Connect([this] { ++Changes; });
        Ui.Frame();
    }
    /// Clicks with a pause after, so that two clicks are never one double click.
    void Click(const Element* element) {
        Ui.Click(element);
        for (int frame = 0; frame < 30; ++frame)
            Ui.Frame();
    }
    float Top(const Element& rect) const { return -rect.Layout().Position.y; }

    UiFixture Ui;
    ZqTabBoard Board{*Ui.Ui, Ui.Ui->Screen, "board"};
    int Changes = 0;
    zq::Subscription Subscription;
};

TEST_F(TabBoardTest, SectionsStackUnderTheirHeadersAndOnlyOpenBodiesTakeRoom) {
    // 18 + 100 + 18 + 200 + 18 in a view of 150.
    EXPECT_EQ(Board.ContentH, 354);
    EXPECT_EQ(Board.Range, 204);
    EXPECT_TRUE(Board.ScrollRect->ActiveSelf());
    EXPECT_EQ(Top(*Board.Sections[1].Head), 118);
    EXPECT_EQ(Top(*Board.Sections[2].Head), 336);
    EXPECT_FALSE(Board.Sections[2].Body->ActiveSelf());
    EXPECT_EQ(Top(*Board.Down), 142) << "the down button sits at the foot of the view";

    // A click on a header folds its section.
    Click(Board.Sections[0].Head);
    EXPECT_FALSE(Board.Sections[0].Open);
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(Top(*Board.Sections[1].Head), 18);

    const int layouts = Board.Layouts;
    Board.SetOpen(0, false);
    Board.SetOpen(7, true);
    Board.SetOpen(-1, false);
    Board.Toggle(3);
    EXPECT_EQ(Board.Layouts, layouts) << "no change, no layout";
    EXPECT_EQ(Changes, 1);
}

TEST_F(TabBoardTest, TheScrollIsRoundedAndHeldWithinTheRangeThatEachLayoutFinds) {
    const std::pair<float, float> scrolls[] = {{12.5f, 12}, {13.5f, 14}, {-3, 0}, {1000, 204}};
    for (const auto& [asked, kept] : scrolls) {
        Board.Scroll = asked;
        Board.Layout();
        EXPECT_EQ(Board.Scroll, kept) << asked;
        EXPECT_EQ(-Board.Content->Layout().Position.y, -kept) << "the content moves up by the scroll";
    }
    // Folding the long section pulls the scroll back into the smaller range at once.
    Board.SetOpen(1, false);
    EXPECT_EQ(Board.Range, 4);
    EXPECT_EQ(Board.Scroll, 4);
    Board.SetOpen(0, false);
    EXPECT_EQ(Board.Range, 0);
    EXPECT_EQ(Board.Scroll, 0);
    EXPECT_FALSE(Board.ScrollRect->ActiveSelf()) << "content shorter than the view has no bar";

    Board.SetHeight(-20);
    EXPECT_EQ(Board.Root.Layout().SizeDelta.y, 0) << "a negative height is a view of nothing";
}

TEST_F(TabBoardTest, TheArrowsAndTheThumbScrollTheBoard) {
    Click(Board.Down);
    Click(Board.Down);
    EXPECT_EQ(Board.Scroll, 24);
    Click(Board.Up);
    EXPECT_EQ(Board.Scroll, 12);
    Board.Scroll = 0;
    Board.Layout();

    // A thumb of the least length leaves 150 - 16 - 20 = 114 units of track, so a drag of 57 is half the range.
    Ui.Pull(Board.Thumb, {0, 57});
    EXPECT_EQ(Board.Scroll, 102);
    EXPECT_EQ(-Board.Thumb->Layout().Position.y, ZqTabBoard::ScrollBar(354, 150, Board.Scroll).Offset);
}

}  // namespace
}  // namespace zq
