#include <cmath>

#include <gtest/gtest.h>

#include "Base/Format.h"
#include "Engine/Input/InputSystem.h"
#include "Support/Engine/TestEngine.h"
#include "Support/UI/UiFixture.h"
#include "UI/Kit/ZqUiWindow.h"

namespace zq {
namespace {

constexpr std::string_view Layout = R"({"elements": [
    {"id": "back", "type": "sprite", "sprite": {"pack": 4, "group": 0, "frame": 0}, "rect": [0, 0, 200, 120]},
    {"id": "slot", "type": "sprite", "sprite": {"pack": 4, "group": 0, "frame": 1}, "rect": [10, 10],
     "grid": {"cols": 3, "rows": 2, "dx": 40, "dy": 50}, "repeat": {"n": 9, "dx": 1}},
    {"id": "close_button", "type": "sprite", "sprite": {"pack": 4, "group": 0, "frame": 2},
     "states": {"down": {"pack": 4, "group": 0, "frame": 1}}, "rect": ["w-20", 4, 16, 16]},
    {"id": "hp", "type": "sprite", "sprite": {"pack": 4, "group": 0, "frame": 3}, "rect": [130, 40, 60, 10]},
    {"id": "gold", "sprite": {"pack": 4, "group": 1, "frame": 0}, "rect": [130, 100, 60, 9],
     "text": {"align": "right"}},
    {"id": "title", "rect": [10, "h - 14", 100, 12], "text": {"color": "FFE38A", "align": "center"}},
    {"id": "slot", "rect": [99, 99]}
]})";

constexpr Color32 Grey{90, 90, 90, 255};
constexpr Color32 Blue{0, 0, 255, 255};
constexpr Color32 Red{255, 0, 0, 255};
constexpr Color32 Green{0, 255, 0, 255};

// The main pack: four 20 x 20 cells of solid colours (HD art twice as large), then a strip of 17 digit glyphs of
// 7 x 9 whose red grows with the glyph's index.
void WriteMainPack(const PackFolder& packs, std::string_view root, int scale) {
    const int s = scale;
    Image atlas(200 * s, 40 * s, {0, 0, 0, 0});
    const Color32 cells[] = {Grey, Blue, Red, Green};
    for (int cell = 0; cell < 4; ++cell) {
        for (int y = 0; y < 20 * s; ++y) {
            for (int x = 0; x < 20 * s; ++x)
                atlas.At(cell * 20 * s + x, 40 * s - 1 - y) = cells[cell];
        }
    }
    for (int glyph = 0; glyph < 17; ++glyph) {
        for (int y = 0; y < 9 * s; ++y) {
            for (int x = 0; x < 7 * s; ++x) {
                atlas.At((glyph * 7) * s + x, 40 * s - 1 - (20 * s + y)) = {uint8_t(40 + glyph * 12), 200, 200, 255};
            }
        }
    }
    const std::string file = Format("atlas/main{0}.png", scale);
    packs.Folder.Write(Path(std::string(root)) / file, atlas.EncodePng());
    std::string frames;
    for (int cell = 0; cell < 4; ++cell) {
        frames += Format(R"({0}{{"x": {1}, "y": 0, "w": {2}, "h": {2}}})", cell ? "," : "", cell * 20 * s, 20 * s);
    }
    packs.Folder.Write(Path(std::string(root)) / (s > 1 ? "SpriteImage_2x" : "SpriteImage") / "main.json",
                       Format(R"({{"scale": {0}, "atlases": [{{"file": "{1}"}}], "groups": [{{"frames": [{2}]}},
                   {{"frames": [{{"x": 0, "y": {3}, "w": {4}, "h": {5}}}]}}]}})",
                              s, file, frames, 20 * s, 119 * s, 9 * s));
}

TEST(ZqUiWindow, RectsFollowTheDefinition) {
    UiFixture ui;
    ui.Data.Write("ui/CGUITestWindow.json", std::string(Layout));
    ui.Packs.WritePack("main", {100, 100}, Grey,
                       R"([{"frames": [{"w": 30, "h": 20}, {"w": 32, "h": 32}, {"w": 16, "h": 16}]}])");
    ui.Remake();
    ZqUiWindow window(*ui.Ui, "CGUITestWindow", ui.Ui->Screen, {200, 120});
    EXPECT_EQ(window.Root.Name, "CGUITestWindow");
    EXPECT_TRUE(window.HasRect("back"));
    EXPECT_TRUE(window.HasRect("slot"));
    EXPECT_FALSE(window.HasRect("close_button"));  // a formula rect waits for the window's final size
    EXPECT_EQ(window.Count("slot"), 6);            // the grid wins over the repeat
    EXPECT_EQ(window.RectOf("slot", 4), Vec4(50, 60, 32, 32));
    EXPECT_EQ(window.Rect("slot", 2).Name, "slot_2");
    EXPECT_EQ(window.RectOf("close_button"), Vec4(180, 4, 16, 16));
    EXPECT_EQ(window.RectOf("title"), Vec4(10, 106, 100, 12));
    EXPECT_EQ(window.RectOf("none"), Vec4(0));
    window.SetPos({10.5f, 11.5f});
    EXPECT_EQ(window.Pos(), Vec2(10, 12));

    Label& title = window.Text("title", "Окно");
    EXPECT_EQ(title.Style().Tint.ToBytes(), (Color32{0xFF, 0xE3, 0x8A, 255}));
    EXPECT_EQ(title.Style().Alignment, TextAnchor::MiddleCenter);
    Label& onImage = window.Text("back", "Back");
    EXPECT_EQ(onImage.Owner()->Name, "label");
    EXPECT_EQ(&window.Text("back", "Again"), &onImage);

    std::vector<std::string> clicks;
    window.Button("close_button", [&] { clicks.push_back("close"); });
    ui.Frame();
    ui.ClickAt({10 + 185, 12 + 8});
    EXPECT_EQ(clicks, std::vector<std::string>{"close"});
    // No hover state: after the click the normal sprite shows again.
    EXPECT_EQ(window.Rect("close_button").As<CanvasImage>()->GetSprite(), ui.Skin->Get(4, 0, 2));

    ZqUiWindow empty(*ui.Ui, "CGUINoSuchWindow", ui.Ui->Screen, {50, 50});
    EXPECT_EQ(empty.Rect("anything").Layout().SizeDelta, Vec2(0));
    EXPECT_FALSE(empty.Sprite("anything").Enabled());
}

/// Draws the test window at a scale, with SD or HD art, and answers the screen.
Image DrawWindow(float scale, bool hd, std::string_view shot) {
    GameData data;
    PackFolder packs;
    WriteMainPack(packs, "out", 1);
    if (hd) {
        WriteMainPack(packs, "out_hd", 2);
        packs.Folder.Write("out_hd/SpriteImage/readme.txt", "");
    }
    data.Write("ui/CGUITestWindow.json", std::string(Layout));
    OffscreenEngine engine({500, 300});
    InputSystem input(engine);
    CanvasSystem canvases(engine, input);
    ZqUiSkin skin(packs.Out, hd);
    ZqUi ui(skin, "ZQ UI", 10, "");
    ui.SetScale(scale);
    ZqUiWindow window(ui, "CGUITestWindow", ui.Screen, {200, 120});
    window.SetPos({10, 10});
    for (int copy = 1; copy < window.Count("slot"); ++copy)
        window.Sprite("slot", copy);
    window.Sprite("close_button");
    window.Gauge("hp", 0.25f);
    window.Digits("gold", "1,25");
    engine.Frames(1);
    return engine.Shot(shot);
}

TEST(ZqUiWindow, ALayoutGivesTheSamePixelsAtTwoScalesAndWithHdArt) {
    struct Probe {
        Vec2 TopLeft;  // in UI units from the screen's top left
        Color32 Expected;
    };
    const Probe probes[] = {
        {{12, 12}, Grey}, {{25, 25}, Blue},   {{65, 75}, Blue},  {{105, 75}, Blue}, {{57, 65}, Grey},
        {{195, 18}, Red}, {{142, 55}, Green}, {{158, 55}, Grey}, {{170, 55}, Grey},
    };
    for (const auto& [scale, hd] : {std::pair{1.0f, false}, {2.0f, false}, {2.0f, true}}) {
        const Image shot = DrawWindow(scale, hd, Format("layout-{0}{1}", scale, hd ? "-hd" : ""));
        SCOPED_TRACE(Format("scale {0}{1}", scale, hd ? " HD" : ""));
        for (const Probe& probe : probes) {
            const int x = int(probe.TopLeft.x * scale);
            const int y = 300 - 1 - int(probe.TopLeft.y * scale);
            if (x >= 500 || y < 0) continue;
            EXPECT_PRED3(IsNear, shot.At(x, y), probe.Expected, 3) << probe.TopLeft.x << ", " << probe.TopLeft.y;
        }
        // The digits sit right-aligned in their rect, each glyph 7 units wide: "1" is glyph 1, "," has none.
        const int digitY = 300 - 1 - int(114 * scale);
        EXPECT_NEAR(shot.At(int((10 + 130 + 60 - 28 + 3) * scale), digitY).R, 40 + 12, 3);
        EXPECT_NEAR(shot.At(int((10 + 130 + 60 - 7 + 3) * scale), digitY).R, 40 + 5 * 12, 3);
    }
}

}  // namespace
}  // namespace zq
