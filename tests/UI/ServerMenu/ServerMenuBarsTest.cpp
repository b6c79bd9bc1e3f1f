#include <gtest/gtest.h>

#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Label.h"
#include "Game/Autofarm/ZqAutofarmSettings.h"
#include "Game/Scenarios/ZqScenarios.h"
#include "Game/Tables/SfDef.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Training/ZqTrainingSettings.h"
#include "Support/ScopedPlatform.h"
#include "Support/UI/UiFixture.h"
#include "UI/Input/ZqServerMenuKeys.h"
#include "UI/Kit/ZqBrand.h"
#include "UI/Kit/ZqBrandWidgets.h"
#include "UI/Kit/ZqUiMouse.h"
#include "UI/ServerMenu/ZqServerMenuWindow.h"

namespace zq {
namespace {

using Tab = ZqServerMenuWindow::Tab;
constexpr uint16_t E = ZqFarmBars::Empty;
constexpr uint16_t Cut = 0x0007, Other = 0x0008, Guard = 0x1002, Hex = 0x1003;

/// The server menu with an attack skill, a second attack, a self-buff and a debuff in the tables; a cursor that the
/// test fills; and the bars' owners, whose saves it counts.
struct BarsFixture : testing::Test {
    BarsFixture() {
        Ui.Data.Write("skills.json", R"({"skill": [{"i": 7, "name": "Quick cut", "active": 1, "attack": 1,
                                                    "dst": [0, 0, 0, 1]},
                                                   {"i": 8, "name": "Long cut", "active": 1, "attack": 1,
                                                    "dst": [0, 0, 0, 1]}],
                                         "force": [{"i": 2, "name": "Guard", "active": 1, "dst": [1],
                                                    "blocks": [{"kind": 3}]},
                                                   {"i": 3, "name": "Hex", "active": 1, "dst": [0, 0, 0, 1],
                                                    "blocks": [{"kind": 2}]}]})");
        ZqServerMenuKeys::Reset();
        ZqBrand::LoadFonts(Ui.Ui.get());
        ZqServerMenuWindow::Requests requests;
        requests.Now = [this] { return Clock; };
        requests.FrameNumber = [] { return int64_t(1); };
        requests.AltHeld = [this] { return Alt; };
        requests.AutofarmSettings = [this] { return &Farm; };
        requests.TrainingSettings = [this] { return &Training; };
        requests.SaveAutofarmSettings = [this] { ++FarmSaves; };
        requests.SaveTrainingSettings = [this] { ++TrainingSaves; };
        requests.Scenarios = [this] { return &Scenarios; };
        requests.SaveScenarios = [this] { ++ScenarioSaves; };
        requests.FarmSfRefusal = [](const SfDef&) { return 0; };
        requests.TrainingCapped = [](const SfDef& sf) { return sf.Code() == Cut; };
        requests.SfTip = [](const SfDef& sf) { return "tip of " + sf.Name(); };
        requests.Held = [this] { return Held; };
        requests.EndDrag = [this](std::string_view why) {
            Ends.emplace_back(why);
            Held.reset();
        };
        requests.PickUp = [this](const HeldObject& value) { Held = value; };
        requests.Say = [this](const std::string& line) { Said.push_back(line); };
        requests.ShowTip = [this](const void*, std::string_view, std::string_view text, const Element&) {
            Tip = std::string(text);
        };
        requests.ScenarioIcon = [this](int32_t i) { return Scenarios.IsEmpty(i) ? nullptr : ZqBrand::Emblem(); };
        Window = std::make_unique<ZqServerMenuWindow>(*Ui.Ui, Ui.Ui->Screen, std::move(requests));
        Window->Show();
        Window->SetTab(Tab::Scenarios);
    }
    ~BarsFixture() override {
        Window.reset();
        ZqServerMenuKeys::Reset();
    }

    const SfDef* Sf(uint16_t code) const { return ZqStep3Data::Sf(code >> 12, code & 0xFFF); }
    ZqFarmBars& Bars(int i = 0) { return *Scenarios.Item(i); }
    /// A press on a slot of the row with that bar.
    void Press(int32_t bar, int32_t slot) {
        const auto& views = Window->Bars().Views();
        for (size_t row = 0; row < views.size(); ++row)
            if (views[row].Bar == bar) return Window->Bars().SlotLeft(row, slot);
        ADD_FAILURE() << "no row with bar " << bar;
    }

    ScopedPlatform Platform;
    UiFixture Ui{{1200, 1000}};
    double Clock = 100;
    bool Alt = false;
    std::optional<HeldObject> Held;
    std::vector<std::string> Ends, Said;
    std::string Tip;
    ZqAutofarmSettings Farm;
    ZqTrainingSettings Training;
    ZqScenarios Scenarios;
    int FarmSaves = 0, TrainingSaves = 0, ScenarioSaves = 0;
    std::unique_ptr<ZqServerMenuWindow> Window;
};

TEST_F(BarsFixture, SkillsAreDroppedPickedUpSwappedAndRefusedOnTheWrongBar) {
    // The pointer rests on the slot: its tip follows the drop.
    PointerEvent enter;
    ZqUiMouse::Of(*Window->BarSlotRect(ZqFarmBars::Attack, 2)).Enter(enter);
    EXPECT_EQ(Tip, "Drag skill and force icons here; Alt+click removes");
    Held = HeldObject{Sf(Cut)};
    Press(ZqFarmBars::Attack, 2);
    EXPECT_EQ(Tip, "tip of Quick cut");
    EXPECT_EQ(Ends, std::vector<std::string>{"drop"});
    EXPECT_EQ(Bars().Get(0, 2), Cut);
    EXPECT_EQ(ScenarioSaves, 1);
    EXPECT_EQ(Window->FilledSlots(), 1);

    // Picked up, the slot keeps its code until the drop.
    Press(ZqFarmBars::Attack, 2);
    ASSERT_TRUE(Held && std::holds_alternative<HeldFarmSlot>(*Held));
    EXPECT_EQ(std::get<HeldFarmSlot>(*Held).Scenario, 0);
    EXPECT_EQ(Bars().Get(0, 2), Cut);
    Bars().Set(0, 7, Other);
    Press(ZqFarmBars::Attack, 7);
    EXPECT_EQ(Bars().Get(0, 7), Cut);
    EXPECT_EQ(Bars().Get(0, 2), Other);

    // Back on its own slot: nothing changes and nothing is said.
    Press(ZqFarmBars::Attack, 7);
    const int saves = ScenarioSaves;
    Press(ZqFarmBars::Attack, 7);
    EXPECT_EQ(ScenarioSaves, saves);
    EXPECT_TRUE(Said.empty());
    EXPECT_EQ(Window->LastRefusal(), 0);

    // Onto the buff bar it is a new skill there, and the wrong kind.
    Press(ZqFarmBars::Attack, 7);
    Press(ZqFarmBars::Buff, 0);
    EXPECT_EQ(Window->LastRefusal(), ZqFarmBars::TextBuffOnly);
    EXPECT_EQ(Said, std::vector<std::string>{"Only buffs go on this bar"});
    EXPECT_EQ(Bars().Get(1, 0), E);
    EXPECT_EQ(Bars().Get(0, 7), Cut);
    EXPECT_FALSE(Held);

    // An item from the bag names no skill.
    Held = HeldObject{};
    Press(ZqFarmBars::Buff, 0);
    EXPECT_EQ(Window->LastRefusal(), ZqFarmBars::TextNotSf);
    EXPECT_EQ(Said.back(), "Only skills and forces go on this bar");
}

TEST_F(BarsFixture, AltEmptiesASlotAndTheWorldTakesAHeldSlotOffItsBar) {
    Bars().Set(0, 3, Cut);
    Bars().Set(0, 4, Other);
    Alt = true;
    Press(ZqFarmBars::Attack, 5);  // empty: nothing
    EXPECT_EQ(ScenarioSaves, 0);
    Press(ZqFarmBars::Attack, 3);
    EXPECT_EQ(Bars().Get(0, 3), E);
    EXPECT_FALSE(Held);
    EXPECT_EQ(ScenarioSaves, 1);
    Alt = false;

    Press(ZqFarmBars::Attack, 4);
    ASSERT_TRUE(Held);
    const HeldFarmSlot slot = std::get<HeldFarmSlot>(*Held);
    // Released over the world on another tab, it still leaves its bar.
    Window->SetTab(Tab::Daily);
    Window->TakeOff(slot);
    EXPECT_EQ(Bars().Get(0, 4), E);
    EXPECT_EQ(ScenarioSaves, 2);
    // Its slot has changed since: a second release takes nothing.
    Bars().Set(0, 4, Cut);
    Window->TakeOff(slot);
    EXPECT_EQ(Bars().Get(0, 4), Cut);

    // An autofarm bar's change marks the series as the player's own order.
    Farm.Ordered = false;
    Window->TakeOff(HeldFarmSlot{.Bar = 0, .Slot = 0, .Code = Cut});
    EXPECT_EQ(FarmSaves, 0);
    Farm.Bars.Set(0, 0, Cut);
    Window->TakeOff(HeldFarmSlot{.Bar = 0, .Slot = 0, .Code = Cut});
    EXPECT_EQ(FarmSaves, 1);
    EXPECT_TRUE(Farm.Ordered);
    Training.Bars.Set(2, 1, Hex);
    Window->TakeOff(HeldFarmSlot{.Training = true, .Bar = 2, .Slot = 1, .Code = Hex});
    EXPECT_EQ(TrainingSaves, 1);
}

TEST_F(BarsFixture, TrainingRowsDimWhatTheDummyCannotTrainAndSayWhenTheMasteryIsFull) {
    Element& parent = ZqUi::NewRect("test", *Window->Root(), 0, 0, 600, 300);
    ZqFarmBarRows& bars = Window->Bars();
    bars.Clear();
    bars.Row(parent, true, ZqFarmBars::Attack, 0, "Attack", "on the dummy");
    Training.Bars.Set(0, 0, Cut);    // at its cap
    Training.Bars.Set(0, 1, Other);  // trains
    Training.Bars.Set(0, 2, Guard);  // a buff on the attack row
    bars.Update(true);
    const auto& view = bars.Views()[0];
    EXPECT_TRUE(view.Dim[0]);
    EXPECT_FALSE(view.Dim[1]);
    EXPECT_TRUE(view.Dim[2]);
    EXPECT_FALSE(view.Dim[3]);
    EXPECT_EQ(bars.SlotTip(view, 0), "Quick cut (max)\ntip of Quick cut");
    EXPECT_EQ(bars.SlotTip(view, 1), "tip of Long cut");
    EXPECT_EQ(bars.SlotTip(view, 3), "Drag skill and force icons here; Alt+click removes");
    // A light update keeps the flags it has.
    Training.Bars.Set(0, 1, Cut);
    bars.Update(false);
    EXPECT_FALSE(view.Dim[1]);
    EXPECT_EQ(ZqFarmBarRows::SlotKey(false, -1, 0, 3), "a0_3");
    EXPECT_EQ(ZqFarmBarRows::SlotKey(true, -1, 1, 9), "t1_9");
    EXPECT_EQ(ZqFarmBarRows::SlotKey(false, 2, 0, 5), "s20_5");
}

TEST_F(BarsFixture, TheScenarioChipsChooseTheBarsAndTheHandleCarriesTheScenario) {
    ZqScenarioPage& page = Window->ScenarioPage();
    ASSERT_EQ(page.Chips.size(), 5u);
    EXPECT_TRUE(page.Chips[0]->Selected);
    EXPECT_EQ(Window->Height(), 524);
    EXPECT_EQ(page.Title->Text(), "This scenario is empty: set it up in the server menu, Scenarios tab");
    EXPECT_FALSE(page.Icon->Enabled());

    // An empty scenario is not picked up.
    page.Pick();
    EXPECT_FALSE(Held);

    page.Chips[2]->Press();
    EXPECT_EQ(Window->ScenarioShown(), 2);
    EXPECT_TRUE(Window->ScenarioPage().Chips[2]->Selected);
    EXPECT_EQ(Window->ScenarioPage().Head->Text(), "Scenario 3");
    ASSERT_EQ(Window->Bars().Views().size(), 3u);
    EXPECT_EQ(Window->Bars().Views()[1].Scenario, 2);

    Bars(2).Set(1, 0, Guard);
    Window->Refresh();
    EXPECT_EQ(page.Title->Text(), "Scenario 3: Drag to the quick-slot bar");
    EXPECT_TRUE(page.Icon->Enabled());

    // Something else on the cursor: the press only ends that drag, a second one picks the scenario up.
    Held = HeldObject{Sf(Hex)};
    page.Pick();
    EXPECT_EQ(Ends.back(), "scenario");
    EXPECT_FALSE(Held);
    page.Pick();
    ASSERT_TRUE(Held && std::holds_alternative<HeldScenario>(*Held));
    EXPECT_EQ(std::get<HeldScenario>(*Held).Index, 2);

    // The choice outlives a tab switch; clearing saves even an empty scenario.
    Window->SetTab(Tab::Daily);
    Window->SetTab(Tab::Scenarios);
    EXPECT_EQ(Window->ScenarioPage().Head->Text(), "Scenario 3");
    Window->ScenarioPage().Clear();
    EXPECT_TRUE(Scenarios.IsEmpty(2));
    EXPECT_EQ(ScenarioSaves, 1);
    Window->ScenarioPage().Clear();
    EXPECT_EQ(ScenarioSaves, 2);
    EXPECT_EQ(Window->ScenarioPage().Title->Style().Tint, ZqBrand::Muted());
    EXPECT_FALSE(Window->ScenarioPage().Icon->Enabled());
    Window->ShowScenario(7);
    EXPECT_EQ(Window->ScenarioShown(), 2);
}

}  // namespace
}  // namespace zq
