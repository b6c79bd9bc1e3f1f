#include <gtest/gtest.h>

#include "Engine/Physics/Collider.h"
#include "Support/Engine/TestEngine.h"
#include "View/World/ThirdPersonCamera.h"

namespace zq {
namespace {

class ThirdPersonCameraTest : public testing::Test {
protected:
    ThirdPersonCameraTest() {
        _target = _engine.GetScene().Create("target");
        _rig = _engine.GetScene().Create("camera")->Add<ThirdPersonCamera>();
        _rig->Target = _target;
        _rig->Mode = -1;  // no mode rules: the test sets the boom itself
        _rig->SetYaw(0);
        _rig->SetPitch(20);
        _rig->SetDistance(6);
    }

    void Step(int frames, float dt = 1.0f / 60) {
        for (int i = 0; i < frames; ++i)
            _rig->Step(dt);
    }

    HeadlessEngine _engine;
    NodeHandle _target;
    Handle<ThirdPersonCamera> _rig;
};

TEST_F(ThirdPersonCameraTest, SitsBehindAndAboveItsTarget) {
    Step(1, 0);
    const Vec3 focus = _target->Position() + Axis::Up * _rig->HeightOffset();
    const Vec3 camera = _rig->GetNode().Position();
    EXPECT_NEAR(glm::length(camera - focus), 6, 1e-3f);
    EXPECT_LT(camera.z, focus.z) << "yaw 0 looks along +z, so the camera stands behind on -z";
    EXPECT_GT(camera.y, focus.y);
    const Vec3 ahead = _rig->GetNode().Forward();
    EXPECT_GT(glm::dot(ahead, glm::normalize(focus - camera)), 0.999f);
}

TEST_F(ThirdPersonCameraTest, PullsInAtAWallAndGrowsBackSlowlyOnceItIsGone) {
    Step(1, 0);
    // A wall behind the target, 3 units back, across the boom.
    const NodeHandle wall = _engine.GetScene().Create("wall");
    wall->SetPosition({0, 1, -3});
    wall->Add<BoxCollider>(Vec3(0), Vec3(20, 20, 0.5f));
    Step(30);
    EXPECT_LT(_rig->CurrentDistance(), 3);
    EXPECT_GT(_rig->CurrentDistance(), 1.5f);
    EXPECT_TRUE(_rig->Collision().Pulled);

    wall->Destroy();
    _engine.Frames(1);
    Step(1);
    const float held = _rig->CurrentDistance();
    EXPECT_LT(held, 3) << "the boom waits before it grows again";
    Step(300);
    EXPECT_NEAR(_rig->CurrentDistance(), 6, 0.01f);
    EXPECT_FALSE(_rig->Collision().Pulled);
}

TEST_F(ThirdPersonCameraTest, ModesForceTheirValuesAndDragTurns) {
    _rig->Mode = 3;
    Step(1, 0);
    EXPECT_FLOAT_EQ(_rig->Pitch(), 18);
    EXPECT_NEAR(_rig->Distance(), 1, 1e-5f);
    _rig->Mode = 1;
    Step(1, 0);
    EXPECT_FLOAT_EQ(_rig->Pitch(), 40) << "entering mode 1 sets its start values";
    EXPECT_NEAR(_rig->Distance(), 6, 1e-5f);
    const float yaw = _rig->Yaw();
    _rig->DragBy(100, 0);
    EXPECT_GT(_rig->Yaw(), yaw);
}

}  // namespace
}  // namespace zq
