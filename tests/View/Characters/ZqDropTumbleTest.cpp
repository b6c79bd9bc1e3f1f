/*
 * Checks the flight of a dropped item, first as plain arithmetic and then on a scene item driven
 * by the physics runner. Launch turns the dropper's offset, a height, a box flag and a duration
 * into flight parameters, and Sample gives the offset and rotation at a time within that flight.
 * The fixture announces an item, which attaches a ZqDropTumble, and the tag's Fresh and Posed
 * flags decide whether and when it flies. However it goes, the item must end exactly in its rest
 * pose.
 */
#include <gtest/gtest.h>

#include "Engine/Render/Primitives.h"
#include "Engine/Render/Renderer.h"
#include "View/Assets/Ground/ZqGroundItemTag.h"
#include "View/Characters/ZqDropTumble.h"
#include "View/Characters/ZqPhysicsRunner.h"

namespace zq {
namespace {

TEST(ZqDropTumbleTest, TheFlightStartsOnTheDroppersSideWithinBounds) {
    struct Case {
        Vec3 Dropper;
        float Height;
        int Box;
        Vec3 Start;
        float Spin;
    };
    // The horizontal distance is held between 3.5 and 20 and the height between 3 and 14. A
    // dropper 30 away starts the item at 20, one 2 away at 3.5, and heights 20 and 1 become 14 and
    // 3. With no offset at all the item comes from negative x, and the dropper's own y plays no
    // part.
    for (const Case& c :
         {Case{Vec3(0), 8, 0, Vec3(-3.5f, 8, 0), 360}, Case{Vec3(30, 5, 0), 8.525f, 0, Vec3(20, 8.525f, 0), 360},
          Case{Vec3(0, 0, 2), 20, 1, Vec3(0, 14, 3.5f), 471.24f}, Case{Vec3(0, 0, -4), 1, 0, Vec3(0, 3, -4), 360}}) {
        const ZqDropTumble::Params p = ZqDropTumble::Launch(c.Dropper, c.Height, c.Box, 0.75f);
        EXPECT_NEAR(glm::distance(p.Start, c.Start), 0, 1e-4f) << c.Start.x << " " << c.Start.z;
        EXPECT_NEAR(p.Spin, c.Spin, 0.01f);
        EXPECT_NEAR(glm::dot(p.Axis, Vec3(p.Start.x, 0, p.Start.z)), 0, 1e-4f) << "spins across its way";
    }
    const ZqDropTumble::Params p = ZqDropTumble::Launch(Vec3(0), 8, 0, 0.75f);
    Vec3 offset;
    Quat rotation;
    // The first landing comes at 0.42 of the duration, here 0.315 s, with 0.22 of the way still to
    // go: x is 0.22 * -3.5 = -0.77.
    const float ta = 0.42f * 0.75f;
    ZqDropTumble::Sample(p, ta, offset, rotation);
    EXPECT_NEAR(offset.y, 0, 1e-4f) << "the first arc lands at its time";
    EXPECT_NEAR(offset.x, 0.22f * -3.5f, 1e-4f);
    ZqDropTumble::Sample(p, 0.1f, offset, rotation);
    EXPECT_GT(offset.y, 8) << "thrown up first";
    ZqDropTumble::Sample(p, 0.75f, offset, rotation);
    // Compared exactly, because any remainder at the end of the flight would leave the item
    // visibly off its rest pose.
    EXPECT_EQ(offset, Vec3(0));
    EXPECT_EQ(rotation, NoRotation);
}

class TumblingItem : public testing::Test {
protected:
    TumblingItem() {
        ZqPhysicsFx::ResetForTests();
        ZqPhysicsFx::Set(PhysicsLevel::High, false);
        _root = _scene.Create("item");
        _tag = _root->Add<ZqGroundItemTag>();
        _model = _root->CreateChild("model");
        _model->Add<MeshRenderer>()->SharedMesh = Primitives::Cube();
        _model->SetLocalPosition(Vec3(0, 0.5f, 0));
        _shadow = _root->CreateChild(std::string(ZqDropTumble::ShadowName));
        _sprite = _shadow->Add<SpriteRenderer>();
        ZqPhysicsFx::GroundItemCreated(_root);
        _runner = ZqPhysicsRunner::Instance();
    }
    // Runs before the members are destroyed, so the static physics state is reset while the scene
    // still exists.
    ~TumblingItem() override { ZqPhysicsFx::ResetForTests(); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            _runner->Step(nullptr, 1 / 60.0f);
            _scene.EndFrame();
        }
    }

    Scene _scene;
    NodeHandle _root, _model, _shadow;
    Handle<ZqGroundItemTag> _tag;
    Handle<SpriteRenderer> _sprite;
    Handle<ZqPhysicsRunner> _runner;
};

TEST_F(TumblingItem, AnItemFoundLyingKeepsItsPose) {
    ASSERT_TRUE(_root->Get<ZqDropTumble>());
    Frames(1);
    EXPECT_FALSE(_root->Get<ZqDropTumble>());
    EXPECT_EQ(_model->LocalPosition(), Vec3(0, 0.5f, 0));
}

TEST_F(TumblingItem, AFreshItemFliesInAndEndsExactlyAtRest) {
    _tag->Fresh = true;
    // Drops is a static counter, so the test compares against its value at the start and not
    // against a fixed number.
    const int drops = ZqPhysicsFx::Drops;
    Frames(10);
    EXPECT_EQ(ZqPhysicsFx::Drops, drops) << "waits for its model to be posed";
    _tag->Posed = true;
    Frames(1);
    const Handle<ZqDropTumble> tumble = _root->Get<ZqDropTumble>();
    ASSERT_TRUE(tumble && tumble->Running());
    EXPECT_EQ(ZqPhysicsFx::Drops, drops + 1);
    EXPECT_GT(_model->LocalPosition().y, 8);
    EXPECT_LT(_shadow->LocalScale().x, 0.8f) << "the shadow is small while it flies";
    EXPECT_LT(_sprite->GetColor().A, 0.5f);
    Frames(10);
    // The flight must take this as the new rest pose and not restore the one it began with, so x
    // ends at 1.
    _model->SetLocalPose(Vec3(1, 0.5f, 0), NoRotation, Vec3(1));  // posed again during the flight
    Frames(60);
    EXPECT_FALSE(_root->Get<ZqDropTumble>());
    EXPECT_NEAR(glm::distance(_model->LocalPosition(), Vec3(1, 0.5f, 0)), 0, 1e-5f) << "the new pose is its rest";
    EXPECT_EQ(_model->LocalRotation(), NoRotation);
    EXPECT_EQ(_shadow->LocalScale(), Vec3(1));
    EXPECT_FLOAT_EQ(_sprite->GetColor().A, 1);
}

}  // namespace
}  // namespace zq
