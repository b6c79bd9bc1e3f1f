/*
 * Checks how a character model is measured, tested for a run clip and built from a text spec,
 * using a headless engine. The fixture's helpers place views and quads in the scene, and the tests
 * pass these or a parent node to the functions under test. No avatar is ever created, so
 * AvatarRect has to return an empty rectangle.
 */
#include <gtest/gtest.h>

#include "Base/Console.h"
#include "Engine/Render/Primitives.h"
#include "Support/Engine/TestEngine.h"
#include "Support/TempDir.h"
#include "Tours/Env/ProbeModels.h"
#include "View/Characters/CharacterRig.h"
#include "View/Characters/CharacterView.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

using namespace ProbeModels;

class ProbeModelsTest : public testing::Test {
protected:
    Handle<CharacterView> View(Vec3 at) {
        const NodeHandle node = _engine.GetScene().Create("view");
        node->SetPosition(at);
        return node->Add<CharacterView>();
    }
    /// A quad of the view's model, 1 x 1 around `at`.
    Handle<MeshRenderer> Part(const Handle<CharacterView>& view, Vec3 at) {
        const NodeHandle node = _engine.GetScene().Create("part", NodeHandle(&view->GetNode()));
        node->SetPosition(at);
        return node->Add<MeshRenderer>(Primitives::Quad(), UnlitMaterial(Color::White));
    }

    // The order matters: _world is initialised from _engine and _content, so it must come after
    // both, and it is destroyed before them.
    HeadlessEngine _engine;
    TempDir _content;
    ZqWorldView _world{_engine.GetScene(), _content / "out"};
};

TEST_F(ProbeModelsTest, BoundsCoverTheEnabledPartsOrAUnitBoxAtTheView) {
    const Handle<CharacterView> view = View({10, 2, -4});
    const Bounds empty = ModelBounds(*view);
    EXPECT_EQ(empty.Center, Vec3(10, 2, -4));
    EXPECT_EQ(empty.Extents, Vec3(0.5f));

    Part(view, {10, 2, -4});
    Part(view, {14, 2, -4});
    // The disabled quad would stretch the box to 30.5. Without it the quads at 10 and 14, each
    // half a unit to either side, give 9.5 to 14.5.
    Part(view, {30, 2, -4})->SetEnabled(false);
    const Bounds two = ModelBounds(*view);
    EXPECT_NEAR(two.Min().x, 9.5f, 1e-4f);
    EXPECT_NEAR(two.Max().x, 14.5f, 1e-4f);
    EXPECT_EQ(AvatarRect(_world, 1280, 720, 6), ProbeStats::Rect{}) << "no avatar";
}

TEST_F(ProbeModelsTest, OnlyARigWithARunClipMoves) {
    const Handle<CharacterView> view = View({});
    EXPECT_FALSE(HasMoveClip(*view));
    const Handle<CharacterRig> rig =
        _engine.GetScene().Create("rig", NodeHandle(&view->GetNode()))->Add<CharacterRig>();
    // A rig alone is not enough, its Run must also name a clip.
    EXPECT_FALSE(HasMoveClip(*view));
    rig->Run = "RUN";
    EXPECT_TRUE(HasMoveClip(*view));
    EXPECT_FALSE(PbrPending(*view));
}

TEST_F(ProbeModelsTest, ASpecThatBuildsNothingGivesNothing) {
    std::vector<std::string> warnings;
    // The listener writes to `warnings` by reference, so it is declared later and goes away first.
    // Filtering on the text keeps unrelated engine warnings out of the counts below.
    const Console::Listener listener([&](Severity severity, std::string_view text) {
        if (severity == Severity::Warning && text.find("glints model") != std::string_view::npos)
            warnings.emplace_back(text);
    });
    const NodeHandle parent = _engine.GetScene().Create("parent");
    EXPECT_FALSE(_engine.Finish(BuildModel(_world, "tree:1", parent)));
    EXPECT_TRUE(warnings.empty()) << "an unknown kind is no failure";
    // A known kind with an unusable number gives no model and one warning each, unlike the unknown
    // kind above, which stays silent.
    EXPECT_FALSE(_engine.Finish(BuildModel(_world, "monster:abc", parent)));
    EXPECT_FALSE(_engine.Finish(BuildModel(_world, "npc:70000", parent)));
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0].rfind("[zq] glints model monster:abc: ", 0), 0u) << warnings[0];
    EXPECT_FALSE(_engine.Finish(BuildModel(_world, "glb:Nowhere/None.glb", parent)));
    EXPECT_TRUE(parent->Children().empty()) << "a model without parts is taken away";
    EXPECT_EQ(warnings.size(), 2u) << "a part that does not load is skipped quietly";
}

}  // namespace
}  // namespace zq
