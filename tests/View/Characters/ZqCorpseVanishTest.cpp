/*
 * Kills monsters in a headless engine and checks how their bodies disappear, after testing the
 * hiding reasons and the mask lookup on their own. A test sets the entity's Dead flag, the view
 * reads it through a callback, and later frames put a ZqCorpseVanish on the view's node. That
 * component holds a material number, from which the script and sound passed to the static Dissolve
 * hook follow. The fade takes one of two forms: a copied material whose alpha falls, or a modern
 * material kept in place while _ZqFade rises.
 */
#include <gtest/gtest.h>

#include "Engine/Render/Primitives.h"
#include "Engine/Render/Renderer.h"
#include "Support/Engine/TestEngine.h"
#include "Support/Game/GameData.h"
#include "Support/View/RigModel.h"
#include "View/Assets/Modern/ZqCharacterPbr.h"
#include "View/Characters/CharacterView.h"
#include "View/Characters/ZqCorpseVanish.h"
#include "View/Characters/ZqHiddenReasons.h"
#include "View/World/ZqFadeIn.h"

namespace zq {
namespace {

// Two reasons overlap here, and clearing one must leave the renderer off. ForcedOff may drop back
// to false once the last reason is gone, whatever order they end in.
TEST(ZqHiddenReasonsTest, AModelStaysHiddenWhileAnyReasonRemains) {
    Scene scene;
    const NodeHandle model = scene.Create("model");
    const Handle<MeshRenderer> body = model->CreateChild("body")->Add<MeshRenderer>();
    ZqHiddenReasons::Set(model, HideReason::Stealth, true);
    ZqHiddenReasons::Set(model, HideReason::FadeIn, true);
    ZqHiddenReasons::Set(model, HideReason::FadeIn, false);
    EXPECT_TRUE(body->ForcedOff) << "the fade-in ending does not undo the stealth";
    ZqHiddenReasons::Set(model, HideReason::Stealth, false);
    EXPECT_FALSE(body->ForcedOff);
    EXPECT_FALSE(ZqHiddenReasons::IsHidden(*model));
}

TEST(ZqCorpseVanishTest, MaterialsAndScriptsFollowTheMask) {
    EXPECT_EQ(ZqCorpseVanish::PickMaterial(0, 7), 0);
    EXPECT_EQ(ZqCorpseVanish::PickMaterial(1u << 9, 12345), 9);
    // Bits 1 and 2 are set, and a pick value of 1 gives the second of them, 2. An empty mask falls
    // back to material 0, as does one whose set bits lie above the low 16.
    EXPECT_EQ(ZqCorpseVanish::PickMaterial(0b110, 1), 2);
    EXPECT_EQ(ZqCorpseVanish::PickMaterial(0x10000, 3), 0) << "only the low 16 bits count";
    EXPECT_EQ(ZqCorpseVanish::ScriptOf(9), "magic/effect/mob/stndd/dspr_mech_mag.json");
    EXPECT_FALSE(ZqCorpseVanish::ScriptOf(6));
    EXPECT_FALSE(ZqCorpseVanish::ScriptOf(16));
}

TEST(ZqCorpseVanishTest, ADeadMonsterSinksFadesAndIsLetGo) {
    GameData data;
    HeadlessEngine engine;
    Scene& scene = engine.GetScene();
    auto monster = std::make_shared<WorldEntity>();
    monster->Kind = ObjKind::Monster;
    monster->Pos = {0, 10, 0};
    const Handle<CharacterView> view = scene.Create("view")->Add<CharacterView>();
    view->Tag = EntityRef(monster);
    // The callbacks hold the shared pointer by value, so they keep the entity alive and read its
    // current state whenever they are called.
    view->ServerPos = [monster] { return monster->Pos; };
    view->Dead = [monster] { return monster->Dead; };
    RigModel model(scene, {{"STAND", 1}, {"CORPSE", 0.5f}}, NodeHandle(&view->GetNode()));
    model.Rig->Stand = "STAND";
    model.Rig->Corpse = "CORPSE";
    const Handle<MeshRenderer> body = model.Root->Add<MeshRenderer>(Primitives::Cube(), LitMaterial(Color::White));
    const MaterialPtr shared = body->FirstMaterial();
    const NodeHandle bone = model.Root->CreateChild("Damage2");
    // The offset keeps the damage point away from the model's origin, so a dissolve played at the
    // origin would fail the distance check below.
    bone->SetLocalPosition({0, 7, 0});
    view->SetModel(model.Root);
    engine.Frames(2);

    std::optional<std::string> script;
    Vec3 at{0};
    uint32_t sound = 0;
    // The hook is static and this lambda writes to locals of the test by reference, so it must be
    // removed before they go out of scope.
    ZqCorpseVanish::Dissolve = [&](ZqCorpseVanish&, const std::optional<std::string>& s, Vec3 world, uint32_t id) {
        script = s;
        at = world;
        sound = id;
    };
    monster->Dead = true;
    engine.Frames(2);  // the first dead frame shows the corpse, the next begins the vanish
    // Cleared before the ASSERT, which returns from the test on failure and would otherwise leave
    // the hook pointing at dead locals.
    ZqCorpseVanish::Dissolve = nullptr;
    const Handle<ZqCorpseVanish> vanish = view->GetNode().Get<ZqCorpseVanish>();
    ASSERT_TRUE(vanish);
    EXPECT_EQ(script, ZqCorpseVanish::ScriptOf(vanish->Material));
    // Material 9, for instance, gives 9 * 3 + 276000 = 276027. Since sound starts at 0, this also
    // shows that the hook was called.
    EXPECT_EQ(sound, uint32_t(vanish->Material * 3 + 276000));
    EXPECT_NEAR(glm::distance(at, bone->Position()), 0, 1e-4f) << "the dissolve plays at the body's damage point";
    EXPECT_GT(monster->VanishEnd, 0);
    EXPECT_NE(body->FirstMaterial(), shared) << "the fade works on a copy";
    EXPECT_FALSE(view->CastShadow());
    engine.Frames(60);
    // The body started at height 10 and is 2 units down after these 60 frames, half of the full 4,
    // with its alpha already below 0.45.
    EXPECT_NEAR(view->GetNode().LocalPosition().y, 10 - 2, 0.1f);
    EXPECT_LT(body->Properties.GetColor("_BaseColor").A, 0.45f);
    // Other renderers may use the shared material, so its own alpha must stay at 1 while this body
    // fades.
    EXPECT_FLOAT_EQ(shared->GetColor("_BaseColor").A, 1);
    engine.Frames(120);
    // The tight tolerance shows that the sinking stops at 4 units and does not run on with time.
    // By then the renderer is switched off as well.
    EXPECT_NEAR(view->GetNode().LocalPosition().y, 10 - 4, 1e-3f);
    EXPECT_TRUE(body->ForcedOff);
}

// Covers the renderers that must keep their material, and the case where a fade-in is still
// running on the model when the monster dies.
TEST(ZqCorpseVanishTest, ModernMaterialsFadeInPlaceAndARunningFadeInGivesWay) {
    GameData data;
    HeadlessEngine engine;
    Scene& scene = engine.GetScene();
    auto monster = std::make_shared<WorldEntity>();
    monster->Kind = ObjKind::Monster;
    const Handle<CharacterView> view = scene.Create("view")->Add<CharacterView>();
    view->Tag = EntityRef(monster);
    view->ServerPos = [monster] { return monster->Pos; };
    view->Dead = [monster] { return monster->Dead; };
    RigModel model(scene, {{"STAND", 1}}, NodeHandle(&view->GetNode()));
    model.Rig->Stand = "STAND";
    const MaterialPtr modern = Material::Create(*ZqCharacterPbr::Shader(), "modern");
    const Handle<MeshRenderer> skin = model.Root->CreateChild("skin")->Add<MeshRenderer>(Primitives::Cube(), modern);
    const MaterialPtr plain = LitMaterial(Color::White);
    const NodeHandle pickNode = model.Root->CreateChild("pick");
    // The layer is what sets this renderer apart. It hangs under the same model root as the skin,
    // and the vanish must still leave its material alone.
    pickNode->SetLayer(CharacterView::PickLayer);
    const Handle<MeshRenderer> pick = pickNode->Add<MeshRenderer>(Primitives::Cube(), plain);
    view->SetModel(model.Root);
    // The fade-in has to be running before the death, or the check that it is gone afterwards
    // would prove nothing.
    ASSERT_TRUE(ZqFadeIn::Begin(model.Root));

    monster->Dead = true;
    engine.Frames(3);
    ASSERT_TRUE(view->GetNode().Get<ZqCorpseVanish>()) << "no death clip: the corpse goes at once";
    EXPECT_FALSE(model.Root->Get<ZqFadeIn>()) << "the vanish takes the materials over from the fade-in";
    EXPECT_FALSE(skin->ForcedOff);
    EXPECT_EQ(skin->FirstMaterial(), modern) << "a modern material dithers away in place";
    EXPECT_EQ(pick->FirstMaterial(), plain) << "the pick box is not the corpse's to fade";
    engine.Frames(30);
    // For this material the fade is a per-renderer property that grows, so no colour override may
    // appear beside it.
    EXPECT_GT(skin->Properties.GetFloat("_ZqFade"), 0.2f);
    EXPECT_FALSE(skin->Properties.Has("_BaseColor")) << "its colour keeps its alpha";
}

}  // namespace
}  // namespace zq
