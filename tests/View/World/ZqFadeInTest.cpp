/*
 * Checks the fade that brings a new model into view: it hides the model, waits if modern materials
 * are still loading, fades it in and then removes itself. Classic materials fade through a shared
 * translucent copy and come back at the end, while modern ones fade in place through a shader
 * property. The first fixture is a single cube with a classic material; the second holds the
 * loading pool behind a gate to keep the maps pending for as long as a test wants. Other tests
 * destroy, replace or separately hide the model in mid-fade.
 */
#include <gtest/gtest.h>

#include "Engine/Render/Primitives.h"
#include "Engine/Render/Renderer.h"
#include "Support/Engine/TestEngine.h"
#include "Support/LogCapture.h"
#include "Support/PoolGate.h"
#include "Support/TempDir.h"
#include "Support/View/ModernMaps.h"
#include "View/Assets/GltfCache.h"
#include "View/Assets/Modern/ZqCharacterPbr.h"
#include "View/Assets/Modern/ZqMaterialLayers.h"
#include "View/Assets/Modern/ZqPbrSwitch.h"
#include "View/Characters/CharacterView.h"
#include "View/Characters/ZqFadeMaterials.h"
#include "View/Characters/ZqHiddenReasons.h"
#include "View/World/ZqFadeIn.h"

namespace zq {
namespace {

class ZqFadeInTest : public testing::Test {
protected:
    ZqFadeInTest() {
        _model = _engine.GetScene().Create("model");
        _body = _model->CreateChild("body")->Add<MeshRenderer>(Primitives::Cube(), _shared);
    }

    HeadlessEngine _engine;
    // An alpha below 1 lets the test see that the fade climbs towards the material's own 0.8.
    MaterialPtr _shared = LitMaterial({1, 1, 1, 0.8f});
    NodeHandle _model;
    Handle<MeshRenderer> _body;
};

TEST_F(ZqFadeInTest, FadesThroughASharedTranslucentCopyAndGivesTheMaterialsBack) {
    ASSERT_TRUE(ZqFadeIn::Begin(_model));
    EXPECT_FALSE(ZqFadeIn::Begin(_model)) << "one fade at a time";
    EXPECT_TRUE(_body->ForcedOff) << "hidden until the fade starts";
    _engine.Frames(1);
    EXPECT_FALSE(_body->ForcedOff);
    // Clear returns the cached copy for a material, so comparing pointers shows that the body uses
    // that very copy.
    EXPECT_EQ(_body->FirstMaterial(), ZqFadeMaterials::Clear(_shared));
    EXPECT_EQ(_body->FirstMaterial()->Name, _shared->Name + " (fade)");
    EXPECT_GE(_body->FirstMaterial()->Queue, 3000);
    const int copies = ZqFadeIn::ClearCopies();
    EXPECT_GT(copies, 0);
    ZqFadeMaterials::Clear(_shared);
    EXPECT_EQ(ZqFadeIn::ClearCopies(), copies) << "the copy is shared, not made again";
    // The fading alpha is set in this renderer's own properties. The copy is shared, so writing
    // the alpha there would fade every model that uses it.
    EXPECT_LT(_body->Properties.GetColor("_BaseColor").A, 0.8f);
    // Long enough for the whole fade, after which the component, the copy and the forced hiding
    // must all be gone.
    _engine.Frames(40);
    EXPECT_EQ(_body->FirstMaterial(), _shared);
    EXPECT_FALSE(_model->Get<ZqFadeIn>());
    EXPECT_FALSE(_body->ForcedOff);
}

// With no renderer to fade, the component must still run out and count as finished, or it would
// stay on the node.
TEST_F(ZqFadeInTest, AModelWithNothingToDrawFinishesItsFadeAndLetsGo) {
    const NodeHandle empty = _engine.GetScene().Create("empty");
    const int finished = ZqFadeIn::Finished;
    ASSERT_TRUE(ZqFadeIn::Begin(empty));
    _engine.Frames(40);
    EXPECT_FALSE(empty->Get<ZqFadeIn>());
    EXPECT_EQ(ZqFadeIn::Finished, finished + 1);
}

// Several reasons can hide a model at once. The fade may lift only its own, so the body shows
// again only when Stealth is cleared too.
TEST_F(ZqFadeInTest, ItsEndDoesNotShowAModelThatIsHiddenForAnotherReason) {
    ZqHiddenReasons::Set(_model, HideReason::Stealth, true);
    ASSERT_TRUE(ZqFadeIn::Begin(_model));
    _engine.Frames(40);
    EXPECT_TRUE(_body->ForcedOff) << "the stealth still hides it";
    ZqHiddenReasons::Set(_model, HideReason::Stealth, false);
    EXPECT_FALSE(_body->ForcedOff);
}

TEST_F(ZqFadeInTest, AModelThatGoesWithItsViewWhileFadingGoesQuietly) {
    const NodeHandle view = _engine.GetScene().Create("view");
    view->Add<CharacterView>();
    _model->SetParent(view);
    ASSERT_TRUE(ZqFadeIn::Begin(_model));
    // Capturing starts after Begin, so only what the teardown prints can fail the test.
    const ConsoleCapture console;
    view->Destroy();
    _engine.Frames(1);
    EXPECT_EQ(console.Text(), "");
}

TEST_F(ZqFadeInTest, AModelReplacedWhileFadingLeavesItsViewShowingTheNextOne) {
    // The first model of a character fades in; the full looks arrive and rebuild it before the fade is over.
    const NodeHandle node = _engine.GetScene().Create("view");
    const Handle<CharacterView> view = node->Add<CharacterView>();
    view->SetModel(_model);
    // The first pass replaces the model after the fade has had a frame, the second while it is
    // still hidden and waiting. The second pass fades the model that the first one put in.
    for (const bool fading : {true, false}) {
        ASSERT_TRUE(ZqFadeIn::Begin(view->Model()));
        if (fading) _engine.Frames(1);
        const NodeHandle next = _engine.GetScene().Create("next");
        const Handle<MeshRenderer> body = next->CreateChild("body")->Add<MeshRenderer>(Primitives::Cube(), _shared);
        view->SetModel(next);
        _engine.Frames(1);
        // Checked on the view's node, since a reason left there would go on hiding each later
        // model.
        EXPECT_FALSE(ZqHiddenReasons::IsHidden(*node)) << "fade started: " << fading;
        EXPECT_FALSE(body->ForcedOff) << "fade started: " << fading;
        _engine.Frames(40);
        EXPECT_FALSE(body->ForcedOff) << "fade started: " << fading;
    }
}

/// A model whose modern materials are still loading: the shared pool is held until the test lets it go.
class ZqFadeInModernTest : public testing::Test {
protected:
    // The glb is empty because the cube below serves as the body; the path is what ties it to its
    // maps. The root folder and the override must be set before a test calls Attach.
    ZqFadeInModernTest() {
        _folder.Write("out/Char/Hero/body.glb", "");
        ModernMaps::Write(_folder, "Char/Hero/body.glb", "skin");
        GltfCache::UseRoots({_folder / "out"});
        ZqCharacterPbr::Clear();
        ZqCharacterPbr::SetOverride(true);
        _model = _engine.GetScene().Create("model");
        _body = _model->CreateChild("body")->Add<MeshRenderer>(Primitives::Cube(), ModernMaps::Classic("skin"));
    }
    // The gate opens first, so that held pool work can run on before the caches and the root
    // folder it may use are cleared.
    ~ZqFadeInModernTest() override {
        _gate.Open();
        ZqCharacterPbr::Clear();
        ZqMaterialLayers::Clear();
        ZqCharacterPbr::SetOverride(std::nullopt);
        GltfCache::UseRoots({});
    }

    TempDir _folder;
    HeadlessEngine _engine;
    NodeHandle _model;
    Handle<MeshRenderer> _body;
    PoolGate _gate;
};

TEST_F(ZqFadeInModernTest, WaitsHiddenForModernMaterialsAndFadesThemByTheirDither) {
    // Attached before the fade begins, so that Begin meets a look that is still pending.
    const Handle<ZqPbrSwitch> look = ZqCharacterPbr::Attach(_model, "Char/Hero/body.glb");
    ASSERT_TRUE(look->Pending());
    const Handle<ZqFadeIn> fade = ZqFadeIn::Begin(_model);
    _engine.Frames(30);
    EXPECT_FALSE(fade->Fading()) << "half a second in, the maps still load";
    EXPECT_TRUE(_body->ForcedOff);
    _gate.Open();
    ASSERT_TRUE(Eventually([&] {
        _engine.Frames(1);
        return !look->Pending();
    }));
    _engine.Frames(2);
    ASSERT_TRUE(fade && fade->Fading());
    EXPECT_FALSE(_body->ForcedOff);
    ASSERT_EQ(&_body->FirstMaterial()->GetShader(), ZqCharacterPbr::Shader())
        << "the modern material fades in place, not through a translucent copy";
    // Above 0 means that the dither is under way on the renderer's own properties.
    EXPECT_GT(_body->Properties.GetFloat("_ZqFade"), 0);
    _engine.Frames(40);
    EXPECT_FALSE(fade);
    EXPECT_EQ(&_body->FirstMaterial()->GetShader(), ZqCharacterPbr::Shader());
}

TEST_F(ZqFadeInModernTest, GivesUpWaitingAfterThreeSeconds) {
    const Handle<ZqPbrSwitch> look = ZqCharacterPbr::Attach(_model, "Char/Hero/body.glb");
    const Handle<ZqFadeIn> fade = ZqFadeIn::Begin(_model);
    // 170 frames are 2.83 s, just short of the limit, and the 20 that follow bring it to 3.17 s.
    _engine.Frames(170);
    EXPECT_FALSE(fade->Fading());
    _engine.Frames(20);
    // The gate was never opened, so it is the time limit that ended the wait and not the maps
    // arriving.
    EXPECT_TRUE(look->Pending());
    EXPECT_TRUE(!fade || fade->Fading()) << "a model never stays hidden for its maps";
    EXPECT_FALSE(_body->ForcedOff);
}

// The model goes before the fade has had its first frame, and the frames after it must cope with
// the component being gone.
TEST_F(ZqFadeInTest, AModelDestroyedWhileFadingIsClean) {
    ASSERT_TRUE(ZqFadeIn::Begin(_model));
    _model->Destroy();
    _engine.Frames(2);
    EXPECT_FALSE(_model);
}

}  // namespace
}  // namespace zq
