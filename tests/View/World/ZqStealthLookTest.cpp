/*
 * Makes a character translucent and then normal again, and checks what its renderers hold each
 * time. A modern material stays in place and fades through the renderer's _ZqFade property, while
 * a classic one is swapped for its clear twin and fades through the alpha of _BaseColor.
 */
#include <gtest/gtest.h>

#include "Engine/Render/Primitives.h"
#include "Engine/Render/Renderer.h"
#include "Support/Engine/TestEngine.h"
#include "View/Assets/Modern/ZqCharacterPbr.h"
#include "View/Characters/CharacterView.h"
#include "View/Characters/ZqFadeMaterials.h"
#include "View/World/ZqStealthLook.h"

namespace zq {
namespace {

TEST(ZqStealthLookTest, AHalfSeenCharacterKeepsItsModernMaterialsAndTheirColour) {
    HeadlessEngine engine;
    const Handle<CharacterView> view = engine.GetScene().Create("view")->Add<CharacterView>();
    const NodeHandle model = engine.GetScene().Create("model");
    const MaterialPtr modern = Material::Create(*ZqCharacterPbr::Shader(), "modern");
    const MaterialPtr classic = LitMaterial({1, 1, 1, 1});
    const Handle<MeshRenderer> skin = model->CreateChild("skin")->Add<MeshRenderer>(Primitives::Cube(), modern);
    const Handle<MeshRenderer> cloth = model->CreateChild("cloth")->Add<MeshRenderer>(Primitives::Cube(), classic);
    view->SetModel(model);

    ZqStealthLook::Set(*view, StealthLook::Translucent);
    EXPECT_EQ(skin->FirstMaterial(), modern);
    EXPECT_FLOAT_EQ(skin->Properties.GetFloat("_ZqFade"), 0.5f) << "it dithers half away";
    EXPECT_FALSE(skin->Properties.Has("_BaseColor"));
    // Clear must give the same material again for the same source, or this comparison would fail.
    EXPECT_EQ(cloth->FirstMaterial(), ZqFadeMaterials::Clear(classic));
    EXPECT_FLOAT_EQ(cloth->Properties.GetColor("_BaseColor").A, 0.5f);

    // Going back must restore the very materials set at the start, and _ZqFade must return to 0 or
    // the skin would stay half dithered.
    ZqStealthLook::Set(*view, StealthLook::Normal);
    EXPECT_EQ(skin->FirstMaterial(), modern);
    EXPECT_EQ(cloth->FirstMaterial(), classic);
    EXPECT_FLOAT_EQ(skin->Properties.GetFloat("_ZqFade"), 0);
}

}  // namespace
}  // namespace zq
