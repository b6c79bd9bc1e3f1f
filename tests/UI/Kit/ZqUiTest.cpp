#include <gtest/gtest.h>

#include "Support/LogCapture.h"
#include "Support/UI/UiFixture.h"
#include "UI/Kit/ZqUiMouse.h"

namespace zq {
namespace {

TEST(ZqUi, NumbersScalesAndRounding) {
    EXPECT_EQ(ZqUi::Money(0), "0");
    EXPECT_EQ(ZqUi::Money(1234567), "1,234,567");
    EXPECT_EQ(ZqUi::Money(-1234), "-1,234");
    EXPECT_EQ(ZqUi::Money(INT64_MIN), "-9,223,372,036,854,775,808");
    for (const auto& [value, rounded] :
         {std::pair{2.5f, 2.0f}, {3.5f, 4.0f}, {-2.5f, -2.0f}, {2.4f, 2.0f}, {-0.6f, -1.0f}}) {
        EXPECT_EQ(ZqUi::Round(value), rounded) << value;
    }
    EXPECT_FLOAT_EQ(ZqUi::MobileScale({1080, 2400}, true), 1.6875f);
    EXPECT_FLOAT_EQ(ZqUi::MobileScale({800, 480}, true), 1);
    EXPECT_FLOAT_EQ(ZqUi::MobileScale({3000, 4000}, true), 4);
    EXPECT_FLOAT_EQ(ZqUi::MobileScale({3000, 4000}, false), 1);
    EXPECT_EQ(ZqUi::DigitFont({1, 7, 16}), Vec2(27, 15));
    EXPECT_EQ(ZqUi::DigitFont({1, 7, 4}), Vec2(8, 11));
    EXPECT_EQ(ZqUi::DigitFont({2, 0, 0}), Vec2(7, 9));

    UiFixture ui;
    ui.Ui->SetScale(0.2f);
    EXPECT_EQ(ui.Ui->Scale(), 0.5f);
    ui.Ui->SetScale(9);
    EXPECT_EQ(ui.Ui->Scale(), 4);
    ui.Frame();
    EXPECT_EQ(ui.Ui->SW(), 320);
}

TEST(ZqUi, RectsGoFromTheTopLeftAndLabelsShowTagsAsText) {
    UiFixture ui;
    Element& window = ZqUi::NewRect("CGUIInventoryWindow", ui.Ui->Screen, 100, 50, 300, 200);
    Label& name = ui.Ui->Label(window, "<color=red>GM</color>", 10, 20, 200, 20);
    Label& own = ui.Ui->RichLabel(window, "<b>Gold</b>", 10, 40, 200, 20);
    CanvasImage& box = ui.Ui->Box(window, 0, 0, 10, 10, Color::Black, Color::White);
    ui.Frame();
    EXPECT_EQ(window.ScreenRect(), (Rect{100, 720 - 250, 300, 200}));
    EXPECT_EQ(name.Owner()->ScreenRect(), (Rect{110, 720 - 90, 200, 20}));
    EXPECT_EQ(name.Owner()->Name, "Text");
    EXPECT_FALSE(name.Style().Rich);
    EXPECT_EQ(name.LastLayout().Glyphs.size(), 21u);
    EXPECT_EQ(own.LastLayout().Glyphs.size(), 4u);
    EXPECT_FALSE(name.Owner()->HitTarget);
    EXPECT_EQ(box.Effects().size(), 1u);
    // A missing sprite gives a disabled image of the asked size, or of none.
    Element& missing = ui.Ui->Sprite(window, {1, 2, 3}, 5, 5, 40, 30);
    EXPECT_EQ(missing.Name, "1/2/3");
    EXPECT_FALSE(missing.As<CanvasImage>()->Enabled());
    EXPECT_EQ(missing.Layout().SizeDelta, Vec2(40, 30));
    EXPECT_EQ(ui.Ui->Sprite(window, {1, 2, 3}, 5, 5).Layout().SizeDelta, Vec2(0));
}

TEST(ZqUi, LayoutDefinitionsAreReadOnceAndFontFaceFromTheIni) {
    UiFixture ui;
    ConsoleCapture log;
    ui.Data.Write("ui/CGUIListWindow.json", "[1, 2]");
    ui.Data.Write("ui/CGUIBroken.json", "{\"elements\": [");
    ui.Data.Write("ui/CGUIShop.json", R"({"elements": [{"id": "close_button"}]})");
    EXPECT_EQ(ZqUi::LoadDef("CGUIListWindow"), nullptr);
    EXPECT_EQ(ZqUi::LoadDef("CGUIBroken"), nullptr);
    EXPECT_EQ(ZqUi::LoadDef("CGUIBroken"), nullptr);
    EXPECT_EQ(log.Count("[zq] ui layout CGUIBroken: "), 1);
    ASSERT_NE(ZqUi::LoadDef("CGUIShop"), nullptr);
    ui.Data.Write("ui/CGUIShop.json", "{}");
    EXPECT_EQ((*ZqUi::LoadDef("CGUIShop"))["elements"].Size(), 1u);
    EXPECT_EQ(ZqUi::LoadDef("../../../etc/passwd"), nullptr);

    TempDir client;
    EXPECT_EQ(ZqUi::FontFace(client.Root()), "Arial");
    client.Write("System/font.ini", "[font]\n  name = \"Tahoma\"\nNAME=Other\n");
    EXPECT_EQ(ZqUi::FontFace(client.Root()), "Tahoma");
    // An absent face falls back to the packaged font.
    EXPECT_NE(ZqUi::LoadFont("No Such Face"), nullptr);
}

TEST(ZqUi, DigitsReuseTheirGlyphs) {
    UiFixture ui;
    ui.Packs.WriteGradientPack("common", {17 * 7, 9}, R"([{}, {}, {}, {}, {}, {}, {},
        {"frames": [{}, {}, {}, {}, {}, {}, {}, {}, {}, {"w": 119, "h": 9}]}])");
    ui.Remake();
    Element& gold = ZqUi::NewRect("gold", ui.Ui->Screen, 0, 0, 100, 11);
    const ZqSpriteRef strip{1, 7, 9};
    ui.Ui->DrawDigits(gold, strip, {7, 9}, "-5x1", "right");
    ASSERT_EQ(gold.ChildCount(), 4u);
    EXPECT_TRUE(gold.Child(0).ActiveSelf());
    EXPECT_EQ(gold.Child(0).As<CanvasImage>()->GetSprite()->Area.X, 16 * 7);  // a minus uses the M glyph
    EXPECT_EQ(gold.Child(1).As<CanvasImage>()->GetSprite()->Area.X, 5 * 7);
    EXPECT_FALSE(gold.Child(2).ActiveSelf());
    EXPECT_EQ(gold.Child(3).Layout().Position, Vec2(100 - 28 + 21, -1));
    ui.Ui->DrawDigits(gold, strip, {7, 9}, "7");
    EXPECT_EQ(gold.ChildCount(), 4u);
    EXPECT_TRUE(gold.Child(0).ActiveSelf());
    EXPECT_FALSE(gold.Child(1).ActiveSelf());
}

TEST(ZqUi, AStripWithAMinusDrawsItWhereOneWithoutBorrowsTheM) {
    UiFixture ui;
    ui.Packs.WriteGradientPack("common", {18 * 7, 18}, R"([{}, {}, {}, {}, {}, {}, {},
        {"frames": [{"w": 119, "h": 9}, {"y": 9, "w": 126, "h": 9}]}])");
    ui.Remake();
    Element& coords = ZqUi::NewRect("coords", ui.Ui->Screen, 0, 0, 100, 11);
    for (const auto& [frame, cell] : {std::pair{0, 16}, std::pair{1, 17}}) {
        SCOPED_TRACE(frame);
        ui.Ui->DrawDigits(coords, {1, 7, frame}, {7, 9}, "-407 502");
        const SpritePtr minus = coords.Child(0).As<CanvasImage>()->GetSprite();
        ASSERT_TRUE(minus);
        EXPECT_EQ(minus->Area.X, cell * 7);
        EXPECT_EQ(coords.Child(1).As<CanvasImage>()->GetSprite()->Area.X, 4 * 7);
    }
}

TEST(ZqUiMouse, DoubleClicksAndPressActs) {
    UiFixture ui;
    Element& row = ZqUi::NewRect("row", ui.Ui->Screen, 0, 0, 100, 20);
    ZqUiMouse& mouse = ZqUiMouse::Of(row);
    std::vector<std::string> log;
    mouse.Left = [&](PointerEvent&) { log.push_back("left"); };
    mouse.Double = [&](PointerEvent&) { log.push_back("double"); };
    mouse.Down = [&](PointerEvent&) { log.push_back("down"); };
    ui.ClickAt({5, 5});
    for (int i = 0; i < 17; ++i)
        ui.Frame();  // 0.3 s
    ui.ClickAt({5, 5});
    for (int i = 0; i < 11; ++i)
        ui.Frame();  // 0.2 s
    ui.ClickAt({5, 5});
    EXPECT_EQ(log, (std::vector<std::string>{"down", "left", "down", "double", "down", "left"}));

    log.clear();
    mouse.PressActs = true;
    mouse.Double = nullptr;
    ui.Now += 1;
    ui.ClickAt({5, 5});
    ui.Input.MoveMouse(ui.At({5, 5}));
    ui.Input.PressMouse();
    ui.Frame();
    ui.Input.MoveMouse(ui.At({500, 500}));
    ui.Input.ReleaseMouse();
    ui.Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"down", "left", "down", "left"}));

    // A click that rebinds its own button, as a window that switches pages does, finishes with what it held.
    log.clear();
    mouse.PressActs = false;
    mouse.Down = nullptr;
    ui.Now += 1;
    mouse.Left = [&mouse, &log, page = std::string("first page")](PointerEvent&) {
        mouse.Left = [&log](PointerEvent&) { log.push_back("second page"); };
        log.push_back(page);
    };
    ui.ClickAt({5, 5});
    ui.Now += 1;
    ui.ClickAt({5, 5});
    EXPECT_EQ(log, (std::vector<std::string>{"first page", "second page"}));

    // A timer may stop itself by clearing its own action.
    ZqUiTicker& ticker = row.Attach<ZqUiTicker>();
    ticker.Tick = [&ticker, &log, text = std::string("once")] {
        ticker.Tick = nullptr;
        log.push_back(text);
    };
    ui.Frame();
    ui.Frame();
    EXPECT_EQ(log.back(), "once");
    EXPECT_EQ(std::ranges::count(log, "once"), 1);
}

TEST(ZqUiMouse, APressThatActedIsForgottenWhenItsRectIsSwitchedOff) {
    UiFixture ui;
    Element& window = ZqUi::NewRect("window", ui.Ui->Screen, 0, 0, 200, 100);
    Element& row = ZqUi::NewRect("row", window, 0, 0, 100, 20);
    Element& icon = ZqUi::NewRect("icon", row, 80, 0, 20, 20);
    ZqUiMouse& mouse = ZqUiMouse::Of(row);
    int acted = 0;
    mouse.PressActs = true;
    mouse.Left = [&](PointerEvent&) { ++acted; };
    ZqUiMouse::Of(icon).Left = [](PointerEvent&) {};
    // Pressed on the row and let go over its icon, which takes clicks of its own: the row keeps its mark.
    ui.Input.MoveMouse(ui.At({5, 5}));
    ui.Input.PressMouse();
    ui.Frame();
    ui.Input.MoveMouse(ui.At({90, 5}));
    ui.Input.ReleaseMouse();
    ui.Frame();
    EXPECT_EQ(acted, 1);
    EXPECT_TRUE(mouse.Pressed());

    row.SetActive(true);
    EXPECT_TRUE(mouse.Pressed()) << "switched on again changes nothing";
    window.SetActive(false);
    EXPECT_FALSE(mouse.Pressed()) << "the window above it closed";
}

TEST(ZqUiDrag, AWindowIsDraggedClampedAndSnapped) {
    UiFixture ui({1000, 720});
    Element& parent = ZqUi::NewRect("parent", ui.Ui->Screen, 0, 0, 1000, 600);
    Element& window = ZqUi::NewRect("window", parent, 300, 100, 300, 200);
    Element& bar = ZqUi::NewRect("title_bar", window, 0, 0, 300, 20);
    ZqUiDrag& drag = bar.Attach<ZqUiDrag>(window);
    int moves = 0;
    drag.Moved = [&] { ++moves; };
    const auto dragBy = [&](Vec2 by) {
        const Vec2 at = Vec2(window.Layout().Position.x, -window.Layout().Position.y) + Vec2(10, 10);
        ui.Drag(at, at + by);
        return Vec2(window.Layout().Position.x, -window.Layout().Position.y);
    };
    EXPECT_EQ(dragBy({390, 0}), Vec2(700, 100));  // 690 snaps to the right edge at 700
    EXPECT_EQ(dragBy({-685, 0}), Vec2(0, 100));   // 15 snaps to 0
    EXPECT_EQ(dragBy({-50, 0}), Vec2(0, 100));
    EXPECT_EQ(dragBy({350.5f, 200}), Vec2(350, 300));
    EXPECT_EQ(dragBy({0, 500}), Vec2(350, 400));
    EXPECT_GT(moves, 0);

    ZqUiDrag::Locked = true;
    int refused = 0;
    ZqUiDrag::LockedDragTried = [&] {
        ++refused;
        ZqUiDrag::Locked = false;  // clearing it during the drag changes nothing
    };
    EXPECT_EQ(dragBy({-200, -200}), Vec2(350, 400));
    EXPECT_EQ(refused, 1);
    ZqUiDrag::Locked = false;
    ZqUiDrag::LockedDragTried = nullptr;

    // With less room than the snap distance, the near edge wins: such a window does not jump to the far one.
    Element& wide = ZqUi::NewRect("wide", parent, 0, 500, 990, 50);
    ZqUi::NewRect("wide_bar", wide, 0, 0, 990, 20).Attach<ZqUiDrag>(wide);
    ui.Drag({20, 510}, {28, 505});
    EXPECT_EQ(Vec2(wide.Layout().Position.x, -wide.Layout().Position.y), Vec2(0, 495));
}

}  // namespace
}  // namespace zq
