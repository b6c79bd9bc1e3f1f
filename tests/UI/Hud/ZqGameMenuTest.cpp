// The bar's game menu on the sample game's skin: entries by race in rows of six from the bottom, tooltips with the
// shortcut, a click that runs its entry and closes, dimmed entries that do nothing, and the pointer leaving it.
#include <gtest/gtest.h>

#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Input/InputSystem.h"
#include "Game/Combat/CombatModel.h"
#include "Game/World/WorldModel.h"
#include "Support/Game/GameData.h"
#include "Support/SampleGame.h"
#include "Support/UI/PlainPlates.h"
#include "UI/Hud/HudGauges.h"
#include "UI/Hud/HudWar.h"
#include "UI/Hud/ZqGameMenu.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUiMouse.h"
#include "UI/Kit/ZqUiSkin.h"
#include "UI/Kit/ZqUiWindow.h"

namespace zq {
namespace {

// The fixture runs the real HUD against callbacks it controls. Tests change RaceSex and read back
// Ran and Notes, so they check what the menu asked for and need no real windows behind the
// entries. Time moves only through Frames.
class GameMenuTest : public testing::Test {
protected:
    void SetUp() override {
        _canvases.SetScreenSize({1280, 720});
        Hud = std::make_unique<ZqHud>(_skin, "DejaVu Sans");
        HudLogin login;
        PlainPlates(login);
        login.InWorld = [] { return true; };
        login.Combat = &Combat;
        login.World = &World;
        login.OwnRaceSex = [this] { return RaceSex; };
        // Mail is the one entry reported as absent, which gives the click test its dimmed entry.
        login.GameMenuHas = [](std::string_view entry) { return entry != "Mail"; };
        login.Ask.GameMenu = [this](std::string_view entry) { Ran.emplace_back(entry); };
        Hud->Bind(std::move(login));
        Hud->KeyBinding = [](ZqAction action) { return action == ZqAction::SkillWindow ? "K" : ""; };
        // BugReport gets its key as text by entry name, while Skill gets its key through the
        // action binding above. Other entries receive an empty string from both.
        Hud->ShortcutOf = [](std::string_view entry) { return entry == "BugReport" ? "INSERT" : ""; };
        Hud->KeyNote = [this](std::string_view note) { Notes.emplace_back(note); };
        Frames();
    }
    void TearDown() override {
        // The HUD goes first, while the canvases, skin and models it was built on still exist.
        // ZqUi::Defs is static and would otherwise carry over into the next test.
        Hud.reset();
        ZqUi::Defs.clear();
    }
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) {
            _now += 1.0 / 60;
            // The canvases and the HUD get the same time, canvases first, in steps of a sixtieth
            // of a second.
            _canvases.Frame(_now);
            Hud->Frame(1.0f / 60, _now);
        }
    }
    void Click(std::string_view entry) {
        // This calls the icon's left handler directly, so pointer position and overlapping
        // elements play no part. An icon without a handler is passed over quietly. The assertion
        // leaves only this helper, not the test that called it.
        Element* icon = Hud->Gauges->Bar->Root.Find("GameSystemPopup/" + std::string(entry));
        ASSERT_NE(icon, nullptr) << entry;
        PointerEvent click;
        if (const auto& left = ZqUiMouse::Of(*icon).Left) left(click);
    }

    GameData _data{{"--data", SampleGameFolder().string()}};
    InputSystem _input;
    // Members are built in the order they are declared: the canvases take the address of _input,
    // and Combat takes World and Clock, so these must stay above their users.
    CanvasSystem _canvases{&_input};
    ZqUiSkin _skin{SampleGameFolder() / "Assets" / "out", false};
    double _now = 0;
    GameClock Clock;
    WorldModel World{Clock};
    CombatModel Combat{World, Clock, [] { return int64_t{0}; }};
    int RaceSex = 0;
    std::vector<std::string> Ran, Notes;
    std::unique_ptr<ZqHud> Hud;
};

TEST_F(GameMenuTest, EachRaceGetsItsEntriesInRowsOfSixFromTheBottom) {
    ZqGameMenu& menu = *Hud->GameMenu;
    // Each pair is a RaceSex value and its number of entries. All three counts exceed six, so a
    // seventh entry exists to show where the second row starts.
    for (const auto& [raceSex, count] : {std::pair{0, 10}, std::pair{3, 11}, std::pair{4, 9}}) {
        RaceSex = raceSex;
        menu.Open();
        ASSERT_TRUE(menu.Visible());
        EXPECT_EQ(menu.Items().size(), static_cast<size_t>(count)) << raceSex;
        const Vec4 first = menu.ItemRect(0).value(), sixth = menu.ItemRect(5).value(),
                   seventh = menu.ItemRect(6).value();
        EXPECT_EQ(sixth.y, first.y);
        // Indices 0 and 5 are five steps of 40 apart, so a first entry at x = 100 puts the sixth
        // at 300.
        EXPECT_EQ(sixth.x - first.x, 5 * 40);
        EXPECT_EQ(seventh.y, first.y - 40) << "later entries fill the row above";
        EXPECT_EQ(seventh.x, first.x);
        // The count is one past the last index: with 10 entries, 9 is the last that has a
        // rectangle and 10 gives an empty optional.
        EXPECT_FALSE(menu.ItemRect(static_cast<size_t>(count)));
        menu.Close();
        EXPECT_FALSE(menu.Visible());
    }
    const auto names = [](const std::vector<ZqGameMenu::Item>& items) {
        std::vector<std::string> out;
        for (const auto& item : items)
            out.push_back(item.Name);
        return out;
    };
    // Entries is static and takes the race as its argument, so neither RaceSex nor GameMenuHas
    // affects it: Mail is listed here although the fixture reports it absent.
    EXPECT_EQ(names(ZqGameMenu::Entries(2)),
              (std::vector<std::string>{"CharacterInfo", "Skill", "Party", "Guild", "Journal", "Macro", "Mail",
                                        "BugReport", "ServerMenu"}));
}

TEST_F(GameMenuTest, AFullRowOfTheMenuEndsAtTheScreensRightEdgeAtTheFarthest) {
    for (const Vec2i& size : {Vec2i{1280, 720}, Vec2i{1024, 640}}) {
        _canvases.SetScreenSize(size);
        Frames(2);
        ZqGameMenu& menu = *Hud->GameMenu;
        menu.Open();
        Frames(1);
        const Element* popup = Hud->Gauges->Bar->Root.Find("GameSystemPopup");
        ASSERT_NE(popup, nullptr);
        const Rect screen = popup->ScreenRect();
        // ScreenRect is in screen pixels and SW in canvas units, so the edge is divided by the
        // canvas scale before the two are compared.
        const float right = screen.Max().x / Hud->CanvasScale();
        EXPECT_LE(right, Hud->SW() + 0.5f) << size.x;
        // On the narrower screen the button lies too far right for the popup: it is pushed back to the edge.
        if (size.x == 1024) EXPECT_NEAR(right, Hud->SW(), 0.5f) << "pushed back to the edge";
        menu.Close();
    }
}

TEST_F(GameMenuTest, TooltipsNameTheShortcutAndAClickRunsItsEntryOnce) {
    ZqGameMenu& menu = *Hud->GameMenu;
    menu.Open();
    // The lookup returns a copy, or a default Item when no name matches.
    const auto item = [&](std::string_view name) {
        for (const auto& i : menu.Items()) {
            if (i.Name == name) return i;
        }
        return ZqGameMenu::Item{};
    };
    // The tooltip uses a display title, not the entry's Name: Skill reads "Skills" and BugReport
    // "Report a bug". The second line appears only for a key that is not empty.
    EXPECT_EQ(menu.Tip(item("Skill")), "Skills\nShortcut 'K'");
    EXPECT_EQ(menu.Tip(item("Party")), "Party") << "an unbound key shows the name alone";
    EXPECT_EQ(menu.Tip(item("BugReport")), "Report a bug\nShortcut 'INSERT'");

    // Mail has to come before Skill, because the click on Skill closes the menu and Mail is
    // checked for leaving it open.
    Click("Mail");
    EXPECT_TRUE(Ran.empty()) << "a window this client lacks is dimmed and does nothing";
    EXPECT_TRUE(menu.Visible());
    Click("Skill");
    EXPECT_EQ(Ran, std::vector<std::string>{"Skill"});
    EXPECT_EQ(Notes, std::vector<std::string>{"Menu:Skill"});
    EXPECT_FALSE(menu.Visible());

    // The bar's button opens it and closes it again.
    PointerEvent click;
    ZqUiMouse::Of(Hud->Gauges->Bar->Rect("btn_game_system")).Left(click);
    EXPECT_TRUE(menu.Visible());
    ZqUiMouse::Of(Hud->Gauges->Bar->Rect("btn_game_system")).Left(click);
    EXPECT_FALSE(menu.Visible());
}

TEST_F(GameMenuTest, ThePointerLeavingThePopupAndItsButtonClosesIt) {
    ZqGameMenu& menu = *Hud->GameMenu;
    std::optional<Vec2> pointer;
    // The lambda reads the local by reference, so each assignment below moves the pointer for the
    // next frame. An empty optional stands for no pointer at all.
    Hud->PointerAt = [&pointer] { return pointer; };
    menu.Open();
    Frames();
    EXPECT_TRUE(menu.Visible()) << "without a mouse it stays";
    const Element* icon = Hud->Gauges->Bar->Root.Find("GameSystemPopup/Skill");
    pointer = icon->ScreenRect().Center();
    Frames();
    EXPECT_TRUE(menu.Visible());
    // The button lies outside the popup's icons but still counts as part of the menu, otherwise
    // the menu would close under the pointer that opened it.
    pointer = Hud->Gauges->Bar->Rect("btn_game_system").ScreenRect().Center();
    Frames();
    EXPECT_TRUE(menu.Visible());
    pointer = Vec2(5, 5);
    Frames();
    EXPECT_FALSE(menu.Visible());
}

TEST_F(GameMenuTest, TheOpenPopupStandsInFrontOfTheHudsOtherWindowsAndTheBarGoesBackAfter) {
    ZqGameMenu& menu = *Hud->GameMenu;
    Element& bar = Hud->Gauges->Bar->Root;
    Hud->War->ShowBattleTime(90, false, 0);  // the clock beside the bar's right end
    const int before = bar.SiblingIndex();
    // If the bar were already the last child, opening the menu could not move it and the checks
    // below would prove nothing.
    ASSERT_LT(before, static_cast<int>(Hud->Root()->ChildCount()) - 1);
    menu.Open();
    EXPECT_EQ(bar.SiblingIndex(), static_cast<int>(Hud->Root()->ChildCount()) - 1);
    menu.Close();
    // The bar returns to its exact former index, not merely to somewhere behind the front.
    EXPECT_EQ(bar.SiblingIndex(), before);
}

}  // namespace
}  // namespace zq
