/*
 * Lets ZqLeafSettle work on hand-placed particles and reads back what it did to their lifetimes. A
 * leaf still in the air has its life stretched to reach the ground, and one that has landed is
 * ended and replaced by a resting particle in ZqPhysParticles. Settings, counters and caches are
 * static, so the fixture resets them before and after each test.
 */
#include <gtest/gtest.h>

#include "Engine/Physics/Collider.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Shader.h"
#include "Support/Engine/TestEngine.h"
#include "Support/TempDir.h"
#include "View/Characters/ZqLeafSettle.h"
#include "View/Characters/ZqPhysParticles.h"
#include "View/Characters/ZqPhysicsRunner.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

// A flat ground with falling leaves over it, in the world view's map root.
class ZqLeafSettleTest : public testing::Test {
protected:
    ZqLeafSettleTest() {
        ZqPhysicsFx::ResetForTests();
        ZqPhysicsFx::Set(PhysicsLevel::High, false);
        ZqLeafSettle::Reset();
        ZqPhysicsRunner::Ensure(_engine.GetScene());
        _view.Map.Root = _engine.GetScene().Create("map");
        // The box is one unit high and centred at -0.5, so its top lies at y = 0. It reaches 50
        // units each way, which leaves a leaf at x = 500 without ground.
        _view.Map.Root->CreateChild("ground")->Add<BoxCollider>(Vec3(0, -0.5f, 0), Vec3(100, 1, 100));
        _camera = _engine.AddCamera({0, 5, -10});
    }
    ~ZqLeafSettleTest() override {
        // This body runs before the members are destroyed, so the particles are cleared while the
        // engine still exists.
        ZqPhysParticles::Clear();
        ZqLeafSettle::Reset();
        ZqPhysicsFx::ResetForTests();
    }

    Handle<ParticleSystem> Leaves(const std::string& season) {
        // The node's name is all that tells autumn leaves from winter snow here, as both get the
        // same material.
        const NodeHandle node = _view.Map.Root->CreateChild("ZQ season particles " + season);
        return node->Add<ParticleSystem>(Material::Create("ZQ/Particle", "leaf"));
    }

    TempDir _content;
    HeadlessEngine _engine;
    ZqWorldView _view{_engine.GetScene(), _content / "out"};
    Handle<Camera> _camera;
};

TEST_F(ZqLeafSettleTest, LeavesLiveUntilTheyLandAndThenRestOnTheGround) {
    const Handle<ParticleSystem> leaves = Leaves("Autumn");
    leaves->Emit({.Position = Vec3(0.3f, 2, 0.3f), .Velocity = Vec3(0, -1, 0), .Lifetime = 0.5f});
    leaves->Emit({.Position = Vec3(2.5f, 0.01f, 0.5f), .Lifetime = 3});
    leaves->Emit({.Position = Vec3(500, 1, 0), .Lifetime = 0.5f});  // no ground below
    // The counter is static, so later checks compare with this starting value.
    const int settled = ZqPhysicsFx::LeavesSettled;
    ZqLeafSettle::Step(PhysicsLevel::High, _camera.Get(), 0);
    ASSERT_EQ(ZqLeafSettle::System(), leaves);
    const std::span<const Particle> after = leaves->Particles();
    // No frame has run, so the change comes from Step alone: 2 units at 1 a second take 2 s, and
    // 0.6 s is added, in place of the 0.5 s it was emitted with.
    EXPECT_NEAR(after[0].RemainingLifetime, 2.6f, 1e-4f) << "two units to fall at one a second, and a little more";
    EXPECT_FLOAT_EQ(after[1].RemainingLifetime, 0) << "landed";
    EXPECT_FLOAT_EQ(after[2].RemainingLifetime, 0.5f) << "left to die as before";
    EXPECT_EQ(ZqPhysicsFx::LeavesSettled, settled + 1);
    EXPECT_EQ(ZqPhysParticles::Alive(ZqPhysParticles::Settled), 1);
    EXPECT_NEAR(ZqPhysParticles::System(ZqPhysParticles::Settled)->Particles()[0].Position.y, 0.012f, 1e-4f);
    // The three leaves lie in three cells, and the one with no ground below is cached too.
    EXPECT_EQ(ZqLeafSettle::CachedCells(), 3u);
    ZqLeafSettle::Step(PhysicsLevel::Low, _camera.Get(), 0);
    EXPECT_EQ(ZqPhysicsFx::LeavesSettled, settled + 1) << "only at High";
}

TEST_F(ZqLeafSettleTest, SnowNeverSettles) {
    Leaves("Winter")->Emit({.Position = Vec3(0.5f, 0.01f, 0.5f), .Lifetime = 3});
    ZqLeafSettle::Step(PhysicsLevel::High, _camera.Get(), 0);
    EXPECT_FALSE(ZqLeafSettle::System());
}

}  // namespace
}  // namespace zq
