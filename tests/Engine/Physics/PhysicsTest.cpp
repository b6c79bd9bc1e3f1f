/*
 * Tests physics queries on colliders that belong to scene nodes. The fixture builds a small scene
 * of a mesh floor, a box wall on its own layer and a box trigger, and each test sends rays or
 * spheres through it. Filters by layer and trigger decide which colliders answer, and changes to
 * nodes show up in the next query without a step in between. A batch of rays is the exception: it
 * keeps the world it started with.
 */
#include <gtest/gtest.h>

#include "Base/Random.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/RaycastBatch.h"
#include "Engine/Render/Mesh.h"
#include "Support/Engine/TestEngine.h"

namespace zq {
namespace {

/// A floor of 10 x 10 at y = 0 that faces up, in two triangles, with a third one below it facing down.
MeshPtr Floor() {
    MeshData data;
    data.Positions = {{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}, {0, -1, 0}, {1, -1, 0}, {0, -1, 1}};
    data.Submeshes = {{0, 1, 2, 0, 2, 3}, {4, 5, 6}};
    return Mesh::Create("floor", std::move(data));
}

constexpr int WallLayer = 4;

// The members are initialised in the order they are declared, so the engine comes before the nodes
// and the physics reference taken from its scene, and it is destroyed last. After the constructor
// the floor is at y = 1, the wall fills x 2 to 4, y 1 to 3 and z -1 to 1, and the trigger is a
// unit cube around {-3, 3, 0}.
class PhysicsTest : public testing::Test {
protected:
    PhysicsTest() {
        // The floor's collision data is prepared to the end before a collider uses the mesh.
        _engine.Finish(MeshCollider::Prepare({_floor}));
        _ground->Add<MeshCollider>(_floor);
        _ground->SetPosition({0, 1, 0});
        const NodeHandle wall = _engine.GetScene().Create("wall");
        wall->SetLayer(WallLayer);
        _wall = wall->Add<BoxCollider>(Vec3(0, 1, 0), Vec3(2, 2, 2));
        wall->SetPosition({3, 1, 0});
        _trigger = _engine.GetScene().Create("trigger")->Add<BoxCollider>(Vec3(0), Vec3(1));
        _trigger->GetNode().SetPosition({-3, 3, 0});
        _trigger->SetTrigger(true);
    }

    HeadlessEngine _engine;
    MeshPtr _floor = Floor();
    NodeHandle _ground = _engine.GetScene().Create("ground");
    Handle<BoxCollider> _wall;
    Handle<BoxCollider> _trigger;
    Physics& _physics = Physics::Of(_engine.GetScene());
};

TEST_F(PhysicsTest, RaysMeetFrontsByLayerWithTheirNormalAndTriangle) {
    const auto down = _physics.Raycast({{-1, 10, 2}, Axis::Down}, EndlessRay);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->Collider, Handle<Collider>(_ground->Get<MeshCollider>()));
    EXPECT_FLOAT_EQ(down->Distance, 9);
    EXPECT_EQ(down->Normal, Axis::Up);
    EXPECT_EQ(down->TriangleIndex, 0);
    // A reach of 8 from y = 10 ends at y = 2, above the floor at 1.
    EXPECT_FALSE(_physics.Raycast({{-1, 10, 2}, Axis::Down}, 8)) << "out of reach";
    EXPECT_FALSE(_physics.Raycast({{-1, -10, 2}, Axis::Up}, EndlessRay)) << "the floor's back";
    // The downward triangle of the second submesh lies at y = 0 now that the ground is raised. Its
    // number follows the floor's 0 and 1.
    const auto below = _physics.Raycast({{0.2f, -10, 0.2f}, Axis::Up}, EndlessRay);
    ASSERT_TRUE(below);
    EXPECT_EQ(below->TriangleIndex, 2) << "numbered across submeshes";

    // At y = 2.8 the ray crosses the trigger first, at x = -3.5, and then the wall at x = 2, which
    // is 12 from its start. A box has no triangles, so its hit carries -1.
    const Ray across{{-10, 2.8f, 0}, Axis::Right};
    std::array<RaycastHit, 4> buffer;
    const auto all = _physics.RaycastAll(across, EndlessRay, buffer, {.Triggers = Triggers::Collide});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].Collider, Handle<Collider>(_trigger));
    EXPECT_FLOAT_EQ(all[1].Distance, 12);
    EXPECT_EQ(all[1].Normal, Axis::Left);
    EXPECT_EQ(all[1].TriangleIndex, -1);
    EXPECT_EQ(_physics.RaycastAll(across, EndlessRay, buffer).size(), 1u) << "triggers are left out by default";
    EXPECT_TRUE(_physics.RaycastAll(across, EndlessRay, buffer, {.Layers = ~(1u << WallLayer)}).empty());

    // Colliders follow their nodes and their state.
    _ground->SetPosition({0, 4, 0});
    EXPECT_FLOAT_EQ(_physics.Raycast({{-1, 10, 2}, Axis::Down}, EndlessRay)->Distance, 6);
    _ground->SetActive(false);
    EXPECT_FALSE(_physics.Raycast({{-1, 10, 2}, Axis::Down}, EndlessRay));
}

TEST_F(PhysicsTest, SpheresSweepAndOverlap) {
    std::array<RaycastHit, 4> buffer;
    const auto hits = _physics.SphereCastAll({{-1, 10, 2}, Axis::Down}, 0.5f, EndlessRay, buffer);
    ASSERT_EQ(hits.size(), 1u);
    // The distance is that travelled by the centre, which stops at y = 1.5, while the point is the
    // contact on the floor.
    EXPECT_NEAR(hits[0].Distance, 8.5f, 1e-4f);
    EXPECT_NEAR(hits[0].Point.y, 1, 1e-4f);

    EXPECT_TRUE(_physics.CheckSphere({3, 2, 0}, 0.1f)) << "inside the box";
    // The centre is 0.4 above the floor, within the radius of 0.5; at 1.6 it is 0.6 above and
    // clear.
    EXPECT_TRUE(_physics.CheckSphere({-1, 1.4f, 2}, 0.5f));
    EXPECT_FALSE(_physics.CheckSphere({-1, 1.6f, 2}, 0.5f));
    EXPECT_FALSE(_physics.CheckSphere({-3, 3, 0}, 0.2f));
    EXPECT_TRUE(_physics.CheckSphere({-3, 3, 0}, 0.2f, {.Triggers = Triggers::Collide}));
}

TEST_F(PhysicsTest, ABatchOnTheWorkersSeesTheWorldAsItWasWhenItBegan) {
    Random random(3);
    std::vector<Ray> rays;
    for (int i = 0; i < 50'000; ++i) {
        rays.push_back({{random.Range(-6.0f, 6.0f), 10, random.Range(-6.0f, 6.0f)}, Axis::Down});
    }
    RaycastBatch batch(_physics, rays, EndlessRay, 2);
    // The wall goes while the batch may still be running; its hits are expected below all the
    // same.
    _wall->GetNode().Destroy();

    size_t ground = 0;
    for (size_t i = 0; i < rays.size(); ++i) {
        const auto hits = batch.Hits(i);
        const Vec3 at = rays[i].Origin;
        // Edges are met a little generously, so that no ray slips between two triangles.
        const auto nearEdge = [](float value, float edge) { return std::abs(std::abs(value) - edge) < 1e-3f; };
        if (nearEdge(at.x - 3, 1) || nearEdge(at.z, 1) || nearEdge(at.x, 5) || nearEdge(at.z, 5)) continue;
        const bool onWall = at.x > 2 && at.x < 4 && std::abs(at.z) < 1;
        const bool onFloor = std::abs(at.x) < 5 && std::abs(at.z) < 5;
        // A ray over the wall also meets the floor beneath it, so it has two hits. The trigger
        // does not count.
        ASSERT_EQ(hits.size(), size_t(onWall) + size_t(onFloor)) << at.x << " " << at.z;
        if (onWall) EXPECT_FLOAT_EQ(hits[0].Distance, 7) << i;
        ground += onFloor;
    }
    // The floor covers 100 of the 144 square units that the rays are spread over, so about 34,700
    // of the 50,000 should meet it.
    EXPECT_GT(ground, 30'000u);
    // The reach ends at y = 1.5, below the wall's former top at 3 but above the floor, so nothing
    // but the wall could answer.
    EXPECT_FALSE(_physics.Raycast({{3, 10, 0}, Axis::Down}, 8.5f)) << "the wall has gone for new queries";
}

}  // namespace
}  // namespace zq
