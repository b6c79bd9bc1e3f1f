#include <gtest/gtest.h>

#include "Engine/Audio/AudioSource.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Audio/TestSounds.h"
#include "Engine/Scene/Scene.h"

namespace zq {
namespace {

TEST(AudioSource, ACallbackGetsTheRollOffAndPanningOfItsPlace) {
    Scene scene;
    StereoFrame level(0);
    const Subscription meter = AudioSystem::Of(scene).MixedOffline.Connect(
        [&](std::span<const float> block) { level = {Peak(block, 0), Peak(block, 1)}; });
    const NodeHandle ears = scene.Create("ears");
    ears->Add<AudioListener>();
    ears->SetLocalRotation(Euler(0, 90, 0));

    const Handle<AudioSource> source = scene.Create("speaker")->Add<AudioSource>();
    source->Callback = [](std::span<float> samples, int) {
        std::ranges::for_each(samples, [](float& gain) { gain /= 2; });
    };
    source->SpatialBlend = 1;
    source->MinDistance = 2;
    source->MaxDistance = 42;
    source->Play();
    const auto levelAt = [&](Vec3 place) {
        source->GetNode().SetPosition(place);
        for (int frame = 0; frame < 2; ++frame) {
            scene.Time.Advance(1.0 / 60);
            scene.Run(Hook::Simulate);
        }
        return level;
    };

    for (const auto& [ahead, expected] : {std::pair{0.0f, 0.5f}, {2.0f, 0.5f}, {22.0f, 0.25f}, {50.0f, 0.0f}}) {
        EXPECT_LT(glm::distance(levelAt({ahead, 0, 0}), StereoFrame(expected)), 1e-3f) << ahead;
    }
    const StereoFrame onTheLeft = levelAt({0, 0, 22});
    EXPECT_NEAR(onTheLeft.x, 0.25f, 1e-3f);
    EXPECT_LT(onTheLeft.y, 0.1f);

    source->SpatialBlend = 0;
    EXPECT_EQ(levelAt({0, 0, 100}), StereoFrame(0.5f));
    source->GetNode().SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
}

}  // namespace
}  // namespace zq
