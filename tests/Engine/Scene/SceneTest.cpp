/*
 * Checks the scene's nodes, their transforms and the life of their components, without drawing
 * anything. Probe components append their calls to a list owned by the fixture; a test runs a
 * frame, takes the list and compares it with the expected order. Other tests read poses, handles
 * or counters directly from the nodes and the scene.
 */
#include <gmock/gmock.h>

#include "Engine/Render/Primitives.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Scene/Scene.h"

namespace zq {
namespace {

using testing::ElementsAre;

/// Writes down the calls that it gets.
class Probe final : public Component {
public:
    explicit Probe(std::vector<std::string>* calls, int order = 0) : _calls(calls), _order(order) {}

    // Runs inside the component's own update, after the call is noted, so a test can change the
    // scene in the middle of a frame.
    std::function<void()> OnUpdate;

    void OnEnable() override { Note("enable"); }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }
    void Start() override { Note("start"); }
    void Update() override {
        Note("update");
        if (OnUpdate) OnUpdate();
    }
    int Order() const override { return _order; }

private:
    // Reads the node's name at the time of the call, so the node must still be there when its
    // components are disabled and destroyed.
    void Note(std::string_view what) { _calls->push_back(GetNode().Name + " " + std::string(what)); }

    std::vector<std::string>* _calls;
    int _order;
};

void ExpectNear(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(glm::distance(actual, expected), 0, 1e-4f) << actual.x << " " << actual.y << " " << actual.z;
}

// A quaternion and its negative stand for the same turn, so the dot product may be 1 or -1.
void ExpectSameTurn(Quat actual, Quat expected) {
    EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1, 1e-5f);
}

class SceneTest : public testing::Test {
protected:
    // One frame of 0.25 s before scaling. Start runs ahead of Update, so a new component gets both
    // in its first frame, and EndFrame comes last because destroyed nodes are freed there.
    void Frame() {
        _scene.Time.Advance(0.25);
        _scene.Run(SceneCall::Start);
        _scene.Run(SceneCall::Update);
        _scene.EndFrame();
    }

    // Empties the list as it returns it, so each check sees only the calls made since the one
    // before.
    std::vector<std::string> TakeCalls() { return std::exchange(_calls, {}); }

    std::vector<std::string> _calls;  // first, since the scene's components write to it as they die
    Scene _scene;
};

TEST_F(SceneTest, ActivityIsInheritedAndRunsComponentsInTheirOrder) {
    const NodeHandle parent = _scene.Create("parent");
    const NodeHandle child = parent->CreateChild("child");
    child->Add<Probe>(&_calls, 1);
    parent->Add<Probe>(&_calls, -1);
    Frame();
    // Enabling happens as each component is added, so the child comes first. Start and update
    // follow the order numbers, -1 before 1, whatever the order of adding.
    EXPECT_THAT(TakeCalls(), ElementsAre("child enable", "parent enable", "parent start", "child start",
                                         "parent update", "child update"));

    parent->SetActive(false);
    EXPECT_TRUE(child->IsActive());
    EXPECT_FALSE(child->IsActiveInHierarchy());
    Frame();
    EXPECT_THAT(TakeCalls(), ElementsAre("parent disable", "child disable"));

    // The child is already off through its parent, so switching it off itself adds no call. When
    // the parent comes back it is enabled but not started again.
    child->SetActive(false);
    parent->SetActive(true);
    Frame();
    EXPECT_THAT(TakeCalls(), ElementsAre("parent enable", "parent update")) << "the child stays off by itself";
}

TEST_F(SceneTest, ReparentingKeepsTheWorldOrTheLocalPoseAlsoThroughMirrors) {
    const NodeHandle turned = _scene.Create("turned");
    turned->SetLocalPose({10, 0, 0}, Euler(0, 90, 0), {2, 2, 2});
    const NodeHandle mirrored = _scene.Create("mirrored");
    // One negative scale factor makes this a mirror, and the uneven factors make the kept pose
    // harder to reach.
    mirrored->SetLocalPose({0, 5, 0}, Euler(30, 0, 0), {-1, 1, 3});
    const NodeHandle node = turned->CreateChild("node");
    node->SetLocalPose({1, 2, 3}, Euler(10, 20, 30), Vec3(1));
    const Vec3 position = node->Position();
    const Quat rotation = node->Rotation();
    // The scale of 2 turns (1, 2, 3) into (2, 4, 6), the quarter turn about Y makes that (6, 4,
    // -2), and the parent's position adds 10 to X.
    ExpectNear(position, {16, 4, -2});

    node->SetParent(mirrored, KeepPose::World);
    EXPECT_FALSE(Mirrors(node->LocalToWorld())) << "the world pose is kept, so the mirror is undone";
    ExpectNear(node->Position(), position);
    ExpectNear(node->Forward(), rotation * Axis::Forward);
    ExpectNear(node->Up(), rotation * Axis::Up);

    // Setting a world rotation under a mirror comes back as it was given.
    node->SetRotation(Euler(0, 45, 0));
    ExpectSameTurn(node->Rotation(), Euler(0, 45, 0));
    node->SetPosition({1, 1, 1});
    ExpectNear(node->Position(), {1, 1, 1});

    // Without a parent, the local pose is the world pose.
    node->SetParent({}, KeepPose::Local);
    EXPECT_EQ(node->Parent(), NodeHandle());
    ExpectNear(node->Position(), node->LocalPosition());
    EXPECT_THROW(turned->SetParent(turned), std::logic_error);
    // Two levels down, so the check for a cycle has to look further than the direct parent.
    const NodeHandle grandchild = turned->CreateChild("a")->CreateChild("b");
    EXPECT_THROW(turned->SetParent(grandchild), std::logic_error);
}

TEST_F(SceneTest, WorldTransformsAreComputedOnlyAfterAMove) {
    const NodeHandle root = _scene.Create("root");
    const NodeHandle leaf = root->CreateChild("a")->CreateChild("b");
    // The first read settles whatever creation left pending, so that the counter can be compared
    // from here on.
    leaf->Position();
    const uint64_t settled = _scene.TransformUpdates();
    leaf->Position();
    leaf->LocalToWorld();
    EXPECT_EQ(_scene.TransformUpdates(), settled);

    const uint32_t revision = leaf->WorldRevision();
    root->SetLocalPosition({0, 1, 0});
    ExpectNear(leaf->Position(), {0, 1, 0});
    EXPECT_NE(leaf->WorldRevision(), revision);
    // One computation each for the root and the two nodes below it.
    EXPECT_EQ(_scene.TransformUpdates(), settled + 3);
    root->SetLocalPosition({0, 1, 0});
    leaf->Position();
    EXPECT_EQ(_scene.TransformUpdates(), settled + 3) << "setting the same pose is no move";
}

TEST_F(SceneTest, ComponentsAreFoundUpAndDownTheTree) {
    const NodeHandle root = _scene.Create("root");
    const NodeHandle hidden = root->CreateChild("hidden");
    const NodeHandle leaf = hidden->CreateChild("leaf");
    // Only the middle node is switched off; the leaf is inactive through it, which is why the
    // default search passes over its renderer.
    hidden->SetActive(false);
    const Handle<MeshRenderer> below = leaf->Add<MeshRenderer>();
    const Handle<Probe> above = root->Add<Probe>(&_calls);

    EXPECT_EQ(leaf->GetInParents<Probe>(), above);
    EXPECT_EQ(root->GetInChildren<Renderer>(), Handle<Renderer>()) << "only active nodes by default";
    // Asking for the base type finds the derived renderer.
    EXPECT_EQ(root->GetInChildren<Renderer>(Search::All), Handle<Renderer>(below));
    EXPECT_EQ(root->GetAllInChildren<Component>(Search::All).size(), 2u);
    EXPECT_EQ(_scene.FindAll<MeshRenderer>(Search::All).size(), 1u);
    EXPECT_EQ(root->Find("leaf"), leaf);
    EXPECT_EQ(leaf->Path(), "root/hidden/leaf");
    EXPECT_EQ(leaf->GetOrAdd<MeshRenderer>(), below);
}

TEST_F(SceneTest, AClonePointsItsBonesIntoItselfAndLeavesOutsideOnesAlone) {
    const NodeHandle outside = _scene.Create("outside");
    const NodeHandle model = _scene.Create("model");
    const NodeHandle hip = model->CreateChild("hip");
    hip->SetLocalPosition({0, 1, 0});
    const Handle<SkinnedMeshRenderer> skin = model->CreateChild("body")->Add<SkinnedMeshRenderer>();
    skin->SharedMesh = Primitives::Cube();
    // One bone lies inside the cloned tree and one outside, so the copy has to redirect the first
    // and keep the second.
    skin->Bones = {hip, outside};
    skin->RootBone = hip;
    model->SetLayer(7);

    const NodeHandle copy = model->Clone();
    EXPECT_EQ(copy->Name, "model");
    EXPECT_EQ(copy->Layer(), 7);
    const Handle<SkinnedMeshRenderer> copied = copy->GetInChildren<SkinnedMeshRenderer>();
    ASSERT_TRUE(copied);
    EXPECT_NE(copied, skin);
    EXPECT_EQ(copied->Bones.at(0), copy->FindChild("hip"));
    EXPECT_EQ(copied->Bones.at(1), outside);
    EXPECT_EQ(copied->RootBone, copy->FindChild("hip"));
    // Nodes and components are copied, but the mesh is shared.
    EXPECT_EQ(copied->SharedMesh, skin->SharedMesh);
    ExpectNear(copy->FindChild("hip")->LocalPosition(), {0, 1, 0});
}

TEST_F(SceneTest, DestructionDetachesAtOnceAndFreesAtTheEndOfTheFrame) {
    const NodeHandle parent = _scene.Create("parent");
    const NodeHandle child = parent->CreateChild("child");
    const Handle<Probe> probe = child->Add<Probe>(&_calls);
    // A component may destroy its own node in its own update.
    probe->OnUpdate = [&] {
        // The node leaves the tree and its handles go stale here, yet the component must outlive
        // this call, as its update is still running. The destroy call is noted by the time the
        // frame is over.
        child->Destroy();
        EXPECT_FALSE(child) << "stale at once";
        EXPECT_EQ(parent->ChildCount(), 0u);
    };
    Frame();
    EXPECT_THAT(TakeCalls(),
                ElementsAre("child enable", "child start", "child update", "child disable", "child destroy"));
    EXPECT_THROW(*probe, StaleHandleError);

    // Delayed in game time, which the scale stretches.
    _scene.Time.Scale = 0.5f;
    // Each frame adds 0.25 x 0.5 = 0.125 s of game time. After one frame that is short of 0.2 s,
    // and after two, at 0.25 s, it is past it.
    parent->DestroyAfter(0.2f);
    Frame();
    EXPECT_TRUE(parent) << "0.125 s of game time";
    Frame();
    EXPECT_FALSE(parent);
    EXPECT_TRUE(_scene.Roots().empty());
}

}  // namespace
}  // namespace zq
