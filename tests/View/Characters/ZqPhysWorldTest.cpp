/*
 * Tests the physics effects that reach into the world: particles, water detection and the
 * characters that bend grass. They keep their state in statics, so the fixture resets it around
 * each test, selects the high level and restores the random seed. The particle tests count what a
 * call emitted, the water tests feed hits, materials and map descriptions to ZqWaterProbe, and the
 * grass test reads the list that ZqFoliageInteract::Update fills.
 */
#include <gtest/gtest.h>

#include "Engine/Physics/Collider.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Shader.h"
#include "Support/Engine/TestEngine.h"
#include "View/Assets/GltfCache.h"
#include "View/Characters/CharacterView.h"
#include "View/Characters/ZqBodyFx.h"
#include "View/Characters/ZqFoliageInteract.h"
#include "View/Characters/ZqPhysParticles.h"
#include "View/Characters/ZqPhysicsRunner.h"
#include "View/Characters/ZqWaterProbe.h"
#include "View/Map/MapView.h"

namespace zq {
namespace {

class ZqPhysWorldTest : public testing::Test {
protected:
    ZqPhysWorldTest() {
        ZqPhysicsFx::ResetForTests();
        ZqPhysicsFx::Set(PhysicsLevel::High, false);
        ZqPhysParticles::ResetSeed();
        ZqPhysicsRunner::Ensure(_engine.GetScene());
    }
    // The body runs before _engine is destroyed, so particles, water names and physics state are
    // dropped while the scene is still there.
    ~ZqPhysWorldTest() override {
        ZqPhysParticles::Clear();
        ZqWaterProbe::Reset();
        ZqPhysicsFx::ResetForTests();
    }
    HeadlessEngine _engine;
};

TEST_F(ZqPhysWorldTest, SplashesAndBurstsEmitWhatTheLevelAllows) {
    struct Case {
        bool Big;
        PhysicsLevel Level;
        int Drops, Rings, Mist;
    };
    // Low keeps the ring but drops the mist and emits fewer drops, 15 instead of 26 for a big
    // splash. Off emits nothing.
    for (const Case c : {Case{true, PhysicsLevel::Low, 15, 1, 0}, Case{true, PhysicsLevel::High, 26, 1, 4},
                         Case{false, PhysicsLevel::High, 10, 1, 1}, Case{false, PhysicsLevel::Low, 6, 1, 0},
                         Case{true, PhysicsLevel::Off, 0, 0, 0}}) {
        // Alive counts everything still living in a system, so leftovers from the previous case
        // would be added to this one.
        ZqPhysParticles::Clear();
        ZqPhysParticles::Splash(1, 2, 3, c.Big, c.Level);
        EXPECT_EQ(ZqPhysParticles::Alive(ZqPhysParticles::Drops), c.Drops) << c.Big << int(c.Level);
        EXPECT_EQ(ZqPhysParticles::Alive(ZqPhysParticles::Ring), c.Rings);
        EXPECT_EQ(ZqPhysParticles::Alive(ZqPhysParticles::Mist), c.Mist);
    }
    ZqPhysParticles::HitBurst(Vec3(0, 1, 0), Vec3(1, 0, 0), 0.25f, true);
    EXPECT_EQ(ZqPhysParticles::Alive(ZqPhysParticles::Sparks), 22);
    EXPECT_EQ(ZqPhysParticles::Alive(ZqPhysParticles::Debris), 10);
    // The height passed to HitBurst becomes the level of the plane that the debris lands on.
    EXPECT_FLOAT_EQ(ZqPhysParticles::DebrisGround()->Position().y, 0.25f);
    // The blow points along positive x. The bound of -1 leaves room for some scatter backwards but
    // not for sparks flying against the blow.
    for (const Particle& spark : ZqPhysParticles::System(ZqPhysParticles::Sparks)->Particles())
        EXPECT_GT(spark.Velocity.x, -1) << "thrown away from the blow";
    ZqPhysParticles::Simulate(2);
    EXPECT_EQ(ZqPhysParticles::Alive(ZqPhysParticles::Sparks), 0) << "sparks live under half a second";
}

TEST_F(ZqPhysWorldTest, TheSequenceStartsFromItsSeed) {
    // This must be the first draw after the fixture's reset. It also uses up a number, so the seed
    // is restored again before the first splash.
    EXPECT_NEAR(ZqPhysParticles::R(), 0.0204027f, 1e-6f);
    ZqPhysParticles::ResetSeed();
    ZqPhysParticles::Splash(0, 0, 0, true, PhysicsLevel::High);
    const Vec3 first = ZqPhysParticles::System(ZqPhysParticles::Drops)->Particles()[0].Velocity;
    ZqPhysParticles::Clear();
    ZqPhysParticles::ResetSeed();
    ZqPhysParticles::Splash(0, 0, 0, true, PhysicsLevel::High);
    EXPECT_EQ(ZqPhysParticles::System(ZqPhysParticles::Drops)->Particles()[0].Velocity, first);
    // Zero input must give an exact zero vector. A NaN from normalising it would fail here, as NaN
    // equals nothing.
    EXPECT_EQ(ZqPhysParticles::Hemi(Vec3(0), 0), Vec3(0));
}

TEST_F(ZqPhysWorldTest, OnlyTheWaterPartOfAMeshIsWater) {
    MeshData data;
    data.Positions = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}};
    // The first part has six indices, so it holds triangles 0 and 1, and triangle 2 is the first
    // of the second part. Materials go by part, which makes triangle 2 the water one.
    data.Submeshes = {{0, 1, 2, 1, 3, 2}, {0, 2, 1}};
    const MeshPtr mesh = Mesh::Create("shore", std::move(data));
    const NodeHandle node = _engine.GetScene().Create("shore");
    const Handle<MeshRenderer> renderer = node->Add<MeshRenderer>();
    renderer->SharedMesh = mesh;
    const MaterialPtr water = Material::Create("ZQ/Water", "lake (copy)");
    renderer->Materials = {Material::Create("ZQ/Lightmapped", "lake"), water};
    const Handle<Collider> collider = node->Add<MeshCollider>(mesh);
    EXPECT_FALSE(ZqWaterProbe::IsWater({collider, {}, {}, 0, 1})) << "the first part is ground";
    EXPECT_TRUE(ZqWaterProbe::IsWater({collider, {}, {}, 0, 2}));
    EXPECT_FALSE(ZqWaterProbe::IsWater({collider, {}, {}, 0, 3})) << "past the last triangle";
    EXPECT_FALSE(ZqWaterProbe::IsWater({}));
    EXPECT_FALSE(ZqWaterProbe::IsWaterMaterial(nullptr));
    float surface = 0;
    EXPECT_FALSE(ZqWaterProbe::Surface(Vec3(0.5f, 0, 0.5f), surface)) << "a world without a map has no water names";
    // A failed lookup leaves the caller's height as it was.
    EXPECT_FLOAT_EQ(surface, 0);
}

TEST_F(ZqPhysWorldTest, TheWaterNamesFollowEveryNewMapAlsoWhenItsDescriptionTakesTheOldOnesPlace) {
    const auto still = [](std::string name) {
        return MapMaterialInfo{.name = std::move(name), .flags = "0", .layers = {{.flags = "0"}, {.flags = "8000"}}};
    };
    GltfCache cache(Path("none"));
    const NodeHandle world = _engine.GetScene().Create("ZQ World");
    MapView map(cache, world);
    // The hook refers to the local map, so it is cleared at the end of the test, before that map
    // is destroyed.
    ZqPhysicsFx::MapOf = [&map] { return &map; };
    map.Info = MapInfo{.materials = {still("lake"), {.name = "rock"}}};
    map.Root = world->CreateChild("Map one");
    float surface = 0;
    // Called for its side effect of bringing the water names up to date; the position and the
    // result do not matter here.
    ZqWaterProbe::Surface(Vec3(0), surface);
    EXPECT_EQ(ZqWaterProbe::WaterMaterials(), 1);
    // The name matches in spite of its copy suffix, and the shader is not the water one, so the
    // map's description alone decides.
    EXPECT_TRUE(ZqWaterProbe::IsWaterMaterial(Material::Create("ZQ/Lightmapped", "lake (copy)").get()));

    // The next map's description lies where the last one did.
    map.Root->Destroy();
    // Info is the same member as before, so its address cannot show that the map has changed.
    // Stale names would still count lake as water and miss pond.
    map.Info = MapInfo{.materials = {still("sea"), still("pond")}};
    map.Root = world->CreateChild("Map two");
    ZqWaterProbe::Surface(Vec3(0), surface);
    EXPECT_EQ(ZqWaterProbe::WaterMaterials(), 2);
    EXPECT_FALSE(ZqWaterProbe::IsWaterMaterial(Material::Create("ZQ/Lightmapped", "lake").get()));
    EXPECT_TRUE(ZqWaterProbe::IsWaterMaterial(Material::Create("ZQ/Lightmapped", "pond").get()));
    ZqPhysicsFx::MapOf = nullptr;
}

TEST_F(ZqPhysWorldTest, TheNearestCharactersBendTheGrass) {
    Scene& scene = _engine.GetScene();
    // The characters stand at x = 0, 2, up to 38. The sixteen nearest to the origin therefore end
    // at 15 * 2 = 30.
    for (int i = 0; i < 20; ++i) {
        const Handle<CharacterView> view = scene.Create("view")->Add<CharacterView>();
        view->GetNode().SetPosition(Vec3(float(i) * 2, 0, 0));
        view->SetModel(scene.Create("model"));
    }
    // Update rebuilds the shared list, so the entries for the high level have to be read before
    // the next call with a lower one.
    const auto at = [](PhysicsLevel level) {
        ZqFoliageInteract::Update(level, Vec3(0), 0);
        return ZqFoliageInteract::Count;
    };
    EXPECT_EQ(at(PhysicsLevel::High), 16);
    EXPECT_FLOAT_EQ(ZqFoliageInteract::Get(15).x, 30) << "the nearest sixteen";
    EXPECT_NEAR(ZqFoliageInteract::Get(0).w, 15.5f * 0.038f, 1e-4f);
    EXPECT_EQ(at(PhysicsLevel::Low), 8);
    EXPECT_EQ(at(PhysicsLevel::Off), 0);
    EXPECT_EQ(ZqPhysicsFx::Interactors, 0);
}

}  // namespace
}  // namespace zq
