/*
 * Checks how a map's material records turn glTF source materials into the map's own. Begin takes
 * the map's description and entry, then Convert looks up the record by the source's name, picks
 * the plain or the layered shader and packs the layers into shader properties and keywords.
 * Converted materials and layer textures, misses included, are remembered, so the order of calls
 * matters within a test.
 */
#include <gtest/gtest.h>

#include "Base/ScopeExit.h"
#include "Engine/Render/Shader.h"
#include "Support/Engine/TestEngine.h"
#include "Support/TempDir.h"
#include "View/Assets/GltfCache.h"
#include "View/Assets/ZqMapTextures.h"
#include "View/Map/MapMaterials.h"

namespace zq {
namespace {

MapLayerInfo Layer(std::string flags, int alphaType = 0, std::vector<int> params = {}, std::string argb = "FFFFFFFF") {
    return {.texture = "tex/a.png",
            .argb = std::move(argb),
            .flags = std::move(flags),
            .alpha_type = alphaType,
            .params = std::move(params)};
}

class MapMaterialsTest : public testing::Test {
protected:
    MapMaterialsTest() {
        GltfCache::UseRoots({_folder / "out"});
        // Each record is named after its case, and a test reaches it by giving a source material
        // the same name.
        _info.materials = {
            {.name = "empty"},
            {.name = "plain", .flags = "1", .layers = {Layer("0")}},
            {.name = "bump", .flags = "1", .layers = {Layer("0"), Layer("8000")}},
            {.name = "add", .flags = "0", .layers = {Layer("0", 3), Layer("0", 3)}},
            {.name = "opaque", .flags = "1", .layers = {Layer("0", 0), Layer("0", 1)}},
            {.name = "nine",
             .flags = "0",
             .layers = {Layer("0", 0, std::vector<int>(14, 0)), Layer("0"), Layer("0"), Layer("0"), Layer("0"),
                        Layer("0"), Layer("0"), Layer("0"), Layer("200")}},
            {.name = "pulse", .flags = "0", .layers = {Layer("0", 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "80FF0000")}},
        };
        // Index 5 is "nine", so the order of the list above matters. That layer has 14 parameters
        // so that index 13 exists.
        _info.materials[5].layers[0].params[13] = 0x7D96;  // 125 and 150
        // The two members are handed over by address once they are filled. They are declared
        // before _materials and so outlive it.
        _materials.Begin(&_info, &_entry);
    }
    ~MapMaterialsTest() override { GltfCache::UseRoots({}); }

    MaterialPtr Source(std::string name, bool transparent = false) {
        MaterialPtr material = Material::Create(BuiltinShader::Gltf, std::move(name));
        if (transparent) material->MakeTransparent();
        return material;
    }

    TempDir _folder;
    MapInfo _info;
    MapEntry _entry{.folder = "T"};
    MapMaterials _materials;
};

TEST_F(MapMaterialsTest, ChoosesTheShaderByTheRecordAndConvertsEachSourceOnce) {
    const MaterialPtr empty = Source("empty");
    const MaterialPtr converted = _materials.Convert(empty, true, false);
    EXPECT_EQ(converted->GetShader().Name(), MapMaterials::ShaderName) << "a record without layers counts as none";
    EXPECT_EQ(converted->Name, "empty (ZQ)");
    EXPECT_EQ(_materials.Convert(empty, true, false), converted);

    const MaterialPtr glass = Source("glass", true);
    // A transparent source without a record comes back as it is and doesn't get the map's shader.
    EXPECT_EQ(_materials.Convert(glass, true, false), glass);
    // The glass counts too, though nothing new was made for it; asking twice for "empty" adds only
    // one.
    EXPECT_EQ(_materials.ConvertedCount(), 2u);

    const MaterialPtr plain = _materials.Convert(Source("plain"), true, false);
    EXPECT_EQ(plain->GetShader().Name(), MapMaterials::LayeredShaderName);
    EXPECT_EQ(plain->GetFloat("_Lit"), 2) << "lit without a lightmap";
    EXPECT_EQ(plain->GetFloat("_LightmapScale"), 1);
    EXPECT_EQ(plain->Queue, RenderQueue::Opaque);

    const MaterialPtr sky = _materials.Convert(Source("plain sky"), false, false);
    EXPECT_EQ(sky->GetFloat("_Cull"), 0) << "skies are seen from inside";
}

TEST_F(MapMaterialsTest, PacksTheLayersAsTheClassicFormsAsk) {
    // This record's second layer carries the flag 8000. Its flags of "1" are the same as plain's,
    // but the bump form ends with _Lit at 0 where plain has 2.
    const MaterialPtr bump = _materials.Convert(Source("bump"), true, false);
    EXPECT_EQ(bump->GetFloat("_Mode"), 1);
    EXPECT_EQ(bump->GetFloat("_LayerCount"), 2);
    EXPECT_EQ(bump->GetFloat("_Composite"), 0);
    EXPECT_EQ(bump->GetFloat("_Lit"), 0);
    EXPECT_EQ(bump->GetFloat("_Cull"), 0);
    EXPECT_TRUE(bump->Keywords.Has("_ZQ_BUMP"));
    EXPECT_EQ(_materials.BumpMaterials, 1);

    const MaterialPtr add = _materials.Convert(Source("add"), true, false);
    EXPECT_EQ(add->GetFloat("_Composite"), 1);
    EXPECT_EQ(add->Queue, RenderQueue::Transparent);
    EXPECT_TRUE(add->Keywords.Has("_ZQ_MULTI"));
    EXPECT_FALSE(add->Keywords.Has("_ZQ_MANY_LAYERS")) << "two layers compile without the upper four";

    const MaterialPtr opaque = _materials.Convert(Source("opaque"), true, false);
    EXPECT_EQ(opaque->Queue, RenderQueue::Opaque) << "blend type 0 on the first layer";
    EXPECT_EQ(opaque->GetFloat("_ZWrite"), 1);

    const MaterialPtr nine = _materials.Convert(Source("nine"), true, false);
    // Nine layers go in and seven are packed. The flag 200 sits on the ninth, so _Gradient can
    // only be right if the flags are gathered before the list is cut.
    EXPECT_EQ(nine->GetFloat("_LayerCount"), 7);
    EXPECT_EQ(nine->GetVector("_Gradient"), Vec4(0, 2, 0, 0)) << "from the flags of all nine layers";
    EXPECT_TRUE(nine->Keywords.Has("_ZQ_MULTI"));
    EXPECT_TRUE(nine->Keywords.Has("_ZQ_MANY_LAYERS"));

    const MaterialPtr pulse = _materials.Convert(Source("pulse"), true, false);
    EXPECT_EQ(pulse->GetVector("_LD0"), Vec4(0, 0, 255, 1));
    // The colour text starts with its alpha, and hexadecimal 80 is 128 of 255.
    EXPECT_NEAR(pulse->GetVector("_LA0").y, 128.0f / 255, 1e-6f);
    // These are add, opaque, nine and pulse; the bump material is counted on its own.
    EXPECT_EQ(_materials.LayeredMaterials, 4);
}

TEST_F(MapMaterialsTest, ReadsHexadecimalFlagsWithDefaults) {
    // Digits without a prefix are still hexadecimal: "20000" is 131072, not twenty thousand.
    EXPECT_EQ(MapMaterials::Hex("20000", 0), 0x20000u);
    EXPECT_EQ(MapMaterials::Hex("0x1F", 0), 0x1Fu);
    EXPECT_EQ(MapMaterials::Hex("", 7), 7u);
    EXPECT_EQ(MapMaterials::Hex("zz", 7), 7u);
    EXPECT_EQ(MapMaterials::Hex("FFFFFFFF", 0), 0xFFFFFFFFu);
    EXPECT_EQ(MapMaterials::P(Layer("0", 0, {4, 5}), 1), 5);
    // Records may carry fewer parameters than a reader asks for, so an index past the end gives 0.
    EXPECT_EQ(MapMaterials::P(Layer("0"), 9), 0);
}

TEST_F(MapMaterialsTest, RemembersALayerTextureThatIsMissingAndStaysInsideTheRoots) {
    EXPECT_EQ(_materials.LayerTexture("tex/none.png"), nullptr);
    _folder.Write("out/Map/T/tex/none.png", std::string_view("late"));
    EXPECT_EQ(_materials.LayerTexture("tex/none.png"), nullptr) << "a miss holds until the map goes";
    _folder.Write("secret.png", std::string_view("x"));
    // Three steps up from out/Map/T reach the folder where secret.png was just written, so the
    // path does name an existing file.
    EXPECT_EQ(_materials.LayerTexture("../../../secret.png"), nullptr);
}

TEST_F(MapMaterialsTest, ALayerTakesItsHdPictureWhenTheHdTreeHasOne) {
    HeadlessEngine engine;
    _folder.Write("out/Map/T/tex/a.png", Image(2, 2, Color32{90, 60, 30, 255}).EncodePng());
    _folder.Write("out_hd/Map/T/tex/a.png", Image(8, 8, Color32{120, 80, 40, 255}).EncodePng());
    // Declared after the engine, so it runs before the engine goes, also when an ASSERT leaves the
    // test early.
    const ScopeExit released([] { ZqMapTextures::ReleaseAll(); });
    ASSERT_TRUE(ZqMapTextures::Active());
    const TexturePtr layer = _materials.LayerTexture("tex/a.png");
    ASSERT_TRUE(layer);
    // The width tells the two files apart: 8 is the one from out_hd, 2 would be the ordinary
    // picture.
    EXPECT_EQ(layer->Width(), 8);
    const MaterialPtr two = _materials.Convert(Source("add"), true, false);
    // Texture slots count from 0, so _Tex1 belongs to the second layer.
    EXPECT_EQ(two->GetTexture("_Tex1"), layer) << "the second layer draws the HD picture too";
}

}  // namespace
}  // namespace zq
