/*
 * Checks how a model's classic material records become extra layer materials on its renderers. Hex
 * records inside the glb are parsed into specular and environment settings, effect records into
 * glow layers, and Attach puts a ZqMatLayer on the part, whose Sync then keeps the renderer's
 * material list in step. The first tests feed the parsers text directly; the later ones run the
 * whole path over files in a temporary folder. Parsed records, the effect root and the modern look
 * override are static, so they are set before and cleared after use.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "Engine/Render/Image.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Texture.h"
#include "Support/Engine/TestEngine.h"
#include "Support/LogCapture.h"
#include "Support/TempDir.h"
#include "View/Assets/GltfCache.h"
#include "View/Assets/Modern/ZqCharacterPbr.h"
#include "View/Assets/Modern/ZqMaterialLayers.h"
#include "View/World/ZqFadeIn.h"

namespace zq {
namespace {

namespace Layers = ZqMaterialLayers;

std::string HexOf(std::vector<uint8_t> bytes) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string text;
    for (const uint8_t b : bytes) {
        // The high half of the byte goes first, so the text reads in the order of the bytes.
        text += Digits[b >> 4];
        text += Digits[b & 15];
    }
    return text;
}

/// A classic record of `size` bytes: lit byte and the specular colour and power.
std::string Record(size_t size, uint8_t lit, std::array<float, 4> specular = {1, 0.5f, 0.25f, 20}) {
    // The lit byte sits at 36 and the four floats at 48 to 63. A field that does not fit is left
    // out: 40 bytes hold the lit byte alone, 64 bytes hold everything.
    std::vector<uint8_t> bytes(size, 0);
    if (size > 36) bytes[36] = lit;
    for (size_t i = 0; i < 4 && 48 + 4 * i + 4 <= size; ++i) {
        std::memcpy(&bytes[48 + 4 * i], &specular[i], 4);
    }
    return HexOf(bytes);
}

// Wraps the text in the smallest glb: a 12 byte file header and an 8 byte chunk header, hence the
// 20, then one JSON chunk. The format wants chunks in multiples of 4 bytes, and spaces are padding
// that JSON ignores.
std::vector<uint8_t> Glb(std::string json) {
    while (json.size() % 4 != 0) {
        json += ' ';
    }
    std::vector<uint8_t> file(20 + json.size());
    const uint32_t words[5] = {0x46546C67, 2, uint32_t(file.size()), uint32_t(json.size()), 0x4E4F534A};
    std::memcpy(file.data(), words, sizeof words);
    std::memcpy(file.data() + 20, json.data(), json.size());
    return file;
}

TEST(ZqMaterialLayersRead, ClassicRecordsAndNames) {
    struct Case {
        const char* Name;
        std::string Hex;
        bool Lit;
        float Power;
    };
    // A record that is too short or unreadable counts as lit, so the rows with a lit byte of 0
    // that still expect true show that the record was refused as a whole. The ZZ row has the full
    // 128 digits, which leaves the letters as the only reason to refuse it. A value out of range
    // costs the specular but not the lit byte.
    const Case cases[] = {
        {"36 bytes", Record(36, 0), true, 0},
        {"lit byte only", Record(40, 0), false, 0},
        {"whole", Record(64, 1), true, 20},
        {"red too strong", Record(64, 1, {4.5f, 0, 0, 20}), true, 0},
        {"power too high", Record(64, 1, {1, 1, 1, 1001}), true, 0},
        {"not a number", Record(64, 1, {std::nanf(""), 1, 1, 10}), true, 0},
        {"odd digits", Record(64, 0) + "A", true, 0},
        {"not hex", "ZZ" + Record(63, 0), true, 0},
    };
    for (const Case& c : cases) {
        const MshMaterialFx fx = Layers::ParseFlags(c.Hex, "");
        EXPECT_EQ(fx.Lit, c.Lit) << c.Name;
        EXPECT_EQ(fx.Power, c.Power) << c.Name;
        EXPECT_EQ(fx.HasSpecular(), c.Power > 0) << c.Name;
    }
    EXPECT_EQ(Layers::ParseFlags(Record(64, 1), "").Specular, (Color{1, 0.5f, 0.25f, 1}));
    // Both kinds of slash end a folder and only the last extension goes, so Chrome.old.png keeps
    // its .old. A leading dot does not start an extension.
    EXPECT_EQ(Layers::EnvName("tex\\env/Chrome.old.png"), "CHROME.OLD");
    EXPECT_EQ(Layers::EnvName(".hidden"), ".HIDDEN");
    EXPECT_EQ(Layers::EnvName("  "), std::nullopt);
    EXPECT_EQ(Layers::PartSlot("part3"), 3);
    EXPECT_EQ(Layers::PartSlot("part9"), -1);
    EXPECT_EQ(Layers::PartSlot("part"), -1);

    // The first of two same-named materials keeps its record only when it shows something.
    const auto records = Layers::ParseGlbJson(R"({"materials": [
        {"name": "a", "extras": {"zq_flags": "", "zq_texture2": ""}},
        {"name": "a", "extras": {"zq_flags": ")" +
                                              Record(64, 1) + R"("}},
        {"name": "b", "extras": {"zq_texture2": "x/gold.dds"}},
        {"name": "b", "extras": {"zq_flags": ")" +
                                              Record(64, 1) + R"("}},
        {"name": "c"}, {"extras": {}}]})");
    // The nameless material and the one without extras leave no record, so only a and b remain.
    ASSERT_EQ(records.size(), 2u);
    // The first a is empty and gives way to the second, while the first b names a texture and
    // therefore keeps its place.
    EXPECT_TRUE(records.at("a").HasSpecular());
    EXPECT_EQ(records.at("b").EnvTexture, "GOLD");
    EXPECT_FALSE(records.at("b").HasSpecular());
}

TEST(ZqMaterialLayersRead, EffectRecordsGiveGlowLayers) {
    const MshMaterialFx shiny = Layers::ParseFlags(Record(64, 1), "");
    // The parsed JSON lives only for the call, so the layer that comes back must not refer to it.
    const auto read = [&](std::string_view json) {
        const Json record = MiniJson::Parse(json);
        return Layers::FromEffRecord(&record, shiny);
    };
    const auto one = read(R"({"texture1": "a", "texture1_png": "glow/a.png", "texture2": "b", "texture2_png": "b.png",
                              "wave1": "ENV", "wave_speed": 5, "flicker_factor": 0.5})");
    ASSERT_TRUE(one);
    EXPECT_EQ(one->Tex1, "glow/a.png");
    // Wave names are matched whatever their letter case.
    EXPECT_EQ(one->Wave1, LayerWave::Env);
    EXPECT_FALSE(one->Tex2) << "the second texture needs main_texture_alpha [true]";
    EXPECT_EQ(one->Phase, 0.5f);
    // The effect record has no power of its own; 20 comes from the classic record passed along
    // with it.
    EXPECT_EQ(one->Power, 20);
    EXPECT_EQ(one->Source, "eff");
    EXPECT_FALSE(read(R"({"texture1": "a", "texture1_png": "a.png", "texture2": "b", "texture2_png": "b.png",
                          "main_texture_alpha": [false]})")
                     ->Tex2);
    const auto both = read(R"({"texture1": "a", "texture1_png": "a.png", "texture2": "b", "texture2_png": "b.png",
                               "main_texture_alpha": [true], "wave1": "swirl", "wave2": "envwave", "light": 0})");
    EXPECT_EQ(both->Tex2, "b.png");
    // A wave name that is not known falls back to Uv.
    EXPECT_EQ(both->Wave1, LayerWave::Uv);
    EXPECT_EQ(both->Wave2, LayerWave::EnvWave);
    EXPECT_EQ(both->Power, 0) << "light 0 takes no specular";
    EXPECT_FALSE(read(R"({"texture1": "a"})")) << "no png, no texture";
    EXPECT_FALSE(Layers::FromEffRecord(nullptr, shiny));
    // The key is pinned character by character, so a change in the order or the number format of
    // its fields shows here.
    EXPECT_EQ(both->Key(), "a.png|1|b.png|4|0|0|0,0,0|0|1");
}

/// A model whose glb names one classic material with a specular record.
class ZqMaterialLayersTest : public testing::Test {
protected:
    ZqMaterialLayersTest() {
        _folder.Write("out/Item/sword.glb",
                      Glb(R"({"materials": [{"name": "blade", "extras": {"zq_flags": ")" + Record(64, 1) + R"("}}]})"));
        _folder.Write("out/Item/plain.glb", Glb(R"({"materials": []})"));
        // Four bytes are shorter than the file header, so reading has to stop before the lengths.
        _folder.Write("out/Item/broken.glb", std::string_view("glTF"));
        GltfCache::UseRoots({_folder / "out"});
        Layers::Clear();
        // The modern look would hide the base layer, so it is held off whatever the settings say.
        ZqCharacterPbr::SetOverride(false);
    }
    ~ZqMaterialLayersTest() override {
        Layers::Clear();
        ZqCharacterPbr::SetOverride(std::nullopt);
        GltfCache::UseRoots({});
    }

    // The material's name is what ties the part to its record in the glb; no mesh is needed for
    // that.
    Handle<MeshRenderer> Part(const std::string& name, const std::string& material, int layer = 0) {
        const NodeHandle node = _engine.GetScene().Create(name);
        node->SetLayer(layer);
        return node->Add<MeshRenderer>(nullptr, Material::Create("Engine/Gltf", material));
    }

    TempDir _folder;
    HeadlessEngine _engine;
};

TEST_F(ZqMaterialLayersTest, ReadsEachGlbOnceAndOnlyWhenItIsOne) {
    const auto records = Layers::Of("Item/sword.glb");
    ASSERT_TRUE(records);
    EXPECT_TRUE(records->at("blade").HasSpecular());
    EXPECT_EQ(Layers::Of("ITEM/SWORD.glb"), records) << "kept per path, letter case aside";
    EXPECT_FALSE(Layers::Of("Item/plain.glb")) << "no classic records";
    EXPECT_FALSE(Layers::Of("Item/broken.glb"));
    EXPECT_FALSE(Layers::Of("Item/none.glb"));
    EXPECT_FALSE(Layers::Of(""));
}

TEST_F(ZqMaterialLayersTest, KeepsExactlyTheWantedLayerLast) {
    const Handle<MeshRenderer> blade = Part("part2", "blade");
    const Handle<MeshRenderer> pick = Part("pick", "blade", Layers::PickLayer);
    Layers::Attach(NodeHandle(&blade->GetNode()), "Item/sword.glb");
    Layers::Attach(NodeHandle(&pick->GetNode()), "Item/sword.glb");
    EXPECT_FALSE(pick->GetNode().Get<ZqMatLayer>()) << "pick boxes get no layer";

    const Handle<ZqMatLayer> layer = blade->GetNode().Get<ZqMatLayer>();
    ASSERT_TRUE(layer);
    // The slot is read from the node's name, part2.
    EXPECT_EQ(layer->Part, 2);
    // The part's own material stays first and the layer is added behind it.
    ASSERT_EQ(blade->Materials.size(), 2u);
    const MaterialPtr base = blade->Materials[1];
    EXPECT_TRUE(Layers::IsLayer(base));
    EXPECT_EQ(base->Name, "blade (layer msh)");
    EXPECT_EQ(base->Queue, 2950);
    // The colour is scaled by 0.7 and the power is left alone: 1, 0.5 and 0.25 become 0.7, 0.35
    // and 0.175.
    EXPECT_EQ(base->GetVector("_Spec"), Vec4(0.7f, 0.35f, 0.175f, 20));
    EXPECT_EQ(Layers::Layers, 1);

    // A second part with the same material shows the same layer material.
    const Handle<MeshRenderer> other = Part("part3", "blade");
    other->Materials[0] = blade->Materials[0];
    // Part made a material of its own, so the shared one had to be put in before this call.
    Layers::Attach(NodeHandle(&other->GetNode()), "Item/sword.glb");
    EXPECT_EQ(other->Materials.back(), base);

    // A glow wins over the base; the modern look hides the base but not the glow.
    auto glow = std::make_shared<LayerSpec>();
    glow->Tex1 = "glow.png";
    glow->Wave1 = LayerWave::Scroll;
    glow->Source = "eff";
    layer->Glow = glow;
    layer->Sync(true);
    // Still 2: the glow takes the place of the base instead of being added behind it.
    ASSERT_EQ(blade->Materials.size(), 2u);
    EXPECT_EQ(blade->Materials[1]->Name, "blade (layer eff)");
    EXPECT_EQ(blade->Materials[1]->GetFloat("_EnvMode"), 0) << "a texture that did not load has no mode";
    layer->Glow = nullptr;
    // The part now wears the character shader, and with the glow gone no layer is left to show.
    blade->Materials[0] = Material::Create(*ZqCharacterPbr::Shader());
    layer->Sync(true);
    EXPECT_EQ(blade->Materials.size(), 1u);

    // While the model fades in, only a forced sync changes the list.
    blade->Materials[0] = layer->Orig;
    blade->GetNode().Add<ZqFadeIn>();
    layer->Sync(false);
    EXPECT_EQ(blade->Materials.size(), 1u);
    // The sync that was held back is remembered here, so the layer is not lost once the fade ends.
    EXPECT_TRUE(layer->Dirty());
    layer->Sync(true);
    EXPECT_EQ(blade->Materials.size(), 2u);
    EXPECT_FALSE(layer->Dirty());
}

TEST_F(ZqMaterialLayersTest, LayerTexturesStayBelowTheEffectFolder) {
    _folder.Write("fx/glow/ring.png", Image(4, 4, {255, 200, 0, 255}).EncodePng());
    _folder.Write("fx/tex/charenv/GOLD.png", Image(4, 4, {255, 220, 120, 255}).EncodePng());
    // A real picture outside the effect folder: the refusals below are due to the path and not to
    // a missing file.
    _folder.Write("secret.png", Image(4, 4).EncodePng());
    Layers::UseEffectRoot(_folder / "fx");
    const TexturePtr ring = Layers::Tex("glow/ring.png");
    ASSERT_TRUE(ring);
    EXPECT_EQ(ring->Sampling.WrapU, TextureWrap::Repeat);
    EXPECT_EQ(Layers::Tex("glow/ring.png"), ring) << "loaded once";
    EXPECT_FALSE(Layers::Tex("../secret.png")) << "a path from the effect data may not climb out";
    EXPECT_FALSE(Layers::Tex(std::string(_folder.Root() / "secret.png")));
    EXPECT_EQ(Layers::EnvPath("GOLD"), "tex/charenv/GOLD.png");
    EXPECT_FALSE(Layers::EnvPath("../../secret"));
    // The root is static and the folder goes away with this test.
    Layers::UseEffectRoot(Path());
}

}  // namespace
}  // namespace zq
