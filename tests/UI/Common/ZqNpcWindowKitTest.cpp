// The frame, text buttons and page board of the NPC-service windows, on the sample game's skin.
#include <gtest/gtest.h>

#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Label.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Support/SampleGame.h"
#include "Support/UI/UiFixture.h"
#include "UI/Common/ZqNpcWindowKit.h"

namespace zq {
namespace {

namespace Kit = ZqNpcWindowKit;

// An 800 by 600 screen with the sample skin. The expected positions of clamped windows follow from
// that size.
class NpcWindowKitTest : public testing::Test {
protected:
    Element& Make(Kit::WindowArgs args) { return Kit::Window(*Ui.Ui, Ui.Ui->Screen, args); }
    static float X(const Element& e) { return e.Layout().Position.x; }
    // Compares the sprite pointer itself, so it relies on the skin handing out the same object for
    // the same reference.
    bool Shows(const Element* e, ZqSpriteRef ref) const {
        return e->As<CanvasImage>()->GetSprite() == Ui.Ui->Skin.Get(ref);
    }

    UiFixture Ui{{800, 600}, SampleGameFolder()};
};

TEST_F(NpcWindowKitTest, EverySpriteItNamesIsInTheSampleGame) {
    for (const ZqSpriteRef ref : {ZqSpriteRef{1, 4, 0},
                                  {1, 0, 0},
                                  {1, 0, 1},
                                  {1, 0, 2},
                                  {1, 0, 3},
                                  {1, 0, 4},
                                  {1, 0, 5},
                                  {1, 1, 0},
                                  {1, 1, 1},
                                  {1, 1, 2},
                                  {1, 6, 0},
                                  {1, 6, 1},
                                  {1, 6, 2},
                                  {1, 6, 3},
                                  {1, 6, 4},
                                  {1, 6, 5},
                                  {1, 6, 6}}) {
        EXPECT_TRUE(Ui.Ui->Skin.Get(ref)) << ref.ToString();
    }
    // 965 is the title text used further down; an empty string there would make the title check
    // prove nothing.
    EXPECT_FALSE(ZqStep3Data::Text(964).empty());
    EXPECT_FALSE(ZqStep3Data::Text(965).empty());
}

TEST_F(NpcWindowKitTest, AWindowIsPlacedOnTheScreenWithItsTitleBarCentredAndStartsHidden) {
    // The bar is centred as (W - 216) / 2, so a width of 228 gives 6 and 320 gives 52. X is held
    // on the screen: 1000 with a width of 300 becomes 800 - 300 = 500. A window of 900 is wider
    // than the screen, and there the left edge wins with 0.
    const struct {
        float AskedX, W;
        float X, BarX;
    } cases[] = {{10, 228, 10, 6},  {10, 320, 10, 52},    {10, 440, 10, 112},
                 {-20, 300, 0, 42}, {1000, 300, 500, 42}, {30, 900, 0, 342}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.AskedX);
        Element& w = Make({.Name = "CGUIPvPRewardWindow", .X = test.AskedX, .Y = 700, .W = test.W, .H = 200});
        EXPECT_EQ(w.Name, "CGUIPvPRewardWindow");
        EXPECT_EQ(X(w), test.X);
        EXPECT_EQ(w.Layout().Position.y, -400) << "y down: 600 - 200";
        EXPECT_EQ(X(*w.Find("title_bar")), test.BarX);
        EXPECT_FALSE(Kit::IsOpen(&w));
        // The window is removed before the next case builds another with the same name.
        Kit::Kill(&w);
    }
}

TEST_F(NpcWindowKitTest, CloseAndHelpButtonsAndTheBackgroundFollowWhatIsAsked) {
    int closed = 0;
    // Filled through the optional last argument of Window, so a caller can change the title later
    // without searching for it.
    Label* title = nullptr;
    Element& plain = Kit::Window(*Ui.Ui, Ui.Ui->Screen,
                                 {.Name = "plain",
                                  .TitleText = 965,
                                  .Close = [&] { ++closed; },
                                  .X = 100,
                                  .Y = 100,
                                  .W = 228,
                                  .H = 150,
                                  .BarY = 3,
                                  .Help = true},
                                 &title);
    // Asks for neither close nor help and gives no title text. The title label still exists, with
    // empty text, while the two buttons are not created at all.
    Element& bare = Make({.Name = "bare", .Back = {1, 99, 0}, .X = 400, .Y = 100, .W = 228, .H = 150});
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->Text(), ZqStep3Data::Text(965));
    EXPECT_EQ(bare.Find("title")->As<Label>()->Text(), "");
    EXPECT_EQ(bare.Find("close_button"), nullptr);
    EXPECT_EQ(bare.Find("help_button"), nullptr);

    // No sprite asked for: a filled box with its outline. A sprite the skin lacks: a tinted image without one.
    const CanvasImage& box = *plain.Find("background")->As<CanvasImage>();
    EXPECT_EQ(box.Tint(), Kit::Fill);
    EXPECT_FALSE(box.Effects().empty());
    const CanvasImage& missing = *bare.Find("background")->As<CanvasImage>();
    EXPECT_TRUE(missing.Enabled());
    EXPECT_EQ(missing.Tint(), Kit::Fill);
    EXPECT_TRUE(missing.Effects().empty());

    // Windows start hidden, so both have to be shown before clicks can reach them.
    Kit::Show(&plain);
    Kit::Show(&bare);
    Ui.Frame();
    const Element* close = plain.Find("close_button");
    ASSERT_NE(close, nullptr);
    // The close button sits 34 in from the right edge and 4 below the top of the bar: x is 228 -
    // 34 = 194, y is -(3 + 4) = -7.
    EXPECT_EQ(close->Layout().Position, Vec2(228 - 34, -(3 + 4)));
    EXPECT_TRUE(Shows(close, {1, 0, 0}));
    EXPECT_TRUE(Shows(plain.Find("help_button"), {1, 0, 3}));
    // Aims 5 units inside the help button, which starts at (9, 7) in the window.
    Ui.ClickAt({100 + 9 + 5, 100 + 7 + 5});
    EXPECT_EQ(closed, 0) << "help does nothing";
    EXPECT_TRUE(Kit::IsOpen(&plain));
    Ui.ClickAt({100 + 228 - 34 + 5, 100 + 7 + 5});
    EXPECT_EQ(closed, 1);

    // A click on the window's background stays in the window.
    int behind = 0;
    Element& under = Kit::Button(*Ui.Ui, Ui.Ui->Screen, 400, 200, "under", [&] { ++behind; }, 60, 20);
    // The button was created last and would lie in front. Moved to the back, it sits beneath the
    // "bare" window, and the click at (410, 210) falls inside both, so a count of 1 would mean the
    // background let it through.
    under.SetAsFirstSibling();
    Ui.ClickAt({410, 210});
    EXPECT_EQ(behind, 0);
}

TEST_F(NpcWindowKitTest, ShowBringsToTheFrontAndTheTitleBarDragsTheWindow) {
    Element& first = Make({.Name = "first", .X = 100, .Y = 100, .W = 228, .H = 150});
    Element& second = Make({.Name = "second", .X = 150, .Y = 120, .W = 228, .H = 150});
    Kit::Show(&first);
    // Showing second after first puts it in front, so the third call has an order to reverse.
    Kit::Show(&second);
    Kit::Show(&first);
    EXPECT_GT(first.SiblingIndex(), second.SiblingIndex()) << "shown again: in front";
    Kit::Hide(&second);
    // Hiding a hidden window changes nothing, and the calls below accept null, so callers need not
    // check whether their window exists.
    Kit::Hide(&second);
    EXPECT_FALSE(Kit::IsOpen(&second));
    Kit::Hide(nullptr);
    Kit::Show(nullptr);
    EXPECT_FALSE(Kit::IsOpen(nullptr));

    Ui.Frame();
    // Grabs the bar at its middle and moves by (200, 150), taking the window from (100, 100) to
    // (300, 250). The whole window still fits the screen there, so clamping plays no part.
    Ui.Drag({100 + 114, 100 + 11}, {300 + 114, 250 + 11});
    EXPECT_EQ(first.Layout().Position, Vec2(300, -250));
}

// The disabled look comes from a sprite at full alpha, so a button cannot be told to be off by its
// transparency; Enable has to switch off its reaction to the pointer as well.
TEST_F(NpcWindowKitTest, ADisabledTextButtonNeverActsEvenWithItsDisabledSpriteAtFullAlpha) {
    Element& w = Make({.Name = "w", .X = 0, .Y = 0, .W = 300, .H = 200});
    Kit::Show(&w);
    int clicks = 0;
    Element& button = Kit::Button(*Ui.Ui, w, 20, 50, "Buy", [&] { ++clicks; }, 99, 20);
    const Label& label = *button.Find("label")->As<Label>();
    EXPECT_EQ(label.Style().Tint, Kit::ButtonText);
    Ui.Frame();
    Ui.ClickAt({30, 60});
    EXPECT_EQ(clicks, 1);

    // The last two numbers pick the sprites for the enabled and the disabled look. Here 15 must
    // appear and the label turns grey.
    Kit::Enable(*Ui.Ui, &button, false, 12, 15);
    EXPECT_TRUE(Shows(&button, {1, 1, 15}));
    EXPECT_FLOAT_EQ(button.As<CanvasImage>()->Tint().A, 1) << "the look is the sprite's";
    EXPECT_EQ(label.Style().Tint, Kit::GreyText);
    Ui.ClickAt({30, 60});
    EXPECT_EQ(clicks, 1);
    // Checked after the click, as a hover or press sprite put on by the pointer would replace the
    // disabled one.
    EXPECT_TRUE(Shows(&button, {1, 1, 15})) << "neither hover nor press changed its look";

    Kit::Enable(*Ui.Ui, &button, true, 12, 15);
    EXPECT_TRUE(Shows(&button, {1, 1, 12}));
    EXPECT_EQ(label.Style().Tint, Kit::ButtonText);
    // Enabling again must bring back the original action, not just the look, so the count goes on
    // from 1 to 2.
    Ui.ClickAt({30, 60});
    EXPECT_EQ(clicks, 2);
    Kit::Enable(*Ui.Ui, nullptr, false, 0, 0);
}

// The board keeps the current page and the page count, and calls back with the page wanted. It
// does not turn the page itself; the window answers with Set.
TEST_F(NpcWindowKitTest, APageBoardAsksOnlyForPagesThatExist) {
    Element& w = Make({.Name = "w", .X = 0, .Y = 0, .W = 300, .H = 200});
    Kit::Show(&w);
    std::vector<int> asked;
    const auto pager = Kit::PageBoard(*Ui.Ui, w, 50, 100, [&](int page) { asked.push_back(page); });
    EXPECT_EQ(pager->Count, 1);
    EXPECT_EQ(pager->Counter->Text(), "1 / 1");
    Ui.Frame();
    // Points inside the two buttons. Next starts 131 units to the right of Prev.
    const Vec2 prev = {50 + 20, 100 + 9}, next = {50 + 131 + 20, 100 + 9};

    // Zero pages are shown as one, so an empty list reads "1 / 1" and never "1 / 0". Both buttons
    // are off and must not ask for page -1 or 1.
    pager->Set(0, 0);
    EXPECT_EQ(pager->Counter->Text(), "1 / 1");
    EXPECT_TRUE(Shows(pager->Prev, {1, 6, 3}));
    EXPECT_TRUE(Shows(pager->Next, {1, 6, 6}));
    Ui.ClickAt(prev);
    Ui.ClickAt(next);
    EXPECT_TRUE(asked.empty());

    // Pages count from 0 but are shown from 1, so page 9 of 10 reads "10 / 10". Next is off on the
    // last page, and Prev asks for 8.
    pager->Set(9, 10);
    EXPECT_EQ(pager->Counter->Text(), "10 / 10");
    EXPECT_TRUE(Shows(pager->Prev, {1, 6, 1}));
    EXPECT_TRUE(Shows(pager->Next, {1, 6, 6}));
    Ui.ClickAt(next);
    Ui.ClickAt(prev);
    EXPECT_EQ(asked, std::vector<int>{8}) << "the board asks; the page stays until the window sets it";
    EXPECT_EQ(pager->Page, 9);

    // In the middle of the range Next works again and asks for 2 + 1 = 3.
    pager->Set(2, 10);
    Ui.ClickAt(next);
    EXPECT_EQ(asked.back(), 3);
}

TEST_F(NpcWindowKitTest, TextWidthIsRoundedUpAndLeavesNothingBehind) {
    Element& w = Make({.Name = "w", .X = 0, .Y = 0, .W = 300, .H = 200});
    // Counted before measuring, so a helper element left in the window by TextWidth would show in
    // the comparison at the end.
    const size_t children = w.ChildCount();
    EXPECT_EQ(Kit::TextWidth(*Ui.Ui, w, ""), 0);
    const float one = Kit::TextWidth(*Ui.Ui, w, "Price");
    const float two = Kit::TextWidth(*Ui.Ui, w, "Price Price");
    EXPECT_GT(one, 10);
    // Rounding up adds less than 1 to each width, so twice the width of one word can exceed the
    // true width of two by less than 2. Taking 2 off makes the comparison hold for any font width.
    EXPECT_GT(two, 2 * one - 2);
    // A whole number equals its own ceiling, so this fails if the raw fractional width is
    // returned.
    EXPECT_EQ(one, std::ceil(one));
    EXPECT_EQ(w.ChildCount(), children);
}

}  // namespace
}  // namespace zq
