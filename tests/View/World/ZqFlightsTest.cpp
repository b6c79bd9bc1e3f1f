/*
 * Checks arrows and homing shots from launch to removal, and the search for a weapon's fire point.
 * Flights are built under a scaled and mirrored root, so starts, aims and targets are in server
 * units while positions read from the nodes are in scene units. Each flight reports through its
 * Arrived callback, which the tests count to show that it fires once, whether the shot hits, is
 * stopped or gives up. FramesUntil turns speeds and time limits into frame counts.
 */
#include <gtest/gtest.h>

#include "Engine/Physics/Collider.h"
#include "Engine/Render/Primitives.h"
#include "Engine/Render/Renderer.h"
#include "Support/Engine/TestEngine.h"
#include "Support/View/FakeFx.h"
#include "View/Characters/CharacterView.h"
#include "View/World/ZqCasts.h"
#include "View/World/ZqFlights.h"

namespace zq {
namespace {

// Completes at once with the given node, so an arrow gets its mesh without a real load. The node
// is taken by value because a coroutine keeps its own copy of such a parameter.
Task<NodeHandle> Ready(NodeHandle node) {
    co_return node;
}

class ZqFlightsTest : public testing::Test {
protected:
    ZqFlightsTest() {
        // Server units below a root that shrinks them tenfold and mirrors X and Z, as the world root does.
        _root = _engine.GetScene().Create("ZQ World");
        // Ten server units make one scene unit, and a server Z of -100 lies at +10 in the scene.
        _root->SetLocalScale({-0.1f, 0.1f, -0.1f});
        _mesh = _engine.GetScene().Create("arrow template");
        _mesh->Add<MeshRenderer>(Primitives::Cube(), UnlitMaterial(Color::White));
        // Inactive, so that the template itself is not drawn or met in the scene.
        _mesh->SetActive(false);
        // Only the name arrow yields a mesh; other names give an empty handle, so most of these
        // arrows fly without one.
        ZqArrowFlight::MeshTemplate = [this](std::string ref) { return Ready(ref == "arrow" ? _mesh : NodeHandle()); };
    }
    // The hook captures this fixture and is static, so it must not outlive it.
    ~ZqFlightsTest() override { ZqArrowFlight::MeshTemplate = nullptr; }

    // Info, Target and Arrived are set before Init starts the flight. The last argument, 2, is the
    // mesh scale that the wall test reads back.
    Handle<ZqArrowFlight> Arrow(Vec3 start, Vec3 aim, Handle<CharacterView> target = {}, std::string mesh = {}) {
        const Handle<ZqArrowFlight> arrow = _root->CreateChild("ZQ arrow")->Add<ZqArrowFlight>();
        arrow->Info = _info;
        arrow->Target = target;
        arrow->Arrived = [this] { ++_arrivals; };
        arrow->Init(start, aim, mesh, 2);
        return arrow;
    }
    Handle<CharacterView> Target(Vec3 server) {
        const NodeHandle node = _root->CreateChild("target");
        node->SetLocalPosition(server);
        return node->Add<CharacterView>();
    }
    // Steps first and asks afterwards, so the result counts from 1 and is the frame in which the
    // condition first held. It is -1 when that did not happen within the limit.
    int FramesUntil(const std::function<bool()>& done, int most) {
        for (int frame = 1; frame <= most; ++frame) {
            _engine.Frames(1);
            if (done()) return frame;
        }
        return -1;
    }

    HeadlessEngine _engine;
    NodeHandle _root, _mesh;
    std::shared_ptr<RangedShotInfo> _info = std::make_shared<RangedShotInfo>();
    int _arrivals = 0;
};

// Start and aim are the same point, which leaves no direction to normalise, so the arrow must fall
// back to +Z. One frame covers 145 / 60 = 2.4 units and two cover 4.8, which puts the arrival in
// the second.
TEST_F(ZqFlightsTest, AnArrowAtItsOwnStartFliesForwardAndGoesWithoutATarget) {
    const int flying = ZqArrowFlight::FlyingCount;
    const Handle<ZqArrowFlight> arrow = Arrow({5, 0, 5}, {5, 0, 5});
    EXPECT_EQ(arrow->Dir, Vec3(0, 0, 1));
    EXPECT_FLOAT_EQ(arrow->Speed, 145);
    EXPECT_EQ(ZqArrowFlight::FlyingCount, flying + 1);
    // 145 units a second passes the 3-unit plane in the second frame of 1/60 s.
    EXPECT_EQ(FramesUntil([&] { return _arrivals > 0; }, 10), 2);
    EXPECT_GT(_info->Arrived, 0);
    _engine.Frames(2);
    EXPECT_FALSE(arrow) << "without a target it goes at once";
    EXPECT_EQ(_arrivals, 1);
    EXPECT_EQ(ZqArrowFlight::FlyingCount, flying);
    EXPECT_EQ(ZqArrowFlight::StuckCount, 0);
}

TEST_F(ZqFlightsTest, AnArrowStopsAtAWallThenFadesOverItsLastThreeSeconds) {
    // A wall 5 m in front, across the path from server (0, 10, 0) to (0, 10, -200), which runs along +Z in the scene.
    const NodeHandle wall = _engine.GetScene().Create("wall");
    wall->SetPosition({0, 0, 5});
    wall->Add<BoxCollider>(Vec3(0), Vec3(20, 20, 0.5f));
    const Handle<ZqArrowFlight> arrow = Arrow({0, 10, 0}, {0, 10, -200}, {}, "arrow");
    _engine.Frames(60);
    ASSERT_EQ(arrow->State, ZqArrowFlight::InGround);
    EXPECT_TRUE(_info->HitGround);
    EXPECT_EQ(_arrivals, 1);
    // The box is 0.5 deep around z = 5, so its near face is at 4.75.
    EXPECT_NEAR(arrow->GetNode().Position().z, 4.75f, 0.01f) << "at the wall's face";

    const NodeHandle mesh = arrow->GetNode().FindChild("arrow mesh");
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->LocalScale(), Vec3(2));
    const auto alpha = [&] { return mesh->Get<Renderer>()->Properties.GetColor("_Color").A; };
    // The margin of 0.02 s is wider than one frame, so the loop ends between 8.98 and 9 s, just
    // before the fade starts.
    while (arrow->StuckAge < 9 - 0.02f)
        _engine.Frames(1);
    EXPECT_FLOAT_EQ(alpha(), 1);
    // Halfway through the last three seconds, (12 - 10.5) / 3 = 0.5. Overshooting by up to one
    // frame changes the alpha by less than 0.006, inside the tolerance.
    while (arrow->StuckAge < 10.5f)
        _engine.Frames(1);
    EXPECT_NEAR(alpha(), 0.5f, 0.01f);
    // 95 frames are 1.58 s, which takes the age from 10.5 past 12.
    _engine.Frames(95);
    EXPECT_FALSE(arrow) << "gone after 12 s";
}

TEST_F(ZqFlightsTest, AStuckArrowRidesItsTargetAndGoesWithIt) {
    const Handle<CharacterView> target = Target({0, 0, -100});
    const Handle<ZqArrowFlight> arrow = Arrow({0, 10, 0}, {0, 10, -100}, target);
    // The returned frame count is not needed: if the arrow never arrives, the state check below
    // fails.
    FramesUntil([&] { return _arrivals > 0; }, 120);
    ASSERT_EQ(arrow->State, ZqArrowFlight::InTarget);
    _engine.Frames(1);
    const Vec3 offset = arrow->GetNode().Position() - target->GetNode().Position();
    EXPECT_LT(glm::length(offset), 2.0f) << "near the target's body";
    // Moves the target 5 m sideways in the scene; the offset taken before must stay the same if
    // the arrow rides along.
    target->GetNode().SetLocalPosition({50, 0, -100});
    _engine.Frames(1);
    EXPECT_NEAR(glm::distance(arrow->GetNode().Position() - target->GetNode().Position(), offset), 0, 1e-3f);
    target->GetNode().Destroy();
    _engine.Frames(2);
    EXPECT_FALSE(arrow);
    EXPECT_EQ(_arrivals, 1);
}

TEST_F(ZqFlightsTest, AHomingShotReachesAStillTargetAtItsSpeedAndGivesUpAfterSixSeconds) {
    // The effect it carries started where the launcher stood, turned its own way.
    auto carried = std::make_shared<FakeRun>();
    carried->Node = _root->CreateChild("rocket trail");
    carried->Node->SetLocalPosition({5, 7, 9});
    carried->Node->SetLocalRotation(Euler(0, 90, 0));
    const Handle<ZqHomingFlight> shot = _root->CreateChild("ZQ rocket")->Add<ZqHomingFlight>();
    shot->Pos = {0, 0, 0};
    shot->TargetPoint = [] { return Vec3(0, 0, 150); };
    shot->Arrived = [this] { ++_arrivals; };
    shot->Carry(carried);
    // Carry moves the effect's node under the shot, so its old local position and turn must be
    // dropped for it to sit at the tip.
    EXPECT_EQ(carried->Node->Parent(), NodeHandle(&shot->GetNode()));
    _engine.Frames(10);
    EXPECT_LT(glm::distance(carried->Node->Position(), shot->GetNode().Position()), 1e-4f) << "it rides along";
    // A quaternion and its negative are the same rotation, hence the absolute value.
    EXPECT_GT(std::abs(glm::dot(carried->Node->Rotation(), shot->GetNode().Rotation())), 0.9999f) << "turned with it";
    const int frames = 10 + FramesUntil([&] { return _arrivals > 0; }, 100);
    EXPECT_NEAR(frames, 30, 1) << "150 units at 300 a second";
    EXPECT_TRUE(carried->Stopped);
    _engine.Frames(30);
    EXPECT_FALSE(shot);
    EXPECT_FALSE(carried->Node) << "and goes with it";
    EXPECT_EQ(_arrivals, 1);

    Vec3 away{0, 0, 100};
    const Handle<ZqHomingFlight> chase = _root->CreateChild("ZQ thrown")->Add<ZqHomingFlight>();
    // The target retreats 10 units per call. At one call a frame that is 600 units a second, twice
    // the shot's speed, so only the limit of 6 s, or 360 frames, can end the chase.
    chase->TargetPoint = [&] { return away += Vec3(0, 0, 10); };
    chase->Arrived = [this] { ++_arrivals; };
    // The first shot already counted one arrival, so the second is the chase giving up, which also
    // calls Arrived.
    EXPECT_NEAR(FramesUntil([&] { return _arrivals > 1; }, 500), 360, 2);
}

TEST_F(ZqFlightsTest, ACarriedEffectRidesAtTheTipAndIsStoppedAndRemovedOnArrival) {
    struct RunOnNode final : FxRun {
        NodeHandle Node;
        bool Stopped = false;
        bool Running() const override { return !Stopped; }
        void Stop() override { Stopped = true; }
        NodeHandle Object() const override { return Node; }
    };
    const Handle<ZqHomingFlight> shot = _root->CreateChild("ZQ rocket")->Add<ZqHomingFlight>();
    shot->Pos = {0, 0, 0};
    shot->TargetPoint = [] { return Vec3(0, 0, 150); };
    shot->Arrived = [this] { ++_arrivals; };
    shot->Carry(nullptr);
    EXPECT_FALSE(shot->Carried) << "a refused effect carries nothing";

    const auto run = std::make_shared<RunOnNode>();
    // Created at the scene root, so the parent check below shows that Carry moved it.
    run->Node = _engine.GetScene().Create("rocket fire");
    run->Node->SetLocalPosition({3, 4, 5});
    shot->Carry(run);
    EXPECT_EQ(shot->Carried, run);
    EXPECT_EQ(shot->CarriedNode, run->Node);
    EXPECT_EQ(run->Node->Parent(), NodeHandle(&shot->GetNode()));
    EXPECT_TRUE(run->Node->Get<ZqFxFollow>());
    _engine.Frames(10);
    EXPECT_NEAR(glm::distance(run->Node->Position(), shot->GetNode().Position()), 0, 1e-4f) << "at the tip in flight";

    ASSERT_GT(FramesUntil([&] { return _arrivals > 0; }, 100), 0);
    EXPECT_TRUE(run->Stopped);
    _engine.Frames(30);
    EXPECT_FALSE(run->Node) << "its node goes with the shot";
}

// The shot arrives in its first frame and its callback throws. The flight must be marked done all
// the same, or it would stay in the scene and could arrive again.
TEST_F(ZqFlightsTest, AnArrivalThatThrowsStillEndsTheFlight) {
    const Handle<ZqHomingFlight> shot = _root->CreateChild("ZQ rocket")->Add<ZqHomingFlight>();
    shot->Arrived = [] { throw std::runtime_error("gone"); };
    _engine.Frames(1);
    EXPECT_TRUE(shot->Done());
    _engine.Frames(30);
    EXPECT_FALSE(shot);
}

// The lookup ignores case, since FIRE1 and Fire1 both match fire1. The node under part5 comes
// first in the tree but is skipped for the one under part6, which may lie deeper, inside a mesh.
TEST_F(ZqFlightsTest, FirePointsCountOnTheMainWeaponAndBonesOnly) {
    const Handle<CharacterView> view = Target({0, 0, 0});
    const NodeHandle model = view->GetNode().CreateChild("model");
    const NodeHandle offHand = model->CreateChild("part5")->CreateChild("FIRE1");
    const NodeHandle main = model->CreateChild("part6")->CreateChild("mesh")->CreateChild("Fire1");
    const NodeHandle bone = model->CreateChild("Bip01 Spine")->CreateChild("fire2");
    model->CreateChild("fire3");
    view->SetModel(model);
    EXPECT_EQ(ZqWeaponDummy::Find(&*view, "fire1"), main) << "the second weapon's comes first and is passed over";
    EXPECT_EQ(ZqWeaponDummy::Find(&*view, "fire2"), bone);
    EXPECT_FALSE(ZqWeaponDummy::Find(&*view, "fire3")) << "loose under the model";
    EXPECT_FALSE(ZqWeaponDummy::Find(nullptr, "fire1"));
    (void)offHand;
}

}  // namespace
}  // namespace zq
