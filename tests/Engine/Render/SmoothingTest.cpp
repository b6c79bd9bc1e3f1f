#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Render/Gl/GlContext.h"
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

/// Whether a pixel of `image` has a neighbour much lighter or darker than itself.
bool NearEdge(const Image& image, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int nx = std::clamp(x + dx, 0, image.Width - 1);
            const int ny = std::clamp(y + dy, 0, image.Height - 1);
            if (std::abs(Brightness(image.At(nx, ny)) - Brightness(image.At(x, y))) > 100) return true;
        }
    }
    return false;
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

/// A white square turned a little on black, in a picture whose sides are no multiple of a block of pixels: each side
/// is a long edge with a step now and then.
class Smaa : public testing::Test {
protected:
    Smaa() {
        camera->Orthographic = true;
        camera->OrthographicSize = 1;
        camera->PostProcessing = true;
    }

    OffscreenEngine engine{{90, 70}};
    Handle<Camera> camera = engine.AddCamera();
    Handle<MeshRenderer> square = engine.AddMesh(Primitives::Quad(), UnlitMaterial(Color::White),
                                                 {.Rotation = Euler(0, 0, 8), .Scale = Vec3(1.1f)});
};

TEST_F(Smaa, SoftensEachSideOfEveryEdgeOnBothOfItsPixelsAndNothingElse) {
    engine.Frames(2);
    const Image plain = engine.Shot("smaa-square-plain");
    camera->Smoothing = AntiAliasing::Smaa;
    engine.Frames(2);
    const Image smoothed = engine.Shot("smaa-square");

    // Changed pixels by the side of the square that they lie on (left, right, below, above), and by whether they
    // were black or white: the last step mixes both pixels of an edge, so that along each side about as many of
    // each change, whichever side of the edge is the lighter.
    int changed[4][2] = {};
    int far = 0;
    for (int y = 0; y < plain.Height; ++y) {
        for (int x = 0; x < plain.Width; ++x) {
            if (plain.At(x, y) == smoothed.At(x, y)) continue;
            const Vec2 offset(float(x) - 44.5f, float(y) - 34.5f);
            const int side = std::abs(offset.x) > std::abs(offset.y) ? offset.x > 0 : 2 + (offset.y > 0);
            ++changed[side][Brightness(plain.At(x, y)) > 128];
            far += !NearEdge(plain, x, y);
        }
    }
    EXPECT_EQ(far, 0) << "only pixels beside an edge change";
    for (int side = 0; side < 4; ++side) {
        const auto [black, white] = changed[side];
        EXPECT_GE(black + white, 20) << "side " << side;
        EXPECT_GE(std::min(black, white) * 3, std::max(black, white)) << "side " << side;
    }
}

TEST_F(Smaa, ShowsEachFramesOwnPictureOffTheEdges) {
    // The pixels that the smoothing leaves alone come from a copy of the frame's picture: a square that moves must
    // leave nothing of where it was in the next frame.
    engine.Frames(2);
    const Image plain = engine.Shot();
    square->GetNode().SetPosition({0.6f, 0.3f, 0});
    camera->Smoothing = AntiAliasing::Smaa;
    engine.Frames(2);
    square->GetNode().SetPosition({0, 0, 0});
    const Image smoothed = engine.Shot("smaa-square-moved");
    int stale = 0;
    for (int y = 0; y < plain.Height; ++y) {
        for (int x = 0; x < plain.Width; ++x)
            stale += !NearEdge(plain, x, y) && plain.At(x, y) != smoothed.At(x, y);
    }
    EXPECT_EQ(stale, 0) << "pixels off the edges that do not show this frame's picture";
}

TEST(SmaaFrames, SmoothEachPictureAsIfItWereTheFirst) {
    // The edges and marks are written anew over the whole picture every frame, without a clear. After a frame of small
    // squares all over the picture, the turned square must come out as it does in a fresh engine: a left-over edge
    // beside or beyond the square's own would lengthen or end the searches along them.
    const auto shot = [](bool gridFirst) {
        OffscreenEngine engine({90, 70});
        const Handle<Camera> camera = engine.AddCamera();
        camera->Orthographic = true;
        camera->OrthographicSize = 1;
        camera->PostProcessing = true;
        camera->Smoothing = AntiAliasing::Smaa;
        engine.AddMesh(Primitives::Quad(), UnlitMaterial(Color::White),
                       {.Rotation = Euler(0, 0, 8), .Scale = Vec3(1.1f)});
        if (gridFirst) {
            std::vector<Handle<MeshRenderer>> grid;
            for (int i = 0; i < 20 * 16; ++i) {
                const Vec3 at(float(i % 20) / 10 - 0.95f, float(i / 20) / 8 - 0.94f, -0.5f);
                grid.push_back(engine.AddMesh(Primitives::Quad(), UnlitMaterial(Color(0.2f, 0.5f, 0.9f)),
                                              {.Position = at, .Rotation = Euler(0, 0, 21), .Scale = Vec3(0.05f)}));
            }
            engine.Frames(2);
            for (const Handle<MeshRenderer>& square : grid) {
                square->SetEnabled(false);
            }
        }
        return engine.Shot(gridFirst ? "smaa-after-grid" : "smaa-first");
    };
    const Image first = shot(false);
    const Image afterGrid = shot(true);
    int differ = 0;
    for (size_t i = 0; i < first.Pixels.size(); ++i) {
        differ += first.Pixels[i] != afterGrid.Pixels[i];
    }
    EXPECT_EQ(differ, 0) << "pixels that differ from the first frame's picture";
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

TEST(TemporalUpscaling, ReadsTheSourceAlikeWhetherOrNotItsInputsAreMadeOnceAPixel) {
    // Two squares at different depths, one across the rim of the picture, seen by a camera that moves: each frame
    // reprojects the history by the nearest depth, and the rim is where the inputs repeat.
    bool floats = false;
    const auto frames = [&floats](bool prepared) {
        OffscreenEngine engine({75, 53});
        engine.GetGraphics().Settings.RenderScale = 0.67f;
        engine.GetGraphics().Settings.Upscaling = Upscaler::Temporal;
        floats = GlContext::Current()->DrawsToFloats;
        GlContext::Current()->DrawsToFloats = prepared && floats;
        // The history is kept in half floats both ways, so that only the inputs differ.
        GlContext::Current()->FiltersFloats = false;
        const Handle<Camera> camera = engine.AddCamera({0, 0, -4});
        camera->PostProcessing = true;
        engine.AddMesh(Primitives::Quad(), UnlitMaterial(Color::FromBytes(250, 40, 20)),
                       {.Position = {0.3f, 0.2f, 0}, .Rotation = Euler(0, 0, 17), .Scale = Vec3(1.4f)});
        engine.AddMesh(Primitives::Quad(), UnlitMaterial(Color::FromBytes(30, 200, 240)),
                       {.Position = {-1.6f, -0.4f, 2}, .Rotation = Euler(0, 25, -9), .Scale = Vec3(2.5f)});
        std::vector<Image> shots;
        for (int frame = 0; frame < 8; ++frame) {
            camera->GetNode().SetPosition({0.05f * float(frame), 0, -4});
            engine.Frames(1);
            shots.push_back(engine.Shot());
        }
        return shots;
    };
    const std::vector<Image> direct = frames(false);
    const std::vector<Image> prepared = frames(true);
    if (!floats) GTEST_SKIP() << "the device draws to no 32-bit target";
    ASSERT_EQ(direct.size(), prepared.size());
    for (size_t frame = 0; frame < direct.size(); ++frame) {
        EXPECT_TRUE(direct[frame].Pixels == prepared[frame].Pixels) << "frame " << frame;
    }
    EXPECT_FALSE(direct.front().Pixels == direct.back().Pixels) << "the camera moved";
}

TEST(TemporalResolve, KeepsAFlatColourOnItsFirstFrameAndOnceSettled) {
    // The first frame has only the wide filter and later ones add the narrow one to the history: each divides by
    // the sum of its nine weights, or a flat colour comes out lighter or darker.
    for (const float scale : {1.0f, 0.67f}) {
        OffscreenEngine engine({75, 53});
        RenderSettings& settings = engine.GetGraphics().Settings;
        settings.RenderScale = scale;
        const Handle<Camera> camera = engine.AddCamera();
        camera->PostProcessing = true;
        camera->Background = Color(0.6f, 0.3f, 0.15f);
        settings.Upscaling = Upscaler::Linear;
        const Color32 plain = engine.Shot().At(10, 10);
        settings.Upscaling = Upscaler::Temporal;
        camera->Smoothing = AntiAliasing::Temporal;
        const auto flat = [&](const Image& shot) {
            return std::ranges::all_of(shot.Pixels, [&](Color32 pixel) { return IsNear(pixel, plain, 1); });
        };
        EXPECT_TRUE(flat(engine.Shot())) << "the first frame at scale " << scale;
        engine.Frames(16);
        EXPECT_TRUE(flat(engine.Shot())) << "settled at scale " << scale;
    }
}

TEST(TemporalResolve, FollowsASlowPanAcrossARampWithoutDriftingFromIt) {
    // Strips a pixel wide, each a little lighter than the last, panned by a fraction of a pixel a frame: the history
    // is read between its texels every frame, and a filter that weighs its texels wrongly drifts from the ramp by a
    // little more each frame than the clamp to the nine texels around can take back.
    OffscreenEngine engine({64, 64});
    const Handle<Camera> camera = engine.AddCamera();
    camera->Orthographic = true;
    camera->OrthographicSize = 1;
    camera->PostProcessing = true;
    constexpr int Strips = 96;
    constexpr float Pixel = 2.0f / 64;
    for (int strip = 0; strip < Strips; ++strip) {
        const int level = 20 + 2 * strip;
        engine.AddMesh(Primitives::Quad(), UnlitMaterial(Color::FromBytes(level, level, level)),
                       {.Position = {(float(strip) - Strips / 2.0f + 0.5f) * Pixel, 0, 0}, .Scale = {Pixel, 2, 1}});
    }
    const auto panned = [&](int frame) { camera->GetNode().SetPosition({0.37f * Pixel * float(frame), 0, -5}); };
    camera->Smoothing = AntiAliasing::Temporal;
    panned(0);
    engine.Frames(24);
    for (int frame = 1; frame <= 24; ++frame) {
        panned(frame);
        engine.Frames(1);
    }
    const Image followed = engine.Shot("temporal-ramp");
    camera->Smoothing = AntiAliasing::None;
    const Image still = engine.Shot("temporal-ramp-still");
    double off = 0;
    int count = 0;
    for (int y = 8; y < 56; ++y) {
        for (int x = 8; x < 56; ++x) {
            off += std::abs(Brightness(followed.At(x, y)) - Brightness(still.At(x, y)));
            ++count;
        }
    }
    EXPECT_LT(off / count, 1.0) << "levels off the ramp, on average";
    EXPECT_GT(Brightness(still.At(50, 32)) - Brightness(still.At(14, 32)), 60) << "the ramp is in view";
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

/// A plane of one colour over a background of another, its edge down the middle of a picture that the post
/// processing may draw smaller and enlarge.
class HalfPlane {
public:
    HalfPlane(Color background, Color plane) {
        const Handle<Camera> camera = _engine.AddCamera();
        camera->Orthographic = true;
        camera->OrthographicSize = 1;
        camera->PostProcessing = true;
        camera->Background = background;
        _engine.AddMesh(Primitives::Quad(), UnlitMaterial(plane), {.Position = {50, 0, 0}, .Scale = Vec3(100)});
    }

    /// The least and the most of `measure` over the picture drawn at `scale` of its size and enlarged by `upscaler`.
    std::pair<int, int> Range(float scale, Upscaler upscaler, int (*measure)(Color32)) {
        RenderSettings& settings = _engine.GetGraphics().Settings;
        settings.RenderScale = scale;
        settings.Upscaling = upscaler;
        _engine.Frames(2);
        const Image shot = _engine.Shot();
        int least = 255;
        int most = 0;
        for (const Color32 pixel : shot.Pixels) {
            least = std::min(least, measure(pixel));
            most = std::max(most, measure(pixel));
        }
        return {least, most};
    }

private:
    OffscreenEngine _engine{{64, 64}};
};

TEST(EdgeAdaptiveUpscaling, SharpensAsItEnlargesWhereAPlainFilterOnlyBlurs) {
    // A light grey half-plane on a darker grey, whose edge follows the columns of the half-size source: sharpening
    // shows as a rim on each side, darker and lighter than either grey, which a plain filter never makes.
    HalfPlane picture(Color(0.2f, 0.2f, 0.2f), Color(0.6f, 0.6f, 0.6f));
    const auto [dark, light] = picture.Range(1, Upscaler::Auto, Brightness);
    ASSERT_GT(light, dark + 50);
    const auto [linearLeast, linearMost] = picture.Range(0.5f, Upscaler::Linear, Brightness);
    EXPECT_GE(linearLeast, dark - 1);
    EXPECT_LE(linearMost, light + 1);
    const auto [sharpLeast, sharpMost] = picture.Range(0.5f, Upscaler::EdgeAdaptive, Brightness);
    EXPECT_LT(sharpLeast, dark - 3);
    EXPECT_GT(sharpMost, light + 3);
}

TEST(EdgeAdaptiveUpscaling, SharpensNoMoreThanTheChannelWithLeastRoomAllows) {
    // A red edge with little room below and above it, beside a green and blue that have plenty: the three channels
    // share one strength, which the red's room limits, so red stays well inside its range. Judged by the roomiest
    // channel, red would clip to black and to full red along the edge; a grey picture would never show the difference.
    HalfPlane picture(Color(0.06f, 0.5f, 0.5f), Color(0.9f, 0.6f, 0.6f));
    const auto red = [](Color32 pixel) { return int(pixel.R); };
    const auto [dark, light] = picture.Range(1, Upscaler::Auto, red);
    ASSERT_GT(dark, 8) << "some room below the dark red";
    ASSERT_LT(light, 247) << "and above the light one";
    const auto [least, most] = picture.Range(0.5f, Upscaler::EdgeAdaptive, red);
    EXPECT_GE(least * 2, dark) << "within half of the room below";
    EXPECT_LE(most * 2, light + 255) << "and of the room above";
}

TEST(EdgeAdaptiveUpscaling, TurnsItsKernelAcrossADiagonalEdge) {
    // A white half-plane on black, its edge at 45 degrees, enlarged from half size. The kernel is narrowed across the
    // edge and widened along it, wherever the edge points: a kernel that kept to the axes would blur a diagonal edge
    // over about twice as many pixels, nearer to what a plain filter does.
    OffscreenEngine engine({64, 64});
    const Handle<Camera> camera = engine.AddCamera();
    camera->Orthographic = true;
    camera->OrthographicSize = 1;
    const Quat slant = Euler(0, 0, 45);
    engine.AddMesh(Primitives::Quad(), UnlitMaterial(Color::White),
                   {.Position = slant * Vec3(50, 0, 0), .Rotation = slant, .Scale = Vec3(100)});
    RenderSettings& settings = engine.GetGraphics().Settings;
    settings.RenderScale = 0.5f;
    const auto look = [&](Upscaler upscaler) {
        settings.Upscaling = upscaler;
        engine.Frames(2);
        return LookAt(engine.Shot());
    };
    const EdgeLook linear = look(Upscaler::Linear);
    const EdgeLook edgeAdaptive = look(Upscaler::EdgeAdaptive);
    ASSERT_GT(linear.Partial, 150) << "a blur of a few pixels along the whole edge";
    EXPECT_GT(edgeAdaptive.Partial, 0);
    EXPECT_LT(edgeAdaptive.Partial * 10, linear.Partial * 4) << "under 40 % of the plain filter's soft pixels";
    EXPECT_NEAR(edgeAdaptive.White, linear.White, 100);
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
