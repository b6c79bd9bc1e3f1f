// The machine and miner windows on a canvas of their own, over real models, driven by the pointer: the bars and
// texts the machine's refresh draws, its buttons and pages, and the miner's slots and ore choice as the server has
// them.
#include <gtest/gtest.h>

#include "Game/Character/Step3Model.h"
#include "Game/Field/ZqMachine.h"
#include "Game/Field/ZqMiners.h"
#include "Game/Tables/ZqField.h"
#include "Support/LogCapture.h"
#include "Support/UI/Quiet.h"
#include "Support/UI/UiFixture.h"
#include "UI/Windows/Field/ZqMachineWindow.h"
#include "UI/Windows/Field/ZqMinerWindows.h"

namespace zq {
namespace {

class FieldWindowsTest : public testing::Test {
protected:
    FieldWindowsTest() {
        Ui.Data.Write("texts.json", R"({"2612": "under a minute", "2045": "%d min", "2613": "%d h %d min",
            "2610": "empty", "2611": " left"})");
    }

    ConsoleCapture _console;
    UiFixture Ui{{1280, 720}};
    Step3Model Character{[] { return int64_t(0); }};
};

TEST_F(FieldWindowsTest, TimeIsWordedBySecondsMinutesOrHours) {
    const struct {
        uint32_t Seconds;
        std::string Shown;
    } cases[] = {{0, "under a minute"}, {59, "under a minute"}, {60, "1 min"},        {3599, "59 min"},
                 {3600, "1 h 0 min"},   {5400, "1 h 30 min"},   {86400, "24 h 0 min"}};
    for (const auto& c : cases)
        EXPECT_EQ(ZqMachineWindow::FormatTime(c.Seconds), c.Shown) << c.Seconds;
}

/// The gauge is the charge against a day, the pending bar what the gold typed would add, standing right after it;
/// the charge button hands over the gold typed and empties the input only when the charge went out.
TEST_F(FieldWindowsTest, TheMachinesBarsFollowTheChargeAndTheGoldTyped) {
    ZqMachine machine(Character);
    std::vector<int64_t> charged;
    bool accept = false;
    std::vector<int> taken;
    ZqMachineWindow w(*Ui.Ui, Ui.Ui->Screen, machine,
                      {.Close = Quiet{},
                       .Start = Quiet{},
                       .Stop = Quiet{},
                       .OreChosen = Quiet{},
                       .Charge =
                           [&](int64_t gold) {
                               charged.push_back(gold);
                               return accept;
                           },
                       .GetOut = [&](int slot) { taken.push_back(slot); }});
    w.Open();
    EXPECT_EQ(w.TimeText(), "empty");
    EXPECT_EQ(w.GaugeWidth, 0);
    EXPECT_TRUE(w.StartButton()->ActiveSelf());
    EXPECT_FALSE(w.StopButton()->ActiveSelf());

    machine.Gauge = 43200;
    machine.Working = true;
    w.SetGold("2500");
    w.Refresh(0);
    EXPECT_EQ(w.GaugeWidth, 127);
    EXPECT_EQ(w.PendingX, 145);
    EXPECT_EQ(w.PendingWidth, 127);
    EXPECT_EQ(w.TimeText(), "12 h 0 min left");
    EXPECT_EQ(w.PendingText(), "12 h 0 min");
    EXPECT_TRUE(w.StopButton()->ActiveSelf());
    EXPECT_FALSE(w.StartButton()->ActiveSelf());

    machine.Gauge = 86400 * 2;
    w.SetGold("99999");
    w.Refresh(0);
    EXPECT_EQ(w.GaugeWidth, 254) << "never past a day";
    EXPECT_EQ(w.PendingWidth, 254);

    Ui.Frame();
    Ui.Click(w.ChargeButton());
    accept = true;
    Ui.Click(w.ChargeButton());
    EXPECT_EQ(charged, (std::vector<int64_t>{99999, 99999}));
    w.Refresh(0);
    EXPECT_EQ(w.PendingText(), "") << "the input was emptied once the charge went out";

    machine.SlotsHeld[41] = {.Table = ZqField::TblOre, .Index = 3, .Amount = 7};
    w.Tab(1);
    w.Refresh(0);
    EXPECT_EQ(w.CountShown(1), 0);
    Ui.Frame();
    Ui.Click(w.PageButton(1));
    w.Refresh(0);
    EXPECT_EQ(w.PageShown(), 1);
    EXPECT_EQ(w.CountShown(1), 7);
    Ui.Click(w.Cell(1));
    EXPECT_EQ(taken, (std::vector<int>{41})) << "a cell of the second page is slot 40 on";
    w.Hide();
    w.Open();
    EXPECT_EQ(w.TabShown(), 0) << "it opens on the control tab";
    EXPECT_EQ(w.PageShown(), 1) << "and keeps its page";
}

/// The miner's window shows the ore that the server confirmed, not the one clicked; the slots show the batteries
/// held and their charge; the storage shows each entry's count in its own cell.
TEST_F(FieldWindowsTest, TheMinerShowsWhatTheServerConfirmed) {
    ZqMiners miners(Character);
    std::vector<int> chosen, slots;
    ZqMinerControlWindow control(*Ui.Ui, Ui.Ui->Screen, miners, Character,
                                 {.SlotClicked = [&](int slot) { slots.push_back(slot); },
                                  .OreChosen = [&](int ore) { chosen.push_back(ore); }});
    control.Show(true);
    Ui.Frame();
    Ui.Click(control.OreCell(3));
    control.Refresh(0);
    EXPECT_EQ(chosen, std::vector<int>{3});
    EXPECT_EQ(control.OreShown(), 0);
    miners.Ore = 3;
    control.Refresh(0);
    EXPECT_EQ(control.OreShown(), 3);

    Character.Inventory.Insert(StorageCode::Bag, ZqField::TblBattery, 0, 9, 40, 0);
    miners.Battery[1] = 9;
    miners.BatteryDur[1] = 40;
    control.Refresh(0);
    EXPECT_EQ(control.DurText(1), "40");
    EXPECT_EQ(control.DurText(0), "");
    Ui.Click(control.Slot(1));
    EXPECT_EQ(slots, std::vector<int>{1});

    std::vector<int> popped;
    ZqMinerStorageWindow storage(*Ui.Ui, Ui.Ui->Screen, miners,
                                 {.CellClicked = [&](int i) { popped.push_back(i); }, .Close = Quiet{}});
    miners.Storage[6] = {.Index = 2, .Dur = 12, .Serial = 70};
    storage.Open();
    EXPECT_EQ(storage.CountShown(6), 12);
    EXPECT_EQ(storage.CountShown(0), 0);
    miners.Storage.erase(6);
    storage.Refresh();
    EXPECT_EQ(storage.CountShown(6), 0);
    Ui.Frame();
    Ui.Click(storage.Cell(6));
    EXPECT_EQ(popped, std::vector<int>{6});
}

}  // namespace
}  // namespace zq
