#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Render/PostVolume.h"
#include "Engine/Render/Primitives.h"
#include "Support/Engine/TestEngine.h"

namespace zq {
namespace {

/// The middle of each patch, and the dark gap between the red and the bright one.
struct Patches {
    Color32 Dark, Grey, Red, Bright, Gap;

    static Patches Of(const Image& shot) {
        return {shot.At(16, 16), shot.At(48, 16), shot.At(80, 16), shot.At(112, 16), shot.At(97, 16)};
    }
};

int Spread(Color32 pixel) {
    return std::max({pixel.R, pixel.G, pixel.B}) - std::min({pixel.R, pixel.G, pixel.B});
}

struct EffectCase {
    const char* Name;
    void (*Apply)(PostVolume& volume);
    /// From the picture without the effect to the one with it.
    bool (*Holds)(const Patches& before, const Patches& after);
};

const EffectCase EffectCases[] = {
    {"bloom", [](PostVolume& v) { v.Bloom = BloomSettings{.Intensity = 2, .Threshold = 1}; },
     [](const Patches& b, const Patches& a) { return Brightness(a.Gap) > Brightness(b.Gap) + 10; }},
    {"tone mapping", [](PostVolume& v) { v.Tone = ToneMapping::Neutral; },
     [](const Patches& b, const Patches& a) {
         return a.Bright.R < 250 && a.Bright.R > 200 && std::abs(Brightness(a.Grey) - Brightness(b.Grey)) < 8;
     }},
    {"exposure", [](PostVolume& v) { v.Adjustments = ColorAdjustments{.Exposure = 1}; },
     [](const Patches& b, const Patches& a) { return Brightness(a.Grey) > Brightness(b.Grey) + 20; }},
    {"contrast", [](PostVolume& v) { v.Adjustments = ColorAdjustments{.Contrast = 60}; },
     [](const Patches& b, const Patches& a) { return Brightness(a.Dark) < Brightness(b.Dark) - 5; }},
    {"saturation", [](PostVolume& v) { v.Adjustments = ColorAdjustments{.Saturation = -100}; },
     [](const Patches& b, const Patches& a) { return Spread(a.Red) < 4 && Spread(b.Red) > 100; }},
    {"warmer", [](PostVolume& v) { v.Balance = WhiteBalance{.Temperature = 60}; },
     [](const Patches& b, const Patches& a) { return a.Grey.R > b.Grey.R + 5 && a.Grey.B < b.Grey.B - 5; }},
    {"tint", [](PostVolume& v) { v.Balance = WhiteBalance{.Tint = 60}; },
     [](const Patches& b, const Patches& a) { return a.Grey.G < b.Grey.G - 3 && a.Grey.R > a.Grey.G + 10; }},
    {"gamma", [](PostVolume& v) { v.GammaOffset = 0.5f; },
     [](const Patches& b, const Patches& a) { return Brightness(a.Grey) > Brightness(b.Grey) + 10; }},
};

class PostEffectsTest : public testing::Test {
protected:
    PostEffectsTest() {
        _camera->Orthographic = true;
        _camera->OrthographicSize = 0.5f;
        _camera->PostProcessing = true;
        const Color colors[] = {{0.2f, 0.2f, 0.2f}, {0.5f, 0.5f, 0.5f}, {0.8f, 0.2f, 0.2f}, {1.5f, 1.5f, 1.5f}};
        for (int i = 0; i < 4; ++i) {
            _engine.AddMesh(Primitives::Quad(), UnlitMaterial(colors[i]),
                            {.Position = {float(i) - 1.5f, 0, 0}, .Scale = Vec3(0.8f)});
        }
    }

    OffscreenEngine _engine{{128, 32}};
    Handle<Camera> _camera = _engine.AddCamera();
};

TEST_F(PostEffectsTest, EachEffectChangesThePictureAsItShould) {
    const Patches before = Patches::Of(_engine.Shot());
    EXPECT_EQ(before.Bright, (Color32{255, 255, 255})) << "clipped without tone mapping";
    EXPECT_EQ(Brightness(before.Gap), 0);
    for (const EffectCase& effect : EffectCases) {
        const NodeHandle node = _engine.GetScene().Create(effect.Name);
        effect.Apply(*node->Add<PostVolume>());
        const Patches after = Patches::Of(_engine.Shot(std::string("post-") + effect.Name));
        EXPECT_TRUE(effect.Holds(before, after))
            << effect.Name << ": bright " << testing::PrintToString(after.Bright) << ", grey "
            << testing::PrintToString(after.Grey) << ", red " << testing::PrintToString(after.Red) << ", gap "
            << testing::PrintToString(after.Gap);
        node->Destroy();
    }
    _camera->PostProcessing = false;
    const NodeHandle ignored = _engine.GetScene().Create("ignored");
    ignored->Add<PostVolume>()->Adjustments = ColorAdjustments{.Exposure = 2};
    EXPECT_EQ(Patches::Of(_engine.Shot()).Grey, before.Grey) << "a camera without post-processing";
}

constexpr int GlowColumns[] = {80, 86, 95, 96, 97};

TEST_F(PostEffectsTest, TheGlowIsTheSameWhicheverUpscalerEnlargesThePicture) {
    // The temporal resolve draws its glow from the half-size picture that it enlarges, as a plain enlargement does.
    RenderSettings& settings = _engine.GetGraphics().Settings;
    settings.RenderScale = 0.5f;
    _engine.GetScene().Create("bloom")->Add<PostVolume>()->Bloom = BloomSettings{.Intensity = 2, .Threshold = 1};
    const auto glow = [&](Upscaler upscaler) {
        settings.Upscaling = upscaler;
        _engine.Frames(16);
        // Inside the red patch and in the gap beside the bright one, which its glow lights; the patches' own edges,
        // which the two enlarge each in its own way, are left out.
        const Image shot = _engine.Shot();
        std::vector<int> levels;
        for (const int x : GlowColumns) {
            levels.push_back(Brightness(shot.At(x, 16)));
        }
        return levels;
    };
    const std::vector<int> linear = glow(Upscaler::Linear);
    const std::vector<int> temporal = glow(Upscaler::Temporal);
    EXPECT_GT(linear.back(), 10) << "the gap glows";
    for (size_t i = 0; i < linear.size(); ++i) {
        EXPECT_NEAR(temporal[i], linear[i], 4) << "at x " << GlowColumns[i];
    }
}

TEST_F(PostEffectsTest, TheTemporalUpscalerGradesItsPictureAsAPlainEnlargementDoes) {
    // The resolve grades what it enlarges itself, where a plain enlargement is graded at the source's size: inside the
    // patches and in the gap, away from the edges that each enlarges its own way, the two agree for every effect, to
    // within what the glow beside an edge differs by.
    RenderSettings& settings = _engine.GetGraphics().Settings;
    settings.RenderScale = 0.5f;
    const auto patches = [&](Upscaler upscaler) {
        settings.Upscaling = upscaler;
        _engine.Frames(16);
        return Patches::Of(_engine.Shot());
    };
    for (const EffectCase& effect : EffectCases) {
        const NodeHandle node = _engine.GetScene().Create(effect.Name);
        effect.Apply(*node->Add<PostVolume>());
        const Patches linear = patches(Upscaler::Linear);
        const Patches temporal = patches(Upscaler::Temporal);
        node->Destroy();
        const std::tuple<const char*, Color32, Color32> pairs[] = {{"dark", linear.Dark, temporal.Dark},
                                                                   {"grey", linear.Grey, temporal.Grey},
                                                                   {"red", linear.Red, temporal.Red},
                                                                   {"bright", linear.Bright, temporal.Bright},
                                                                   {"gap", linear.Gap, temporal.Gap}};
        for (const auto& [patch, plain, resolved] : pairs) {
            EXPECT_TRUE(IsNear(resolved, plain, 4))
                << effect.Name << ", " << patch << ": " << testing::PrintToString(resolved) << " where a plain one has "
                << testing::PrintToString(plain);
        }
    }
}

TEST_F(PostEffectsTest, TheVolumeOfTheHighestPriorityWinsEachEffect) {
    const Handle<PostVolume> low = _engine.GetScene().Create("low")->Add<PostVolume>();
    low->Priority = 1;
    low->Adjustments = ColorAdjustments{.Saturation = -100};
    low->GammaOffset = 0.5f;
    const Handle<PostVolume> high = _engine.GetScene().Create("high")->Add<PostVolume>();
    high->Priority = 2;
    high->Adjustments = ColorAdjustments{};

    const PostEffects merged = PostEffects::Of(_engine.GetScene());
    EXPECT_EQ(merged.Adjustments, ColorAdjustments{});
    EXPECT_EQ(merged.GammaOffset, 0.5f) << "only the low one sets it";
    EXPECT_GT(Spread(Patches::Of(_engine.Shot()).Red), 100);

    high->SetEnabled(false);
    EXPECT_LT(Spread(Patches::Of(_engine.Shot()).Red), 4);
}

/// A white cube on a white floor, under a flat light that shows no crease by itself, before a grey sky.
struct CreaseScene {
    CreaseScene() {
        camera->PostProcessing = true;
        // A grey sky, which any shade would show.
        camera->Background = Color(0.5f, 0.5f, 0.5f);
        engine.GetGraphics().Lighting.Ambient = AmbientLight::Flat({0.8f, 0.8f, 0.8f, 1});
        const MaterialPtr white = LitMaterial(Color::White);
        engine.AddMesh(Primitives::Cube(), white, {.Position = {0, -0.5f, 0}, .Scale = {8, 1, 8}});
        engine.AddMesh(Primitives::Cube(), white, {.Position = {0, 0.5f, 0}});
    }

    OffscreenEngine engine{{96, 96}};
    Handle<Camera> camera = engine.AddCamera({0, 2, -4}, {0, 0.5f, 0});
};

TEST(AmbientOcclusion, DarkensCreasesAndNothingElse) {
    CreaseScene scene;
    OffscreenEngine& engine = scene.engine;
    const auto crease = [](const Image& shot) {
        // The floor just in front of the cube's foot, the floor far from it, the sky above the floor's far rim, and
        // the darkest pixel along the rims that the sky borders: the cube's top edge and the floor's far corners.
        int nearest = 255;
        for (int y = 20; y < 48; ++y) {
            nearest = std::min(nearest, Brightness(shot.At(48, y)));
        }
        int rims = 255;
        for (const auto [x, y] : {std::pair(40, 59), std::pair(48, 59), std::pair(56, 59), std::pair(0, 53),
                                  std::pair(95, 53), std::pair(5, 55), std::pair(90, 55)}) {
            rims = std::min(rims, Brightness(shot.At(x, y)));
        }
        return std::tuple(nearest, Brightness(shot.At(8, 8)), shot.At(48, 90), rims);
    };
    const auto [plainCrease, plainFloor, plainSky, plainRims] = crease(engine.Shot());
    engine.GetGraphics().Settings.AmbientOcclusion = true;
    const auto [occludedCrease, occludedFloor, occludedSky, occludedRims] = crease(engine.Shot("ambient-occlusion"));
    EXPECT_LT(occludedCrease, plainCrease - 15);
    EXPECT_NEAR(occludedFloor, plainFloor, 3);
    EXPECT_NEAR(occludedRims, plainRims, 3) << "the sky casts no shade on what it borders";
    EXPECT_GT(Brightness(plainSky), 100);
    EXPECT_EQ(occludedSky, plainSky);
}

TEST(AmbientOcclusion, TheShadeLiesAlongTheCrease) {
    // The shade is measured at half the size and enlarged: read from a cell or two off its place, it would lie beside
    // the crease, and darken what stands clear of it.
    CreaseScene scene;
    const Image plain = scene.engine.Shot();
    scene.engine.GetGraphics().Settings.AmbientOcclusion = true;
    const Image occluded = scene.engine.Shot();
    const auto darkening = [&](int x, int y) { return Brightness(plain.At(x, y)) - Brightness(occluded.At(x, y)); };
    // Where the cube's front face meets the floor, at the middle of its width.
    const Vec3 crease = scene.camera->WorldToScreen({0, 0, -0.5f});
    const int x = int(crease.x);
    const int y = int(crease.y);
    // Up the column through the crease's middle, the darkest pixel is on the crease.
    int darkestY = 0;
    for (int row = 0; row < 96; ++row) {
        if (darkening(x, row) > darkening(x, darkestY)) darkestY = row;
    }
    EXPECT_GT(darkening(x, darkestY), 15);
    EXPECT_NEAR(float(darkestY) + 0.5f, crease.y, 2) << "the darkest row of the shade";
    // Along the floor just in front of the crease, the shade lies evenly about the cube's middle.
    double sum = 0;
    double moment = 0;
    for (int column = 0; column < 96; ++column) {
        sum += darkening(column, y - 1);
        moment += (column + 0.5) * darkening(column, y - 1);
    }
    ASSERT_GT(sum, 0);
    EXPECT_NEAR(moment / sum, crease.x, 1.5) << "the middle of the shade along the crease";
}

}  // namespace
}  // namespace zq
