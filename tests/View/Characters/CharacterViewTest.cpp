/*
 * Drives a character view frame by frame through fake callbacks and checks where it stands, where
 * it faces and how its pick box is sized. Tests change the fixture's fields, run frames and read
 * the node back in server coordinates. Further tests install models of bones or plain meshes and
 * compare the measured boxes with values worked out by hand. The last one checks the static rules
 * for motion and sitting without any scene.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "Engine/Render/Mesh.h"
#include "Engine/Render/Renderer.h"
#include "Game/Navigation/ZqCoords.h"
#include "Support/View/RigModel.h"
#include "View/Characters/CharacterView.h"
#include "View/World/ZqPeaceHolster.h"
#include "View/World/ZqWeaponTrail.h"

namespace zq {
namespace {

// Turns the forward axis by the node's rotation and reads its angle: 0 faces +z and 90 faces +x.
// The result lies within 180 either way, so callers compare angles with std::remainder and not by
// plain subtraction.
float LocalYaw(const Node& node) {
    const Vec3 forward = node.LocalRotation() * Axis::Forward;
    return std::atan2(forward.x, forward.z) * RadToDeg;
}

class CharacterViewTest : public testing::Test {
protected:
    CharacterViewTest() {
        // VisualLift is static and the lambda put there captures this fixture, so the old function
        // must be restored before the fixture goes away.
        _savedLift = CharacterView::VisualLift;
        CharacterView::VisualLift = [this](Vec3) { return _lift; };
        _view = _scene.Create("view")->Add<CharacterView>();
        // The callbacks read the fixture's fields at the time of the call, so a test changes a
        // field and the next frame sees it.
        _view->ServerPos = [this] { return _pos; };
        _view->Yaw = [this] { return _yaw; };
        _view->Moving = [this] { return _moving; };
        _view->Dead = [this] { return _dead; };
    }
    ~CharacterViewTest() override { CharacterView::VisualLift = _savedLift; }

    // Converts the node's position back to server coordinates, so it can be compared with _pos
    // directly.
    Vec3 Shown() const { return ZqCoords::ServerToLocal(_view->GetNode().LocalPosition()); }
    void Frames(int count, float dt = 1.0f / 60) {
        for (int i = 0; i < count; ++i)
            RigModel::Frame(_scene, dt);
    }

    Scene _scene;
    Handle<CharacterView> _view;
    Vec3 _pos{100, 5, 200};
    float _yaw = 0;
    float _lift = 0;
    bool _moving = false;
    bool _dead = false;
    std::function<float(Vec3)> _savedLift;
};

TEST_F(CharacterViewTest, SnapsFirstThenSmoothsAConstantWalkWithoutLag) {
    Frames(1);
    EXPECT_EQ(Shown(), _pos) << "the first frame snaps";
    // A target walking at 60 units a second is followed without a steady lag.
    for (int i = 0; i < 120; ++i) {
        _pos.x += 1;
        Frames(1);
    }
    // Simple smoothing would trail a moving target by a constant distance for as long as it walks.
    // After two seconds of walking the tolerance of 0.01 rules that out.
    EXPECT_NEAR(Shown().x, _pos.x, 0.01f);
    // A jump further than the snap distance is taken at once.
    _pos.x += 61;
    Frames(1);
    EXPECT_EQ(Shown(), _pos);
}

TEST_F(CharacterViewTest, AVisualLiftRisesAtOnceAndSettlesSlowly) {
    // Without position smoothing, the change in height comes from the lift alone.
    _view->Smoothing = 0;
    Frames(1);
    _lift = 4;
    Frames(1);
    EXPECT_NEAR(Shown().y, _pos.y + 4, 1e-4f);
    _lift = 0;
    Frames(1);
    // The lift decays by exp(-25 * dt). One frame of 1/60 s keeps about 0.659 of it, so 4 becomes
    // about 2.64.
    const float settled = 4 * std::exp(-25.0f / 60);
    EXPECT_NEAR(Shown().y, _pos.y + settled, 1e-3f);
}

TEST_F(CharacterViewTest, EveryTurnTakesATwelfthOfASecond) {
    Frames(1);
    // A large and a small turn take the same time, so the speed follows the angle: 2160 degrees a
    // second for 180, but 120 for 10.
    for (const float to : {180.0f, 10.0f}) {
        const float from = LocalYaw(_view->GetNode());
        _yaw = from + to;
        Frames(2, 1.0f / 48);  // half of 1/12 s
        // The size of the turn is compared without its sign, as a half turn may go either way
        // round.
        EXPECT_NEAR(std::abs(std::remainder(LocalYaw(_view->GetNode()) - from, 360.0f)), to / 2, 0.05f);
        // Five frames of 1/48 s exceed the 1/12 s a turn takes, so it must have arrived and not
        // overshot.
        Frames(3, 1.0f / 48);
        EXPECT_NEAR(std::remainder(LocalYaw(_view->GetNode()) - _yaw, 360.0f), 0, 0.01f);
    }
}

TEST_F(CharacterViewTest, AnAttackPlantsTheCharacterUntilItMoves) {
    RigModel model(_scene, {{"STAND", 2}, {"WALK", 1}, {"ATTACK", 1}});
    model.Rig->Stand = "STAND";
    model.Rig->Walk = "WALK";
    model.Rig->Attacks = {"ATTACK"};
    _view->SetModel(model.Root);
    Frames(1);
    ASSERT_TRUE(_view->Attack(0, {}, false));
    Frames(1);
    const Vec3 planted = _pos;
    _pos.x += 20;  // the server nudges it while it swings
    Frames(5);
    // The view holds its place for all five frames although its target is 20 away.
    EXPECT_EQ(Shown(), planted);
    _moving = true;
    Frames(1);
    // Once it walks again the error against the target decays instead of jumping.
    EXPECT_GT(std::abs(Shown().x - _pos.x), 5);
    _moving = false;
    Frames(60);
    EXPECT_NEAR(Shown().x, _pos.x, 0.01f);
    EXPECT_FALSE(model.Rig->InOneShot()) << "moving cut the one-shot";
}

TEST_F(CharacterViewTest, APlayersModelBringsItsTrailAndHolsterWhoeverMadeTheView) {
    RigModel monster(_scene, {{"STAND", 2}});
    _view->SetModel(monster.Root);
    EXPECT_FALSE(_view->GetNode().Get<ZqWeaponTrail>()) << "no race, no blade trail";
    RigModel player(_scene, {{"STAND", 2}});
    // The race on the rig is what marks a player, so it has to be set before SetModel looks at the
    // model.
    player.Rig->Race = "Zivoror_Male";
    _view->SetModel(player.Root);
    EXPECT_TRUE(_view->GetNode().Get<ZqWeaponTrail>());
    EXPECT_TRUE(_view->GetNode().Get<ZqPeaceHolster>());
}

TEST_F(CharacterViewTest, TheDeadDoNotTurnAndCannotBePicked) {
    Frames(1);
    _dead = true;
    // A new yaw is asked for, and ten frames would be ample to complete the turn if the view were
    // alive.
    _yaw = 90;
    Frames(10);
    EXPECT_NEAR(LocalYaw(_view->GetNode()), 0, 1e-3f);
    EXPECT_FALSE(_view->Pick()->IsEnabled());
    _dead = false;
    // The pick collider follows the dead state during a frame, so reviving needs one frame before
    // it can be picked again.
    Frames(1);
    EXPECT_TRUE(_view->Pick()->IsEnabled());
}

TEST_F(CharacterViewTest, PickBoxesKeepTheirLeastSize) {
    _view->SetPickSize(12, 3.6f);
    // The second argument is half the width: 3.6 gives 7.2 on both sides. The box stands on the
    // feet, so its centre is at half the height, 6.
    EXPECT_EQ(_view->Pick()->Size(), Vec3(7.2f, 12, 7.2f));
    EXPECT_EQ(_view->Pick()->Center(), Vec3(0, 6, 0));
    _view->ApplyPickBox({0, 1, 0}, {0.5f, 1.5f, 0.5f});
    EXPECT_EQ(_view->Pick()->Size(), Vec3(2, 2, 2)) << "at least 2 each way, down to the feet";
    EXPECT_FLOAT_EQ(_view->Height, 2);
    EXPECT_EQ(_view->Pick()->GetNode().Layer(), CharacterView::PickLayer);
}

TEST_F(CharacterViewTest, ThePickBoxFollowsTheBonesThatMoveTheSkin) {
    // A two-bone stick: the lower half of the skin follows the root, the upper half the arm.
    const NodeHandle model = _scene.Create("model");
    const NodeHandle root = model->CreateChild("root");
    const NodeHandle arm = root->CreateChild("arm");
    arm->SetLocalPosition(Vec3(0, 2, 0));
    MeshData data;
    data.Positions = {{-0.5f, 0, 0}, {0.5f, 0, 0}, {0, 2, 0.5f}, {-0.5f, 2, 0}, {0.5f, 4, 0}, {0, 4, 0.5f}};
    data.Skin = {{{0, 0, 0, 0}, {1, 0, 0, 0}}, {{0, 0, 0, 0}, {1, 0, 0, 0}}, {{0, 0, 0, 0}, {1, 0, 0, 0}},
                 {{1, 0, 0, 0}, {1, 0, 0, 0}}, {{1, 0, 0, 0}, {1, 0, 0, 0}}, {{1, 0, 0, 0}, {1, 0, 0, 0}}};
    // Each bind pose takes a vertex into the space of its bone. The arm rests at y = 2, so its
    // matrix moves down by 2 and a vertex at y = 4 becomes 2 above the arm.
    data.BindPoses = {Mat4(1), glm::translate(Mat4(1), Vec3(0, -2, 0))};
    data.Submeshes = {{0, 1, 2, 3, 4, 5}};
    const Handle<SkinnedMeshRenderer> skin = model->CreateChild("skin")->Add<SkinnedMeshRenderer>();
    skin->SharedMesh = Mesh::Create("stick", std::move(data));
    skin->Bones = {root, arm};
    skin->RootBone = root;
    _view->SetModel(model);
    EXPECT_NEAR(_view->Height, 4, 1e-4f);
    arm->SetLocalPosition(Vec3(0, 5, 0));  // the arm stretches up
    // No frame runs here, so the box is measured again on request. The top vertex is 2 above the
    // arm, now at 5, which makes the height 7 and the centre 3.5.
    _view->RefreshPick();
    EXPECT_NEAR(_view->Height, 7, 1e-4f);
    EXPECT_NEAR(_view->Pick()->Center().y, 3.5f, 1e-4f);

    // The bones place the skin, whatever the scale of the skin's own node and wherever the view stands.
    _view->GetNode().SetPosition(Vec3(300, 0, -200));
    skin->GetNode().SetLocalScale(Vec3(0.5f));
    // Installing the same model again measures afresh. Had the node's scale of 0.5 counted, the
    // height would come out smaller than 7, and world coordinates would put the centre near x =
    // 300.
    _view->SetModel(model);
    EXPECT_NEAR(_view->Height, 7, 1e-4f);
    EXPECT_NEAR(_view->Pick()->Center().x, 0, 0.5f);
}

TEST_F(CharacterViewTest, TheBodysBoxHoldsEveryPosedVertexInTheViewsSpace) {
    Bounds box;
    EXPECT_FALSE(_view->BodyBounds(box)) << "no model";
    const NodeHandle model = _scene.Create("model");
    const NodeHandle plate = model->CreateChild("plate");
    // Scaled by 2 and moved by (1, 3, 0), the three vertices land at (-1, 3, 0), (3, 3, 0) and (1,
    // 5, 1). The expected corners below are their smallest and largest coordinates.
    plate->SetLocalPose({1, 3, 0}, NoRotation, Vec3(2));
    MeshData data;
    data.Positions = {{-1, 0, 0}, {1, 0, 0}, {0, 1, 0.5f}};
    data.Submeshes = {{0, 1, 2}};
    plate->Add<MeshRenderer>(Mesh::Create("plate", std::move(data)), nullptr);
    // The view stands away from the origin, so a box in world space would be off by 50 in x and z.
    _view->GetNode().SetPosition(Vec3(50, 0, 50));
    _view->SetModel(model);
    std::vector<Vec3> points;
    ASSERT_TRUE(_view->BodyBounds(box, &points));
    EXPECT_EQ(points.size(), 3u);
    EXPECT_NEAR(glm::distance(box.Min(), Vec3(-1, 3, 0)), 0, 1e-4f);
    EXPECT_NEAR(glm::distance(box.Max(), Vec3(3, 5, 1)), 0, 1e-4f);
    plate->SetActive(false);
    EXPECT_FALSE(_view->BodyBounds(box)) << "hidden parts do not count";
}

TEST(CharacterViewRules, LoopMotionAndSitChange) {
    struct Case {
        bool Sitting, Moving, Running, Combat;
        ZqMotion Motion;
    };
    // Moving beats sitting, combat does not alter the sitting pose, and running counts only
    // together with moving.
    for (const Case c :
         {Case{true, false, false, true, ZqMotion::Sit}, Case{true, true, true, false, ZqMotion::Run},
          Case{false, true, true, true, ZqMotion::CombatRun}, Case{false, true, false, false, ZqMotion::Walk},
          Case{false, true, false, true, ZqMotion::CombatWalk}, Case{false, false, true, false, ZqMotion::Stand},
          Case{false, false, false, true, ZqMotion::CombatStand}}) {
        EXPECT_EQ(CharacterView::LoopMotion(c.Moving, c.Running, c.Combat, c.Sitting), c.Motion);
    }
    // Both flags are updated by the calls. The first call just learns the state, so a character
    // first seen sitting does not play the sitting down motion; after that, a change alone gives a
    // name.
    bool known = false, shown = false;
    EXPECT_EQ(CharacterView::SitChange(known, shown, true), "");
    EXPECT_EQ(CharacterView::SitChange(known, shown, true), "");
    EXPECT_EQ(CharacterView::SitChange(known, shown, false), "up");
    EXPECT_EQ(CharacterView::SitChange(known, shown, true), "down");
}

}  // namespace
}  // namespace zq
