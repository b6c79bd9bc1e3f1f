// The battle-unit windows on the sample game: the storehouse's rows, choice, fee and take-out by pointer, and the
// control board's place, weapon buttons and round counters.
#include <gtest/gtest.h>

#include "Engine/Canvas/Label.h"
#include "Game/Units/ZqUnitState.h"
#include "Support/SampleGame.h"
#include "Support/UI/Quiet.h"
#include "Support/UI/UiFixture.h"
#include "UI/Windows/Units/ZqUnitBoard.h"
#include "UI/Windows/Units/ZqUnitStoreWindow.h"

namespace zq {
namespace {

// Drives the storehouse and the board with pointer clicks and frames, then reads back what they
// show and which callbacks ran. The storehouse reads the shared Units, so a test fills the slots
// before OpenStore and calls Refresh after a later change. Its callbacks only append to TakenOut
// and Tips, which serve as logs. The board takes nothing from Units: its figures arrive with
// Refresh, and its callbacks write to locals of the test.
class UnitWindows : public testing::Test {
protected:
    UiFixture Ui{{1280, 720}, SampleGameFolder()};
    ZqUnitState Units;
    std::vector<int> TakenOut;
    std::vector<std::string> Tips;
    // Declared after Ui, Units and the logs because it is built from the first two and its
    // callbacks write to the others; members are destroyed in reverse order, so all of them
    // outlive it.
    ZqUnitStoreWindow Store{*Ui.Ui,
                            Ui.Ui->Screen,
                            Units,
                            {.TakeOut = [this](int slot) { TakenOut.push_back(slot); },
                             .Currency = [] { return std::string("Rizazi"); },
                             .Tax = [] { return 0.1f; },
                             .Closed = Quiet{},
                             .ShowTip = [this](std::string_view key, const std::string& text, const Element&,
                                               SpritePtr) { Tips.push_back(std::string(key) + " " + text); },
                             .HideTip = Quiet{}}};

    void Click(const Element* element) { Ui.Click(element); }
};

TEST_F(UnitWindows, TheStorehouseListsTheUnitsWithTheirFeesAndTakesOutTheChosenOne) {
    Units.Slots[1].Frame = 0;
    Units.Slots[3].Frame = 1;
    Units.Slots[3].PullingFee = 500;
    Store.OpenStore();
    Ui.Frame();
    // Rows are packed while slots keep their gaps: slots 1 and 3 fill rows 0 and 1, and -1 marks a
    // row without a unit.
    EXPECT_EQ(Store.Row(0).Slot, 1);
    EXPECT_EQ(Store.Row(1).Slot, 3);
    EXPECT_EQ(Store.Row(2).Slot, -1);
    EXPECT_FALSE(Store.Row(2).Root.Get()->ActiveSelf());
    EXPECT_EQ(Store.Row(0).Fee.Get()->As<zq::Label>()->Text(), "Delivery fee 11,000 Rizazi") << "the tax of 0.1";
    // The pulling fee is taxed as well: 500 * 1.1 = 550, the whole difference from the row above.
    EXPECT_EQ(Store.Row(1).Fee.Get()->As<zq::Label>()->Text(), "Delivery fee 11,550 Rizazi");
    EXPECT_FALSE(Store.TakeOutEnabled());

    // The row's tip describes its unit; the pointer over an empty row shows none.
    Ui.Input.MoveMouse(Store.Row(1).Root.Get()->ScreenRect().Center());
    Ui.Frame();
    ASSERT_EQ(Tips.size(), 1u);
    // rfind from position 0 can match only at the start, so this checks the beginning of the tip
    // and leaves the rest open.
    EXPECT_EQ(Tips[0].rfind("unit1 <color=#C8D9FF>[Catapult Key]</color>", 0), 0u) << Tips[0];
    Ui.Input.MoveMouse(Store.Row(2).Root.Get()->ScreenRect().Center());
    Ui.Frame();
    EXPECT_EQ(Tips.size(), 1u);

    Click(Store.TakeOutButton());
    EXPECT_TRUE(TakenOut.empty()) << "nothing chosen, nothing taken out";
    Click(Store.Row(1).Root.Get());
    EXPECT_EQ(Store.Selected, 3);
    EXPECT_TRUE(Store.TakeOutEnabled());
    Click(Store.TakeOutButton());
    // The callback gets the slot number 3, not the row number 1.
    EXPECT_EQ(TakenOut, std::vector<int>{3});
    // Taking out did not clear the choice, so this counts as the second click on the same row.
    Click(Store.Row(1).Root.Get());
    EXPECT_EQ(Store.Selected, -1) << "a second click lets the row go";
    Store.SelectEntry(2);
    EXPECT_EQ(Store.Selected, -1) << "an empty row chooses nothing";

    // A chosen unit that leaves the list is let go at the next refresh.
    Store.SelectEntry(0);
    // Row 0 stood for slot 1. Selected holds a slot, so the choice ends with that unit and does
    // not pass to the one in slot 3.
    Units.Slots[1].Frame = NoFrame;
    Store.Refresh();
    EXPECT_EQ(Store.Selected, -1);
    // The width is a minimum applied after the thousands are grouped: 99 gets four spaces, while
    // 12,345,678 already has ten characters and stays whole.
    EXPECT_EQ(ZqUnitStoreWindow::FeeLine("%6s %s", 99, "R"), "    99 R");
    EXPECT_EQ(ZqUnitStoreWindow::FeeLine("%6s", 12345678, ""), "12,345,678") << "a longer amount is not cut";
}

TEST_F(UnitWindows, TheBoardSitsAtTheRightEdgeKeepsOnScreenAndShowsTheChosenWeapon) {
    EXPECT_EQ(ZqUnitBoard::Pos(1280, 720, {0, 0}), Vec2(1280 - 167, 720 - 46 - 45));
    // The offset is added before the limits apply: 1113 + 500 is held at 1113, and 629 - 2000 at
    // 0.
    EXPECT_EQ(ZqUnitBoard::Pos(1280, 720, {500, -2000}), Vec2(1280 - 167, 0)) << "dragged off: kept on screen";
    EXPECT_EQ(ZqUnitBoard::Pos(100, 30, {0, 0}), Vec2(0, 0)) << "a screen narrower than the board";

    std::vector<int> chosen;
    int leaves = 0;
    // The callbacks hold chosen and leaves by reference, so both are declared before the board.
    ZqUnitBoard board(
        *Ui.Ui, Ui.Ui->Screen,
        {.SelectWeapon = [&](int part) { chosen.push_back(part); }, .Leave = [&] { ++leaves; }, .Moved = Quiet{}}, {});
    board.Show(true);
    board.Refresh({.Rounds = {std::optional<uint16_t>(12), std::nullopt}, .WeaponPart = 4});
    Ui.Frame();
    EXPECT_EQ(board.RoundsText(0), "12");
    EXPECT_EQ(board.RoundsText(1), "0") << "an empty magazine shows 0";
    EXPECT_EQ(board.Refreshes, 1);
    board.Refresh({.Rounds = {std::optional<uint16_t>(12), std::nullopt}, .WeaponPart = 4});
    EXPECT_EQ(board.Refreshes, 1) << "the same figures draw nothing again";
    Click(board.WeaponButton(0));
    Click(board.WeaponButton(1));
    Click(board.LeaveButton());
    // Buttons 0 and 1 report parts 3 and 4; part 4 is already the chosen weapon, yet its click is
    // still reported.
    EXPECT_EQ(chosen, (std::vector<int>{3, 4}));
    EXPECT_EQ(leaves, 1);
}

}  // namespace
}  // namespace zq
