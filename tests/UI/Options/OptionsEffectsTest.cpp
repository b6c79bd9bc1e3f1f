// What the basic options do to what the player sees and hears: brightness and sharpness change the drawn pixels
// through the options' volume, and the effect volume changes the loudness of the mix.
#include <gtest/gtest.h>

#include "Engine/Render/Primitives.h"
#include "Support/ScopedPlatform.h"
#include "Support/View/SoundFixture.h"
#include "UI/Options/ZqOptions.h"

namespace zq {
namespace {

/// A grey patch, a dark gap and a patch brighter than white, under a camera that post-processes.
class OptionsPictureTest : public ::testing::Test {
protected:
    OptionsPictureTest() {
        ZqOptions::V = {};
        _camera->Orthographic = true;
        _camera->OrthographicSize = 0.5f;
        _camera->PostProcessing = true;
        _engine.AddMesh(Primitives::Quad(), UnlitMaterial({0.5f, 0.5f, 0.5f}), {.Position = {-1, 0, 0}});
        _engine.AddMesh(Primitives::Quad(), UnlitMaterial({2, 2, 2}), {.Position = {1, 0, 0}, .Scale = Vec3(0.5f)});
    }
    ~OptionsPictureTest() override { ZqOptions::V = {}; }

    int Grey() { return Brightness(_engine.Shot().At(6, 16)); }
    /// Beside the bright patch, where only its glow reaches.
    int Gap() { return Brightness(_engine.Shot().At(44, 16)); }

    ScopedPlatform _platform;
    OffscreenEngine _engine{{64, 32}};
    Handle<Camera> _camera = _engine.AddCamera();
};

TEST_F(OptionsPictureTest, BrightnessLiftsTheMiddleTonesStepByStep) {
    std::vector<int> greys;
    for (const int step : {0, 4, 10}) {
        ZqOptions::Set("gamma", step);
        greys.push_back(Grey());
    }
    EXPECT_LT(greys[0] + 10, greys[1]);
    EXPECT_LT(greys[1] + 10, greys[2]);
}

TEST_F(OptionsPictureTest, SharpnessLetsTheBrightestPartsGlow) {
    std::vector<int> gaps;
    for (const int level : {0, 1, 2}) {
        ZqOptions::Set("sharpness", level);
        gaps.push_back(Gap());
    }
    EXPECT_LT(gaps[0], gaps[1]);
    EXPECT_LT(gaps[1], gaps[2]);
}

TEST(OptionsSound, TheEffectVolumeScalesTheMix) {
    ScopedPlatform platform;
    ZqOptions::V = {};
    SoundFixture sound;
    std::vector<float> peaks;
    for (const int step : {160, 40, 0}) {
        ZqOptions::Set("sfx", step);
        ZqSound::Play(1);
        peaks.push_back(sound.PeakAfter(2));
        ZqSound::Stop(1);
        sound.PeakAfter(1);
    }
    EXPECT_NEAR(peaks[0], 0.5f, 0.02f) << "the tone's own level";
    EXPECT_NEAR(peaks[1], 0.125f, 0.01f);
    EXPECT_NEAR(peaks[2], 0, 0.001f);
    ZqOptions::V = {};
}

}  // namespace
}  // namespace zq
