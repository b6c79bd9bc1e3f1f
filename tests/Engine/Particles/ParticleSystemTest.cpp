/*
 * Tests the particle system as a component on a scene node, from emission to the pixels on screen.
 * The first test renders two additive particles, then moves the camera behind them and finally
 * ends their lives through the mutable particle list, counting bright pixels after each change.
 * The second needs no picture: it steps a prewarmed system once and checks its count and world
 * bounds against its node's position and scale.
 */
#include <gtest/gtest.h>

#include "Engine/Particles/ParticleSystem.h"
#include "Support/Engine/TestEngine.h"

namespace zq {
namespace {

/// The pixels brighter than pure red in a band of a picture's columns.
int BrightPixels(const Image& image, int fromX, int toX) {
    int bright = 0;
    for (int y = 0; y < image.Height; ++y) {
        for (int x = fromX; x < toX; ++x) {
            // Pure red stays below the threshold, so a count over both halves of the picture still
            // measures the white particle alone.
            bright += Brightness(image.At(x, y)) > 100;
        }
    }
    return bright;
}

TEST(ParticleSystem, DrawsWhatIsEmittedWhereverTheCameraLooksFrom) {
    OffscreenEngine engine({64, 32});
    const Handle<Camera> camera = engine.AddCamera({0, 0, -4});
    const MaterialPtr glow = UnlitMaterial(Color::White);
    glow->MakeTransparent(BlendFactor::One, BlendFactor::One);
    const NodeHandle node = engine.GetScene().Create("sparks");
    const Handle<ParticleSystem> sparks =
        node->Add<ParticleSystem>(glow, ParticleSettings{.StartLifetime = 10.0f, .StartSize = 1.0f});
    // Play is not called, so these two are the only particles; their life of 10 s outlasts the
    // frames drawn below.
    sparks->Emit({.Position = {-2, 0, 0}});
    sparks->Emit({.Position = {2, 0, 0}, .Color = Color{1, 0, 0}});
    EXPECT_EQ(sparks->ParticleCount(), 2u);

    const Image shot = engine.Shot("particles");
    const int left = BrightPixels(shot, 0, 32);
    EXPECT_GT(left, 30) << "a square about 7 pixels a side";
    EXPECT_LT(left, 70);
    // One unit covers about 7 pixels at this distance, so x = 2 lands 14 columns right of the
    // middle, at 32 + 14 = 46.
    EXPECT_GT(shot.At(46, 16).R, 200);
    EXPECT_LT(shot.At(46, 16).G, 20) << "the second particle's own colour";
    EXPECT_TRUE(sparks->IsVisible());

    // Billboards turn to the camera: from behind, they are as large as from the front.
    camera->GetNode().SetPosition({0, 0, 4});
    camera->GetNode().LookAt(Vec3(0));
    const Image side = engine.Shot();
    EXPECT_NEAR(BrightPixels(side, 0, 64), left, 6) << "the white one, now on the right";
    EXPECT_EQ(BrightPixels(side, 0, 32), 0);

    // The live particles may be changed in place.
    for (Particle& particle : sparks->Particles()) {
        particle.RemainingLifetime = 0;
    }
    // A life set to zero takes effect when the system next advances, so frames have to pass before
    // the count is read.
    engine.Frames(2);
    EXPECT_EQ(sparks->ParticleCount(), 0u);
    EXPECT_EQ(BrightPixels(engine.Shot(), 0, 64), 0);
}

TEST(ParticleSystem, PrewarmsAndFollowsItsNodeAndScale) {
    HeadlessEngine engine;
    const NodeHandle node = engine.GetScene().Create("snow");
    node->SetPosition({0, 10, 0});
    node->SetLocalScale(Vec3(2));
    const Handle<ParticleSystem> snow =
        node->Add<ParticleSystem>(UnlitMaterial(Color::White), ParticleSettings{.EmissionRate = 10,
                                                                                .Duration = 4,
                                                                                .Prewarm = true,
                                                                                .EmitterBox = {Vec3(0), {5, 0, 5}},
                                                                                .StartLifetime = 4.0f});
    snow->Play();
    engine.Step();
    // 10 a second over a duration of 4 s makes 40, and a life of 4 s is long enough to keep nearly
    // all of them.
    EXPECT_NEAR(double(snow->ParticleCount()), 40, 3) << "as if it had run for a whole life already";
    const Bounds bounds = snow->WorldBounds();
    EXPECT_NEAR(bounds.Center.y, 10, 2.5f);
    // The box's extent of 5 becomes 10 under the scale of 2. Random particles need not reach its
    // edges, hence the lower bound of 7, which an unscaled box would miss.
    EXPECT_GT(bounds.Extents.x, 7) << "the box is scaled with the node";
    EXPECT_LT(bounds.Extents.x, 15);
}

}  // namespace
}  // namespace zq
