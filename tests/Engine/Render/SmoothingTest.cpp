#include <gtest/gtest.h>

#include "Engine/Render/Primitives.h"
#include "Support/Engine/TestEngine.h"

namespace zq {
namespace {

/// What a picture of a white half-plane on black shows of its edge.
struct EdgeLook {
    /// Pixels that are neither black nor white.
    int Partial = 0;
    /// Whether every aligned block of 2 x 2 pixels is of one colour, as when half-size pixels are enlarged.
    bool Blocky = true;
    /// How many pixels are white.
    int White = 0;
};

EdgeLook LookAt(const Image& image) {
    EdgeLook look;
    for (int y = 0; y < image.Height; ++y) {
        for (int x = 0; x < image.Width; ++x) {
            const int level = Brightness(image.At(x, y));
            look.Partial += level > 12 && level < 243;
            look.White += level >= 243;
            const Color32 corner = image.At(x & ~1, y & ~1);
            look.Blocky = look.Blocky && image.At(x, y) == corner;
        }
    }
    return look;
}

class SmoothingTest : public testing::Test {
protected:
    SmoothingTest() {
        _camera->Orthographic = true;
        _camera->OrthographicSize = 1;
        // A half-plane whose edge runs through the middle of the picture, 20 degrees off the vertical.
        const Quat slant = Euler(0, 0, 20);
        _engine.AddMesh(Primitives::Quad(), UnlitMaterial(Color::White),
                        {.Position = slant * Vec3(50, 0, 0), .Rotation = slant, .Scale = Vec3(100)});
    }

    /// Enough frames for a temporal method to settle.
    EdgeLook Settled(std::string_view name) {
        _engine.Frames(24);
        return LookAt(_engine.Shot(name));
    }

    OffscreenEngine _engine{{64, 64}};
    Handle<Camera> _camera = _engine.AddCamera();
    RenderSettings& _settings = _engine.GetGraphics().Settings;
};

TEST_F(SmoothingTest, EachAntiAliasingModeSoftensTheEdgeItsOwnWay) {
    const EdgeLook hard = Settled("edge-none");
    EXPECT_EQ(hard.Partial, 0) << "nothing smooths without post-processing";
    EXPECT_GT(hard.White, 1500);

    _camera->PostProcessing = true;
    EXPECT_EQ(Settled("edge-post").Partial, 0) << "nor with it alone";

    _camera->Smoothing = AntiAliasing::Smaa;
    const EdgeLook smaa = Settled("edge-smaa");
    _camera->Smoothing = AntiAliasing::Temporal;
    const EdgeLook temporal = Settled("edge-temporal");
    for (const EdgeLook& look : {smaa, temporal}) {
        EXPECT_GT(look.Partial, 30) << "most of the 64 rows that the edge crosses get a softer step";
        EXPECT_LT(look.Partial, 250) << "and nothing else is blurred";
        EXPECT_NEAR(look.White, hard.White, 80) << "the edge stays where it was";
    }
}

TEST(TemporalSmoothing, LeavesNoTrailBehindWhatMovesOrWhenTheCameraTurns) {
    OffscreenEngine engine({64, 64});
    const Handle<Camera> camera = engine.AddCamera();
    camera->PostProcessing = true;
    camera->Smoothing = AntiAliasing::Temporal;
    const Handle<MeshRenderer> square = engine.AddMesh(Primitives::Quad(), UnlitMaterial(Color::White));
    engine.Frames(16);
    EXPECT_GT(Brightness(engine.Shot().At(32, 32)), 240);

    square->GetNode().SetPosition({2, 0, 0});
    engine.Frames(3);
    const Image moved = engine.Shot("temporal-moved");
    EXPECT_LT(Brightness(moved.At(32, 32)), 20) << "where it was";
    EXPECT_GT(Brightness(moved.At(32 + 22, 32)), 200) << "where it is";

    camera->GetNode().SetRotation(Euler(0, 20, 0));  // towards the square
    engine.Frames(3);
    const Image turned = engine.Shot("temporal-turned");
    int bright = 0;
    for (const Color32 pixel : turned.Pixels) {
        bright += Brightness(pixel) > 128;
    }
    EXPECT_GT(Brightness(turned.At(32, 32)), 200) << "now in the middle";
    EXPECT_NEAR(bright, LookAt(moved).White, 30) << "one square, not two";
}

TEST_F(SmoothingTest, EachUpscalerEnlargesAHalfSizePicture) {
    _settings.RenderScale = 0.5f;
    const auto look = [&](Upscaler upscaler, std::string_view name) {
        _settings.Upscaling = upscaler;
        return Settled(name);
    };
    const EdgeLook point = look(Upscaler::Point, "edge-point");
    EXPECT_TRUE(point.Blocky);
    EXPECT_EQ(point.Partial, 0);

    const EdgeLook linear = look(Upscaler::Linear, "edge-linear");
    const EdgeLook automatic = look(Upscaler::Auto, "edge-auto");
    EXPECT_FALSE(linear.Blocky);
    EXPECT_GT(linear.Partial, 60) << "a blur of a pixel or two along the whole edge";
    EXPECT_EQ(automatic.Partial, linear.Partial);

    const EdgeLook edgeAdaptive = look(Upscaler::EdgeAdaptive, "edge-adaptive");
    EXPECT_FALSE(edgeAdaptive.Blocky);
    EXPECT_GT(edgeAdaptive.Partial, 0);
    EXPECT_LT(edgeAdaptive.Partial, linear.Partial) << "sharper than a plain filter";

    const EdgeLook temporal = look(Upscaler::Temporal, "edge-temporal-upscale");
    EXPECT_FALSE(temporal.Blocky) << "frames of jittered half-size pixels fill in the full size";
    EXPECT_GT(temporal.Partial, 30);
    for (const EdgeLook& enlarged : {point, linear, edgeAdaptive, temporal}) {
        EXPECT_NEAR(enlarged.White, point.White, 100);
    }
}

TEST_F(SmoothingTest, AtFullScaleNoUpscalerOrSharpenTouchesThePicture) {
    _settings.RenderScale = 1;
    _settings.Upscaling = Upscaler::Auto;
    _engine.Frames(2);
    const Image plain = _engine.Shot("edge-full-scale");
    for (const Upscaler upscaler : {Upscaler::Point, Upscaler::Linear, Upscaler::EdgeAdaptive}) {
        _settings.Upscaling = upscaler;
        _engine.Frames(2);
        EXPECT_TRUE(_engine.Shot().Pixels == plain.Pixels) << "upscaler " << int(upscaler);
    }
    // Just below full scale the chosen one runs, and its sharpening shows.
    _settings.RenderScale = 0.9f;
    _settings.Upscaling = Upscaler::EdgeAdaptive;
    _engine.Frames(2);
    EXPECT_FALSE(_engine.Shot().Pixels == plain.Pixels);
}

}  // namespace
}  // namespace zq
