/*
 * Renders small offscreen scenes with the character materials and checks pixel brightness in the
 * resulting pictures, so nothing is compared against stored images. The fixture draws one ball per
 * material and returns its middle and edge, and tests compare these with a plain ball or with the
 * bare part. Later tests build whole scenes of loot meshes and player models, taking the camera
 * distance for the players from measured bounds. Materials are set up before the shot is taken,
 * and the static caches of meshes, maps and layers are cleared while an engine still exists.
 */
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>

#include <gtest/gtest.h>

#include "Engine/Render/Primitives.h"
#include "Engine/Render/Shader.h"
#include "Support/Engine/TestEngine.h"
#include "Support/Game/GameData.h"
#include "Support/LogCapture.h"
#include "Support/SampleGame.h"
#include "View/Assets/GltfCache.h"
#include "View/Assets/Ground/ZqLootMeshes.h"
#include "View/Assets/Modern/ZqCharacterPbr.h"
#include "View/Assets/Modern/ZqMaterialLayers.h"
#include "View/Characters/CharacterFactory.h"
#include "View/Characters/ZqFadeMaterials.h"

namespace zq {
namespace {

using L = ZqLootMeshes;

TEST(CharacterShaders, EveryVariantCompilesInBothPasses) {
    OffscreenEngine engine;
    // Capture starts after the engine is up, so start-up messages stay out of it. The final check
    // wants an empty log, which means that even a compiler warning fails the test.
    const ConsoleCapture log;
    for (const std::string_view name : {"ZQ/CharacterPBR", "ZQ/CharacterLayer"}) {
        const Shader* shader = Shader::Find(name);
        ASSERT_TRUE(shader) << name;
        // The shadow filter's keyword never adds a variant: it only stands in for another one at Low.
        const PropertyId oneTap = BuiltinKeyword::SunShadowOneTap;
        // Each on/off keyword can double the number of variants, so four of them allow up to 16
        // combinations. Raising this limit multiplies what WarmUp has to compile.
        EXPECT_LE(std::ranges::count_if(shader->Keywords(), [&](const PropertyId& id) { return id != oneTap; }), 4);
        EXPECT_TRUE(engine.GetGraphics().WarmUp(*shader, {})) << name;
        EXPECT_TRUE(engine.GetGraphics().WarmUp(*shader, {}, true)) << name;
    }
    EXPECT_EQ(log.Text(), "");
}

/// A lit ball on black, seen from the front, with one material; the brightness of its middle and of its edge.
class CharacterShadersLook : public testing::Test {
protected:
    CharacterShadersLook() {
        _engine.AddCamera({0, 0, -3});
        _engine.AddSun({0.4f, -0.6f, 0.7f});
    }
    // The destructor body runs before the members are destroyed, so the loot atlas is released
    // while _engine is still alive.
    ~CharacterShadersLook() override { L::Clear(); }

    struct Look {
        int Middle = 0;
        int Edge = 0;
        Color32 MiddlePixel;
    };
    // Each call puts up its own ball, takes the shot and removes the ball again. The extra frame
    // after Destroy lets the removal take effect, so that the next picture does not show two balls
    // in one place.
    Look Draw(const MaterialPtr& material, const MaterialPtr& layer = nullptr, std::string_view name = {}) {
        const Handle<MeshRenderer> ball = _engine.AddMesh(Primitives::Sphere(), material, {.Scale = Vec3(2)});
        // The layer becomes a second material on the same renderer, so it is drawn over the same
        // ball as the part.
        if (layer) ball->Materials.push_back(layer);
        const Image shot = _engine.Shot(name);
        ball->GetNode().Destroy();
        _engine.Frames(1);
        const Color32 middle = shot.At(64, 64);
        // The brightest pixel of the outer rim on both sides, where the surface turns away from the camera.
        int edge = 0;
        // The picture is 128 wide, so its centre lies between columns 63 and 64. At x = 30 the
        // columns read are 94 and 33, at x = 43 they are 107 and 20, which keeps both sides
        // equally far out.
        for (int x = 30; x < 44; ++x) {
            edge = std::max({edge, Brightness(shot.At(64 + x, 64)), Brightness(shot.At(63 - x, 64))});
        }
        return {Brightness(middle), edge, middle};
    }

    OffscreenEngine _engine{{128, 128}};
};

TEST_F(CharacterShadersLook, EveryPropertyChangesThePicture) {
    const ConsoleCapture log;
    // Returns a fresh material on each call, so a property set for one check cannot leak into the
    // next one or into the plain reference.
    const auto pbr = [] {
        MaterialPtr m = Material::Create("ZQ/CharacterPBR");
        m->SetColor("_BaseColor", {0.55f, 0.5f, 0.45f, 1});
        return m;
    };
    // The reference for the comparisons below. The margins are there to tell a real effect from
    // rounding, so changing the base colour or the sun shifts the ground they stand on.
    const Look plain = Draw(pbr(), nullptr, "pbr_plain");
    EXPECT_GT(plain.Middle, 20) << "lit";

    MaterialPtr rim = pbr();
    rim->SetFloat("_RimStrength", 1.5f);
    EXPECT_GT(Draw(rim).Edge, plain.Edge + 8) << "the rim brightens the silhouette";

    MaterialPtr glow = pbr();
    glow->SetColor("_GlowColor", {0.2f, 0.4f, 1, 1});
    const Look glowing = Draw(glow, nullptr, "pbr_glow");
    EXPECT_GT(glowing.Edge, plain.Edge + 10);
    EXPECT_NEAR(glowing.Middle, plain.Middle, 3) << "without a mask, the glow keeps to the rim";

    // The loot atlas's gold cell: metal and smooth, it mirrors and shines where the matt default does not.
    L::EnsureAtlas();
    MaterialPtr mapped = pbr();
    mapped->SetFloat("_HasMaps", 1);
    mapped->Keywords.Set("_ZQ_MAPS");
    // Green 20 of 255 is a roughness of about 0.08, and full blue makes the surface metal.
    mapped->SetTexture("_OrmMap", Texture::FromImage("orm", Image(4, 4, {255, 20, 255, 255})));
    const Look metal = Draw(mapped, nullptr, "pbr_metal");
    // Only a difference is asked for, because a mirroring surface may come out darker or brighter
    // than the matt one, depending on what it reflects.
    EXPECT_NE(metal.Middle, plain.Middle);

    MaterialPtr emissive = pbr();
    emissive->SetFloat("_HasMaps", 1);
    emissive->Keywords.Set("_ZQ_MAPS");
    emissive->SetTexture("_MaskMap", Texture::FromImage("mask", Image(4, 4, {0, 0, 255, 255})));
    emissive->SetFloat("_EmissionStrength", 3);
    const Look shining = Draw(emissive, nullptr, "pbr_emission");
    EXPECT_GT(shining.Edge, plain.Edge + 30) << "emission lights even the unlit side";

    // Terms can be switched off from the globals, and a fully faded model is gone.
    PropertyBlock& globals = _engine.GetGraphics().Globals;
    // Globals reach every material the engine draws, so the switch has to go back to zero before
    // the next check. Here a 1 in the last component takes the emission away again.
    globals.SetVector("_ZqDbgOff", {0, 0, 0, 1});
    EXPECT_LT(Draw(emissive).Edge, shining.Edge - 30);
    globals.SetVector("_ZqDbgOff", Vec4(0));

    MaterialPtr faded = pbr();
    faded->Keywords.Set("_ZQ_DITHER");
    // The fade counts the opposite way to an alpha: 1 is gone and 0.5 is half there. With the ball
    // cut away, the black background gives a middle of exactly 0.
    faded->SetFloat("_ZqFade", 1);
    EXPECT_EQ(Draw(faded).Middle, 0);
    faded->SetFloat("_ZqFade", 0.5f);
    const Look half = Draw(faded);
    // At half fade the pattern either keeps or drops the middle pixel, so its brightness may be
    // zero or near the plain value. An upper limit is all that holds in both cases.
    EXPECT_LT(half.Middle, plain.Middle + 2);

    // The cut is compiled in by its keyword alone.
    MaterialPtr clipped = pbr();
    // An alpha of 0.2 lies below the cut. With the _AlphaClip float alone the ball still shows,
    // and once the keyword is set the same material vanishes.
    clipped->SetColor("_BaseColor", {0.55f, 0.5f, 0.45f, 0.2f});
    clipped->SetFloat("_AlphaClip", 1);
    EXPECT_GT(Draw(clipped).Middle, 20);
    clipped->Keywords.Set("_ZQ_ALPHACLIP");
    EXPECT_EQ(Draw(clipped).Middle, 0);

    // An impossible colour shows magenta while the debug switch is on.
    MaterialPtr broken = pbr();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    broken->SetColor("_BaseColor", {nan, nan, nan, 1});
    globals.SetFloat("_ZqDbgNaN", 1);
    const Color32 magenta = Draw(broken).MiddlePixel;
    // Switched off right after the picture is taken, before the checks, so that the global does
    // not stay on for a later draw.
    globals.SetFloat("_ZqDbgNaN", 0);
    // Pure magenta is 255, 0, 255. The limits leave 50 steps of room in red and blue and 37 in
    // green.
    EXPECT_GE(magenta.R, 205);
    EXPECT_GE(magenta.B, 205);
    EXPECT_LE(magenta.G, 37);
    EXPECT_EQ(log.Count("shader"), 0) << log.Text();
}

// A fading renderer turns the dither on for its own draws and for its shadow, and the material shared with others
// stays as it is.
TEST_F(CharacterShadersLook, AFadingRendererDithersItsSharedMaterialAway) {
    const MaterialPtr part = Material::Create("ZQ/CharacterPBR");
    const Handle<MeshRenderer> ball = _engine.AddMesh(Primitives::Sphere(), part, {.Scale = Vec3(2)});
    const int shown = Brightness(_engine.Shot().At(64, 64));
    ASSERT_GT(shown, 20);

    // Here 0 means invisible, the reverse of the _ZqFade value. The keyword lands in the
    // renderer's own properties, so another renderer using the same material would stay solid.
    ZqFadeMaterials::SetAlpha(*ball, {}, 0);
    EXPECT_TRUE(ball->Properties.Keywords.Has("_ZQ_DITHER"));
    EXPECT_FALSE(part->Keywords.Has("_ZQ_DITHER"));
    EXPECT_EQ(Brightness(_engine.Shot().At(64, 64)), 0) << "faded out";
    ZqFadeMaterials::SetAlpha(*ball, {}, 0.5f);
    const Image half = _engine.Shot();
    int left = 0;
    // The window is 16 by 16 pixels around the middle, 256 in all, so half of them is 128. It lies
    // well inside the ball, where an undithered picture would be lit throughout.
    for (int y = 56; y < 72; ++y) {
        for (int x = 56; x < 72; ++x) {
            left += Brightness(half.At(x, y)) > 10 ? 1 : 0;
        }
    }
    EXPECT_NEAR(left, 128, 8) << "half the pixels of the pattern stay";

    ZqFadeMaterials::ClearAlpha(*ball, {});
    EXPECT_FALSE(ball->Properties.Keywords.Has("_ZQ_DITHER"));
    // Clearing must also undo the look, not just the keyword, so the brightness is compared with
    // the one from before the fade.
    EXPECT_NEAR(Brightness(_engine.Shot().At(64, 64)), shown, 2);
}

TEST_F(CharacterShadersLook, TheLayerAddsItsShineOverThePart) {
    const MaterialPtr part = Material::Create("ZQ/CharacterPBR");
    const Look alone = Draw(part);
    MaterialPtr layer = Material::Create("ZQ/CharacterLayer");
    EXPECT_EQ(layer->Queue, 2950);
    layer->SetTexture("_Env", Texture::FromImage("env", Image(4, 4, {120, 160, 255, 255})));
    layer->SetFloat("_EnvMode", 2);
    const Look shining = Draw(part, layer, "layer_env");
    EXPECT_GT(shining.Middle, alone.Middle + 20);
    EXPECT_GT(shining.MiddlePixel.B, alone.MiddlePixel.B + 30);
    // A strength of 0 must leave the part as it was, which shows that the layer adds light and
    // does not cover what lies beneath.
    layer->SetFloat("_Strength", 0);
    EXPECT_NEAR(Draw(part, layer).Middle, alone.Middle, 2);
    // The strength goes back up first, since at 0 the highlight from _Spec would be hidden as
    // well. Mode 0 then replaces the environment mode tested above.
    layer->SetFloat("_Strength", 1);
    layer->SetFloat("_EnvMode", 0);
    layer->SetVector("_Spec", {1, 1, 1, 8});
    EXPECT_GT(Draw(part, layer).Middle, alone.Middle);
}

/// The 19 loot kinds in a row of rows, tinted and lit as they lie on the ground.
TEST(CharacterShaders, AllLootKindsDraw) {
    OffscreenEngine wide({640, 360});
    wide.AddCamera({0, 9, -14}, {0, 0, 0.5f});
    wide.AddSun({0.4f, -0.8f, 0.5f});
    const Color tints[] = {
        {0.85f, 0.2f, 0.2f, 1}, {0.2f, 0.6f, 0.9f, 1}, {0.3f, 0.8f, 0.35f, 1}, {0.8f, 0.5f, 0.9f, 1}};
    int index = 0;
    for (const std::string_view id : L::Ids) {
        const MeshPtr mesh = L::Get(std::string(id), 2.2f);
        const Color tint = tints[size_t(index) % 4];
        // Indices 0, 5, 10 and 15 get a half-strength warm second colour and the rest get a clear
        // one, so both cases appear in one picture.
        const auto materials = L::Materials(tint, index % 5 == 0 ? Color{1, 0.8f, 0.3f, 0.5f} : Color::Clear);
        // Seven to a row, 3 apart, with rows 3.2 apart. Index 0 lands at x = -9, z = 3.2, and
        // index 18 at x = 3, z = -3.2.
        const Vec3 at((float(index % 7) - 3) * 3, 0, (float(index / 7) - 1) * -3.2f);
        const Handle<MeshRenderer> renderer = wide.AddMesh(mesh, materials[0], {.Position = at});
        // The mesh takes two materials, while AddMesh accepts one, so the full list is put in
        // afterwards.
        renderer->Materials = {materials[0], materials[1]};
        ++index;
    }
    const Image shot = wide.Shot("loot_kinds");
    int lit = 0;
    for (const Color32 pixel : shot.Pixels) {
        lit += Brightness(pixel) > 30 ? 1 : 0;
    }
    // The picture has 230400 pixels, so more than 11520 must be lit. A few missing models could
    // still pass, but an empty scene cannot.
    EXPECT_GT(lit, int(shot.Pixels.size()) / 20) << "the models fill part of the picture";
    L::Clear();
}

/// The sample game's player holding its pair of swords, a blade in each hand, seen from the front.
TEST(CharacterShaders, APlayerHoldsTheDualSwordsOneInEachHand) {
    if (!std::filesystem::exists(SampleGameFolder() / "ZqData" / "maps.json")) GTEST_SKIP() << "build sample_game";
    GameData data{{"--data", SampleGameFolder().string()}};
    OffscreenEngine engine({1280, 720});
    GltfCache cache(SampleGameFolder() / "Assets" / "out", true);
    CharacterFactory factory(cache);
    CharacterFactory::Parts parts;
    // Every slot must say Empty explicitly, so that slot 6 alone carries an item and no other part
    // adds to the picture.
    parts.fill(CharacterFactory::Empty);
    parts[6] = 11;
    const NodeHandle stage = engine.GetScene().Create("stage");
    const NodeHandle player = engine.Finish(factory.CreatePlayer(0, stage, parts, 0, 0));
    ASSERT_TRUE(player);
    // The camera will stand on the negative z side, so the model is turned to face it. This comes
    // before the bounds are read, because world bounds change with the rotation.
    player->SetLocalRotation(AngleAxis(180, Axis::Up));
    std::map<std::string, std::string> hands;
    std::optional<Bounds> all;
    for (const Handle<Renderer>& renderer : player->GetAllInChildren<Renderer>()) {
        const Bounds b = renderer->WorldBounds();
        // The first renderer starts the box and the others widen it. Starting from a default box
        // instead could draw the origin in.
        all = all ? Bounds::FromMinMax(glm::min(all->Min(), b.Min()), glm::max(all->Max(), b.Max())) : b;
        const Node& node = renderer->GetNode();
        // Maps each blade to the bone it hangs on. Comparing the whole map also catches a missing
        // blade or an additional node with the same prefix.
        if (node.Name.starts_with("COM_WEAPON_DSWORD_200")) hands[node.Name] = node.Parent()->Name;
    }
    EXPECT_EQ(hands, (std::map<std::string, std::string>{{"COM_WEAPON_DSWORD_200_L", "Bip01 L Hand"},
                                                         {"COM_WEAPON_DSWORD_200_R", "Bip01 R Hand"}}));
    ASSERT_TRUE(all);
    const float height = all->Extents.y * 2;
    // The distance grows with the model, so it fills the frame at any scale. A height of 20 puts
    // the camera 1 above the centre and 32 in front of it.
    engine.AddCamera(all->Center + Vec3(0, height * 0.05f, -height * 1.6f), all->Center);
    engine.AddSun({0.35f, -0.7f, 0.6f});
    engine.Shot("dual_swords_held");
}

/// The sample game's player twice: as converted, and in the modern look with a glow layer of an upgrade.
TEST(CharacterShaders, AClassicAndAModernCharacterWithAGlowLayer) {
    if (!std::filesystem::exists(SampleGameFolder() / "ZqData" / "maps.json")) GTEST_SKIP() << "build sample_game";
    GameData data{{"--data", SampleGameFolder().string()}};
    OffscreenEngine engine({480, 320});
    GltfCache cache(SampleGameFolder() / "Assets" / "out", true);
    CharacterFactory factory(cache);
    const NodeHandle stage = engine.GetScene().Create("stage");
    const NodeHandle classic = engine.Finish(factory.CreatePlayer(0, stage, std::nullopt, 0, 0));
    const NodeHandle modern = engine.Finish(factory.CreatePlayer(0, stage, std::nullopt, 0, 0));
    const NodeHandle glowing = engine.Finish(factory.CreatePlayer(0, stage, std::nullopt, 0, 0));
    ASSERT_TRUE(classic && modern && glowing);

    std::optional<Bounds> all;
    // The models are built alike in the same place, so measuring one serves all three. It is done
    // before they are moved apart, which keeps the centre at the middle model.
    for (const Handle<Renderer>& renderer : classic->GetAllInChildren<Renderer>()) {
        const Bounds b = renderer->WorldBounds();
        all = all ? Bounds::FromMinMax(glm::min(all->Min(), b.Min()), glm::max(all->Max(), b.Max())) : b;
    }
    ASSERT_TRUE(all);
    const float height = all->Extents.y * 2;
    for (const NodeHandle& model : {classic, modern, glowing}) {
        model->SetLocalRotation(AngleAxis(180, Axis::Up));
    }
    classic->SetLocalPosition({-height * 0.45f, 0, 0});
    glowing->SetLocalPosition({height * 0.45f, 0, 0});

    // Maps of a soft, slightly metallic cloth, with nothing that shines by itself.
    auto set = std::make_shared<ZqMapSet>();
    set->Orm = Texture::FromImage("orm", Image(4, 4, {255, 150, 40, 255}), false);
    // 128, 128, 255 is a normal that points straight out, so the surface keeps its own shape.
    set->Normal = Texture::FromImage("nrm", Image(4, 4, {128, 128, 255, 255}), false);
    set->Mask = Texture::FromImage("msk", Image(4, 4, {0, 0, 0, 255}), false);
    auto glow = std::make_shared<LayerSpec>();
    glow->Tex1 = "none.png";
    glow->Wave1 = LayerWave::Env;
    glow->Spec = {0.35f, 0.4f, 0.7f, 1};
    glow->Power = 40;
    glow->Source = "eff";
    int modernised = 0;
    for (const NodeHandle& model : {modern, glowing}) {
        for (const Handle<Renderer>& renderer : model->GetAllInChildren<Renderer>()) {
            for (MaterialPtr& material : renderer->Materials) {
                // A null result leaves the slot as it was. The loop holds a reference, so the
                // assignment replaces the material inside the renderer itself.
                if (MaterialPtr swapped = ZqCharacterPbr::Modern(material, set, true)) {
                    material = swapped;
                    ++modernised;
                }
            }
            if (model != glowing) continue;
            // Set on the renderer and not on the material, so the glow stays off the modern model
            // even where both share a material.
            renderer->Properties.SetColor("_GlowColor", {0.3f, 0.6f, 1, 0.6f});
            // Comes after the swap, so the layer is made for the material now in the first slot.
            // Appending inside the loop above would invalidate its iterators.
            if (const MaterialPtr layer = ZqMaterialLayers::MaterialFor(renderer->FirstMaterial(), glow))
                renderer->Materials.push_back(layer);
        }
    }
    EXPECT_GT(modernised, 0);

    const Vec3 centre = all->Center;
    engine.AddCamera(centre + Vec3(0, height * 0.05f, -height * 1.9f), centre);
    engine.AddSun({0.35f, -0.7f, 0.6f});
    // Starts just before the shot, so what was logged while loading is left out and the messages
    // of drawing count.
    const ConsoleCapture log;
    const Image shot = engine.Shot("characters_classic_modern");
    EXPECT_EQ(log.Count("shader"), 0) << log.Text();
    // Counts bright pixels from column `from` up to but not including `to`. The three calls split
    // the 480 columns into equal thirds, one for each model.
    const auto lit = [&](int from, int to) {
        int count = 0;
        for (int y = 0; y < shot.Height; ++y) {
            for (int x = from; x < to; ++x) {
                count += Brightness(shot.At(x, y)) > 25 ? 1 : 0;
            }
        }
        return count;
    };
    EXPECT_GT(lit(0, 160), 400) << "each one shows";
    EXPECT_GT(lit(160, 320), 400) << "each one shows";
    EXPECT_GT(lit(320, 480), 400) << "each one shows";
    ZqCharacterPbr::Clear();
    ZqMaterialLayers::Clear();
}

}  // namespace
}  // namespace zq
