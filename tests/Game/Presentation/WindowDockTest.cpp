#include <gtest/gtest.h>

#include "Game/Presentation/ZqWindowDock.h"
#include "Game/Presentation/ZqWindowLayout.h"

namespace zq {
namespace {

using Dock = ZqWindowDock;

/// The inventory at (796, 40) with one bag docked below it, both shown, on a 1024 x 768 screen.
Dock InventoryWithBag() {
    ZqDockWin inventory(228, 395);
    inventory.X = 796, inventory.Y = 40, inventory.Visible = true;
    ZqDockWin bag(228, 176);
    bag.Allowed[Dock::Below] = true;
    bag.Visible = true;
    Dock dock(inventory, {bag});
    dock.Dock(0, Dock::Below);
    return dock;
}

std::pair<int, int> At(const ZqDockWin& w) {
    return {w.X, w.Y};
}

TEST(WindowDock, DockedBagsFollowTheInventoryAndComeLooseOnlyWhenPulledFar) {
    Dock dock = InventoryWithBag();
    EXPECT_EQ(At(dock.Children[0]), std::pair(796, 435));
    dock.MoveTarget(500, 100);
    EXPECT_EQ(At(dock.Children[0]), std::pair(500, 495));

    EXPECT_TRUE(dock.DragChild(0, 510, 495)) << "a small pull is absorbed";
    EXPECT_EQ(At(dock.Children[0]), std::pair(500, 495));
    EXPECT_FALSE(dock.DragChild(0, 530, 495));
    EXPECT_FALSE(dock.Docked(0));
    EXPECT_EQ(At(dock.Children[0]), std::pair(530, 495));
    dock.MoveTarget(400, 100);
    EXPECT_EQ(At(dock.Children[0]), std::pair(530, 495)) << "a free bag stays";

    // Near the bottom with aligned left edges it docks flush; beside the inventory it stays free.
    EXPECT_TRUE(dock.DragChild(0, 412, 510));
    EXPECT_EQ(At(dock.Children[0]), std::pair(400, 495));
    dock.DragChild(0, 700, 300);
    EXPECT_FALSE(dock.DragChild(0, 630, 105)) << "only below is allowed";
    EXPECT_EQ(dock.Children[0].Side, Dock::Free);
}

TEST(WindowDock, TheInventorySnapsOntoAFreeShownBag) {
    Dock dock = InventoryWithBag();
    dock.DragChild(0, 100, 400);
    ASSERT_FALSE(dock.Docked(0));
    dock.Children[0].Visible = false;
    EXPECT_FALSE(dock.DragTarget(110, 400 - 395 + 10)) << "a hidden bag attracts nothing";
    dock.Children[0].Visible = true;
    EXPECT_TRUE(dock.DragTarget(110, 400 - 395 + 10));
    EXPECT_EQ(At(dock.Target), std::pair(100, 5));
    EXPECT_TRUE(dock.Docked(0));
    // A hidden target never attracts a bag.
    dock.DragChild(0, 600, 400);
    dock.Target.Visible = false;
    EXPECT_FALSE(dock.DragChild(0, 100, 400));
}

TEST(WindowDock, TheGroupIsKeptOnScreenAsAWhole) {
    Dock dock = InventoryWithBag();
    dock.MoveTarget(500, 300);
    EXPECT_EQ(dock.Bounds(), (Dock::Box{500, 300, 728, 871}));
    dock.ClampAll();
    EXPECT_EQ(At(dock.Target), std::pair(500, 197));
    EXPECT_EQ(At(dock.Children[0]), std::pair(500, 592));
    dock.Children[0].Visible = false;
    EXPECT_EQ(dock.Bounds(), (Dock::Box{500, 197, 728, 592})) << "a hidden bag does not count";
    // The inventory dragged past the left and top edges comes back; a free bag is kept on screen on its own.
    dock.Children[0].Visible = true;
    dock.DragTarget(-50, -20);
    EXPECT_EQ(At(dock.Target), std::pair(0, 0));
    dock.DragChild(0, 2000, 2000);
    EXPECT_EQ(At(dock.Children[0]), std::pair(1024 - 228, 768 - 176));

    // On a screen shorter than the group the top stays on it, so that the title bar can still be taken.
    dock.Dock(0, Dock::Below);
    dock.ScreenH = 550;
    dock.ClampAll();
    EXPECT_EQ(At(dock.Target), std::pair(0, 0));
    EXPECT_EQ(At(dock.Children[0]), std::pair(0, 395));
}

TEST(WindowDock, SidesNearAPlaceTestTheAlignedEdgeFirst) {
    ZqDockWin t(228, 395);
    t.X = 300, t.Y = 200;
    struct Case {
        int X, Y, Side;
    };
    const Case cases[] = {
        {305, 200 - 176 + 5, Dock::Above},
        {310, 590, Dock::Below},
        {300 - 228 + 10, 210, Dock::Left},
        {520, 190, Dock::Right},
        {330, 590, Dock::Free},
        {520, 221, Dock::Free},
        {300, 200, Dock::Free},
        {300 + 19, 200 + 395 + 19, Dock::Below},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Dock::SideNear(t, 228, 176, c.X, c.Y), c.Side) << c.X << "," << c.Y;
    // A window exactly as tall as the distance is above before it is below.
    ZqDockWin flat(100, 20);
    EXPECT_EQ(Dock::SideNear(flat, 100, 10, 0, 5), Dock::Above);
    int x = 1, y = 1;
    EXPECT_FALSE(Dock::DockPos(t, Dock::Free, 10, 10, x, y));
    EXPECT_EQ(std::pair(x, y), std::pair(0, 0));
}

TEST(InventoryWindows, BagsReopenWithTheInventoryOnlyWhenOwnedAndDocked) {
    ZqInventoryWindows rules;
    const std::array<bool, 5> allDocked{true, true, true, true, true};
    EXPECT_EQ(rules.InventoryOpening(0, allDocked), (std::array<bool, 5>{true, false, false, false, false}));
    rules.InventoryClosing(std::array<bool, 5>{true, false, false, true, false}, allDocked);
    EXPECT_EQ(rules.InventoryOpening(1, allDocked), (std::array<bool, 5>{true, false, false, false, false}));
    EXPECT_EQ(rules.InventoryOpening(5, allDocked), (std::array<bool, 5>{true, false, false, true, false}));
    // A free bag keeps what it had when the inventory closes, and does not open with it.
    const std::array<bool, 5> freeFour{true, true, true, false, true};
    rules.InventoryClosing(std::array<bool, 5>{false, false, false, false, false}, freeFour);
    EXPECT_TRUE(rules.Reopens(3));
    EXPECT_FALSE(rules.InventoryOpening(5, freeFour)[3]);
    rules.BagOpened(7);
    EXPECT_EQ(rules.CurrentBag, 0);
    rules.BagOpened(2);
    EXPECT_EQ(rules.CurrentBag, 2);
}

}  // namespace
}  // namespace zq
