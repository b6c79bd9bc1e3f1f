// The HUD drawn over a small scene at the screen sizes the game supports, in English and Ukrainian: the gauges, the
// bar, the target frame, the chat with other people's lines, the system log, damage digits and names. The pictures go
// to ZQ_TEST_SHOTS when it is set; the test reads back a few places that must be drawn.
#include <map>

#include <gtest/gtest.h>

#include "Base/Text.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/Label.h"
#include "Engine/Canvas/TextLayout.h"
#include "Engine/Input/InputSystem.h"
#include "Engine/Render/Primitives.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Tables/ZqTables.h"
#include "Game/Text/ZqLang.h"
#include "Game/World/WorldModel.h"
#include "Support/Engine/TestEngine.h"
#include "Support/Game/GameData.h"
#include "Support/SampleGame.h"
#include "Support/UI/HudStage.h"
#include "Support/UI/PlainPlates.h"
#include "UI/Common/ZqTooltip.h"
#include "UI/Hud/HudChat.h"
#include "UI/Hud/HudDamage.h"
#include "UI/Hud/HudFallen.h"
#include "UI/Hud/HudMenus.h"
#include "UI/Hud/HudNpcDialog.h"
#include "UI/Hud/ZqGameMenu.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUiSkin.h"
#include "UI/Kit/ZqUiWindow.h"
#include "View/Characters/CharacterView.h"

namespace zq {
namespace {

// Fixture for every test below, run once for each screen size and language in the list at the end.
// The HUD reads the game through the functions given in SetUp, so a test changes Combat and World,
// runs Frames so that the HUD can follow, then takes an Engine.Shot and reads pixels from it.
class HudPicture : public HudStage {
protected:
    void SetUp() override {
        // Set before the HUD is built, so that text taken while building is already in the
        // parameter's language. The setting outlives the test, hence the return to English in
        // TearDown.
        ZqLang::Set(GetParam().Language);
        HudDamage::ForgetForTests();
        Engine.AddCamera({0, 3, -9}, {0, 1.5f, 0});
        Engine.AddSun();
        // A cube one unit high centred at -0.5 has its top at y 0, the height at which the bodies
        // stand.
        Engine.AddMesh(Primitives::Cube(), LitMaterial(Color::FromBytes(86, 128, 70, 255)),
                       {.Position = {0, -0.5f, 12}, .Scale = {60, 1, 60}});
        Avatar = Body({0, 0, 0}, Color::FromBytes(70, 110, 190, 255));
        Hud = std::make_unique<ZqHud>(Skin, "DejaVu Sans");
        Hud->ClientRoot = SampleGameFolder() / "Assets" / "client";
        HudLogin login;
        PlainPlates(login);
        login.InWorld = [] { return true; };
        login.Combat = &Combat;
        login.World = &World;
        login.OwnName = [] { return std::string("Marta"); };
        login.WorldCamera = [this] { return Camera::Main(Engine.GetScene()).Get(); };
        login.AvatarView = [this] { return Avatar.Get(); };
        // Looks up with find, not with the index operator, which would add an empty handle for
        // each entity asked about. An entity that did not come through Add gets null here.
        login.ViewOf = [this](const WorldEntity& e) -> const CharacterView* {
            const auto found = Views.find(e.Key());
            return found == Views.end() ? nullptr : found->second.Get();
        };
        // The pointer is over nobody.
        Hud->Hovered = [] { return nullptr; };
        Hud->Bind(std::move(login));
    }
    void TearDown() override {
        // Destroyed here rather than with the base class: Avatar and Views belong to this class
        // and would be gone before the inherited Hud, whose functions read them.
        Hud.reset();
        ZqUi::Defs.clear();
        HudDamage::ForgetForTests();
        ZqLang::Set("en");
    }

    // The capsule is placed by its own coordinates and is not tied to the node, so moving the
    // returned view later would leave the capsule behind.
    Handle<CharacterView> Body(Vec3 at, Color colour) {
        const NodeHandle node = Engine.GetScene().Create("view");
        node->SetPosition(at);
        Engine.AddMesh(Primitives::Capsule(), LitMaterial(colour),
                       {.Position = at + Vec3(0, 0.9f, 0), .Scale = {0.7f, 0.9f, 0.7f}});
        return node->Add<CharacterView>();
    }

    // The entity must appear in the world before TryGet can hand it back. Use a new kind and
    // serial each time: a repeated pair replaces the handle in Views while the earlier capsule
    // stays in the scene.
    EntityRef Add(ObjKind kind, uint32_t serial, std::string name, Vec3 at, Color colour) {
        World.OnAppear({.Kind = kind, .Serial = serial});
        EntityRef entity = World.TryGet(kind, serial);
        entity->Name = std::move(name);
        Views[entity->Key()] = Body(at, colour);
        return entity;
    }

    Handle<CharacterView> Avatar;
    std::map<uint64_t, Handle<CharacterView>> Views;
};

TEST_P(HudPicture, AFightingPlayerSeesPointsTargetChatAndNumbers) {
    Combat.Hp = 150, Combat.MaxHp = 200, Combat.Fp = 60, Combat.MaxFp = 120, Combat.Sp = 90, Combat.MaxSp = 90;
    // The player's own serial is 1, apart from 7 and 8 below, so neither character is taken for
    // the player.
    Combat.Dp = 40, Combat.MaxDp = 100, Combat.Level = 12, Combat.ExpRate = 4567, Combat.SelfSerial = 1;
    Add(ObjKind::Player, 7, "Oksana", {2.5f, 0, 3}, Color::FromBytes(200, 120, 150, 255));
    const EntityRef snapper =
        Add(ObjKind::Monster, 8, "Dune Snapper", {-2.5f, 0, 4}, Color::FromBytes(220, 100, 60, 255));
    snapper->HpRate = 6200;
    Combat.Target = snapper;
    // The line carries Cyrillic letters and a markup tag typed by a player, so that the picture
    // shows how both are drawn. No check below looks at them.
    Combat.OnChat(
        {.Type = 1, .SenderSerial = 7, .Sender = "Oksana", .Text = "\u041F\u0440\u0438\u0432\u0456\u0442! <b>x</b>"});
    // Serial 9 is never added to the world: this line comes from a sender who has no entity here.
    Combat.OnChat({.Type = 3, .SenderSerial = 9, .Sender = "Ivo", .Text = "Pull the snapper to the well"});
    Combat.OnChat({.Type = 2, .SenderSerial = 7, .Sender = "Oksana", .Text = "Meet me at the gate"});
    Combat.Message("You cannot log out in battle.");
    Frames(2);
    // Kind and serial tie this number to the snapper added above, while the next one names no
    // entity and is marked as the player's own.
    Combat.Popups.Add({.Kind = CombatKind::Monster, .Serial = 8, .Text = DamageText::From(128, false), .Style = 2});
    Combat.Popups.Add({.Text = DamageText::From(17, false), .OnSelf = true});
    // A fifth of a second at 60 frames each second: the numbers are under way but not yet gone,
    // which the count at the end relies on.
    Frames(12);
    const Vec2i size = GetParam().Size;
    const Image shot = Engine.Shot(Format("hud-{0}x{1}-{2}", size.x, size.y, GetParam().Language));
    // Rows of the picture run from the bottom. The HP bar is red at the top left.
    const auto at = [&](int x, int yDown) { return shot.At(x, size.y - 1 - yDown); };
    // Screen pixels, not HUD units: at 720 high, 14 down is row 720 - 1 - 14 = 705 of the picture.
    // With 150 of 200 points the bar is three quarters full, and the place read must lie in that
    // part.
    const Color32 hp = at(80, 14);
    EXPECT_GT(hp.R, 150) << int(hp.R) << " " << int(hp.G) << " " << int(hp.B);
    // Strong red alone would also pass on white or yellow; low green rules those out.
    EXPECT_LT(hp.G, 110);
    // The target frame's panel sits at the top centre and its HP bar is red.
    const Color32 target = at(size.x / 2 - 80, 33 + 63);
    EXPECT_GT(target.R, 150) << int(target.R) << " " << int(target.G) << " " << int(target.B);
    // The chat strip holds lines of bright text above it.
    int bright = 0;
    // At 720 high this covers rows 540 to 619 from the top and 290 columns, 23200 pixels in all.
    // More than 100 bright ones show that some text is there, not that it reads correctly.
    for (int y = size.y - 180; y < size.y - 100; ++y) {
        for (int x = 10; x < 300; ++x)
            bright += Brightness(at(x, y)) > 200;
    }
    EXPECT_GT(bright, 100);
    EXPECT_EQ(Hud->Damage->Nums.size(), 2u);
}

TEST_P(HudPicture, ThePopUpsStandBesideTheirPlayerAndInTheMiddle) {
    Combat.Hp = 150, Combat.MaxHp = 200, Combat.Level = 12, Combat.SelfSerial = 1;
    // Left of the camera's axis, so that the menu has room on her right and still begins in the
    // left half of the screen.
    const EntityRef oksana = Add(ObjKind::Player, 7, "Oksana", {-5.5f, 0, 5}, Color::FromBytes(200, 120, 150, 255));
    Frames(2);
    Hud->Menus->OpenCharMenu(oksana.get());
    Hud->Menus->Confirm(ReplaceAll(ZqStep3Data::Text(447), "%s", "Rusty Sword"), [] {});
    Frames(3);
    const Vec2i size = GetParam().Size;
    const Image shot = Engine.Shot(Format("hud-popups-{0}x{1}-{2}", size.x, size.y, GetParam().Language));
    // Takes HUD units, unlike the pixel reader of the test above. At a canvas scale of 0.5 the
    // point (100, 40) is the pixel 50 across and 20 down from the top.
    const auto at = [&](Vec2 hud) {
        const float k = Hud->CanvasScale();
        return shot.At(int(hud.x * k), size.y - 1 - int(hud.y * k));
    };
    // The menu's rows are lit plates and its panel is dark; the question's box covers the middle.
    const Vec4 menu = Hud->Menus->MenuRect;
    EXPECT_LT(menu.x, Hud->SW() / 2) << "the menu stands right of a player on the left";
    const Color32 panel = at({menu.x + 2, menu.y + 60});
    EXPECT_LT(Brightness(panel), 80) << int(panel.R);
    const Color32 middle = at({Hud->SW() / 2 - 90, Hud->SH() / 2 - 40});
    EXPECT_LT(Brightness(middle), 80) << int(middle.R);

    // Takes the menu and the question away, so that the next picture has only the list and its
    // tip.
    Hud->Menus->CloseAll();
    Hud->Menus->ShowMapMove({{1, "Old Quarry"}, {2, "Saltmarsh"}, {3, "Ember Gate"}}, [](int) {});
    Frames(2);
    const Element* first = Hud->Root()->Find("MapMove/item0");
    ASSERT_NE(first, nullptr);
    Hud->ShowTip("gate",
                 "<color=#F2BE45>Old Quarry</color>\nStone and iron, north of the town\nSockets \x04"
                 "-\x04",
                 *first, Skin.Get(4, 5, 0));
    Frames(30);
    const Image list = Engine.Shot(Format("hud-mapmove-{0}x{1}-{2}", size.x, size.y, GetParam().Language));
    // The first destination's plate is lit, between the texts above and the other rows.
    const float k = Hud->CanvasScale();
    // Repeats the list's own centring: three rows of 31 plus 90 for the rest. With a HUD height of
    // 720 that is (720 - 93 - 90) / 2 = 268.5 before rounding. The first row starts 70 lower, and
    // 3 more lands inside its plate. Another number of destinations needs another factor here.
    const float top = ZqUi::Round((Hud->SH() - 3 * 31 - 90) / 2);
    const Color32 row = list.At(int(Hud->SW() / 2 * k), size.y - 1 - int((top + 70 + 3) * k));
    EXPECT_GT(Brightness(row), 40) << int(row.R);
    EXPECT_TRUE(Hud->Tooltip->Shown());
}

TEST_P(HudPicture, TheNpcDialogAndATutorialStepAreReadable) {
    Combat.Hp = 150, Combat.MaxHp = 200, Combat.Level = 12, Combat.SelfSerial = 1;
    auto smith = std::make_shared<WorldEntity>();
    smith->Kind = ObjKind::Npc;
    for (const StoreEntry& store : ZqTables::Stores()) {
        // Vectors compare element by element, so the order of the codes counts as well as their
        // values.
        if (store.menu == std::vector<int32_t>{1, 13, 4, 2}) smith->StoreIndex = static_cast<uint16_t>(store.index);
    }
    Frames(2);
    // The event line is passed in directly, because this fixture's login sets no ChainNpcLines.
    Hud->NpcDialog->OpenDialog(smith, std::vector<ZqChain::NpcLine>{{.Chain = 1, .Stage = 0, .Kind = 11, .Npc = 1}});
    Frames(3);
    const Vec2i size = GetParam().Size;
    const Image dialog = Engine.Shot(Format("hud-npc-{0}x{1}-{2}", size.x, size.y, GetParam().Language));
    // Four menu codes and one event line make five rows: 5 * 31 + 185 = 340 high. The event line
    // follows codes 0 to 3, so its label is number 4.
    EXPECT_EQ(Hud->NpcDialog->Window->Size(), Vec2(232, 5 * 31 + 185));
    EXPECT_FALSE(Hud->NpcDialog->DialogLabelShown(4).empty());
    // The greeting's dark area and a lit button.
    const float k = Hud->CanvasScale();
    const Vec2 at = Hud->NpcDialog->Window->Pos();
    // 116 is half the window's width of 232, so the point lies on the middle line of the buttons.
    const Color32 button = dialog.At(int((at.x + 116) * k), size.y - 1 - int((at.y + 172) * k));
    EXPECT_GT(Brightness(button), 40) << int(button.R);

    Hud->NpcDialog->CloseDialog();
    Hud->ShowTutorial(
        "Moving about", "Click the ground to walk there. Hold the right button and drag to look around.", "Next", [] {},
        "Skip", [] {});
    Frames(3);
    Engine.Shot(Format("hud-tutorial-{0}x{1}-{2}", size.x, size.y, GetParam().Language));
    EXPECT_TRUE(Hud->TutorialVisible());

    Hud->HideTutorial();
    Hud->GameMenu->Open();
    Frames(1);
    const Element* skills = Hud->Root()->FindDeep("Skill");
    ASSERT_NE(skills, nullptr);
    Hud->ShowTip("menu", Hud->GameMenu->Tip(Hud->GameMenu->Items()[1]), *skills);
    Frames(30);
    const Image menu = Engine.Shot(Format("hud-gamemenu-{0}x{1}-{2}", size.x, size.y, GetParam().Language));
    // An item without a rectangle makes value() throw, which fails the test as well.
    const Vec4 first = Hud->GameMenu->ItemRect(0).value();
    EXPECT_GT(first.y, 0);
    (void)menu;
}

/// The label under `root` that shows exactly `text`, or null.
const Label* LabelShowing(const Element& root, std::string_view text) {
    // The element itself is tried before its children, depth first, and the first match wins.
    // Hidden elements are searched too, so a match alone does not prove that the text is on the
    // screen.
    if (const Label* label = root.As<Label>(); label && label->Text() == text) return label;
    for (size_t i = 0; i < root.ChildCount(); ++i) {
        if (const Label* found = LabelShowing(root.Child(i), text)) return found;
    }
    return nullptr;
}

TEST_P(HudPicture, TheFallenNoticeKeepsTheMinutesWithTheirFigure) {
    // The notice as the revive flow words it, in the panel that stands in the middle of the screen.
    const std::string text = ZqLang::F(1674, "You will rise again in %d minutes.", 5);
    // The text is captured by copy, since the HUD keeps the function and calls it again on later
    // frames.
    Hud->SetFallen([text] { return FallenNotice{.Text = text}; }, [] {});
    Frames(3);
    ASSERT_TRUE(Hud->Fallen->Visible());
    const Label* body = LabelShowing(*Hud->Root(), text);
    ASSERT_NE(body, nullptr);
    const TextLayoutResult& laid = body->LastLayout();
    EXPECT_FALSE(laid.Overflows) << text;
    // The figure and the word after it stand on one line: a unit at the head of a line reads as a word of its own.
    const std::u32string characters = ToUtf32(text);
    // Searched in UTF-32 because the carets are counted by character: in UTF-8 each Cyrillic
    // letter takes two bytes, and the index would run ahead of them.
    const size_t figure = characters.find(U'5');
    ASSERT_NE(figure, std::u32string::npos);
    // Skips plain and no-break spaces: in "5 minutes" the figure is at 0 and the unit is found at
    // 2.
    const size_t unit = characters.find_first_not_of(U" \u00A0", figure + 1);
    // Also catches a figure with no word after it, as npos is larger than any size.
    ASSERT_LT(unit, laid.Carets.size());
    EXPECT_EQ(laid.Carets[figure].Line, laid.Carets[unit].Line) << text;
    Engine.Shot(Format("hud-fallen-{0}x{1}-{2}", GetParam().Size.x, GetParam().Size.y, GetParam().Language));
}

INSTANTIATE_TEST_SUITE_P(Screens, HudPicture,
                         testing::Values(HudScreen{{1280, 720}, "en"}, HudScreen{{1024, 640}, "en"},
                                         HudScreen{{1280, 720}, "uk"}, HudScreen{{1024, 640}, "uk"}),
                         [](const testing::TestParamInfo<HudScreen>& info) {
                             // Gives names such as 1280x720English. GoogleTest wants them unique
                             // and made of letters, digits and underscores, so a new screen must
                             // differ in size or language.
                             return Format("{0}x{1}{2}", info.param.Size.x, info.param.Size.y,
                                           info.param.Language == "uk" ? "Ukrainian" : "English");
                         });

}  // namespace
}  // namespace zq
