/*
 * Draws the UI kit's widgets offscreen and judges the result by the brightness of its pixels.
 * WriteCommonPack makes a small atlas and its JSON index, a ZqUiSkin is built from that pack, and
 * the ZqUi on top of it lays out the widgets. The engine then renders two frames and returns a
 * shot in which Lit or Brightest examines one area. Widgets are placed with y running down from
 * the top while shots have y running up, so the checks convert each area.
 */
#include <gtest/gtest.h>

#include "Base/Format.h"
#include "Engine/Canvas/Button.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/ScrollView.h"
#include "Engine/Input/InputSystem.h"
#include "Support/Engine/TestEngine.h"
#include "Support/UI/UiFixture.h"
#include "UI/Kit/ZqBrandWidgets.h"
#include "UI/Kit/ZqDropdown.h"
#include "UI/Kit/ZqUiKit.h"

namespace zq {
namespace {

// A small skin of bevelled buttons and arrows, drawn here, in the frame layout of the common pack.
void WriteCommonPack(const PackFolder& packs) {
    Image atlas(128, 64, {0, 0, 0, 0});
    // Fills a rectangle with one face colour and gives it a one-pixel border, light along the top
    // and left and dark along the bottom and right. At the two corners where both meet, light
    // wins, because it is tested by y == 0 or x == 0.
    const auto bevel = [&](int x0, int y0, int w, int h, Color32 face) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
                const bool light = y == 0 || x == 0;
                Color32 pixel = face;
                if (edge) pixel = light ? Color32{200, 200, 190, 255} : Color32{30, 30, 30, 255};
                // Frame coordinates count from the top but image rows from the bottom, hence the
                // flip in the 64-row atlas: y0 = 20, y = 0 lands in row 43.
                atlas.At(x0 + x, 63 - (y0 + y)) = pixel;
            }
        }
    };
    const Color32 faces[] = {{70, 74, 84, 255}, {95, 100, 115, 255}, {50, 52, 60, 255}};
    // Three faces side by side take 3 * 40 = 120 of the 128 columns, in rows 0 to 13.
    for (int i = 0; i < 3; ++i)
        bevel(i * 40, 0, 40, 14, faces[i]);  // 1/1/0..2 and 1/1/4..6
    // There are four arrows but three faces, so the modulo gives the last arrow the first face
    // again.
    for (int i = 0; i < 4; ++i)
        bevel(i * 12, 20, 12, 8, faces[i % 3]);  // 1/2/0..3 arrows
    // Rows 30 to 63 reach exactly to the atlas's last row; a taller box would need a taller image.
    bevel(0, 30, 109, 34, {40, 44, 52, 255});    // 1/3/0 quantity box
    const std::string button = R"({"x": 0, "y": 0, "w": 40, "h": 14}, {"x": 40, "y": 0, "w": 40, "h": 14},
                                  {"x": 80, "y": 0, "w": 40, "h": 14})";
    // Braces are doubled because Format reads single ones as placeholders. A frame is addressed by
    // its position in its list, so the 1 by 1 entry between the two button triples is a filler: it
    // takes index 3 and puts the second triple at 4 to 6, the indices that the buttons below ask
    // for. The empty first group likewise makes the button group number 1.
    const std::string groups = Format(
        R"([{{"frames": []}}, {{"frames": [{0}, {{"x": 0, "w": 1, "h": 1}}, {0}]}},
            {{"frames": [{{"x": 0, "y": 20, "w": 12, "h": 8}}, {{"x": 12, "y": 20, "w": 12, "h": 8}},
                         {{"x": 24, "y": 20, "w": 12, "h": 8}}, {{"x": 36, "y": 20, "w": 12, "h": 8}}]}},
            {{"frames": [{{"x": 0, "y": 30, "w": 109, "h": 34}}, {{"x": 0, "y": 0, "w": 27, "h": 8}},
                         {1}, {1}]}}])",
        button, R"({"x": 0, "y": 0, "w": 40, "h": 14})");
    const Path file = "atlas/common.png";
    packs.Folder.Write(Path("out") / file, atlas.EncodePng());
    packs.Folder.Write("out/SpriteImage/common.json",
                       Format(R"({{"atlases": [{{"file": "{0}"}}], "groups": {1}}})", file.string(), groups));
}

// Counts the pixels brighter than 150 in an area given with y up. The right and top edges are left
// out, so neighbouring areas share no pixels.
int Lit(const Image& shot, Rect area) {
    int lit = 0;
    for (int y = int(area.Y); y < int(area.Max().y); ++y) {
        for (int x = int(area.X); x < int(area.Max().x); ++x)
            lit += Brightness(shot.At(x, y)) > 150;
    }
    return lit;
}

// Puts the widgets on one sheet, with Cyrillic text beside Latin, so that a single picture shows
// them together. The checks afterwards are coarse on purpose: they prove that something was drawn
// in a few places, not how it looks.
TEST(WidgetSheet, EveryKitWidgetWithLatinAndCyrillicText) {
    GameData data;
    // The box buttons' words, as the game's text table gives them.
    data.Write("texts.json", R"({"106": "OK", "107": "Cancel", "861": "OK", "862": "Cancel"})");
    PackFolder packs;
    WriteCommonPack(packs);
    OffscreenEngine engine({640, 560});
    InputSystem input(engine);
    CanvasSystem canvases(engine, input);
    ZqUiSkin skin(packs.Out, false);
    ZqUi ui(skin, "ZQ UI", 10, "");
    Element& sheet = ui.Screen;
    ui.Box(sheet, 0, 0, 640, 560, Color::FromBytes(24, 26, 30));

    ui.Label(sheet, "Labels: Inventory / Инвентарь", 10, 8, 300, 16, TextAnchor::MiddleLeft, ZqUiKit::Hex("#E3E0D9"));
    // The tag belongs to the text here, since Label is the plain variant; RichLabel below is the
    // one given real markup.
    ui.Label(sheet, "<color=red>Raw</color> name", 10, 26, 300, 16);
    ui.RichLabel(sheet, "<b>Bold</b> <i>italic</i> <color=#FFE38A>цвет</color>", 10, 44, 300, 16);
    ZqUiKit::Button(ui, sheet, {1, 1, 4}, {1, 1, 5}, {1, 1, 6}, 10, 66, 90, 22, "Buy", Color::White);
    ZqUiKit::Button(ui, sheet, {1, 1, 4}, {1, 1, 5}, {1, 1, 6}, 110, 66, 90, 22, "Купить", Color::White);
    Element& off = ZqUiKit::Button(ui, sheet, {1, 1, 4}, {1, 1, 5}, {1, 1, 6}, 210, 66, 90, 22, "Disabled");
    ZqUiKit::SetEnabled(&off, false);
    InputField& name = ZqUiKit::Edit(ui, sheet, 10, 96, 180, 18, 16, false, true);
    name.SetText("Имя героя");
    InputField& password = ZqUiKit::Edit(ui, sheet, 200, 96, 100, 18, 16, true, true);
    password.SetText("secret");

    Element& check = ZqUi::NewRect("Toggle", sheet, 10, 122, 14, 14);
    ui.Box(check, 0, 0, 14, 14, Color::FromBytes(60, 64, 72), Color::Black);
    Element& mark = ZqUi::NewRect("Check", check, 3, 3, 8, 8);
    mark.Show<CanvasImage>(nullptr, ZqUiKit::Hex("#FFE38A"));
    // The toggle is given the mark as its graphic, so the mark has to exist before it is attached.
    check.Attach<Toggle>(&mark).SetIsOn(true);
    ui.Label(sheet, "Show names / Показывать имена", 30, 121, 260, 16);

    Element& view = ZqUi::NewRect("Scroll", sheet, 10, 146, 180, 60);
    ui.Box(view, 0, 0, 180, 60, Color::FromBytes(12, 14, 18));
    Element& content = ZqUi::NewRect("Content", view, 0, 0, 180, 120);
    // Six rows of 20 fill the content's 120 units, twice the view's height of 60.
    for (int i = 0; i < 6; ++i)
        ui.Label(content, Format("Line {0} / Строка {0}", i + 1), 4, 20.0f * float(i), 170, 20);
    // Half way leaves 30 of the 60 hidden units on either side, so rows 3 and 4 show whole and
    // rows 2 and 5 are cut in half. This puts the clipping at both edges into the picture.
    view.Attach<ScrollView>(content).SetNormalized({0, 0.5f});

    std::vector<std::string> languages{"English", "Русский", "Deutsch", "Polski", "Français"};
    int chosen = 1;
    // The callbacks hold the list and the choice by reference, so both locals must live as long as
    // the dropdown is in use.
    auto dropdown = ZqUiKit::DropDown(
        ui, sheet, 330, 8, 140, 20, [&] { return languages; }, [&] { return chosen; }, [&](int i) { chosen = i; });
    // Opened so that its list is in the shot too, not just the closed box.
    dropdown->Open();
    Closers owner;
    ZqUiKit::Message(owner, ui, sheet, "Delete this item? / Удалить предмет?", 3);
    ZqUiKit::Quantity(owner, ui, sheet, {630, 390}, 99999, 1250, nullptr);

    // The modern look, below.
    ZqBrand::Box(sheet, "panel", 10, 410, 620, 140, ZqBrand::Panel(), 8, ZqBrand::Line2());
    ZqBrand::Label(ui, sheet, "Cash shop / Магазин", 24, 418, 300, 24, 16, ZqBrand::Gold2(), TextAnchor::MiddleLeft,
                   true, true);
    ZqBrand::HLine(sheet, 24, 446, 592, ZqBrand::Line());
    std::vector<std::shared_ptr<ZqBrand::Button>> buttons;
    buttons.push_back(
        ZqBrand::MakeButton(ui, sheet, ZqBrand::Kind::Primary, 24, 458, 120, 32, "Buy / Купить", nullptr));
    buttons.push_back(ZqBrand::MakeButton(ui, sheet, ZqBrand::Kind::Ghost, 154, 458, 100, 32, "Back", nullptr, 6, 13,
                                          ZqBrand::Cross()));
    buttons.push_back(ZqBrand::MakeButton(ui, sheet, ZqBrand::Kind::Chip, 264, 462, 70, 24, "All", nullptr, 12));
    buttons.back()->Selected = true;
    // Selected is a plain field; the new look appears only when Paint runs after it is set.
    buttons.back()->Paint();
    buttons.push_back(ZqBrand::MakeButton(ui, sheet, ZqBrand::Kind::Chip, 340, 462, 70, 24, "Броня", nullptr, 12));
    buttons.push_back(ZqBrand::MakeButton(ui, sheet, ZqBrand::Kind::Accent, 420, 458, 110, 32, "Redeem", nullptr));
    buttons.push_back(ZqBrand::MakeButton(ui, sheet, ZqBrand::Kind::Icon, 540, 458, 32, 32, "", nullptr, 6, 13,
                                          ZqBrand::Glass(), 16));
    buttons.push_back(ZqBrand::MakeButton(ui, sheet, ZqBrand::Kind::Primary, 24, 500, 120, 32, "Disabled", nullptr));
    // The same holds for Enabled: set it first, then paint.
    buttons.back()->Enabled = false;
    buttons.back()->Paint();
    ZqBrand::Icon(sheet, ZqBrand::Coin(), 160, 504, 24, 24, Color::White);
    ZqBrand::Icon(sheet, ZqBrand::Emblem(), 190, 496, 40, 40, Color::White);
    ZqBrand::Icon(sheet, ZqBrand::Tick(), 240, 506, 20, 20, ZqBrand::Good());
    ZqBrand::Box(sheet, "pill", 270, 504, 150, 24, ZqBrand::Bg3(), 12, ZqBrand::Line2());
    ZqBrand::Label(ui, sheet, "12,500 золота", 282, 504, 130, 24, 13, ZqBrand::Ink());

    engine.Frames(2);
    const Image shot = engine.Shot("widget-sheet");
    // The label lies 8 to 24 units below the top, so with y up its area starts at 560 - 24 = 536.
    // The other areas are found the same way: top plus height, taken from 560.
    EXPECT_GT(Lit(shot, {10, 560 - 24, 250, 16}), 150);
    EXPECT_GT(Lit(shot, {110, 560 - 88, 90, 22}), 20);
    // The area has 120 * 32 = 3840 pixels, so more than a quarter must be bright. Words alone on a
    // dark button would hardly reach that.
    EXPECT_GT(Lit(shot, {24, 560 - 490, 120, 32}), 1000);  // the gold gradient of the primary button
    // A ceiling for the whole sheet, so that a change that splits the canvas into many more draw
    // calls fails here.
    EXPECT_LE(engine.GetGraphics().Stats().DrawCalls, 40);
}

// The brightest pixel of an area, y up.
int Brightest(const Image& shot, Rect area) {
    int most = 0;
    for (int y = int(area.Y); y < int(area.Max().y); ++y) {
        for (int x = int(area.X); x < int(area.Max().x); ++x)
            most = std::max(most, Brightness(shot.At(x, y)));
    }
    return most;
}

TEST(WidgetSheet, AnOffButtonsWordsAreDrawnFadedWithItsPictureAndAnOnButtonsAreNot) {
    PackFolder packs;
    WriteCommonPack(packs);
    OffscreenEngine engine({320, 60});
    InputSystem input(engine);
    CanvasSystem canvases(engine, input);
    ZqUiSkin skin(packs.Out, false);
    ZqUi ui(skin, "ZQ UI", 10, "");
    ui.Box(ui.Screen, 0, 0, 320, 60, Color::FromBytes(24, 26, 30));
    // Three equal buttons 100 units apart: the first is never touched, the second is switched off,
    // and the third is switched off and on again.
    Element* made[3];
    for (int i = 0; i < 3; ++i)
        made[i] = &ZqUiKit::Button(ui, ui.Screen, {1, 1, 4}, {1, 1, 5}, {1, 1, 6}, 10.0f + 100 * i, 20, 90, 22,
                                   "Search", Color::White);
    ZqUiKit::SetEnabled(made[1], false);
    ZqUiKit::SetEnabled(made[2], false);
    ZqUiKit::SetEnabled(made[2], true);
    engine.Frames(2);
    const Image shot = engine.Shot("button-words");
    // The words are white and the picture is darker, so the brightest pixel of an on button
    // belongs to its words. The button ends 20 + 22 = 42 units below the top, hence 60 - 42.
    const auto words = [&](int i) { return Brightest(shot, {10.0f + 100 * i, 60 - 42, 90, 22}); };
    // The bevel's light edge has at most 200 per channel, so passing 230 takes the white words.
    EXPECT_GT(words(0), 230) << "an on button's words are drawn in their own colour";
    // 170 is also below that edge's brightness, so the check fails if either the words or the
    // picture stays unfaded.
    EXPECT_LT(words(1), 170) << "the words of an off button fade with its picture";
    EXPECT_GT(words(1), 110) << "and can still be read";
    EXPECT_EQ(words(2), words(0)) << "a button that is on again looks as one that never was off";
}

}  // namespace
}  // namespace zq
