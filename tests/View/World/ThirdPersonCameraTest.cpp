#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Physics/Collider.h"
#include "Engine/Render/Renderer.h"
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

// The map's walls and ground, and its large placed objects such as the trees, whose visual ground colliders lie on
// layer 28, keep the boom out; the pick boxes of characters and items on layer 30 do not.
TEST_F(ThirdPersonCameraTest, PullsInAtAWallAndGrowsBackSlowlyOnceItIsGone) {
    struct Case {
        const char* name;
        int layer;
        bool pulls;
    };
    for (const Case& c : {Case{"a wall", 0, true}, Case{"a tree's crown", 28, true}, Case{"a pick box", 30, false}}) {
        SCOPED_TRACE(c.name);
        _rig->SetDistance(6);
        Step(1, 0);
        // It stands behind the target, 3 units back, across the boom.
        const NodeHandle wall = _engine.GetScene().Create("wall");
        wall->SetPosition({0, 1, -3});
        wall->Add<BoxCollider>(Vec3(0), Vec3(20, 20, 0.5f));
        wall->SetLayer(c.layer);
        Step(30);
        if (!c.pulls) {
            EXPECT_NEAR(_rig->CurrentDistance(), 6, 0.01f);
            wall->Destroy();
            _engine.Frames(1);
            continue;
        }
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
}

// Held in by a wall, the boom comes nearer with the first notch in, rather than after as many notches as the wall took
// off what the player wanted; a notch out only asks again for a length the wall keeps it from.
TEST_F(ThirdPersonCameraTest, AWheelNotchInWhileAWallHoldsTheBoomBringsTheCameraNearerAtOnce) {
    _rig->SetDistance(12);
    Step(1, 0);
    const NodeHandle wall = _engine.GetScene().Create("wall");
    wall->SetPosition({0, 1, -3});
    wall->Add<BoxCollider>(Vec3(0), Vec3(20, 20, 0.5f));
    Step(60);
    const float held = _rig->CurrentDistance();
    ASSERT_LT(held, 3);
    ASSERT_GT(held, 2);

    _rig->ZoomBy(-0.84f);
    Step(120);
    EXPECT_NEAR(_rig->CurrentDistance(), held - 0.84f, 0.05f) << "one notch in, from " << held;
    EXPECT_NEAR(_rig->Distance(), held - 0.84f, 0.05f);

    _rig->ZoomBy(0.84f);
    _rig->ZoomBy(0.84f);
    Step(120);
    EXPECT_NEAR(_rig->CurrentDistance(), held, 0.05f) << "two notches out: the wall holds it again";
    EXPECT_NEAR(_rig->Distance(), held + 0.84f, 0.05f);
}

// A bole or a crown right behind her pulls the boom in no nearer than the shortest boom, where the camera stays out of
// her and she stays drawn: nearer, as a wall does, the picture would lose her for the leaves it keeps out of.
TEST_F(ThirdPersonCameraTest, ATreeRightBehindPullsTheBoomInNoNearerThanTheShortestBoom) {
    _rig->SetDistance(6);
    Step(1, 0);
    const NodeHandle bole = _engine.GetScene().Create("bole");
    bole->SetPosition({0, 1, -0.6f});
    bole->Add<BoxCollider>(Vec3(0), Vec3(20, 20, 0.5f));
    bole->SetLayer(28);
    Step(60);
    EXPECT_GE(_rig->CurrentDistance(), _rig->MinDistance - 0.001f);
    EXPECT_LT(_rig->CurrentDistance(), 3) << "the tree still pulls the boom in";
    EXPECT_FALSE(_rig->TargetHidden()) << "the camera stands inside her";
}

// A wall right behind tilts the boom up along it; where a bole stands instead, under its crown, the boom has the
// shortest boom at the player's own pitch, out of her, and no pitch gives it more room under the crown, so it comes
// back to that pitch rather than staying tilted for the bole's sake, as it does once nothing stands behind her.
TEST_F(ThirdPersonCameraTest, ABoleWhereAWallHadTiltedTheBoomLetsItBackToThePlayersPitch) {
    _rig->SetPitch(40);
    Step(1, 0);
    const NodeHandle wall = _engine.GetScene().Create("wall");
    wall->SetPosition({0, 1, -0.85f});
    wall->Add<BoxCollider>(Vec3(0), Vec3(20, 6, 0.5f));
    _engine.Frames(1);
    Step(240);
    ASSERT_GT(_rig->BoomPitch(), 45) << "the wall tilts the boom";
    wall->SetLayer(28);
    const NodeHandle crown = _engine.GetScene().Create("crown");
    crown->SetPosition({0, 2.85f, 0});
    crown->Add<BoxCollider>(Vec3(0), Vec3(20, 0.5f, 6));
    crown->SetLayer(28);
    Step(240);
    EXPECT_FLOAT_EQ(_rig->BoomPitch(), 40) << "the bole keeps the boom tilted";
    EXPECT_GE(_rig->CurrentDistance(), _rig->MinDistance - 0.001f);
    EXPECT_FALSE(_rig->TargetHidden());
    wall->Destroy();
    crown->Destroy();
    _engine.Frames(1);
    Step(240);
    EXPECT_FLOAT_EQ(_rig->BoomPitch(), 40) << "with nothing behind her the boom is back at the player's pitch";
}

/// Boxes standing around the target: centre and size.
struct Block {
    Vec3 At, Size;
};

// What stands right behind leaves the boom at the player's pitch no room out of the character: under an awning with a
// counter behind, the boom tilts down and passes under the awning; backed against a wall, it tilts up along it. Either
// way the camera stands out of the character, whose model stays drawn, and once the obstacles are gone the boom comes
// back to the player's pitch and length.
TEST_F(ThirdPersonCameraTest, WhereNothingLeavesTheBoomRoomItTiltsOutOfTheCharacterAndBackOnceItHasRoom) {
    struct Case {
        const char* Name;
        std::vector<Block> Blocks;
        int Way;  // which way the boom tilts from the player's pitch
    };
    const Case cases[] = {
        {"an awning over her, a counter behind",
         {{{0, 2.0f, 0}, {20, 0.3f, 3}}, {{0, 0.5f, -0.8f}, {20, 1, 0.5f}}},
         -1},
        {"a wall behind her", {{{0, 1, -0.85f}, {20, 6, 0.5f}}}, 1},
    };
    const NodeHandle body = _target->CreateChild("body");
    const Handle<Renderer> renderer = body->Add<MeshRenderer>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        _rig->SetPitch(40);
        _rig->SetDistance(6);
        Step(1, 0);
        std::vector<NodeHandle> blocks;
        for (const Block& block : c.Blocks) {
            blocks.push_back(_engine.GetScene().Create("block"));
            blocks.back()->SetPosition(block.At);
            blocks.back()->Add<BoxCollider>(Vec3(0), block.Size);
        }
        _engine.Frames(1);
        const ZqCameraCollision::State& col = _rig->Collision();
        EXPECT_LT(
            ZqCameraCollision::Clearance(_target->Position() + Axis::Up * _rig->HeightOffset(),
                                         Euler(40, 0, 0) * Vec3(0, 0, -1), 6, 0.2f, ZqCameraCollision::Mask, nullptr),
            0.6f)
            << "at the player's pitch the boom has no room";
        Step(240);
        const Vec3 focus = _target->Position() + Axis::Up * _rig->HeightOffset();
        const Vec3 camera = _rig->GetNode().Position();
        EXPECT_FLOAT_EQ(_rig->CurrentPitch(), 40) << "the player's pitch is kept";
        EXPECT_GT(float(c.Way) * (_rig->BoomPitch() - 40), 5) << "tilted to " << _rig->BoomPitch();
        EXPECT_GE(_rig->CurrentDistance(), _rig->MinDistance) << "the camera out of the character";
        EXPECT_LE(_rig->CurrentDistance(), col.Free + 1e-3f) << "and short of what stands behind";
        EXPECT_NEAR(glm::length(camera - focus), _rig->CurrentDistance(), 1e-3f);
        EXPECT_GT(glm::dot(_rig->GetNode().Forward(), glm::normalize(focus - camera)), 0.999f) << "looking at her";
        EXPECT_FALSE(renderer->ForcedOff);

        // The player turns the pitch to its end on the side of the tilt: the boom never tilts past straight up or
        // down, where the view would turn over.
        const float end = float(c.Way) * 89;
        _rig->SetPitch(end);
        for (int frame = 0; frame < 30; ++frame) {
            Step(1);
            ASSERT_LE(std::abs(_rig->BoomPitch()), 89.0f) << "frame " << frame;
        }
        _rig->SetPitch(40);

        for (const NodeHandle& block : blocks)
            block->Destroy();
        _engine.Frames(1);
        Step(400);
        EXPECT_FLOAT_EQ(_rig->BoomPitch(), 40);
        EXPECT_NEAR(_rig->CurrentDistance(), 6, 0.01f);
    }
}

// A wall behind her that the boom could pass over at a steeper pitch: where it merely holds the boom in, with room,
// the boom keeps the player's pitch at the length that the wall leaves, as it does at any wall; where it holds the boom
// nearer than the length at which her head fills the picture, or leaves the camera inside her, the boom takes the pitch
// nearest the player's that gives it room, not one further above it for a longer boom, which would look down on her
// from over her head.
TEST_F(ThirdPersonCameraTest, AWallBehindTiltsTheBoomOnlyAsFarAsGivesItRoom) {
    struct Case {
        const char* Name;
        float Behind;  // how far behind the focus the wall's face stands
        float Top;     // how high over the focus its top stands
        float Pitch;   // the pitch that the boom stands at
        bool Held;     // whether the wall still holds the boom in
    };
    for (const Case& c : {Case{"a wall that holds the boom in with room", 1.8f, 2.4f, 40, true},
                          Case{"a wall that holds the boom in close to her head", 1.35f, 2.4f, 50, true},
                          Case{"a low wall that leaves the camera inside her", 0.9f, 1.0f, 60, false},
                          Case{"a high wall that leaves the camera inside her", 0.9f, 2.4f, 70, true}}) {
        SCOPED_TRACE(c.Name);
        _rig->SetPitch(40);
        _rig->SetDistance(6);
        Step(1, 0);
        const NodeHandle wall = _engine.GetScene().Create("wall");
        const float bottom = -1;
        wall->SetPosition({0, 1.4f + (c.Top + bottom) / 2, -c.Behind - 0.25f});
        wall->Add<BoxCollider>(Vec3(0), Vec3(20, c.Top - bottom, 0.5f));
        _engine.Frames(1);
        Step(240);
        EXPECT_FLOAT_EQ(_rig->BoomPitch(), c.Pitch);
        EXPECT_GE(_rig->CurrentDistance(), ThirdPersonCamera::HeadFillsBelow) << "her head fills the picture";
        EXPECT_EQ(_rig->CurrentDistance() < 3, c.Held) << "the boom at " << _rig->CurrentDistance();
        EXPECT_FALSE(_rig->TargetHidden());
        wall->Destroy();
        _engine.Frames(1);
        Step(400);
    }
}

// Shut in on every side, no tilt leaves the boom room: the camera stands where the walls let it, nearer than the
// shortest boom, inside the character, whose model is left out meanwhile; once the walls are gone the boom grows back
// and the model shows again.
TEST_F(ThirdPersonCameraTest, ShutInTheCameraHidesTheModelUntilTheBoomGrowsBack) {
    const NodeHandle body = _target->CreateChild("body");
    const Handle<Renderer> renderer = body->Add<MeshRenderer>();
    std::vector<NodeHandle> walls;
    for (const Block& wall : {Block{{0, 1.4f, -0.75f}, {3, 3, 0.5f}}, Block{{0, 1.4f, 0.75f}, {3, 3, 0.5f}},
                              Block{{-0.75f, 1.4f, 0}, {0.5f, 3, 3}}, Block{{0.75f, 1.4f, 0}, {0.5f, 3, 3}},
                              Block{{0, 2.15f, 0}, {3, 0.5f, 3}}}) {
        walls.push_back(_engine.GetScene().Create("wall"));
        walls.back()->SetPosition(wall.At);
        walls.back()->Add<BoxCollider>(Vec3(0), wall.Size);
    }
    _engine.Frames(1);
    Step(1, 0);
    Step(60);
    const Vec3 focus = _target->Position() + Axis::Up * _rig->HeightOffset();
    const Vec3 camera = _rig->GetNode().Position();
    EXPECT_LT(_rig->CurrentDistance(), 0.6f) << "the boom is pulled in";
    EXPECT_NEAR(glm::length(camera - focus), _rig->CurrentDistance(), 1e-3f) << "along the boom";
    EXPECT_LT(camera.z, -0.05f) << "behind the focus, short of the wall";
    EXPECT_TRUE(_rig->TargetHidden());
    EXPECT_TRUE(renderer->ForcedOff) << "the inside of the head would fill the screen";

    for (const NodeHandle& wall : walls)
        wall->Destroy();
    _engine.Frames(1);
    Step(400);
    EXPECT_NEAR(_rig->CurrentDistance(), 6, 0.01f);
    EXPECT_FLOAT_EQ(_rig->BoomPitch(), _rig->CurrentPitch());
    EXPECT_FALSE(_rig->TargetHidden());
    EXPECT_FALSE(renderer->ForcedOff);

    // A boom at the shortest, as camera mode 3 keeps it, stands clear of the character.
    _rig->SetDistance(_rig->MinDistance);
    Step(2);
    EXPECT_FALSE(renderer->ForcedOff);
    _rig->SetEnabled(false);
    _rig->SetDistance(0.3f);
    EXPECT_FALSE(renderer->ForcedOff);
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

namespace zq {
namespace {

// The boom against a wall 2 behind the focus, by the numbers: a probe of radius 0.2 leaves 1.8 free.
TEST_F(ThirdPersonCameraTest, TheBoomClosesOnAWallAtItsRateThenWaitsAndGrowsBackCapped) {
    const NodeHandle wall = _engine.GetScene().Create("wall");
    wall->SetPosition({0, 0, -2.25f});
    wall->Add<BoxCollider>(Vec3(0), Vec3(40, 40, 0.5f));
    const bool snapWhenHidden = ZqCameraCollision::SnapWhenHidden;
    ZqCameraCollision::SnapWhenHidden = false;  // else an occluded camera jumps in at once
    const Vec3 focus{0, 0, 0}, back{0, 0, -1};
    constexpr float Dt = 1.0f / 60;
    const float k = 8.24f * Dt;
    EXPECT_NEAR(ZqCameraCollision::Clearance(focus, back, 6, 0.2f, ZqCameraCollision::Mask, nullptr), 1.8f, 1e-3f);

    ZqCameraCollision::State state{.Cur = 6};
    ZqCameraCollision::Step(state, nullptr, focus, back, 6, k, Dt);
    EXPECT_NEAR(state.Cur, 6 + 0.2f * (1.8f - 6), 1e-3f) << "min(12 dt, 1) of the gap";
    ZqCameraCollision::Step(state, nullptr, focus, back, 6, k, Dt);
    EXPECT_NEAR(state.Cur, 5.16f + 0.2f * (1.8f - 5.16f), 1e-3f);
    for (int i = 0; i < 60; ++i)
        ZqCameraCollision::Step(state, nullptr, focus, back, 6, k, Dt);
    EXPECT_NEAR(state.Cur, 1.8f, 1e-3f);
    EXPECT_TRUE(state.Pulled);

    wall->Destroy();
    _engine.Frames(1);
    int waited = 0;
    while (state.Cur < 1.8f + 1e-4f && waited < 100) {
        ZqCameraCollision::Step(state, nullptr, focus, back, 6, k, Dt);
        ++waited;
    }
    EXPECT_NEAR(float(waited - 1) * Dt, 0.4f, 1.5f * Dt) << "it waits 0.4 s before it grows";
    EXPECT_NEAR(state.Cur, 1.8f + 10 * Dt, 1e-3f) << "far from its length it grows by at most 10 dt";
    while (6 - state.Cur > 10 * Dt / (3 * Dt) + 0.01f)
        ZqCameraCollision::Step(state, nullptr, focus, back, 6, k, Dt);
    const float before = state.Cur;
    ZqCameraCollision::Step(state, nullptr, focus, back, 6, k, Dt);
    EXPECT_NEAR(state.Cur - before, 3 * Dt * (6 - before), 1e-4f) << "near it, min(3 dt, 1) of the gap";
    for (int i = 0; i < 600 && state.Pulled; ++i)
        ZqCameraCollision::Step(state, nullptr, focus, back, 6, k, Dt);
    EXPECT_FALSE(state.Pulled);
    EXPECT_NEAR(state.Cur, 6, 1e-3f);
    ZqCameraCollision::SnapWhenHidden = snapWhenHidden;
}

TEST_F(ThirdPersonCameraTest, TheFocusFollowsStepsSmoothlyWithABoundedLagAndSnapsAfterAJump) {
    ThirdPersonCamera::FocusState state;
    constexpr float Dt = 1.0f / 60;
    EXPECT_FLOAT_EQ(ThirdPersonCamera::FocusOf(state, {0, 0, 0}, 1.4f, Dt).y, 1.4f) << "the first frame takes it as is";
    // A step up of 1: followed, not jumped, and nearly there after 0.1 s.
    const float first = ThirdPersonCamera::FocusOf(state, {0, 1, 0}, 1.4f, Dt).y;
    EXPECT_GT(first, 1.4f);
    EXPECT_LT(first, 2.2f);
    float y = first;
    for (int i = 0; i < 5; ++i)
        y = ThirdPersonCamera::FocusOf(state, {0, 1, 0}, 1.4f, Dt).y;
    EXPECT_GT(y, 1.9f) << "more than half way after the smooth time of 0.1 s";
    for (int i = 0; i < 24; ++i)
        y = ThirdPersonCamera::FocusOf(state, {0, 1, 0}, 1.4f, Dt).y;
    EXPECT_NEAR(y, 2.4f, 0.01f);
    // A rise of 5 within the snap distance lags at most 2.4 behind.
    EXPECT_NEAR(ThirdPersonCamera::FocusOf(state, {0, 6, 0}, 1.4f, Dt).y, 6 + 1.4f - 2.4f, 1e-3f);
    // A jump of more than 6 resets the height at once.
    EXPECT_FLOAT_EQ(ThirdPersonCamera::FocusOf(state, {0, 6, 7}, 1.4f, Dt).y, 7.4f);
    _rig->Mode = 1;
    Step(1, 0);
    _rig->DragBy(100, 100);
    EXPECT_NEAR(_rig->Yaw(), 15, 1e-4f) << "1024 x 768: 0.15 degrees a pixel";
    EXPECT_NEAR(_rig->Pitch(), 40 - 20, 1e-4f);
}

}  // namespace
}  // namespace zq
