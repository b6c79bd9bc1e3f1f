// The play windows' root on a canvas of its own: kinds, links, closing everything, docking through title-bar drags
// and the change signature.
#include <gtest/gtest.h>

#include "Game/Character/Step3Model.h"
#include "Support/LogCapture.h"
#include "Support/UI/UiFixture.h"
#include "UI/Common/ZqWindowFrame.h"
#include "UI/Windows/ZqWindows.h"

namespace zq {
namespace {

using Kind = ZqWindows::Kind;

class WindowsTest : public testing::Test {
protected:
    WindowsTest() {
        Model.BagNum = 3;
        Make();
    }
    void Make() {
        Windows.reset();
        Windows = std::make_unique<ZqWindows>(*Ui.Ui, Ui.Ui->Screen, Layout, &Model);
        Ui.Frame();
    }
    /// Drags a window by the middle of its title bar.
    void DragTitle(ZqUiWindow& window, Vec2 by) {
        const Vec2 at = window.Pos() + Vec2(window.Size().x / 2, 15);
        Ui.Drag(at, at + by);
    }

    ConsoleCapture _console;
    UiFixture Ui{{1280, 720}};
    ZqWindowLayout Layout;
    Step3Model Model{[] { return int64_t(0); }};
    std::unique_ptr<ZqWindows> Windows;
};

TEST_F(WindowsTest, KindsToggleInFrontAndUnknownKindsAnswerNothing) {
    EXPECT_EQ(Windows->Of(Kind::Shop)->Pos(), Vec2(1280 - 471, 0));
    EXPECT_EQ(Windows->Of(Kind::Guild)->Pos(), Vec2(480, 74));  // (1280 - 320) / 2, (720 - 571) / 2 = 74.5 to even
    int guild = 0;
    Windows->GuildOpened = [&] { ++guild; };
    Windows->Update(0.2);
    const int rebuilds = Windows->RebuildsShown;
    Windows->Toggle(Kind::Shop);
    EXPECT_TRUE(Windows->IsOpen(Kind::Shop));
    EXPECT_EQ(&Ui.Ui->Screen.Child(Ui.Ui->Screen.ChildCount() - 1), &Windows->Of(Kind::Shop)->Root);
    Windows->Update(0.2);
    EXPECT_EQ(Windows->RebuildsShown, rebuilds + 1) << "opening forces a rebuild";
    Windows->Toggle(Kind::Shop);
    EXPECT_FALSE(Windows->IsOpen(Kind::Shop));
    Windows->Toggle(Kind::Guild);
    Windows->Toggle(Kind::Guild);
    EXPECT_EQ(guild, 1) << "only showing runs the guild's opening";
    EXPECT_FALSE(Windows->IsOpen(static_cast<Kind>(7)));
    EXPECT_EQ(Windows->Of(static_cast<Kind>(7)), nullptr);
    Windows->Toggle(static_cast<Kind>(7));
}

TEST_F(WindowsTest, LinkedWindowsCloseOnlyWhatTheyOpened) {
    struct Case {
        bool InventoryOpen, BagOpen, CloseInventoryByHand;
        bool InventoryAfter, BagAfter;
    };
    const Case cases[] = {
        {false, false, false, false, false},  // the shop opened both and closes both
        {true, true, false, true, true},      // it found both open and leaves them
        {true, false, false, true, false},    // it opened only the bag and closes only the bag
        {false, false, true, false, false},   // closed by hand meanwhile: nothing more to close
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.InventoryOpen << c.BagOpen << c.CloseInventoryByHand);
        Windows->CloseAll();
        Windows->TickWindowLinks();
        Windows->SetInventory(c.InventoryOpen);
        Windows->SetBagShown(0, c.BagOpen);
        Windows->SetOpen(Kind::Shop, true);
        Windows->TickWindowLinks();
        EXPECT_TRUE(Windows->InventoryVisible());
        EXPECT_TRUE(Windows->BagVisible(0));
        if (c.CloseInventoryByHand) Windows->SetInventory(false);
        Windows->SetOpen(Kind::Shop, false);
        Windows->TickWindowLinks();
        EXPECT_EQ(Windows->InventoryVisible(), c.InventoryAfter);
        EXPECT_EQ(Windows->BagVisible(0), c.BagAfter);
    }
}

TEST_F(WindowsTest, CloseAllLeavesNothingShownAndEndsTheDrag) {
    Model.HotBar.Links[4] = 0x0003;
    Windows->PickUpLink(4, false);
    ASSERT_TRUE(Windows->Holding());
    for (int k = 0; k < ZqWindows::Kinds; ++k)
        Windows->SetOpen(static_cast<Kind>(k), true);
    Windows->ToggleBag(2);
    Windows->DragBagTo(1, {100, 100});
    Windows->SetBagShown(1, true);  // a free bag stays open when the inventory closes, but not with everything
    Windows->CloseAll();
    for (int k = 0; k < ZqWindows::Kinds; ++k)
        EXPECT_FALSE(Windows->IsOpen(static_cast<Kind>(k))) << k;
    for (int b = 0; b < ZqWindows::Bags; ++b)
        EXPECT_FALSE(Windows->BagVisible(b)) << b;
    EXPECT_FALSE(Windows->Holding());
    EXPECT_EQ(Windows->Hold.Drag.LastEnd, "windows closed");
    Windows->ToggleBag(4);
    EXPECT_FALSE(Windows->BagVisible(4)) << "a bag the character does not own stays shut";
}

TEST_F(WindowsTest, TitleBarDragsMoveTheDockedGroupAndKeepFramesOnScreen) {
    Windows->SetInventory(true);
    ZqUiWindow& inventory = *Windows->InventoryWindow();
    EXPECT_EQ(inventory.Pos(), Vec2(1280 - 228, 40));
    ASSERT_TRUE(Windows->BagVisible(0));
    EXPECT_EQ(Windows->BagPos(0), Vec2(1280 - 228, 435));
    DragTitle(inventory, {-400, 30});
    EXPECT_EQ(inventory.Pos(), Vec2(652, 70));
    EXPECT_EQ(Windows->BagPos(0), Vec2(652, 465)) << "the docked bag moves along";
    DragTitle(inventory, {0, 400});
    EXPECT_EQ(inventory.Pos(), Vec2(652, 720 - 63 - 395 - 176)) << "the group as a whole stays above the bottom bar";
    // A bag pulled off comes free; dragged back under the inventory it docks again.
    DragTitle(*Windows->Bag(0), {-300, 0});
    EXPECT_FALSE(Windows->BagDocked(0));
    DragTitle(*Windows->Bag(0), {305, 5});
    EXPECT_TRUE(Windows->BagDocked(0));
    EXPECT_EQ(Windows->BagPos(0), inventory.Pos() + Vec2(0, 395));

    // Any other frame dragged far off the screen is held inside it.
    Windows->SetOpen(Kind::Skill, true);
    ZqUiWindow& skill = *Windows->Of(Kind::Skill);
    DragTitle(skill, {2000, 2000});
    EXPECT_EQ(skill.Pos(), Vec2(1280 - 228, 720 - 395));
    DragTitle(skill, {-3000, -3000});
    EXPECT_EQ(skill.Pos(), Vec2(0, 0));
    // And one left off a screen that since shrank comes back onto it.
    skill.SetPos({1200, 600});
    EXPECT_TRUE(ZqWindowFrame::KeepInside(skill, {1024, 640}));
    EXPECT_EQ(skill.Pos(), Vec2(1024 - 228, 640 - 395));
}

TEST(WindowsOnASmallScreen, TheInventoryWithADockedBagIsDrawnSmallerToEndAboveTheBar) {
    ConsoleCapture console;
    UiFixture ui{{800, 600}};
    ZqWindowLayout layout;
    Step3Model model{[] { return int64_t(0); }};
    model.BagNum = 2;
    ZqWindows windows(*ui.Ui, ui.Ui->Screen, layout, &model);
    ui.Frame();
    ZqUiWindow& inventory = *windows.InventoryWindow();
    // The screen's pixels count upwards, the windows' places downwards.
    const auto bottom = [](const ZqUiWindow& w) { return 600 - w.Root.ScreenRect().Min().y; };
    const float floor = windows.DockSH();
    ASSERT_LT(floor, 395 + 176) << "the room above the bar is shorter than the group";

    windows.SetInventory(true);
    ui.Frame();
    ASSERT_TRUE(windows.BagVisible(0) && windows.BagDocked(0));
    const float scale = windows.GroupScale();
    EXPECT_LT(scale, 1);
    EXPECT_NEAR(bottom(*windows.Bag(0)), floor, 1.5f) << "the group ends on the bar, not over it";
    EXPECT_NEAR(windows.BagPos(0).y, bottom(inventory), 0.5f) << "the bag still hangs right under the inventory";
    EXPECT_NEAR(inventory.Root.ScreenRect().Max().x, 800, 1.5f);
    // The smaller group is still moved by its title bar and held above the bar.
    const Vec2 title = inventory.Pos() + Vec2(40, 8);
    ui.Drag(title, title + Vec2(-300, 200));
    ui.Frame();
    EXPECT_NEAR(inventory.Pos().x, 800 - 228 * scale - 300, 1.5f);
    EXPECT_LE(bottom(*windows.Bag(0)), floor + 1);
    EXPECT_GE(inventory.Pos().y, 0);

    // Without the bag the inventory fits and is drawn whole, where it was.
    const Vec2 at = inventory.Pos();
    windows.CloseBag(0);
    ui.Frame();
    EXPECT_EQ(windows.GroupScale(), 1);
    EXPECT_NEAR(inventory.Pos().x, at.x, 1);
    EXPECT_LE(bottom(inventory), floor + 0.5f);
}

TEST_F(WindowsTest, TheGuildFrameOpensAboveTheBarsDrawnSmallerWhereTheyLeaveTooLittleRoom) {
    ZqUiWindow& guild = *Windows->Of(Kind::Guild);
    const auto middle = [&] { return guild.Pos().x + ZqWindows::GuildSize.x * Windows->GuildScale() / 2; };
    struct Case {
        float BarsTop;
        float Scale;
    };
    for (const Case c : {Case{533, 533 / ZqWindows::GuildSize.y}, Case{720, 1}, Case{650, 1}}) {
        Windows->BarsTop = [c] { return c.BarsTop; };
        Windows->SetOpen(Kind::Guild, true);
        EXPECT_NEAR(Windows->GuildScale(), c.Scale, 0.001f) << c.BarsTop;
        EXPECT_LE(guild.Pos().y + ZqWindows::GuildSize.y * Windows->GuildScale(), c.BarsTop + 0.5f) << c.BarsTop;
        EXPECT_GE(guild.Pos().y, 0);
        EXPECT_NEAR(middle(), 640, 1) << "it keeps the middle of the screen";
        Windows->SetOpen(Kind::Guild, false);
    }
}

TEST_F(WindowsTest, ShownWindowsRebuildTwiceASecondAndAtOnceOnAChange) {
    Windows->Update(10.1);
    const int start = Windows->RebuildsShown;
    for (const double t : {10.2, 10.3, 10.45})
        Windows->Update(t);
    EXPECT_EQ(Windows->RebuildsShown, start);
    Windows->Update(10.5);
    EXPECT_EQ(Windows->RebuildsShown, start + 1);
    Model.Bump();
    Windows->Update(10.6);
    EXPECT_EQ(Windows->RebuildsShown, start + 2);
    // The inventory's contents refresh while it is closed; another kind's only while shown.
    int inventory = 0, shop = 0;
    Windows->Refresh[0] = [&] { ++inventory; };
    Windows->Refresh[3] = [&] { ++shop; };
    Windows->ForceRefresh();
    Windows->Update(10.7);
    EXPECT_EQ(std::pair(inventory, shop), std::pair(1, 0));
    Windows->Toggle(Kind::Shop);
    Windows->Update(10.7);
    EXPECT_EQ(std::pair(inventory, shop), std::pair(2, 1));
    // Without a model nothing runs.
    Windows->UseModel(nullptr);
    Windows->Update(11.5);
    EXPECT_EQ(inventory, 2);
}

TEST_F(WindowsTest, EffectTablesCoverTheirCodes) {
    EXPECT_EQ(ZqWindows::EffectTexts().size(), 35u);
    EXPECT_EQ(ZqWindows::EffectTexts().at(30), std::pair(2561, true));
    EXPECT_FALSE(ZqWindows::EffectTexts().contains(36));
    EXPECT_TRUE(ZqWindows::PercentEffect(32));
    EXPECT_FALSE(ZqWindows::PercentEffect(33));
}

}  // namespace
}  // namespace zq
