/*
 * Renders small canvases off screen and checks the pixels that come out. A test places boxes by
 * their bottom-left corner on a 128 x 128 screen, gives them a graphic, takes a shot and then
 * compares single pixels or counts the bright ones in an area. Canvas units and shot pixels
 * coincide here and both have y pointing up, so a box at (8, 8) starts at pixel (8, 8) of the
 * shot. The last test looks at batch and draw call counts instead of pixels.
 */
#include <gtest/gtest.h>

#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/Label.h"
#include "Engine/Input/InputSystem.h"
#include "Engine/Render/Texture.h"
#include "Support/Engine/TestEngine.h"

namespace zq {
namespace {

constexpr Color32 Black{0, 0, 0, 255};
constexpr Color32 Red{255, 0, 0, 255};
constexpr Color32 Green{0, 255, 0, 255};
constexpr Color32 Blue{0, 0, 255, 255};
constexpr Color32 White{255, 255, 255, 255};

/// The engine draws, and the canvas fills its overlay.
struct DrawnCanvas {
    // The order of these members matters: the input system is built on the engine, the canvas
    // system on both, and Ui refers to a canvas that the canvas system made. Destruction runs the
    // other way round.
    OffscreenEngine Engine{{128, 128}};
    InputSystem Input{Engine};
    CanvasSystem Canvases{Engine, Input};
    Canvas& Ui = Canvases.Create("Ui");

    // Without a parent the box goes on the root of Ui; boxes for another canvas pass that canvas's
    // root.
    Element& Box(std::string name, Vec2 min, Vec2 size, Element* parent = nullptr) {
        Element& element = (parent ? *parent : Ui.Root()).Add(std::move(name));
        // Both anchors and the pivot sit at the bottom-left corner, so Position is the offset of
        // that corner from the parent's and SizeDelta is the plain size.
        element.SetLayout(
            {.AnchorMin = {0, 0}, .AnchorMax = {0, 0}, .Pivot = {0, 0}, .Position = min, .SizeDelta = size});
        return element;
    }
};

// Four pixels: red and green below, blue and white above.
SpritePtr Quadrants() {
    Image picture(2, 2);
    picture.At(0, 0) = Red;
    picture.At(1, 0) = Green;
    picture.At(0, 1) = Blue;
    picture.At(1, 1) = White;
    TexturePtr texture = Texture::FromImage("quadrants", picture, true, false);
    // Point filtering keeps the four colours from blending, so a pixel right beside a seam still
    // has a pure colour to compare.
    texture->Sampling = TextureSampling::Clamped(TextureFilter::Point);
    return Sprite::Whole("quadrants", texture);
}

// Counts over a half-open area: {8, 60, 100, 10} covers x 8 to 107 and y 60 to 69, so neighbouring
// areas share no pixels and a fully lit area gives width times height.
int LitPixels(const Image& shot, Rect area) {
    int lit = 0;
    for (int y = int(area.Y); y < int(area.Max().y); ++y) {
        for (int x = int(area.X); x < int(area.Max().x); ++x)
            lit += Brightness(shot.At(x, y)) > 100;
    }
    return lit;
}

TEST(CanvasDraw, SolidSpriteAndClippedImages) {
    DrawnCanvas ui;
    ui.Box("Solid", {8, 8}, {16, 16}).Show<CanvasImage>(nullptr, Color::FromBytes(255, 0, 0));
    ui.Box("Sprite", {40, 8}, {32, 32}).Show<CanvasImage>(Quadrants());
    // The child spans 70 to 110 on both axes but its parent clips it to 80 to 100, which leaves 20
    // x 20 = 400 lit pixels. The area counted below starts at 60, so it would catch anything that
    // spilled over on any side.
    Element& clip = ui.Box("Clip", {80, 80}, {20, 20});
    clip.SetClips(true);
    ui.Box("Inside", {-10, -10}, {40, 40}, &clip).Show<CanvasImage>(nullptr, Color::White);

    const Image shot = ui.Engine.Shot("canvas-images");
    EXPECT_PRED3(IsNear, shot.At(16, 16), Red, 2);
    EXPECT_PRED3(IsNear, shot.At(30, 16), Black, 2);
    // The sprite covers x 40 to 71 and y 8 to 39, so its quadrants meet at (56, 24); these four
    // points lie one in each.
    EXPECT_PRED3(IsNear, shot.At(48, 16), Red, 2);
    EXPECT_PRED3(IsNear, shot.At(64, 16), Green, 2);
    EXPECT_PRED3(IsNear, shot.At(48, 32), Blue, 2);
    EXPECT_PRED3(IsNear, shot.At(64, 32), White, 2);
    EXPECT_EQ(LitPixels(shot, {60, 60, 60, 60}), 400);
    EXPECT_PRED3(IsNear, shot.At(80, 80), White, 2);
    EXPECT_PRED3(IsNear, shot.At(79, 80), Black, 2);
    EXPECT_PRED3(IsNear, shot.At(100, 90), Black, 2);
}

TEST(CanvasDraw, FillsSlicesAndAspect) {
    DrawnCanvas ui;
    CanvasImage& radial = ui.Box("Radial", {8, 8}, {40, 40}).Show<CanvasImage>(nullptr, Color::White);
    radial.SetKind(ImageKind::Filled);
    radial.SetFill({.Method = FillMethod::Radial, .Amount = 0.25f});
    CanvasImage& bar = ui.Box("Bar", {8, 60}, {100, 10}).Show<CanvasImage>(nullptr, Color::White);
    bar.SetKind(ImageKind::Filled);
    bar.SetFill({.Method = FillMethod::Horizontal, .Amount = 0.3f});

    // A 3 x 3 sprite whose one-pixel border is blue around a red middle.
    Image frame(3, 3, Blue);
    frame.At(1, 1) = Red;
    TexturePtr texture = Texture::FromImage("frame", frame, true, false);
    texture->Sampling = TextureSampling::Clamped(TextureFilter::Point);
    auto sliced = std::make_shared<Sprite>(*Sprite::Whole("frame", texture, 0.25f));
    // The border is given in sprite pixels. At 0.25 pixels to the unit one of them is 4 units
    // wide, so on a panel spanning x 60 to 120 blue covers 60 to 63 and 116 to 119, with red
    // between. Plain stretching would make each blue band 20 wide, and the points at 65 and 115
    // would turn blue.
    sliced->Border = Vec4(1);
    CanvasImage& panel = ui.Box("Panel", {60, 80}, {60, 40}).Show<CanvasImage>(sliced);
    panel.SetKind(ImageKind::Sliced);

    const Image shot = ui.Engine.Shot("canvas-fills");
    // A quarter clockwise from the top: only the top-right quadrant.
    EXPECT_EQ(LitPixels(shot, {29, 29, 18, 18}), 18 * 18);
    // The square spans 8 to 48 with its centre at (28, 28). The 18 x 18 areas stay a pixel clear
    // of the centre lines and of the outer edge, so how the slanted edge of the fill is rasterised
    // can't change the counts.
    EXPECT_EQ(LitPixels(shot, {9, 29, 18, 18}), 0);
    EXPECT_EQ(LitPixels(shot, {29, 9, 18, 18}), 0);
    // 0.3 of a width of 100 is 30 columns, each 10 pixels high.
    EXPECT_EQ(LitPixels(shot, {8, 60, 100, 10}), 30 * 10);
    // Borders of four pixels (one sprite pixel at a quarter unit each), stretched middle.
    EXPECT_PRED3(IsNear, shot.At(61, 100), Blue, 2);
    EXPECT_PRED3(IsNear, shot.At(65, 100), Red, 2);
    EXPECT_PRED3(IsNear, shot.At(115, 100), Red, 2);
    EXPECT_PRED3(IsNear, shot.At(90, 118), Blue, 2);
}

TEST(CanvasDraw, CanvasesDrawBySortOrderAndABranchMayTakeAnOrderOfItsOwn) {
    DrawnCanvas ui;
    // Ui gets no order of its own here and must fall between these two: its red box loses to Top's
    // green where they overlap at x 20 to 39, while its white box covers Low's blue in the same
    // columns.
    Canvas& top = ui.Canvases.Create("Top", 5);
    Canvas& low = ui.Canvases.Create("Low", -1);  // made last, drawn first
    ui.Box("Red", {0, 0}, {40, 40}).Show<CanvasImage>(nullptr, Color::FromBytes(255, 0, 0));
    ui.Box("Green", {20, 0}, {40, 40}, &top.Root()).Show<CanvasImage>(nullptr, Color::FromBytes(0, 255, 0));
    ui.Box("Blue", {0, 50}, {40, 40}, &low.Root()).Show<CanvasImage>(nullptr, Color::FromBytes(0, 0, 255));
    ui.Box("White", {20, 50}, {40, 40}).Show<CanvasImage>(nullptr, Color::White);
    ui.Box("Cover", {70, 0}, {40, 40}, &top.Root()).Show<CanvasImage>(nullptr, Color::FromBytes(0, 255, 0));
    Element& lifted = ui.Box("Lifted", {80, 10}, {20, 20});
    lifted.Show<CanvasImage>(nullptr, Color::FromBytes(255, 0, 0));
    // The kid covers x 85 to 89 and y 15 to 19 on the screen. The point (90, 20) is therefore just
    // outside it and shows Lifted itself, while (87, 17) shows the kid.
    ui.Box("Kid", {5, 5}, {5, 5}, &lifted).Show<CanvasImage>(nullptr, Color::FromBytes(0, 0, 255));

    Image shot = ui.Engine.Shot();
    EXPECT_PRED3(IsNear, shot.At(10, 20), Red, 2);
    EXPECT_PRED3(IsNear, shot.At(30, 20), Green, 2);
    EXPECT_PRED3(IsNear, shot.At(10, 70), Blue, 2);
    EXPECT_PRED3(IsNear, shot.At(30, 70), White, 2);
    EXPECT_PRED3(IsNear, shot.At(90, 20), Green, 2);  // under the higher canvas, like the rest of its own

    // An order of 10 beats Top's 5, so the branch rises above Cover without leaving its parent;
    // clearing the override below must put it back under.
    lifted.SetSortOverride(10);
    shot = ui.Engine.Shot("canvas-orders");
    EXPECT_PRED3(IsNear, shot.At(90, 20), Red, 2);
    EXPECT_PRED3(IsNear, shot.At(87, 17), Blue, 2);  // its children come along
    EXPECT_PRED3(IsNear, shot.At(75, 20), Green, 2);
    lifted.SetSortOverride(std::nullopt);
    shot = ui.Engine.Shot();
    EXPECT_PRED3(IsNear, shot.At(90, 20), Green, 2);
}

TEST(CanvasDraw, RawImagesShowTheirUvRectAndEffectsDrawBehind) {
    DrawnCanvas ui;
    RawImage& raw = ui.Box("Raw", {8, 8}, {20, 20}).Show<RawImage>(Quadrants()->Picture);
    // The rect is x, y, width and height in fractions of the picture, y up: the right half of the
    // lower half, which is the green pixel alone. Both ends of the box are sampled to show that it
    // fills the whole of it.
    raw.SetUvRect({0.5f, 0, 0.5f, 0.5f});
    CanvasImage& shadowed = ui.Box("Shadowed", {60, 60}, {20, 20}).Show<CanvasImage>(nullptr, Color::White);
    // A positive y distance moves the shadow down. The graphic covers 60 to 80 on both axes, so
    // its shadow covers x 64 to 84 and y 56 to 76, and (62, 82) above the graphic stays black.
    shadowed.SetEffects({{.Type = GraphicEffect::Shadow, .Tint = Color::FromBytes(255, 0, 0), .Distance = {4, 4}}});
    CanvasImage& outlined = ui.Box("Outlined", {60, 20}, {20, 20}).Show<CanvasImage>(nullptr, Color::White);
    outlined.SetEffects({{.Type = GraphicEffect::Outline, .Tint = Color::FromBytes(0, 0, 255), .Distance = {2, 2}}});

    const Image shot = ui.Engine.Shot("canvas-raw-effects");
    EXPECT_PRED3(IsNear, shot.At(9, 9), Green, 2);
    EXPECT_PRED3(IsNear, shot.At(26, 26), Green, 2);
    // The shadow falls right and down, behind the graphic.
    EXPECT_PRED3(IsNear, shot.At(70, 70), White, 2);
    EXPECT_PRED3(IsNear, shot.At(82, 58), Red, 2);
    EXPECT_PRED3(IsNear, shot.At(70, 58), Red, 2);
    EXPECT_PRED3(IsNear, shot.At(62, 82), Black, 2);
    // The outline shows on every side.
    EXPECT_PRED3(IsNear, shot.At(70, 30), White, 2);
    // One point on each side, inside the two-pixel band around a graphic that spans x 60 to 80 and
    // y 20 to 40.
    for (const Vec2i& at : {Vec2i(59, 30), Vec2i(81, 30), Vec2i(70, 19), Vec2i(70, 41)})
        EXPECT_PRED3(IsNear, shot.At(at.x, at.y), Blue, 2) << at.x << "," << at.y;
}

TEST(CanvasDraw, AnEnvelopingRawImageCoversItsRectWithTheMiddleOfThePicture) {
    DrawnCanvas ui;
    // Red at one end, blue at the other and green in the middle, lying and standing.
    const auto strip = [](int width, int height) {
        Image picture(width, height);
        // The index runs along whichever side is longer than one pixel, so the same colours, red,
        // green, green, blue, serve both shapes.
        for (int i = 0; i < 4; ++i)
            picture.At(width > 1 ? i : 0, width > 1 ? 0 : i) = i == 0 ? Red : i == 3 ? Blue : Green;
        TexturePtr texture = Texture::FromImage("strip", picture, true, false);
        texture->Sampling = TextureSampling::Clamped(TextureFilter::Point);
        return texture;
    };
    // To cover a square, a 4 : 1 picture shows only the middle quarter of its width, from 0.375 to
    // 0.625. Green fills 0.25 to 0.75, so neither end may appear.
    ui.Box("Square", {8, 8}, {40, 40}).Show<RawImage>(strip(4, 1)).SetEnvelops(true);
    // Here the width decides: at 60 wide the 1 : 4 picture would be 240 high, and the middle 20 of
    // that are again green.
    ui.Box("Wide", {60, 8}, {60, 20}).Show<RawImage>(strip(1, 4)).SetEnvelops(true);
    // Left alone, the picture is squeezed into the rect, ten screen pixels to each of its own, and
    // both ends show.
    ui.Box("Stretched", {8, 80}, {40, 40}).Show<RawImage>(strip(4, 1));
    const Image shot = ui.Engine.Shot("canvas-raw-envelops");
    for (const Vec2i& at : {Vec2i(9, 9), Vec2i(46, 46), Vec2i(61, 9), Vec2i(118, 26), Vec2i(90, 17)})
        EXPECT_PRED3(IsNear, shot.At(at.x, at.y), Green, 2) << at.x << "," << at.y;
    EXPECT_PRED3(IsNear, shot.At(9, 81), Red, 2);
    EXPECT_PRED3(IsNear, shot.At(46, 118), Blue, 2);
}

TEST(CanvasDraw, LatinAndCyrillicTextIsDrawnInsideItsRect) {
    DrawnCanvas ui;
    TextStyle style;
    style.Size = 14;
    ui.Box("Latin", {4, 90}, {120, 20}).Show<Label>("Hello", style);
    ui.Box("Cyrillic", {4, 50}, {120, 20}).Show<Label>("Привет", style);
    ui.Box("Empty", {4, 10}, {120, 20}).Show<Label>("", style);
    const Image shot = ui.Engine.Shot("canvas-text");
    EXPECT_GT(LitPixels(shot, {4, 90, 120, 20}), 40);
    EXPECT_GT(LitPixels(shot, {4, 50, 120, 20}), 40);
    EXPECT_EQ(LitPixels(shot, {4, 10, 120, 20}), 0);
    // This strip lies between the two lines of text, which end at 70 and begin at 90, so glyphs
    // that strayed out of their rects towards each other would light it.
    EXPECT_EQ(LitPixels(shot, {4, 72, 120, 16}), 0);
}

TEST(CanvasDraw, AWindowOfOneAtlasAndOneFontIsOneBatch) {
    DrawnCanvas ui;
    const SpritePtr atlas = Quadrants();
    Element& window = ui.Box("Window", {0, 0}, {128, 128});
    window.Show<CanvasImage>(atlas);
    // Each button adds a sprite, a text and an untextured box in turn, the order most likely to
    // split batches. With the window that makes 19 graphics, and they must still merge into one.
    for (int i = 0; i < 6; ++i) {
        Element& button = ui.Box("Button", {8, 8 + 18.0f * float(i)}, {100, 16}, &window);
        button.Show<CanvasImage>(atlas);
        ui.Box("label", {4, 0}, {90, 16}, &button).Show<Label>("OK " + std::to_string(i));
        ui.Box("Box", {90, 2}, {8, 8}, &button).Show<CanvasImage>(nullptr, Color::Black);
    }
    ui.Engine.Frames(2);
    EXPECT_EQ(ui.Canvases.Overlay().Batches.size(), 1u);
    EXPECT_LE(ui.Engine.GetGraphics().Stats().DrawCalls, 4);
}

}  // namespace
}  // namespace zq
