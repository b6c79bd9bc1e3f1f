/*
 * Drives ZqBrand's buttons and scroll views through a UiFixture, moving the simulated mouse and
 * running frames, then reads back sprites, tints and layout. A button's look follows from its
 * fields and pointer state, and code that changes a field must call Paint itself. The scroll test
 * is one sequence in which each step starts from the offset and sizes the previous one left.
 */
#include <gtest/gtest.h>

#include "Support/UI/UiFixture.h"
#include "UI/Kit/ZqBrandWidgets.h"
#include "View/Sound/ZqSound.h"

namespace zq {
namespace {

TEST(ZqBrandButton, PrimaryPaintsByState) {
    UiFixture ui;
    int clicks = 0;
    auto button = ZqBrand::MakeButton(*ui.Ui, ui.Ui->Screen, ZqBrand::Kind::Primary, 100, 100, 120, 32, "Купить",
                                      [&] { ++clicks; });
    // The sprite's name holds radius, height and both colours, so comparing names is enough to
    // tell the normal, hovered and pressed looks apart.
    const auto gradientName = [&] { return button->Bg->GetSprite()->Name; };
    EXPECT_EQ(gradientName(), "zqbrand_grad6_32_#F0CD83#C99A43");
    EXPECT_EQ(button->Label->Style().Tint, ZqBrand::OnGold());
    ui.Frame();
    ui.Input.MoveMouse(ui.At({150, 110}));
    ui.Frame();
    EXPECT_EQ(gradientName(), "zqbrand_grad6_32_#F7DA9A#D6A650");
    ui.Input.PressMouse();
    ui.Frame();
    EXPECT_EQ(gradientName(), "zqbrand_grad6_32_#D6B06A#A97F34");
    // Leaving while held clears both, and the release runs nothing.
    ui.Input.MoveMouse(ui.At({500, 500}));
    ui.Frame();
    ui.Input.ReleaseMouse();
    ui.Frame();
    EXPECT_EQ(gradientName(), "zqbrand_grad6_32_#F0CD83#C99A43");
    EXPECT_EQ(clicks, 0);
    ui.ClickAt({150, 110});
    EXPECT_EQ(clicks, 1);

    button->Enabled = false;
    button->Paint();
    EXPECT_EQ(button->Bg->Tint(), ZqBrand::Panel2());
    EXPECT_EQ(button->Label->Style().Tint, ZqBrand::Dim());
    // The counter is shared by the whole process, so only its change means anything. A disabled
    // button must neither run its action nor play a sound, whether clicked or pressed from code.
    const int played = ZqSound::Played;
    ui.ClickAt({150, 110});
    button->Press();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(ZqSound::Played, played);
}

TEST(ZqBrandButton, ChipsGhostsAndTextWidth) {
    UiFixture ui;
    auto chip = ZqBrand::MakeButton(*ui.Ui, ui.Ui->Screen, ZqBrand::Kind::Chip, 0, 0, 80, 24, "All", nullptr);
    EXPECT_EQ(chip->Label->Style().Tint, ZqBrand::Muted());
    chip->Selected = true;
    chip->Paint();
    EXPECT_EQ(chip->Label->Style().Tint, ZqBrand::Gold2());
    EXPECT_EQ(chip->Bg->Tint(), ZqBrand::GoldSoft());
    auto ghost = ZqBrand::MakeButton(*ui.Ui, ui.Ui->Screen, ZqBrand::Kind::Ghost, 0, 40, 80, 24, "Back", nullptr, 6, 13,
                                     ZqBrand::Cross());
    ASSERT_NE(ghost->Glyph, nullptr);
    EXPECT_EQ(ghost->Ring->Tint(), ZqBrand::Line2());
    ghost->Hover(true);
    EXPECT_EQ(ghost->Ring->Tint(), ZqBrand::Gold());
    // Empty text must measure exactly 0.
    EXPECT_EQ(ZqBrand::TextWidth(*ui.Ui, "", 13), 0);
    EXPECT_GT(ZqBrand::TextWidth(*ui.Ui, "Gold", 13, true), ZqBrand::TextWidth(*ui.Ui, "Gold", 13));

    // A click may give its own button another action and still finish with what it holds.
    std::vector<std::string> log;
    // Assigning Click destroys the stored closure together with its text and log captures, yet
    // both are used afterwards. Press therefore has to run something that outlives the assignment.
    ghost->Click = [&log, self = ghost.get(), text = std::string("play")] {
        self->Click = [&log] { log.push_back("stop"); };
        log.push_back(text);
    };
    ghost->Press();
    // The second click runs the replacement, which logs "stop".
    ui.Canvases.Events().Click(*ghost->Rect);
    EXPECT_EQ(log, (std::vector<std::string>{"play", "stop"}));
}

TEST(ZqBrandScroll, TheBarShowsOnlyWhenTheContentIsTaller) {
    UiFixture ui;
    ZqBrand::Scrolled scroll = ZqBrand::Scroll(ui.Ui->Screen, "list", 10, 10, 200, 200, true);
    ASSERT_NE(scroll.Bar, nullptr);
    ZqBrand::SetContentHeight(scroll, 300, true);
    ui.Frame();
    EXPECT_TRUE(scroll.Bar->ActiveSelf());
    // The handle's share of the bar is view over content: 200 / 300 = 0.6667.
    EXPECT_NEAR(scroll.Handle->RectSize().y / scroll.Bar->RectSize().y, 0.6667f, 1e-3f);
    ui.Input.MoveMouse(ui.At({100, 100}));
    // Far more wheel than there is content, so the offset stops at 300 - 200 = 100.
    ui.Input.Wheel({0, -10});
    ui.Frame();
    EXPECT_EQ(scroll.Content->Layout().Position.y, 100);
    ui.Frame();
    EXPECT_NEAR(scroll.Handle->ScreenRect().Y, scroll.Bar->ScreenRect().Y, 0.01f);
    // Half a unit too tall does not count as overflow, so the bar hides.
    ZqBrand::SetContentHeight(scroll, 200.5f, false);
    EXPECT_FALSE(scroll.Bar->ActiveSelf());
    ZqBrand::PlaceScroll(scroll, 20, 100);
    ui.Frame();
    // The view is now 100 high, so the old offset still fits within 200.5 - 100 = 100.5 and is
    // kept.
    EXPECT_EQ(scroll.Content->Layout().Position.y, 100);
    EXPECT_TRUE(scroll.Bar->ActiveSelf());

    // The handle lights up under the pointer and goes back after it.
    const Color unlit = scroll.Handle->As<CanvasImage>()->Tint();
    // The view's right edge is at 10 + 200 = 210; the remaining 5 units put the pointer on the bar
    // beside it.
    ui.Input.MoveMouse(ui.At({10 + 200 + 3 + 2, 30}));
    ui.Frame();
    EXPECT_EQ(scroll.Handle->As<CanvasImage>()->Tint().ToBytes(), (unlit * Color{1.25f, 1.25f, 1.25f, 1}).ToBytes());
    ui.Input.MoveMouse(ui.At({600, 600}));
    ui.Frame();
    EXPECT_EQ(scroll.Handle->As<CanvasImage>()->Tint().ToBytes(), unlit.ToBytes());

    // The bar is the viewport's sibling: a window that drops the view and keeps the bar must not reach the view.
    Element& bar = *scroll.Bar;
    scroll.View->Viewport().Destroy();
    ui.Frame();
    ui.Canvases.Events().Click(bar);
    ui.Frame();
    EXPECT_TRUE(bar.ActiveSelf());
}

}  // namespace
}  // namespace zq
