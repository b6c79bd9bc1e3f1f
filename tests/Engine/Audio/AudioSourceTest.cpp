/*
 * Tests sound sources inside a scene: how loud a source is heard from its place, and how clips and
 * sources are counted as they come and go. A handler on the offline mix keeps the peaks of the
 * latest block, left and right, while the test moves the source and runs frames. The counts are
 * checked against shared ownership of clips and the end of a frame.
 */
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
    // Turned by 90 degrees, the listener faces along +x, which puts +z on its left.
    ears->SetLocalRotation(Euler(0, 90, 0));

    const Handle<AudioSource> source = scene.Create("speaker")->Add<AudioSource>();
    // The buffer arrives filled with the gains for the source's place, and halving them makes 0.5
    // the level at full volume.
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
            scene.Run(SceneCall::Simulate);
        }
        return level;
    };

    // The gain falls evenly from distance 2 to 42. At 22 it is (42 - 22) / (42 - 2) = 0.5, halved
    // by the callback to 0.25.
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

TEST(AudioSystem, CountsTheClipsThatLiveAndTheSourcesOfAScene) {
    Scene scene;
    // Counted for the whole process, not per scene, so the test compares with the number it starts
    // from.
    const int clips = AudioSystem::LoadedClips();
    std::shared_ptr<const AudioClip> tone = AudioClip::FromSamples("tone", Tone(440, 0.1f, 8000), 1, 8000);
    EXPECT_EQ(AudioSystem::LoadedClips(), clips + 1);
    EXPECT_EQ(AudioSystem::Sources(scene), 0);

    const Handle<AudioSource> speaker = scene.Create("speaker")->Add<AudioSource>();
    speaker->Clip = tone;
    // A source that is switched off, or on a node that is not active, is loaded all the same.
    scene.Create("quiet")->Add<AudioSource>()->SetEnabled(false);
    const NodeHandle shelf = scene.Create("shelf");
    shelf->Add<AudioSource>();
    shelf->SetActive(false);
    EXPECT_EQ(AudioSystem::Sources(scene), 3);

    // The source holds the clip on; once both let go it is gone.
    tone.reset();
    EXPECT_EQ(AudioSystem::LoadedClips(), clips + 1);
    speaker->GetNode().Destroy();
    scene.Time.Advance(1.0 / 60);
    scene.Run(SceneCall::Simulate);
    // The destroyed speaker and its hold on the clip are expected gone once the frame has ended;
    // the quiet and the shelved source remain.
    scene.EndFrame();
    EXPECT_EQ(AudioSystem::Sources(scene), 2);
    EXPECT_EQ(AudioSystem::LoadedClips(), clips);
}

}  // namespace
}  // namespace zq
