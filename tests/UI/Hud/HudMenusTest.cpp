// The HUD's pop-ups, driven by the mouse on a headless engine: the confirmation box, the menus beside a character or an
// object, the list of a map move's destinations and the names over ground items.
#include <map>

#include <gtest/gtest.h>

#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/InputField.h"
#include "Engine/Input/InputSystem.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/World/WorldModel.h"
#include "Support/Engine/TestEngine.h"
#include "Support/Game/GameData.h"
#include "Support/SampleGame.h"
#include "Support/UI/PlainPlates.h"
#include "UI/Common/ZqPopupMenu.h"
#include "UI/Hud/HudChat.h"
#include "UI/Hud/HudGroundNames.h"
#include "UI/Hud/HudMenus.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUiSkin.h"
#include "View/Characters/CharacterView.h"

namespace zq {
namespace {

// Drives a real ZqHud by mouse on a headless engine. The members are built in the order they are
// declared, so each may take the ones above it by reference: Canvases needs Engine and Input,
// Combat needs World and Clock. Tests change World, Views or InWorld, run frames, then look at the
// element tree and the callbacks' results.
class HudMenusTest : public testing::Test {
protected:
    void SetUp() override {
        // The camera looks at (0, 1, 0), which therefore lands in the middle of the screen. The
        // ground label test relies on that, and on the camera standing at z = -10.
        Camera = Engine.AddCamera({0, 2, -10}, {0, 1, 0});
        Hud = std::make_unique<ZqHud>(Skin, "DejaVu Sans");
        Bind();
        Frames();
    }
    // Defs outlives the fixture object, so it is emptied here for the next test, and only once the
    // HUD is gone.
    void TearDown() override {
        Hud.reset();
        ZqUi::Defs.clear();
    }

    // SetUp calls this once, and a test calls it again to stand for a new login on the same HUD.
    // The lambdas read the fixture's members when they are called, so flipping InWorld or clearing
    // Views takes effect without another Bind.
    void Bind() {
        HudLogin login;
        PlainPlates(login);
        login.InWorld = [this] { return InWorld; };
        login.Combat = &Combat;
        login.World = &World;
        login.WorldCamera = [this] { return Camera.Get(); };
        // An entity without an entry gives null, and its menu then opens at the screen's centre
        // instead of beside a figure.
        login.ViewOf = [this](const WorldEntity& e) -> const CharacterView* {
            const auto found = Views.find(e.Key());
            return found == Views.end() ? nullptr : found->second.Get();
        };
        login.Ask.CharMenu = [this](CharMenuAction action, uint32_t serial) { Asked.emplace_back(action, serial); };
        // The pointer is over nobody.
        Hud->Hovered = [] { return nullptr; };
        Hud->Bind(std::move(login));
    }

    // Puts a player in the world and gives it a view only when a scene position is passed. The
    // returned reference keeps the entity usable after World has removed it.
    EntityRef Add(uint32_t serial, std::string name, std::optional<Vec3> scene) {
        World.OnAppear({.Kind = ObjKind::Player, .Serial = serial});
        EntityRef entity = World.TryGet(ObjKind::Player, serial);
        entity->Name = std::move(name);
        if (scene) {
            const NodeHandle node = Engine.GetScene().Create("view");
            node->SetPosition(*scene);
            Views[entity->Key()] = node->Add<CharacterView>();
        }
        return entity;
    }

    // The engine steps before the HUD, and both advance by the same sixtieth of a second. The
    // clock runs on across calls.
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) {
            Engine.Frames(1);
            _now += 1.0 / 60;
            Hud->Frame(1.0f / 60, _now);
        }
    }

    /// A click at a HUD point, y down from the top left.
    void ClickAt(Vec2 topLeft) {
        const float k = Hud->CanvasScale();
        // HUD units are scaled to pixels and y is flipped, since the mouse counts from the bottom.
        // At a scale of 1 on the 720-high screen, (690, 416) becomes (690, 304).
        Input.MoveMouse({topLeft.x * k, float(Canvases.ScreenSize().y) - topLeft.y * k});
        Frames();
        // Move, press and release each get their own frame, so the HUD sees the pointer arrive
        // before the button goes down and comes up.
        Input.PressMouse(0);
        Frames();
        Input.ReleaseMouse(0);
        Frames();
    }

    // Looks only at direct children of the root and ignores whether they are active, so null means
    // the element is not there, not merely hidden.
    const Element* Find(std::string_view name) const {
        for (size_t i = 0; i < Hud->Root()->ChildCount(); ++i) {
            if (Hud->Root()->Child(i).Name == name) return &Hud->Root()->Child(i);
        }
        return nullptr;
    }
    // Gives x, y, width and height relative to the parent. The layout's y is negative below the
    // top edge, so it is negated to count downwards.
    static Vec4 RectOf(const Element& e) {
        const RectLayout& layout = e.Layout();
        return {layout.Position.x, -layout.Position.y, layout.SizeDelta.x, layout.SizeDelta.y};
    }

    GameData _data{{"--data", SampleGameFolder().string()}};
    HeadlessEngine Engine{{1280, 720}};
    InputSystem Input{Engine};
    CanvasSystem Canvases{Engine, Input};
    ZqUiSkin Skin{SampleGameFolder() / "Assets" / "out", false};
    Handle<zq::Camera> Camera;
    std::map<uint64_t, Handle<CharacterView>> Views;
    double _now = 0;
    bool InWorld = true;
    std::vector<std::pair<CharMenuAction, uint32_t>> Asked;

    GameClock Clock;
    WorldModel World{Clock};
    CombatModel Combat{World, Clock, [] { return int64_t{0}; }};
    std::unique_ptr<ZqHud> Hud;
};

TEST_F(HudMenusTest, TheConfirmationFitsItsQuestionAndYesRunsOnce) {
    HudMenus& menus = *Hud->Menus;
    int yes = 0;
    menus.Confirm("Drop it?", [&] { ++yes; });
    Frames();
    const Element* box = Find("Messagebox");
    ASSERT_NE(box, nullptr);
    const Vec4 shortBox = RectOf(*box);
    EXPECT_EQ(shortBox.z, 200);
    // The box is centred across the HUD: at a width of 1280, (1280 - 200) / 2 = 540.
    EXPECT_EQ(shortBox.x, ZqUi::Round((Hud->SW() - 200) / 2));
    // Yes sits at w - 148 and h - 28, 67 x 21.
    ClickAt({shortBox.x + 200 - 148 + 30, shortBox.y + shortBox.w - 28 + 10});
    EXPECT_EQ(yes, 1);
    EXPECT_FALSE(menus.ConfirmOpen());
    EXPECT_EQ(Find("Messagebox"), nullptr);

    // A long question wraps in a box of 330; a new question replaces the open one without answering it.
    menus.Confirm(std::string(40, 'W') + " and a good many words after them as well", [&] { yes += 10; });
    Frames();
    EXPECT_EQ(RectOf(*Find("Messagebox")).z, 330);
    menus.Confirm("Again?", [&] { yes += 100; });
    // Answering no runs neither callback: the replaced question would have added 10 and this one
    // 100, yet the count stays at 1.
    menus.ConfirmKey(false);
    EXPECT_EQ(yes, 1);
    // A question may come without a callback, and yes must still close it.
    menus.Confirm("Once more?", nullptr);
    menus.ConfirmKey(true);
    EXPECT_FALSE(menus.ConfirmOpen());
}

TEST_F(HudMenusTest, LeavingTheWorldOrANewLoginDropsAQuestionUnanswered) {
    // A throw-away yes from one session must never send its serial in the next.
    int yes = 0;
    Hud->Menus->Confirm("Throw away the sword?", [&] { ++yes; });
    Hud->Menus->ShowMapMove({{1, "Town"}}, [&](int) { ++yes; });
    InWorld = false;
    // The HUD learns that the world was left by asking InWorld during its frame, so the checks
    // need one to pass first.
    Frames();
    EXPECT_FALSE(Hud->Menus->ConfirmOpen());
    EXPECT_FALSE(Hud->Menus->MapMoveOpen());
    InWorld = true;
    Frames();
    Hud->Menus->ConfirmKey(true);
    EXPECT_FALSE(Hud->Menus->ChooseMapMove(1));

    Hud->Menus->Confirm("Throw away the shield?", [&] { ++yes; });
    // No frame runs between binding and the key, so Bind itself has to drop the question.
    Bind();
    Hud->Menus->ConfirmKey(true);
    EXPECT_EQ(yes, 0);
}

TEST_F(HudMenusTest, AnObjectMenuListsItsEntriesAndADimmedOneTakesNoClick) {
    const EntityRef tower = Add(40, "Tower", std::nullopt);
    int chosen = 0;
    Hud->Menus->OpenObjectMenu(tower.get(),
                               {{1162, [&] { chosen = 1; }}, {1163, nullptr}, {1164, [&] { chosen = 3; }}});
    Frames();
    const HudMenus& menus = *Hud->Menus;
    ASSERT_TRUE(menus.CharMenuOpen());
    // No view: at the screen's centre, plus nothing; three entries make 98 units.
    EXPECT_EQ(menus.MenuRect, Vec4(640, ZqUi::Round(360), 106, 98));
    const Element* panel = Find("CharMenu");
    ASSERT_NE(panel, nullptr);
    for (int i = 0; i < 3; ++i) {
        const Element* row = panel->Find("entry" + std::to_string(i));
        ASSERT_NE(row, nullptr);
        // Rows start 22 below the panel's top and are 24 apart. With 4 more below, three of them
        // give the height of 98.
        EXPECT_EQ(RectOf(*row).y, 22 + 24 * i);
    }
    // The second row starts at 22 + 24 = 46, and the click lands 10 units into it. Its action is
    // null, so the menu stays open and nothing is chosen.
    ClickAt({640 + 50, 360 + 46 + 10});
    EXPECT_TRUE(menus.CharMenuOpen());
    EXPECT_EQ(chosen, 0);
    ClickAt({640 + 50, 360 + 70 + 10});
    EXPECT_FALSE(menus.CharMenuOpen());
    EXPECT_EQ(chosen, 3);

    Hud->Menus->OpenObjectMenu(tower.get(), {{1162, [&] { chosen = 1; }}});
    // The menu has one entry, so index 1 is refused and leaves it open for the next press.
    EXPECT_FALSE(Hud->Menus->PressObjectMenu(1));
    EXPECT_TRUE(Hud->Menus->PressObjectMenu(0));
    EXPECT_EQ(chosen, 1);
    // The successful press closed the menu, so the same index is refused now.
    EXPECT_FALSE(Hud->Menus->PressObjectMenu(0));
    // It takes the place of an open character menu, whose entries go with it.
    const EntityRef bob = Add(41, "Bob", std::nullopt);
    Hud->Menus->OpenCharMenu(bob.get());
    Hud->Menus->OpenObjectMenu(tower.get(), {{1165, [&] { chosen = 5; }}});
    Frames();
    EXPECT_EQ(Hud->Menus->ObjMenuItems.size(), 1u);
    EXPECT_FALSE(Hud->Menus->PressObjectMenu(1));
    EXPECT_TRUE(Hud->Menus->PressObjectMenu(0));
    EXPECT_EQ(chosen, 5);
    // An empty entry list and then a null entity: after both calls no menu is open.
    Hud->Menus->OpenObjectMenu(tower.get(), {});
    Hud->Menus->OpenObjectMenu(nullptr, {{1162, nullptr}});
    EXPECT_FALSE(Hud->Menus->CharMenuOpen());
}

TEST_F(HudMenusTest, TheCharacterMenuActsOnThePlayerByItsSerialAndWhispersThroughChat) {
    const EntityRef ivo = Add(77, "<b>Ivo</b>", Vec3(0, 0, 0));
    Hud->Menus->OpenCharMenu(ivo.get());
    Frames();
    const Element* panel = Find("CharMenu");
    ASSERT_NE(panel, nullptr);
    // The name is shown as it stands, tags and all.
    bool named = false;
    for (size_t i = 0; i < panel->ChildCount(); ++i) {
        if (const auto* label = panel->Child(i).As<zq::Label>()) named |= label->Text() == "<b>Ivo</b>";
    }
    EXPECT_TRUE(named);
    // Beside the figure: right of its projected point.
    const Vec4 rect = Hud->Menus->MenuRect;
    EXPECT_GT(rect.x, Hud->SW() / 2);
    // Six entries: 6 * 24 + 26 = 170.
    EXPECT_EQ(rect.w, 6 * 24 + 26);

    // The player leaves the world; the trade entry still asks for that serial, and nothing reaches for the entity.
    World.OnRemove({.Kind = ObjKind::Player, .Serial = 77});
    Views.clear();
    // The second row is the trade entry. The click uses the rectangle saved before the player
    // left, as the open menu stays where it was.
    ClickAt({rect.x + 50, rect.y + 22 + 24 + 10});
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_EQ(Asked[0], std::pair(CharMenuAction::Trade, 77u));

    // The reference still holds the removed player, but the view is gone, so the menu falls back
    // to the centre.
    Hud->Menus->OpenCharMenu(ivo.get());
    const Vec4 centred = Hud->Menus->MenuRect;
    EXPECT_EQ(centred.x, 640);
    ClickAt({centred.x + 50, centred.y + 22 + 10});
    EXPECT_FALSE(Hud->Menus->CharMenuOpen());
    // The first entry writes the whisper prefix with the name unaltered and a closing space, then
    // hands the keyboard to the chat.
    EXPECT_EQ(Hud->Chat->Input->Text(), "/<b>Ivo</b> ");
    EXPECT_TRUE(Hud->ChatFocused());
}

TEST_F(HudMenusTest, AMenuStaysInsideTheScreen) {
    struct Case {
        Vec2 Anchor;
        size_t Entries;
        Vec2 TopLeft;
    };
    // The menu is 106 wide and 24 per entry plus 26 high. Six entries at (1270, 700) would overrun
    // both edges, so the corner is pulled back to (1174, 550); negative anchors are pulled to 0,
    // and halves become whole units.
    const Case cases[] = {
        {{1270, 700}, 6, {1280 - 106, 720 - 170}},
        {{-20, -5}, 1, {0, 0}},
        {{600.5f, 100.5f}, 3, {600, 100}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZqPopupMenu::Place(c.Anchor, c.Entries, 1280, 720), c.TopLeft) << c.Anchor.x;
}

TEST_F(HudMenusTest, TheMapMoveListShowsFourteenRowsAndRunsTheChosenNumber) {
    std::vector<MapMoveItem> items;
    // Numbers start at 100, so a row's index cannot pass for the number the callback should get.
    for (int i = 0; i < 20; ++i)
        items.push_back({100 + i, "Gate " + std::to_string(i)});
    std::vector<int> chosen;
    Hud->Menus->ShowMapMove(items, [&](int number) { chosen.push_back(number); });
    Frames();
    const Element* list = Find("MapMove");
    ASSERT_NE(list, nullptr);
    const Vec4 rect = RectOf(*list);
    // Height is capped at fourteen rows of 31 plus 90, which is 524, though all twenty items are
    // kept.
    EXPECT_EQ(rect.w, 14 * 31 + 90);
    EXPECT_NE(list->Find("item13"), nullptr);
    EXPECT_EQ(list->Find("item14"), nullptr);
    EXPECT_EQ(Hud->Menus->MapMoveItems().size(), 20u);
    // The third row starts at 70 + 2 * 31 = 132, and its item has number 102.
    ClickAt({rect.x + 117, rect.y + 70 + 31 * 2 + 10});
    EXPECT_EQ(chosen, std::vector<int>{102});
    EXPECT_FALSE(Hud->Menus->MapMoveOpen());
    EXPECT_FALSE(Hud->Menus->ChooseMapMove(5));
    Hud->Menus->ShowMapMove({}, [&](int number) { chosen.push_back(number); });
    EXPECT_EQ(RectOf(*Find("MapMove")).w, 90);
    // The number is passed on without being looked up in the list, which is empty here. It needs
    // only an open list.
    EXPECT_TRUE(Hud->Menus->ChooseMapMove(999));
    EXPECT_EQ(chosen.back(), 999);
}

TEST_F(HudMenusTest, GroundNamesArePooledBehindTheHudAndHideTogether) {
    HudGroundNames& names = *Hud->GroundNames;
    std::vector<GroundNameCand> shown{
        {.Box = 1, .X = 300, .Y = 200, .Name = "Sword", .Colour = Color::White},
        {.Box = 2, .X = 300, .Y = 214, .Name = "<i>Shield</i>", .Colour = Color(1, 0, 0, 1)}};
    names.ShowGroundNames(shown);
    EXPECT_EQ(names.GroundNamesShown, 2u);
    ASSERT_NE(names.GroundNameText(1), nullptr);
    // Labels are found by their place in the list, counted from 0, not by Box: the item with Box 2
    // is at 1.
    EXPECT_EQ(*names.GroundNameText(1), "<i>Shield</i>");
    EXPECT_EQ(Hud->Root()->Child(0).Name, "GroundNames");
    const Element& layer = Hud->Root()->Child(0);
    // The label's left edge lies 150 units left of its point at 300.
    EXPECT_EQ(RectOf(layer.Child(0)).x, 150);
    shown.pop_back();
    names.ShowGroundNames(shown);
    // A label no longer needed is switched off and kept, so the layer still has two children at
    // the end.
    EXPECT_FALSE(layer.Child(1).ActiveSelf());
    EXPECT_EQ(names.GroundNameText(1), nullptr);
    names.ShowGroundNames({});
    EXPECT_FALSE(layer.Child(0).ActiveSelf());
    EXPECT_EQ(names.GroundNamesShown, 0u);
    EXPECT_EQ(layer.ChildCount(), 2u);
}

TEST_F(HudMenusTest, AGroundLabelStandsAboveItsPointAndOnlyNearTheScreen) {
    const float k = Hud->CanvasScale(), sw = Hud->SW(), sh = Hud->SH();
    const auto at = HudGroundNames::GroundLabelPoint(Camera.Get(), {0, 1, 0}, k, sw, sh);
    ASSERT_TRUE(at);
    EXPECT_NEAR(at->x, sw / 2, 1);
    EXPECT_NEAR(at->y, sh / 2 - 28, 1);
    // This point lies behind the camera, which stands at z = -10, so it gets no label.
    EXPECT_FALSE(HudGroundNames::GroundLabelPoint(Camera.Get(), {0, 1, -20}, k, sw, sh));
    EXPECT_FALSE(HudGroundNames::GroundLabelPoint(nullptr, {0, 1, 0}, k, sw, sh));
    // The edges of the band: a label reaches to 150 units beyond either side and to 16 above the top.
    const auto edge = [&](auto point) {
        float in = 0, out = 200;
        for (int i = 0; i < 60; ++i) {
            const float mid = (in + out) / 2;
            (HudGroundNames::GroundLabelPoint(Camera.Get(), point(mid), k, sw, sh) ? in : out) = mid;
        }
        return HudGroundNames::GroundLabelPoint(Camera.Get(), point(in), k, sw, sh).value();
    };
    const Vec2 side = edge([](float x) { return Vec3(x, 1, 0); });
    // Taking the smaller distance makes the check hold whichever side of the screen positive x
    // falls on: -150 and sw + 150 both give -150.
    EXPECT_NEAR(std::min(side.x, sw - side.x), -150, 0.01f);
    // A label stands 28 above its projected point, so at -16 the point itself is still 12 units
    // inside the screen.
    EXPECT_NEAR(edge([](float y) { return Vec3(0, y, 0); }).y, -16, 0.01f);
}

}  // namespace
}  // namespace zq
