// The quick-link bar on the sample game's layout and skin, with the play windows' held object behind it: a skill
// dropped on a slot shows its icon and cool-down sweep on the bar and on the stacked pages, links move by drags,
// copy with Ctrl and clear with Alt, and the page buttons and stack rows turn and disable pages.
#include <gtest/gtest.h>

#include "Engine/Canvas/Element.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Macros/ZqMacroRuns.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/World/GameClock.h"
#include "Game/World/WorldModel.h"
#include "Support/LogCapture.h"
#include "Support/SampleGame.h"
#include "Support/UI/PlainPlates.h"
#include "Support/UI/UiFixture.h"
#include "UI/Common/HudIcons.h"
#include "UI/Common/ZqHeldKinds.h"
#include "UI/Hud/HudLinkBar.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Windows/ZqWindows.h"

namespace zq {
namespace {

class LinkBarTest : public testing::Test {
protected:
    LinkBarTest() {
        Model.HotBar.Links.fill(Step3HotBar::Empty);
        HudLogin login{.InWorld = [] { return true; }, .Combat = &Combat, .Step3 = &Model};
        PlainPlates(login);
        login.Ask.Holding = [this] { return Windows->Holding(); };
        login.Ask.DropOnLink = [this](int slot) { Windows->DropOnLink(slot); };
        login.Ask.PickUpLink = [this](int slot, bool copy) { Windows->PickUpLink(slot, copy); };
        login.Ask.EndDrag = [this](std::string_view why) { Windows->EndDrag(why); };
        login.Ask.UseLinkSlot = [this](int slot) { Used.push_back(slot); };
        // Scenario 2 runs half way; macro item 4 (a chat launcher) cools down while item 0 is held by its run.
        login.ScenarioIcon = [this](int i) { return i == 2 ? HudIcons::Cell(*Ui.Skin, 0, 5) : nullptr; };
        login.ScenarioSweep = [](int i) { return i == 2 ? 0.5f : 0.0f; };
        login.ScenarioTip = [](int i) { return "scenario " + std::to_string(i); };
        login.MacroItemIcon = [this](int i) { return HudIcons::Cell(*Ui.Skin, ZqMacroLink::IconPage, i); };
        login.MacroItemSweep = [](int i) { return i == 4 ? 0.25f : 0.0f; };
        login.MacroItemDisabled = [](int i) { return i == 0; };
        login.MacroItemTip = [](int i) { return MacroItemTip(i); };
        Hud.Bind(std::move(login));
        Windows = std::make_unique<ZqWindows>(Hud.Ui, *Hud.Root(), Layout, &Model);
        Windows->Ask.Sound = [](int) {};
        Frame();
    }
    void Frame() {
        Ui.Frame();
        Hud.Frame(1.0f / 60, Ui.Now);
        Windows->TickDrag({.InWorld = true, .HudVisible = true, .Focused = true}, ++Frames);
    }
    Vec2 At(const Element* e) { return e ? e->ScreenRect().Center() : Vec2(-1); }
    void Click(const Element* at, int button = 0) {
        Ui.Input.MoveMouse(At(at));
        Frame();
        Ui.Input.PressMouse(button);
        Ui.Input.ReleaseMouse(button);
        Frame();
    }
    void Drag(const Element* from, const Element* to) {
        Ui.Input.MoveMouse(At(from));
        Frame();
        Ui.Input.PressMouse(0);
        Frame();
        Ui.Input.MoveMouse((At(from) + At(to)) / 2.0f);
        Frame();
        Ui.Input.MoveMouse(At(to));
        Frame();
        Ui.Input.ReleaseMouse(0);
        Frame();
        Frame();
    }
    HudLinkBar& Bar() { return *Hud.LinkBar; }

    ConsoleCapture _console;
    UiFixture Ui{{1280, 720}, SampleGameFolder()};
    ZqHud Hud{*Ui.Skin, ""};
    GameClock Clock;
    WorldModel World{Clock};
    CombatModel Combat{World, Clock, [] { return int64_t{0}; }};
    int64_t NowMs = 50000;
    Step3Model Model{[this] { return NowMs; }};
    ZqWindowLayout Layout;
    std::unique_ptr<ZqWindows> Windows;
    std::vector<int> Used;
    uint64_t Frames = 0;
};

TEST_F(LinkBarTest, ASkillDroppedOnASlotShowsItsIconAndSweepOnEveryPageItIsOn) {
    const SfDef* cut = ZqStep3Data::Sf(0, 0);
    ASSERT_NE(cut, nullptr);
    ASSERT_TRUE(Bar().Link->Visible());
    ASSERT_NE(Bar().LinkSlotRect(3), nullptr);
    Windows->PickUp(std::make_shared<ZqHeldSf>(cut));
    Click(Bar().LinkSlotRect(3));
    EXPECT_EQ(Model.HotBar.Links[3], 0x0000);
    EXPECT_FALSE(Windows->Holding());
    EXPECT_NE(Bar().SlotCell(3)->IconShown(), nullptr);
    EXPECT_EQ(Bar().SlotCell(3)->CooldownShown(), 0);

    // The same skill on page 2, and a cast that starts its delay.
    Model.HotBar.SetLink(24, 0, 0);
    Model.Cooldowns.Started(cut, NowMs, 4000);
    NowMs += 1000;
    Model.HotBar.SetLinkExpanded(true);
    Frame();
    EXPECT_NEAR(Bar().SlotCell(3)->CooldownShown(), 0.75f, 0.01f);
    // Stacked: every enabled page but the current one, in order; page 2 is the second row.
    EXPECT_EQ(Bar().StackRowPages(), (std::array<int, 4>{1, 2, 3, 4}));
    EXPECT_EQ(Bar().StackSlot(1, 4), 24);
    EXPECT_NEAR(Bar().StackCell(1, 4)->CooldownShown(), 0.75f, 0.01f);
    EXPECT_NE(Bar().StackCell(1, 4)->IconShown(), nullptr);

    // A row's disable button takes its page off the stack; a click on a row's zone makes it current.
    Click(Bar().StackDisableRect(0));
    EXPECT_FALSE(Model.HotBar.PageEnabled(1));
    Frame();
    EXPECT_EQ(Bar().StackRowPages(), (std::array<int, 4>{2, 3, 4, -1}));
    Click(Bar().StackSelectRect(0));
    EXPECT_EQ(Model.HotBar.LinkPage, 2);
    Click(Bar().LinkShowAllRect());
    EXPECT_EQ(Model.HotBar.PagesEnabled, 31);
}

TEST_F(LinkBarTest, LinksMoveByDragCopyWithCtrlClearWithAltAndAreUsedByARightPress) {
    Model.HotBar.SetLink(0, 0, 1);
    Frame();
    Drag(Bar().LinkSlotRect(0), Bar().LinkSlotRect(5));
    EXPECT_EQ(Model.HotBar.Links[5], 0x0001);
    EXPECT_EQ(Model.HotBar.Links[0], Step3HotBar::Empty) << "moved";

    Ui.Input.PressKey(Key::LeftCtrl);
    Frame();
    Drag(Bar().LinkSlotRect(5), Bar().LinkSlotRect(6));
    Ui.Input.ReleaseKey(Key::LeftCtrl);
    EXPECT_EQ(Model.HotBar.Links[5], 0x0001);
    EXPECT_EQ(Model.HotBar.Links[6], 0x0001) << "copied";

    Ui.Input.PressKey(Key::LeftAlt);
    Click(Bar().LinkSlotRect(6));
    Ui.Input.ReleaseKey(Key::LeftAlt);
    EXPECT_EQ(Model.HotBar.Links[6], Step3HotBar::Empty);

    Click(Bar().LinkSlotRect(5), 1);
    EXPECT_EQ(Used, std::vector<int>{5});
    Click(Bar().LinkSlotRect(5));
    ASSERT_TRUE(Windows->Holding());
    Click(Bar().LinkSlotRect(5), 1);
    EXPECT_FALSE(Windows->Holding()) << "a right press ends the hold";
    EXPECT_EQ(Windows->Hold.Drag.LastEnd, "right click");
    EXPECT_EQ(Used.size(), 1u);

    // The page buttons turn the bar, and its slots follow.
    Model.HotBar.SetLink(15, 0, 2);
    const int before = Model.HotBar.LinkPage;
    Click(&Bar().Link->Rect("page_next_button"));
    EXPECT_EQ(Model.HotBar.LinkPage, (before + 1) % 5);
    EXPECT_NE(Bar().SlotCell(5)->IconShown(), nullptr);
}

TEST_F(LinkBarTest, ScenarioAndMacroItemLinksShowWhatTheLoginAnswersAndUnknownKindsNothing) {
    struct Case {
        int Kind, Index;
        bool Icon;
        float Sweep;
        bool Grey;
        std::string Tip;
    };
    const Case cases[] = {
        {7, 2, true, 0.5f, false, "scenario 2"},
        {7, 1, false, 0, false, "scenario 1"},  // an empty scenario has no icon
        {6, 4, true, 0.25f, false, ZqStep3Data::Text(ZqMacroLink::NameText + 4)},
        {6, 0, true, 0, true, ZqStep3Data::Text(ZqMacroLink::NameText)},
        {3, 1, false, 0, false, ""},
        {5, 1, false, 0, false, ""},
    };
    for (int k = 0; k < static_cast<int>(std::size(cases)); ++k)
        Model.HotBar.SetLink(k, cases[k].Kind, cases[k].Index);
    Frame();
    for (int k = 0; k < static_cast<int>(std::size(cases)); ++k) {
        const Case& c = cases[k];
        const ZqIconCell& cell = *Bar().SlotCell(k);
        EXPECT_EQ(cell.IconShown() != nullptr, c.Icon) << c.Kind << " " << c.Index;
        EXPECT_FLOAT_EQ(cell.CooldownShown(), c.Sweep) << c.Kind << " " << c.Index;
        EXPECT_EQ(cell.DisabledShown(), c.Grey) << c.Kind << " " << c.Index;
        EXPECT_EQ(Bar().LinkTipAt(k), c.Tip) << c.Kind << " " << c.Index;
    }
    EXPECT_FALSE(cases[2].Tip.empty()) << "the sample game names its launchers";
    // Picked up from the bar, a scenario and a macro item carry their icon on the cursor.
    Windows->LinkIcon = [this](uint16_t link) { return Bar().LinkIcon(link); };
    for (const int k : {0, 2}) {
        Windows->PickUpLink(k, false);
        ASSERT_TRUE(Windows->Holding());
        const SpritePtr carried = Windows->Hold.Held()->Icon(*Ui.Skin);
        EXPECT_NE(carried, nullptr) << k;
        EXPECT_EQ(carried, Bar().SlotCell(k)->IconShown()) << k;
        Windows->DropHeld();
    }
    // Only the five launcher items have a tip.
    EXPECT_EQ(MacroItemTip(5), "");
    EXPECT_EQ(MacroItemTip(-1), "");
}

}  // namespace
}  // namespace zq
