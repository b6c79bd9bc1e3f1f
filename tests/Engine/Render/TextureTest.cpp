/*
 * Checks that textures and sprites reach the screen as their data says, by drawing them off screen
 * and reading back single pixels. Each test makes its engine before its textures, and all but the
 * refusal test use the close-up camera, under which a quad of one unit covers the middle 16 of 32
 * pixels. Because the finished shot is compared, a wrong step anywhere between the texel data and
 * the shader's output shows up as a wrong colour.
 */
#include <gmock/gmock.h>

#include "Engine/Render/Primitives.h"
#include "Support/Engine/TestEngine.h"
#include "Support/LogCapture.h"

namespace zq {
namespace {

/// A camera that sees two units across, with 16 pixels to a unit.
Handle<Camera> CloseUp(OffscreenEngine& engine) {
    const Handle<Camera> camera = engine.AddCamera();
    camera->Orthographic = true;
    // The size is half the view's height, so 1 gives two units over the 32 pixels of the square
    // targets used here.
    camera->OrthographicSize = 1;
    return camera;
}

TEST(Textures, TheMipLimitLeavesOutTheLargestLevels) {
    OffscreenEngine engine({32, 32});
    CloseUp(engine);
    // 4 x 4 red, 2 x 2 green, 1 x 1 blue.
    TextureData data{.Width = 4, .Height = 4, .Srgb = false, .MipCount = 3};
    // Levels lie one after another from the largest down: 16 + 4 + 1 = 21 texels of 4 bytes, 84
    // bytes in all. With one colour to a level, a single pixel tells which level was sampled.
    for (const auto& [count, color] : {std::pair{16, Color32{255, 0, 0}}, {4, Color32{0, 255, 0}}, {1, {0, 0, 255}}}) {
        for (int i = 0; i < count; ++i) {
            data.Levels.insert(data.Levels.end(), {color.R, color.G, color.B, color.A});
        }
    }
    engine.AddMesh(Primitives::Quad(), UnlitMaterial(Color::White, Texture::Create("levels", data)));

    EXPECT_EQ(engine.Shot().At(16, 16), (Color32{255, 0, 0})) << "enlarged, it shows its largest level";
    // The limit changes between shots while the texture stays the same, so it has to act on
    // textures that already exist.
    engine.GetGraphics().Settings.TextureMipLimit = 1;
    EXPECT_EQ(engine.Shot().At(16, 16), (Color32{0, 255, 0}));
    // The levels are 0 to 2, so a limit of 5 has to stop at 2.
    engine.GetGraphics().Settings.TextureMipLimit = 5;
    EXPECT_EQ(engine.Shot().At(16, 16), (Color32{0, 0, 255})) << "never past the smallest";
}

TEST(Textures, FloatChannelsReachShadersAsTheyAre) {
    OffscreenEngine engine({32, 32});
    CloseUp(engine);
    const MaterialPtr material = UnlitMaterial(Color::White);
    engine.AddMesh(Primitives::Quad(), material);
    const float channels[] = {4, 0.5f, 0.25f, 1};
    for (const TextureFormat format : {TextureFormat::RgbaFloat, TextureFormat::RgbaHalf}) {
        // Half floats hold 4, 0.5 and 0.25 exactly, so both formats can be held to the same
        // results.
        material->SetTexture("_BaseMap", Texture::Create("floats", TextureData::FromFloats(1, 1, format, channels)));
        const Color32 pixel = engine.Shot().At(16, 16);
        // 4 is more than an 8-bit channel can show and ends at 255. The other two pass through the
        // sRGB curve: 0.5 comes out near 188 and 0.25 near 137.
        EXPECT_EQ(pixel.R, 255);
        EXPECT_NEAR(pixel.G, 255 * LinearToSrgb(0.5f), 1);
        EXPECT_NEAR(pixel.B, 255 * LinearToSrgb(0.25f), 1);
    }
}

TEST(Textures, ADeferredPictureIsMadeOnceAtItsFirstDrawAndABrokenOneStaysClear) {
    OffscreenEngine engine({32, 32});
    CloseUp(engine);
    const TextureData green = TextureData::FromImage(Image(2, 2, {0, 255, 0}), false, false);
    int fills = 0;
    // The shape is given up front, which lets the size be asked for without running the fill. The
    // counter tells how often the fill really ran.
    const TexturePtr picture = Texture::CreateDeferred("later", {2, 2, TextureFormat::Rgba8, false, 1, {}}, [&] {
        ++fills;
        return green;
    });
    const MaterialPtr material = UnlitMaterial(Color::White, picture);
    engine.AddMesh(Primitives::Quad(), material);
    EXPECT_TRUE(picture->Deferred());
    EXPECT_EQ(picture->Size(), Vec2i(2, 2));
    EXPECT_EQ(fills, 0) << "nothing has drawn it yet";
    EXPECT_EQ(engine.Shot().At(16, 16), (Color32{0, 255, 0}));
    EXPECT_EQ(engine.Shot().At(16, 16), (Color32{0, 255, 0}));
    EXPECT_EQ(fills, 1);
    EXPECT_FALSE(picture->Deferred());
    EXPECT_TRUE(picture->Data().Levels.empty()) << "the device holds the only copy";
    // Evicted, it is made again for its next draw, and looks the same.
    EXPECT_TRUE(picture->Evict());
    // Eviction puts the picture back into its deferred state, so the next shot runs the fill a
    // second time.
    EXPECT_TRUE(picture->Deferred());
    EXPECT_EQ(engine.Shot().At(16, 16), (Color32{0, 255, 0}));
    EXPECT_EQ(fills, 2);
    EXPECT_FALSE(Texture::Create("plain", green)->Evict()) << "a picture without a fill has nothing to make it from";

    // A fill that fails, or that gives another shape, leaves the picture clear and says why.
    const std::pair<std::string_view, std::function<TextureData()>> broken[] = {
        {"the file is gone", []() -> TextureData { throw std::runtime_error("the file is gone"); }},
        {"not as 2 x 2", [] { return TextureData::FromImage(Image(4, 2, {0, 255, 0}), false, false); }},
    };
    for (const auto& [reason, fill] : broken) {
        // The capture has to exist before the shot, since the fill runs, and fails, during the
        // draw.
        ConsoleCapture console;
        material->SetTexture("_BaseMap", Texture::CreateDeferred("broken", {2, 2, TextureFormat::Rgba8, false}, fill));
        // The 4 x 2 picture is green, so a green channel of 0 shows that none of its texels were
        // used.
        EXPECT_EQ(engine.Shot().At(16, 16).G, 0) << reason;
        EXPECT_TRUE(console.Has(reason)) << reason;
    }
}

TEST(Textures, RefuseWhatTheyCannotHoldWithAReason) {
    OffscreenEngine engine({8, 8});
    EXPECT_THAT([] { Texture::Create("empty", {.Width = 0, .Height = 4, .Levels = {}}); },
                testing::ThrowsMessage<std::runtime_error>(testing::HasSubstr("cannot be 0 x 4")));
    EXPECT_THAT([] { Texture::CreateBlank("wide", 100'000, 1, TextureFormat::R8); },
                testing::ThrowsMessage<std::runtime_error>(testing::HasSubstr("100000 x 1 is unsupported")));
    // A 4 x 4 picture in BC1 is one block of 8 bytes, and only 2 are given.
    EXPECT_THROW(Texture::Create("short", {.Width = 4, .Height = 4, .Format = TextureFormat::Bc1, .Levels = {1, 2}}),
                 std::runtime_error);
    EXPECT_THROW(Texture::CreateTarget("packed", 4, 4, TextureFormat::Etc2Rgb), std::runtime_error);
}

TEST(Sprites, ShowTheirPartOfAPictureFromTheirPivot) {
    OffscreenEngine engine({32, 32});
    CloseUp(engine);
    Image picture(4, 2, {255, 0, 0});
    for (int y = 0; y < 2; ++y) {
        picture.At(2, y) = picture.At(3, y) = {0, 0, 255};
    }
    const TexturePtr texture = Texture::FromImage("picture", picture, true, false);
    texture->Sampling.Filter = TextureFilter::Point;
    const Handle<SpriteRenderer> sprite = engine.GetScene().Create("sprite")->Add<SpriteRenderer>();
    // The right half, one unit a side, from its bottom left corner.
    sprite->SetPicture(texture, {2, 0, 2, 2}, 2, Vec2(0));
    sprite->SetColor({1, 1, 1, 1});

    const Image shot = engine.Shot("sprite");
    EXPECT_EQ(shot.At(24, 24), (Color32{0, 0, 255}));
    EXPECT_EQ(shot.At(8, 24), (Color32{0, 0, 0}));
    EXPECT_EQ(shot.At(24, 8), (Color32{0, 0, 0}));
    // Half a turn about the vertical axis swings the sprite to the left of its pivot with its back
    // to the camera, so it would vanish if back faces were culled.
    sprite->GetNode().SetRotation(Euler(0, 180, 0));
    EXPECT_EQ(engine.Shot().At(8, 24), (Color32{0, 0, 255})) << "seen from behind too";
}

}  // namespace
}  // namespace zq
