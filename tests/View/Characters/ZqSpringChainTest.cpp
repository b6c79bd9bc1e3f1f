/*
 * Builds small bone trees in a scene and checks three things: that runs of soft bones are picked
 * out by name, that a run swings when its root moves, and that body capsules push points out. The
 * swinging tests share a fixture with a two-bone tail whose root they move by hand, one step per
 * frame. They compare rotations through the size of the quaternions' dot product, since q and -q
 * are the same turn.
 */
#include <gtest/gtest.h>

#include "Engine/Render/Primitives.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Scene/Scene.h"
#include "View/Characters/ZqSpringChain.h"

namespace zq {
namespace {

// A run of `count` bones named `stem` 1, 2... hanging down from `parent`, `step` apart.
NodeHandle HangRun(NodeHandle parent, const std::string& stem, int count, float step = 0.1f) {
    NodeHandle bone = parent;
    for (int i = 0; i < count; ++i) {
        bone = bone->CreateChild(stem + std::to_string(i + 1));
        // Positions are local, so the first bone sits 1.5 above the parent and each later one a
        // step below the bone before: 1.5, 1.4, 1.3 for three bones. A count of zero gives back
        // the parent itself.
        bone->SetLocalPosition(Vec3(0, i == 0 ? 1.5f : -step, 0));
    }
    return bone;
}

TEST(ZqSpringChainTest, RunsAreFoundByNameFromTheirFirstBone) {
    Scene scene;
    const NodeHandle model = scene.Create("model");
    const NodeHandle spine = model->CreateChild("Bip01")->CreateChild("Bip01 Spine");
    const NodeHandle last = HangRun(spine, "Bip01 Ponytail", 3);
    last->CreateChild("Bip01 PonytailNub")->SetLocalPosition(Vec3(0, -0.07f, 0));
    // Twenty bones, so that the run is cut off at MaxRun.
    HangRun(spine, "Bip01 Tail", 20);
    const NodeHandle flat = spine->CreateChild("Bip01 Antenna1");
    flat->CreateChild("Bip01 Antenna2");  // on top of the first: no length
    const NodeHandle cloak = spine->CreateChild("BONE CLOAK Wing L");
    const Handle<MeshRenderer> panel = cloak->CreateChild("panel")->Add<MeshRenderer>();
    panel->SharedMesh = Primitives::Cube();
    panel->GetNode().SetLocalPosition(Vec3(0, -0.5f, 0));
    spine->CreateChild("BONE CLOAK Wing R");  // no mesh, no chain

    const std::vector<ZqSpringChain> chains = ZqSpringChain::Find(model, 2);
    // Ponytail, tail and left wing, in that order, which the indices below rely on. The antenna
    // and the right wing add nothing.
    ASSERT_EQ(chains.size(), 3u);
    EXPECT_EQ(chains[0].Kind, SoftKind::Hair) << "Ponytail wins over the Tail in it";
    EXPECT_EQ(chains[0].Bones.size(), 3u);
    EXPECT_EQ(chains[0].LocalTip[2], Vec3(0, -0.07f, 0)) << "the end marker";
    EXPECT_FLOAT_EQ(chains[0].Radius, 0.06f);
    EXPECT_EQ(chains[1].Kind, SoftKind::Tail);
    EXPECT_EQ(chains[1].Bones.size(), ZqSpringChain::MaxRun);
    EXPECT_NEAR(chains[1].LocalTip.back().y, -0.1f, 1e-6f) << "reaches as far as it lies from its parent";
    EXPECT_EQ(chains[2].Kind, SoftKind::Wing);
    EXPECT_NEAR(chains[2].LocalTip[0].y, -1, 1e-5f) << "twice the centre of the panel";
}

class SwingingChain : public testing::Test {
protected:
    SwingingChain() {
        _root = _scene.Create("root");
        _first = HangRun(_root, "Bip01 Tail", 1);
        _second = _first->CreateChild("Bip01 Tail2");
        _second->SetLocalPosition(Vec3(0, -0.1f, 0));
        // The first tip falls on the second bone; the second reaches 0.1 past it, where there is
        // no node.
        _chain.emplace(std::vector<NodeHandle>{_first, _second}, std::vector<Vec3>{{0, -0.1f, 0}, {0, -0.1f, 0}},
                       SoftKind::Tail, 1);
    }
    Scene _scene;
    NodeHandle _root, _first, _second;
    std::optional<ZqSpringChain> _chain;
};

TEST_F(SwingingChain, LagsBehindAMoveKeepsItsLengthAndIsPutBack) {
    // A step of no time drives no bones, so there is no offset for Reapply to lay down either.
    EXPECT_EQ(_chain->Step(0, 2, nullptr), 0);
    EXPECT_EQ(_chain->Reapply(), 0) << "nothing written yet";
    EXPECT_EQ(_chain->Step(1 / 60.0f, 2, nullptr), 2);
    EXPECT_NEAR(_chain->MaxDeviation(), 0, 1e-4f) << "starts on the pose";
    const Quat pose = _first->LocalRotation();
    for (int i = 0; i < 10; ++i) {
        // Each frame moves the root by 0.05, far below the jump that restarts the chain, and the
        // last leaves it at x = 0.5.
        _root->SetPosition(Vec3(0.05f * float(i + 1), 0, 0));
        _chain->Step(1 / 60.0f, 2, nullptr);
    }
    EXPECT_GT(_chain->MaxDeviation(), 0.005f);
    EXPECT_LT(_second->Position().x, _first->Position().x) << "the tail trails the move";
    EXPECT_NEAR(glm::distance(_first->Position(), _second->Position()), 0.1f, 1e-4f);
    _chain->Restore();
    EXPECT_GT(std::abs(glm::dot(_first->LocalRotation(), pose)), 0.999999f) << "undriven bones go back";

    // A jump of more than two units starts again from the pose instead of whipping across.
    _chain->Step(1 / 60.0f, 2, nullptr);
    _root->SetPosition(Vec3(10, 0, 0));
    _chain->Step(1 / 60.0f, 2, nullptr);
    EXPECT_NEAR(_chain->MaxDeviation(), 0, 1e-4f);
}

TEST_F(SwingingChain, ReapplyLaysTheLastOffsetOverANewPose) {
    for (int i = 0; i < 8; ++i) {
        _root->SetPosition(Vec3(0.05f * float(i + 1), 0, 0));
        _chain->Step(1 / 60.0f, 1, nullptr);
    }
    // The bone began without a rotation of its own, so what it holds now is the swing alone. That
    // is why the product below can use it as the offset, applied after the animated turn in the
    // bone's own axes.
    const Quat swung = _first->LocalRotation();
    const Quat animated = AngleAxis(10, Axis::Forward);
    _first->SetLocalRotation(animated);  // the animation writes a fresh pose
    EXPECT_EQ(_chain->Reapply(), 2);
    EXPECT_GT(std::abs(glm::dot(_first->LocalRotation(), animated * swung)), 0.99999f);
}

TEST(BodyCapsulesTest, PushesPointsOutOfTheCapsules) {
    Scene scene;
    const NodeHandle a = scene.Create("a"), b = scene.Create("b");
    b->SetPosition(Vec3(0, 1, 0));
    BodyCapsules capsules;
    capsules.Parts.push_back({a, b, 0.2f});
    // With a radius of 5 it would move every point tested here if it were not skipped.
    capsules.Parts.push_back({{}, b, 5});  // without its first bone it does nothing
    capsules.Refresh();
    EXPECT_EQ(capsules.Push(Vec3(0, 0.5f, 0), 0.05f), Vec3(0, 0.5f, -0.25f)) << "on the axis: pushed along -z";
    // The capsule's 0.2 and the point's 0.05 add up to 0.25 from the axis, so x goes from 0.1 to
    // 0.25, while a point at x = 1 stays exactly where it was.
    const Vec3 side = capsules.Push(Vec3(0.1f, 0.5f, 0), 0.05f);
    EXPECT_NEAR(side.x, 0.25f, 1e-5f);
    EXPECT_EQ(capsules.Push(Vec3(1, 0.5f, 0), 0.05f), Vec3(1, 0.5f, 0));
    EXPECT_NEAR(capsules.Push(Vec3(0, 1.1f, 0), 0.05f).y, 1.25f, 1e-5f) << "round at the ends";
}

}  // namespace
}  // namespace zq
