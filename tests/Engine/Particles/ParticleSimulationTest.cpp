/*
 * Drives a ParticleSimulation by hand, without a scene or renderer, and compares its particles
 * with figures worked out from the settings. The tests fill in Settings, start emission with Play
 * or place single particles with Emit, then move time on with Advance, mostly in RunFor's steps of
 * a sixtieth of a second. The last test turns one particle into a mesh and measures its extent and
 * the way it faces.
 */
#include <gtest/gtest.h>

#include "Engine/Particles/Billboards.h"
#include "Engine/Particles/ParticleSimulation.h"

namespace zq {
namespace {

void RunFor(ParticleSimulation& system, float seconds, const Mat4& toWorld = IdentityMatrix) {
    for (int frame = 0; frame < std::lround(seconds * 60); ++frame) {
        system.Advance(1.0f / 60, toWorld);
    }
}

TEST(ParticleSimulation, EmitsAtItsRateFromItsBoxUpToItsLimit) {
    ParticleSimulation system(1);
    system.Settings = {.MaxParticles = 50, .EmissionRate = 18, .EmitterBox = {{0, 14, 0}, {2, 0, 1}}};
    system.Play();
    // The half scale and the shift by 100 turn the box's centre {0, 14, 0} into {100, 7, 0} and
    // its extents {2, 0, 1} into {1, 0, 0.5}.
    RunFor(system, 2, Trs({100, 0, 0}, NoRotation, Vec3(0.5f)));

    EXPECT_NEAR(static_cast<double>(system.ParticleCount()), 36, 1);
    for (const Particle& particle : system.Particles()) {
        EXPECT_TRUE((Bounds{{100, 7, 0}, {1, 0, 0.5f}}).Contains(particle.Position));
    }
    // Two more seconds at 18 a second would make 72, so the limit holds the count at 50, and an
    // explicit Emit at the limit adds nothing.
    RunFor(system, 2);
    system.Emit({});
    EXPECT_EQ(system.ParticleCount(), 50u);

    system.Stop();
    RunFor(system, 5.1f);
    EXPECT_EQ(system.ParticleCount(), 0u);
}

TEST(ParticleSimulation, PrewarmsWithWhatWasSetAfterPlay) {
    ParticleSimulation system(2);
    system.Settings = {.Duration = 4, .Prewarm = true, .VelocityOverLife = Vec3(0, -1, 0)};
    system.Play();
    system.Settings.EmissionRate = 10;
    // The prewarm happens in the first Advance, even one of zero seconds, so it sees the rate set
    // after Play: 10 a second for 4 s. The front particle is the oldest.
    system.Advance(0, IdentityMatrix);

    EXPECT_NEAR(static_cast<double>(system.ParticleCount()), 40, 1);
    EXPECT_NEAR(system.Particles().front().Position.y, -3.9f, 0.2f);
}

TEST(ParticleSimulation, FallsBouncesAndFades) {
    ParticleSimulation system(3);
    system.Settings = {.GravityModifier = 1,
                       .AlphaOverLife = {{{0.5f, 1}, {1, 0}}},
                       .SizeOverLife = {{{0, 1}, {1, 3}}},
                       .Collision = ParticleBounce{.Bounce = 0.5f, .Dampen = 0.2f, .RadiusScale = 0}};
    system.Emit({.Position = {0, 4.8f, 0}, .Velocity = {1, 0, 0}, .Size = 0.1f, .Lifetime = 2});
    const Particle& particle = system.Particles()[0];

    RunFor(system, 0.5f);
    // The fall is g t² / 2 with t = 0.5. Moving each step by its end velocity alone would be about
    // 0.04 off, far outside the tolerance.
    EXPECT_NEAR(particle.Position.y, 4.8f - 9.81f / 8, 1e-3f);
    RunFor(system, 0.5f);
    // The drop of 4.8 ends in the 60th frame, when a full second of gravity has built up 9.81; the
    // bounce keeps half of it and the dampening 0.8 of that.
    EXPECT_NEAR(particle.Velocity.y, 9.81f * 0.5f * 0.8f, 0.01f);
    EXPECT_NEAR(particle.Velocity.x, 0.8f, 1e-5f);
    RunFor(system, 0.5f);
    // At 1.5 s of 2 the particle is at 0.75 of its life: alpha is halfway from 1 to 0, and the
    // size is 0.1 * 2.5.
    EXPECT_NEAR(system.CurrentColor(particle).A, 0.5f, 1e-3f);
    EXPECT_NEAR(system.CurrentSize(particle), 0.25f, 1e-3f);

    system.Particles()[0].RemainingLifetime = 0;
    system.Advance(0.01f, IdentityMatrix);
    EXPECT_EQ(system.ParticleCount(), 0u);
}

TEST(ParticleSimulation, NoiseStirsWithinItsStrength) {
    ParticleSimulation system(4);
    system.Settings = {.NoiseStrength = 0.35f, .NoiseFrequency = 0.25f};
    system.Emit({.Position = {1, 2, 3}});
    RunFor(system, 1);

    const Vec3 moved = glm::abs(system.Particles()[0].Position - Vec3(1, 2, 3));
    EXPECT_GT(glm::length(moved), 0.05f);
    EXPECT_LE(std::max({moved.x, moved.y, moved.z}), 0.35f);
}

TEST(Billboards, TakeTheirShapeAndShowTheirFront) {
    const struct {
        BillboardMode Mode;
        float MaxScreenSize;
        Vec3 Size;
        Vec3 Front;
    } cases[] = {
        {BillboardMode::FacingCamera, 0.5f, {2, 2, 0}, Axis::Back},
        {BillboardMode::FacingCamera, 0.05f, {0.5f, 0.5f, 0}, Axis::Back},
        {BillboardMode::Flat, 0.5f, {2, 0, 2}, Axis::Up},
        {BillboardMode::Stretched, 0.5f, {2, 7, 0}, Axis::Back},
    };
    for (const auto& expected : cases) {
        ParticleSimulation system(5);
        system.Settings = {.Billboard = expected.Mode, .VelocityScale = 0.1f, .MaxScreenSize = expected.MaxScreenSize};
        system.Emit({.Position = {0, 0, 10}, .Velocity = {0, 30, 0}});
        MeshData mesh;
        BuildBillboards(system, 2, {}, mesh);
        // The normals come from the triangles' winding, so the check below fails if a billboard is
        // wound the wrong way round.
        mesh.ComputeNormals();

        EXPECT_LT(glm::distance(Bounds::Around(mesh.Positions).Size(), expected.Size), 1e-4f);
        EXPECT_LT(glm::distance(mesh.Normals.at(0), expected.Front), 1e-4f);
    }
}

}  // namespace
}  // namespace zq
