// Item glow: the glow rays of upgraded weapons, what an effect file shows, applying one to a held item, and the
// equipment of a character model.
#include <gtest/gtest.h>

#include "Engine/Render/Camera.h"
#include "Engine/Render/Image.h"
#include "Engine/Render/Primitives.h"
#include "Engine/Render/Texture.h"
#include "Game/Tables/ZqTables.h"
#include "Support/Game/GameData.h"
#include "Support/View/FxFixture.h"
#include "View/Assets/Modern/ZqCharacterPbr.h"
#include "View/Assets/Modern/ZqMaterialLayers.h"
#include "View/Assets/Modern/ZqPbrSwitch.h"
#include "View/Effects/ZqGlowMarks.h"
#include "View/Effects/ZqGlowRays.h"
#include "View/Effects/ZqItemGlow.h"

namespace zq {
namespace {

// The glow's switches and counters, such as Substitute and Applied, are static and outlive a test,
// so the state is reset both before and after each one.
class ZqItemGlowTest : public testing::Test, protected FxFixture {
protected:
    ZqItemGlowTest() { ZqItemGlow::ResetForTests(); }
    ~ZqItemGlowTest() override { ZqItemGlow::ResetForTests(); }

    /// A held weapon: a straight blade `length` long along y from the item's origin, its grip, under a model root.
    NodeHandle Weapon(float length, NodeHandle parent = {}) {
        // The cube's heights run from -0.5 to 0.5, so adding 0.5 before scaling puts the grip at 0
        // and the far end at `length`. A blade of 10 spans 0 to 10, and the positions expected
        // below are read off that.
        MeshData data = Primitives::Cube()->Data();
        for (Vec3& position : data.Positions)
            position = {position.x * 0.2f, (position.y + 0.5f) * length, position.z * 0.2f};
        // The name carries the slot: rays on a node called "part6" are expected to report Part 6.
        // Under a model the weapon has to be a child, so that ApplyEquipment can find it there.
        const NodeHandle held = parent ? parent->CreateChild("part6") : Engine->GetScene().Create("part6");
        held->CreateChild("blade")->Add<MeshRenderer>(Mesh::Create("bar", std::move(data)), nullptr);
        return held;
    }

    // One flat colour makes the picture's mean equal to the colour itself, so a tint can be worked
    // out by hand. Effect files name the picture relative to out/Effect.
    void WritePicture(const std::string& rel, Color32 colour) {
        Folder.Write("out/Effect/" + rel, Image(8, 8, colour).EncodePng());
    }
};

TEST_F(ZqItemGlowTest, RaysFollowTheLevelTablesAndTheBladeLength) {
    EXPECT_FALSE(ZqGlowRays::Attach(Weapon(10), 3, Color::Black, "SWORD"));
    const Handle<ZqGlowRays> four = ZqGlowRays::Attach(Weapon(10), 4, Color::Black, "SWORD");
    ASSERT_TRUE(four);
    EXPECT_EQ(four->Count, 4);
    EXPECT_FLOAT_EQ(four->Radius, 3.5f * 0.6f) << "0.35 of a blade of 10";
    EXPECT_EQ(four->GetMesh()->VertexCount(), 88u) << "no halo below level 5";
    EXPECT_EQ(four->GetNode().Get<ZqGlowTag>()->Part, 6);
    EXPECT_NEAR(four->GetNode().Position().y, 10 - 0.8f, 1e-3f) << "8 % back from the blade's far end";

    // Level 9 is treated as 8. The radius is 0.35 of the blade's length, held between 2.5 and 7,
    // times a factor for the level: 30 gives 10.5, cut to 7, times 1.3 is 9.1; the blade of 4
    // below gives 1.4, raised to 2.5, times 0.6 is 1.5.
    const Handle<ZqGlowRays> nine = ZqGlowRays::Attach(Weapon(30), 9, Color::Black, "SWORD");
    EXPECT_EQ(nine->Level, 8);
    EXPECT_EQ(nine->Count, 10);
    EXPECT_FLOAT_EQ(nine->Radius, 7 * 1.3f);
    EXPECT_EQ(nine->GetMesh()->VertexCount(), 237u);
    EXPECT_EQ(nine->GetMesh()->Data().Submeshes[0].size(), 648u);
    EXPECT_FLOAT_EQ(ZqGlowRays::Attach(Weapon(4), 4, Color::Black, "")->Radius, 2.5f * 0.6f) << "the lower clamp";

    const Handle<ZqGlowRays> bow = ZqGlowRays::Attach(Weapon(10), 4, Color::Black, "LBOW");
    EXPECT_NEAR(bow->GetNode().Position().y, 5, 1e-3f) << "a bow's rays sit at its middle";
}

TEST_F(ZqItemGlowTest, RayColoursComeFromTheGlowOrTheWeaponKind) {
    EXPECT_EQ(ZqGlowRays::ColourOf(Color::White, "SWORD"), Color(0.85f, 0.92f, 1, 1)) << "white glows pale";
    const Color red = ZqGlowRays::ColourOf({0.8f, 0.1f, 0.1f, 1}, "SWORD");
    EXPECT_FLOAT_EQ(red.R, 1);
    EXPECT_LT(red.G, 0.5f);
    // Black stands for no glow colour, and only then does the weapon kind choose. The kind is
    // matched without regard to case, and its colour has saturation 0.7, which ToHsv returns in y.
    const Color sword = ZqGlowRays::ColourOf(Color::Black, "SWORD");
    EXPECT_EQ(sword, ZqGlowRays::ColourOf(Color::Black, "sword")) << "a kind has one colour";
    EXPECT_NE(sword, ZqGlowRays::ColourOf(Color::Black, "AXE"));
    EXPECT_NEAR(ZqItemGlow::ToHsv(sword).y, 0.7f, 1e-4f);
}

TEST_F(ZqItemGlowTest, RaysHideWithTheirWeaponAndRebuildOncePerGameTime) {
    Engine->AddCamera();
    const NodeHandle held = Weapon(10);
    held->FindChild("blade")->Add<ZqHeldItemMark>()->Part = 6;
    const Handle<ZqGlowRays> rays = ZqGlowRays::Attach(held, 5, Color::Black, "SWORD");
    // Attach may already have built the mesh, so the count is taken relative to this value. Both
    // ticks pass game time 1: the first rebuilds, the second sees the same time and skips.
    const int built = rays->Rebuilds;
    rays->Tick(1);
    rays->Tick(1);
    EXPECT_EQ(rays->Rebuilds, built + 1) << "a paused game rebuilds nothing";
    EXPECT_TRUE(rays->Shown());
    held->FindChild("blade")->Get<MeshRenderer>()->ForcedOff = true;
    rays->Tick(2);
    EXPECT_FALSE(rays->Shown()) << "a holstered weapon hides its rays";
    held->FindChild("blade")->Get<MeshRenderer>()->ForcedOff = false;
    // Enabled is static and holds for all rays, so it has to be set back to true, or later tests
    // would find theirs hidden.
    ZqGlowRays::Enabled = false;
    rays->Tick(3);
    EXPECT_FALSE(rays->Shown());
    ZqGlowRays::Enabled = true;
    rays->Tick(4);
    EXPECT_TRUE(rays->Shown());
    // Copied by value, since the next tick rewrites the positions and a reference could end up
    // comparing a vertex with itself.
    const Vec3 first = rays->GetMesh()->Data().Positions[2];
    rays->Tick(5);
    EXPECT_NE(rays->GetMesh()->Data().Positions[2], first) << "the fan turns";
}

TEST_F(ZqItemGlowTest, EffectFilesAreAnalysedOnceForWhatTheyShow) {
    struct Family {
        const char* Name;
        std::optional<std::string> Kind;
        int Number;
    };
    // A name is letters followed by a number. The letters are upper-cased, P stands for EFFECT and
    // leading zeros are dropped, so effect01 becomes EFFECT and 1. Without digits, without letters
    // or with a word of no known family there is no kind and the number is 0.
    for (const Family& f :
         {Family{"effect01", "EFFECT", 1}, Family{"P3", "EFFECT", 3}, Family{"Fire2", "FIRE", 2},
          Family{"P", std::nullopt, 0}, Family{"12", std::nullopt, 0}, Family{"Blade4", std::nullopt, 0}})
        EXPECT_EQ(ZqItemGlow::Family(f.Name), std::pair(f.Kind, f.Number)) << f.Name;

    Write("particle/glow_p.json",
          R"({"num": 10, "start_scale": [1, 3], "start_color": {"min": [255, 0, 0], "max": [255, 0, 0]}})");
    Write("eff/two_meshes.json",
          R"({"records": [{"attachments": [{"ref": "m/a.glb", "slot": "entity"}, {"ref": "m/b.glb"}]}]})");
    Write("eff/sparks_uniq.json", R"({"records": [{"object": "tip", "texture1": "t.png",
        "attachments": [{"ref": "particle/glow_p.json"}, {"slot": "x"}]}]})");
    Write("eff/broken.json", R"({"records": [)");
    // A mesh attachment weighs 10, so two make 20. In the sparks file the weight comes from the
    // emitter: 2 is the middle of start_scale [1, 3] and 10 is num, while the attachment without a
    // ref adds nothing.
    EXPECT_FLOAT_EQ(ZqItemGlow::Presence("eff/two_meshes.json"), 20);
    EXPECT_TRUE(ZqItemGlow::Shaped("eff/two_meshes.json")) << "a mesh entity fitted to one weapon";
    EXPECT_TRUE(ZqItemGlow::Fits("eff/two_meshes.json", {}, {})) << "records without names fit anything";
    EXPECT_FLOAT_EQ(ZqItemGlow::Presence("eff/sparks_uniq.json"), 1 * 2 * 10);
    EXPECT_EQ(ZqItemGlow::ParticleColour("eff/sparks_uniq.json"), Color(1, 0, 0, 1));
    EXPECT_EQ(ZqItemGlow::ParticleColour("eff/two_meshes.json"), Color::Black);
    EXPECT_TRUE(ZqItemGlow::Unique("eff/sparks_uniq.json"));
    const auto none = [](std::string_view) { return std::vector<Handle<Renderer>>(); };
    const auto nowhere = [](std::string_view) { return NodeHandle(); };
    EXPECT_FALSE(ZqItemGlow::Fits("eff/sparks_uniq.json", none, nowhere)) << "its named object is missing";
    // A file that cannot be parsed differs from one that does not exist: the first is kept as a
    // file without records, so it shows nothing yet fits everything, while Info on the second
    // gives an empty result.
    EXPECT_TRUE(ZqItemGlow::Visible("eff/broken.json") == false);
    EXPECT_TRUE(ZqItemGlow::Fits("eff/broken.json", none, nowhere)) << "a broken file is cached as empty";
    EXPECT_FALSE(ZqItemGlow::Info("eff/missing.json"));
}

TEST_F(ZqItemGlowTest, AnEffectFileIsFoundWhateverTheCaseOfItsNameOnDisk) {
    // The effect table's load looks for files of its own in the folder first, as it does in the client.
    ZqFxData::LoadNow();
    Write("Shapes/Sparks_Twice.JSON",
          R"({"records": [{"attachments": [{"ref": "m/quad.glb"}, {"ref": "m/quad.glb"}]}]})");
    // The disk has capitals in the folder, the name and the extension, so every part of the path
    // has to be matched without case. The same mesh referenced twice counts twice, 2 times 10.
    EXPECT_TRUE(ZqItemGlow::Visible("shapes/sparks_twice.json"));
    EXPECT_FLOAT_EQ(ZqItemGlow::Presence("shapes/sparks_twice.json"), 20);
}

TEST_F(ZqItemGlowTest, AFileFindsHostsOnAHeldItemBySubstituteWhenItsNamesAreMissing) {
    Write("particle/glow_p.json", R"({"mesh": "m/quad.glb", "num": 4, "live_time": 0.5})");
    Write("eff/glow.json", R"({"records": [
        {"object": "EFFECT2", "attachments": [{"ref": "particle/glow_p.json", "slot": "particle0", "offset": [1, 2, 3]}]},
        {"object": "effect5", "attachments": [{"ref": "particle/glow_p.json", "slot": "particle1"}]},
        {"object": "nosuch", "attachments": [{"ref": "particle/glow_p.json", "slot": "particle2"}]},
        {"object": "EFFECT1", "attachments": [{"ref": "particle/glow_p.json", "slot": "particle3", "offset": [1, 2, 3]},
                                              {"ref": "particle/none.json", "slot": "particle4"}, {"slot": "x"}]}]})");
    const NodeHandle held = Weapon(10);
    // With 1 and 3 present, a missing number n picks entry (n - 1) mod 2: EFFECT2 gives entry 1,
    // effect3, and effect5 gives entry 0, effect1. EFFECT1 differs from effect1 only in case, so
    // it is a real match and no substitute.
    const NodeHandle one = held->CreateChild("effect1"), three = held->CreateChild("effect3");
    const auto targets = [held](std::string_view name) { return ZqItemGlow::Targets(held, name); };
    const auto host = [held](std::string_view name) { return ZqItemGlow::Host(held, name); };
    std::vector<Color> tints;
    const int applied = ZqItemGlow::Applied;
    ASSERT_TRUE(ZqItemGlow::ApplyEffFile(
        targets, host, 6, "eff/glow.json", {}, [&](Color c) { tints.push_back(c); }, 1, held, 1, false));
    // The counter goes up once for a file, however many of its records were placed.
    EXPECT_EQ(ZqItemGlow::Applied - applied, 1);
    ASSERT_EQ(tints, (std::vector<Color>{Color::Black})) << "no layer texture, so a black tint";
    const auto slot = [&](NodeHandle under, const char* name) { return under->FindChild(name); };
    ASSERT_TRUE(slot(three, "glow particle0")) << "number 2 of EFFECT 1 and 3 takes the second";
    EXPECT_NEAR(slot(three, "glow particle0")->Position().y, 8, 1e-3f)
        << "under a substitute host no offset, and an emitter near the grip goes out to 80 % of the blade";
    ASSERT_TRUE(slot(one, "glow particle1")) << "number 5 wraps round to the first";
    ASSERT_TRUE(slot(one, "glow particle3"));
    // A real match keeps the record's offset, with x and z negated: [1, 2, 3] becomes -1, 2, -3.
    // EFFECT2 has the same offset in the file but loses it under its substitute.
    EXPECT_EQ(slot(one, "glow particle3")->LocalPosition(), Vec3(-1, 2, -3));
    EXPECT_TRUE(slot(one, "glow particle4")) << "a missing definition leaves its empty host";
    const Handle<ZqGlowParticles> emitter = slot(one, "glow particle3")->Get<ZqGlowParticles>();
    ASSERT_TRUE(emitter);
    EXPECT_FLOAT_EQ(emitter->Bright, 1.9f);
    EXPECT_FLOAT_EQ(emitter->Size, 1.2f);
    const NodeHandle tip = held->FindChild("blade")->FindChild("glow tip");
    ASSERT_TRUE(tip) << "a name of no family goes to the blade's tip";
    // The tip node stands at 90 % of the blade, 9 of 10. The glow created it, so Remove has to
    // take it away along with the emitters.
    EXPECT_NEAR(tip->Position().y, 9, 1e-3f);
    EXPECT_TRUE(tip->FindChild("glow particle2"));

    EXPECT_GT(ZqItemGlow::Step(held, 10, 0.1f), 0) << "the emitters run by hand";
    // An engine step runs between the removal and the search so that nodes queued for destruction
    // are gone; without it the search could still find them.
    ZqItemGlow::Remove(held);
    Engine->Step();
    EXPECT_FALSE(held->Find("glow particle0"));
    EXPECT_FALSE(held->Find("glow tip"));
    EXPECT_FALSE(ZqItemGlow::ApplyEffFile(targets, host, 6, "eff/none.json", {}, {}, 1, held, 1, false));
}

TEST_F(ZqItemGlowTest, ALayerFallsBackOnTheMainRenderersOnlyWhenNoneApplied) {
    WritePicture("glow/gold.png", {51, 102, 25, 255});
    Write("eff/layer.json", R"({"records": [{"object": "gem", "texture1": "a", "texture1_png": "glow/gold.png"},
                                            {"object": "hilt", "texture1": "b", "texture1_png": "glow/none.png"}]})");
    // This weapon has neither a gem nor a hilt, so no record finds a renderer by name. The first
    // then goes on the main renderer. The second has no picture on disk and comes after a layer
    // was applied, so it adds nothing, and the blade ends with two materials rather than three.
    const NodeHandle held = Weapon(10);
    const Handle<MeshRenderer> blade = held->FindChild("blade")->Get<MeshRenderer>();
    const MaterialPtr own = blade->Materials[0];
    const auto targets = [held](std::string_view name) { return ZqItemGlow::Targets(held, name); };
    const auto host = [held](std::string_view name) { return ZqItemGlow::Host(held, name); };
    Color tint;
    ASSERT_TRUE(ZqItemGlow::ApplyEffFile(
        targets, host, 6, "eff/layer.json", {}, [&](Color c) { tint = c; }, 2, held, 1.3f, true));
    const Handle<ZqMatLayer> layer = blade->GetNode().Get<ZqMatLayer>();
    ASSERT_TRUE(layer && layer->Glow) << "the first layer record goes on the blade";
    EXPECT_EQ(layer->Glow->Tex1, "glow/gold.png");
    EXPECT_FLOAT_EQ(layer->Glow->Strength, 2.3f * 1.3f) << "at tier 2 and the borrow factor";
    ASSERT_EQ(blade->Materials.size(), 2u);
    // The layer is added behind the weapon's own material, which keeps index 0, so code that reads
    // the first material still gets the real one.
    EXPECT_EQ(blade->Materials[0], own);
    EXPECT_TRUE(ZqMaterialLayers::IsLayer(blade->Materials[1]));
    EXPECT_FLOAT_EQ(blade->Materials[1]->GetFloat("_Strength"), 2.3f * 1.3f);
    EXPECT_EQ(blade->Materials[1]->GetTexture("_Env"), ZqMaterialLayers::Tex("glow/gold.png"));
    EXPECT_NEAR(tint.R, 0.2f, 5e-3f);
    EXPECT_NEAR(tint.G, 0.4f, 5e-3f);
    EXPECT_NEAR(tint.B, 0.1f, 5e-3f);

    ZqItemGlow::Remove(held);
    // The layer component stays on the renderer and only its Glow is emptied, so the handle taken
    // before the removal can still be read. No engine step is needed here, unlike for the glow's
    // nodes.
    EXPECT_FALSE(layer->Glow);
    EXPECT_EQ(blade->Materials, std::vector{own}) << "removing the glow takes its layer material away";

    ZqItemGlow::Substitute = false;
    ZqItemGlow::ApplyEffFile(targets, host, 6, "eff/layer.json", {}, {}, 2, held, 1, false);
    EXPECT_EQ(blade->Materials.size(), 1u) << "without substitutes nothing names the blade";
    ZqItemGlow::Substitute = true;
}

TEST_F(ZqItemGlowTest, ABodyPartGlowsOnTheRenderersItsLayersNameAndTintsTheCharacter) {
    GameData data;
    data.Write("items.json", R"({"parts": [{"part": 0, "name": "UPPER", "model": [0, 5],
        "glb": ["", "Character/Player/DUDODIR_DEFAULT_UPPER_001.glb"]}]})");
    WritePicture("glow/blue.png", {0, 102, 204, 255});
    Write("chef_lists.json", R"({"item_effect_list": [{"item_code": "5", "eff_by_upgrade": ["", "eff/coat.json"]}]})");
    Write("eff/coat.json", R"({"records": [{"texture1": "a", "texture1_png": "glow/blue.png", "wave1": "env"}]})");

    // Dressed parts: their renderers sit anywhere below the model, and only their layers know the slot.
    const NodeHandle model = Engine->GetScene().Create("model");
    const NodeHandle hips = model->CreateChild("Bip01 Pelvis");
    const auto dressed = [&](const char* name, int part) {
        const Handle<SkinnedMeshRenderer> r = hips->CreateChild(name)->Add<SkinnedMeshRenderer>();
        r->SharedMesh = Primitives::Cube();
        r->Materials = {Material::Create("Engine/Gltf", name)};
        r->RootBone = hips;
        ZqMaterialLayers::LayerOf(Handle<Renderer>(r.Get()))->Part = part;
        return r;
    };
    const auto coat = dressed("coat", 0), sleeve = dressed("sleeve", 0), boots = dressed("boots", 3);
    const Handle<ZqPbrSwitch> look = ZqCharacterPbr::Attach(model->CreateChild("part9"), "", model);
    // An empty name asks for the whole slot, and a name narrows it to the renderer on the node so
    // called.
    EXPECT_EQ(ZqItemGlow::PartTargets(model, 0, ""), (std::vector<Handle<Renderer>>{coat, sleeve}));
    EXPECT_EQ(ZqItemGlow::PartTargets(model, 0, "sleeve"), (std::vector<Handle<Renderer>>{sleeve}));
    EXPECT_EQ(ZqItemGlow::PartHost(model, 0, ""), hips) << "a skinned part hosts under its root bone";
    EXPECT_FALSE(ZqItemGlow::PartHost(model, 1, ""));

    std::array<uint16_t, 8> parts{};
    parts.fill(0xFFFF);
    // A slot holds an index into its part's model list, not an item code, and 0xFFFF means nothing
    // worn. Index 1 picks model 5, which matches item_code "5", and level 1 picks the second entry
    // of eff_by_upgrade, eff/coat.json.
    parts[0] = 1;
    std::vector<uint8_t> levels(8, 0);
    levels[0] = 1;
    // The result counts slots that got an effect file, so it is 1 although two renderers receive
    // the layer.
    EXPECT_EQ(ZqItemGlow::ApplyEquipment(model, parts, &levels, true), 1);
    for (const auto& r : {coat, sleeve}) {
        ASSERT_EQ(r->Materials.size(), 2u) << r->GetNode().Name;
        EXPECT_EQ(r->Materials[1]->GetFloat("_EnvMode"), float(LayerWave::Env));
    }
    EXPECT_EQ(boots->Materials.size(), 1u) << "another slot keeps its own look";
    const Color glow = look->Glow();
    EXPECT_NEAR(glow.G, 0.4f, 1e-3f) << "the whole character takes the layer's colour";
    EXPECT_NEAR(glow.B, 0.8f, 1e-3f);

    // Emptying the slot has to undo both effects: the layer on each of its renderers and the
    // character's tint, which returns to black, the value for no glow.
    parts[0] = 0xFFFF;
    ZqItemGlow::ApplyEquipment(model, parts, &levels, true);
    EXPECT_EQ(coat->Materials.size(), 1u) << "taking the item off takes its glow";
    EXPECT_EQ(sleeve->Materials.size(), 1u);
    EXPECT_EQ(look->Glow(), Color::Black);
}

TEST(ZqItemGlowColour, ATexturesMeanDoesNotDependOnWhetherItWasDrawn) {
    OffscreenEngine engine{{16, 16}};
    Image picture(16, 16, {200, 100, 0, 255});
    // One row of 16 turns blue, so the true mean of red is 15/16 of 200, 187.5 or 0.735, within
    // 0.03 of the 0.72 below. Reading a single pixel would give 0.78 or 0 and fail.
    for (int x = 0; x < 16; ++x)
        picture.At(x, 0) = {0, 100, 200, 255};
    const TexturePtr texture = Texture::FromImage("glow", picture, false);
    const Color before = ZqItemGlow::Mean(texture);
    // From here on the pixels live only on the device, so Mean has to get them from there. The
    // tolerance leaves room for small differences between the two ways.
    texture->Upload();
    ASSERT_TRUE(texture->Data().Levels.empty()) << "the device took the only copy";
    const Color after = ZqItemGlow::Mean(texture);
    EXPECT_NEAR(before.R, 0.72f, 0.03f) << "mostly orange, one blue row";
    EXPECT_NEAR(after.R, before.R, 0.02f);
    EXPECT_NEAR(after.G, before.G, 0.02f);
    EXPECT_NEAR(after.B, before.B, 0.02f);
    EXPECT_EQ(after.A, 1);
    EXPECT_EQ(ZqItemGlow::Mean(nullptr), Color(0.5f, 0.5f, 0.5f, 0.5f));
}

TEST_F(ZqItemGlowTest, TheTablesGiveAnItemItsFileByLevel) {
    // Codes are trimmed and read as hexadecimal. The position in the list is the level: null and 3
    // name no file but keep their places, so eff/l2.json stays at level 2, and the "x" at 9 is
    // never reached. The last two entries have no usable code and must not keep the others from
    // loading.
    Write("chef_lists.json", R"({"item_effect_list": [
        {"item_code": " 1A0 ", "eff_by_upgrade": ["eff/l0.json", null, "eff/l2.json", 3, "", "", "", "", "eff/l8.json", "x"]},
        {"item_code": 150, "eff_by_upgrade": ["eff/n.json"]},
        {"item_code": "zz", "eff_by_upgrade": ["eff/bad.json"]},
        {"eff_by_upgrade": ["eff/nocode.json"]}]})");
    Write("tw/overlay.json", R"({"eff": {"eff/l2.json": "eff/tw2.json", "eff/l0.json": ""}})");
    EXPECT_EQ(ZqItemGlow::EffOf(0x1A0, 0), "eff/l0.json");
    EXPECT_EQ(ZqItemGlow::EffOf(0x1A0, 1), "");
    EXPECT_EQ(ZqItemGlow::EffOf(0x1A0, 12), "eff/l8.json") << "levels above 8 count as 8";
    EXPECT_EQ(ZqItemGlow::EffOf(0x150, 0), "eff/n.json") << "a number's digits are read as hexadecimal";
    // The overlay has two lines, but the one that maps eff/l0.json to an empty string does not
    // count. Its replacements take effect only while SetOverlay is on.
    EXPECT_EQ(ZqItemGlow::OverlayCount(), 1u);
    EXPECT_EQ(ZqItemGlow::EffOf(0x1A0, 2), "eff/l2.json");
    ZqItemGlow::SetOverlay(true);
    EXPECT_EQ(ZqItemGlow::EffOf(0x1A0, 2), "eff/tw2.json");
    ZqItemGlow::SetOverlay(false);
    for (const auto [level, tier] :
         {std::pair(0, -1), std::pair(1, 0), std::pair(3, 0), std::pair(4, 1), std::pair(7, 2)})
        EXPECT_EQ(ZqItemGlow::Tier(level), tier) << level;
    // A tier outside the table, such as the -1 that level 0 gives, yields a factor of 1, so a
    // strength multiplied by it stays as it was.
    EXPECT_EQ(ZqItemGlow::Boost(ZqItemGlow::LayerBoost, -1), 1);
    EXPECT_EQ(ZqItemGlow::Boost(ZqItemGlow::LayerBoost, 3), 1);
}

TEST_F(ZqItemGlowTest, AModelsWeaponGlowsByItsLevelAndUnchangedSlotsAreLeftAlone) {
    GameData data;
    // The empty entries put the weapon at index 6, its slot. Models are decimal here while item
    // codes are hexadecimal: 258 is 0x102 and matches the code "102", whereas 257 is 0x101 and has
    // no effect file.
    data.Write("items.json", R"({"parts": [{}, {}, {}, {}, {}, {}, {"part": 6, "name": "WEAPON", "model": [0, 257, 258],
        "glb": ["", "Item/DUDODIR_WEAPON_SWORD_01.glb", "Item/DUDODIR_WEAPON_SWORD_02.glb"]}]})");
    Write("chef_lists.json",
          R"({"item_effect_list": [{"item_code": "102", "eff_by_upgrade": ["", "", "", "", "", "eff/sword.json"]}]})");
    Write("particle/glow_p.json", R"({"num": 4})");
    Write("eff/sword.json",
          R"({"records": [{"attachments": [{"ref": "particle/glow_p.json", "slot": "particle0"}]}]})");
    const NodeHandle model = Engine->GetScene().Create("model");
    const NodeHandle held = Weapon(10, model);
    std::array<uint16_t, 8> parts{};
    parts.fill(0xFFFF);
    parts[6] = 1;
    std::vector<uint8_t> levels(8, 0);
    levels[6] = 3;
    ASSERT_EQ(ZqTables::PartModel(6, 1), 257);
    EXPECT_EQ(ZqItemGlow::ApplyEquipment(model, parts, &levels, false), 0);
    EXPECT_FALSE(held->Find("glow rays")) << "level 3 shows nothing";
    levels[6] = 4;
    // Still 0 at level 4, because the result counts effect files and rays need none.
    EXPECT_EQ(ZqItemGlow::ApplyEquipment(model, parts, &levels, false), 0);
    ASSERT_TRUE(held->Find("glow rays")) << "level 4 has rays without any file";
    const NodeHandle rays = held->Find("glow rays");
    EXPECT_EQ(ZqItemGlow::ApplyEquipment(model, parts, &levels, false), 0);
    EXPECT_EQ(held->Find("glow rays"), rays) << "an unchanged slot is left alone";

    // A broken file on another slot is logged and cleaned up, and the weapon's glow still comes.
    data.Write("items.json",
               R"({"parts": [{}, {}, {}, {}, {}, {"part": 5, "model": [0, 260]}, {"part": 6, "name": "WEAPON",
        "model": [0, 257, 258], "glb": ["", "Item/DUDODIR_WEAPON_SWORD_01.glb", "Item/DUDODIR_WEAPON_SWORD_02.glb"]}]})");
    Write("chef_lists.json",
          R"({"item_effect_list": [{"item_code": "102", "eff_by_upgrade": ["", "", "", "", "", "eff/sword.json"]},
                                                      {"item_code": "104", "eff_by_upgrade": ["eff/broken.json"]}]})");
    Write("eff/broken.json",
          R"({"records": [{"attachments": [{"ref": "particle/glow_p.json", "slot": "particle9"}]}, )");
    // The lists read earlier are cached, so the reset has to come after the new files are written
    // and before the next ApplyEquipment, or the old lists would still be used.
    ZqItemGlow::ResetForTests();
    const NodeHandle shield = model->CreateChild("part5");
    // Index 1 of slot 5 is model 260, or 0x104, whose broken file stands at level 0, the level
    // this slot still has. Index 2 of slot 6 is model 258, and level 5 is the position of
    // eff/sword.json. Both files count in the result.
    parts[5] = 1;
    parts[6] = 2;
    levels[6] = 5;
    EXPECT_EQ(ZqItemGlow::ApplyEquipment(model, parts, &levels, false), 2);
    Engine->Step();
    EXPECT_EQ(shield->ChildCount(), 0u);
    EXPECT_FALSE(rays) << "a changed slot is rebuilt";
    EXPECT_TRUE(held->Find("glow particle0"));
    EXPECT_TRUE(held->Find("glow rays"));
}

}  // namespace
}  // namespace zq
