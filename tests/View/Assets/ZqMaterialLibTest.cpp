/*
 * Checks the library that gives map textures detailed surface materials. A mapping file and an
 * overrides file are merged into entries looked up by content path, a classes file gives each
 * texture its category, and Apply writes both into a material's shader values. All three are found
 * from the content root and read when first needed. What was read is static, so the fixture calls
 * Reset around each test.
 */
#include <gtest/gtest.h>

#include "Engine/Render/Image.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Texture.h"
#include "Support/Engine/TestEngine.h"
#include "Support/TempDir.h"
#include "View/Assets/GltfCache.h"
#include "View/Assets/ZqMaterialLib.h"

namespace zq {
namespace {

namespace Lib = ZqMaterialLib;

/// A mapping file, an overrides file that changes it, the classes file and two of three library textures.
class ZqMaterialLibTest : public testing::Test {
protected:
    ZqMaterialLibTest() {
        // Nothing else is written below out, so this file brings the folder into being.
        _folder.Write("out/readme.txt", "");
        _folder.Write("out_hd/lib/stone_a.png", Image(4, 4, {120, 110, 100, 255}).EncodePng());
        _folder.Write("out_hd/lib/stone_n.png", Image(4, 4, {128, 128, 255, 255}).EncodePng());
        _folder.Write("material_map.json", R"({
            "library": {"stone": {"albedo": "lib/stone_a.png", "normal": "lib/stone_n.png", "orm": "lib/none.png",
                                  "size_m": 0.05}},
            "textures": {
                "Map/Town/ground.dds": {"category": "terrain", "material": "stone", "uv_scale": 2,
                    "transfer": {"src_mean": [0.4, 0.4, 0.4], "src_std": [0.3, 0.3, 0.3], "lib_std": [0.2, 0, 0.2]}},
                "Map/Town/roof.dds": {"material": "stone", "world": true},
                "Map/Town/wall.dds": {"material": "stone", "world": true},
                "Map/Town/gone.dds": {"material": "stone"},
                "Map/Town/odd.dds": 7}})");
        // Overrides are merged field by field. The key for ground differs in slashes and letter
        // case, yet it must meet the entry of the mapping file.
        _folder.Write("material_overrides.json", R"({"textures": {
                "Map/Town/gone.dds": {"mode": "remove"},
                "map\\town\\GROUND.dds": {"uv_scale": 3},
                "Map/Town/wall.dds": {"world": "yes"},
                "Map/Town/other.dds": {"material": "stone"}}})");
        _folder.Write("out_hd/Map/_classes.json", R"({"textures": {
                "Map/Town/ground.dds": {"category": "terrain", "sub": "mosaic"},
                "Map/Town/tree.dds": {"category": "foliage"}}})");
        GltfCache::UseRoots({_folder / "out"});
        // Drops what an earlier test read, after the root has moved to this folder.
        Lib::Reset();
    }
    ~ZqMaterialLibTest() override {
        Lib::Reset();
        GltfCache::UseRoots({});
    }

    TempDir _folder;
    HeadlessEngine _engine;
};

TEST_F(ZqMaterialLibTest, ALaterFileChangesOrRemovesWhatAnEarlierOneSaid) {
    // Ground, roof, wall and the added other make 4; gone is removed, and odd is a number instead
    // of an object.
    EXPECT_EQ(Lib::Entries(), 4);
    // The plus joins the names of the two files that were read.
    EXPECT_NE(Lib::LoadedFrom().find(" + "), std::string::npos);
    EXPECT_FALSE(Lib::Find("Map/Town/gone.dds"));
    const Lib::Entry* ground = Lib::Find("MAP/TOWN/ground.dds");
    ASSERT_TRUE(ground);
    EXPECT_EQ(ground->UvScale, 3);
    // The override sets only the scale, so the material of the first file must survive it.
    EXPECT_EQ(ground->Material, "stone");
    EXPECT_EQ(ground->Albedo, _folder / "out_hd/lib/stone_a.png");
    // The scale is the source deviation over the library's, 0.3 / 0.2 = 1.5 for x and 0.3 / 0.001
    // = 300 for y.
    EXPECT_NEAR(ground->XScale.x, 1.5f, 1e-5f);
    EXPECT_NEAR(ground->XScale.y, 300, 1e-2f) << "a deviation of 0 counts as 0.001";
    // The transfer names no library mean, so 0.5 is taken: 0.4 - 0.5 * 1.5 = -0.35.
    EXPECT_NEAR(ground->XOffset.x, 0.4f - 0.5f * 1.5f, 1e-5f);
    EXPECT_FALSE(Lib::Find("Map/Town/wall.dds")->World) << "a text is not true";
    EXPECT_FALSE(Lib::Find("Map/Town/other.dds")->Albedo) << "the overrides file has no library of its own";
    EXPECT_EQ(Lib::Category("Map/Town/ground.dds"), "terrain");
    // The coarser name differs from the category: terrain with the sub class mosaic counts as
    // floor.
    EXPECT_EQ(Lib::Category0("Map/Town/ground.dds"), "floor");
    EXPECT_EQ(Lib::Category("Map/Town/tree.dds"), "foliage");
    EXPECT_EQ(Lib::Category("Map/Town/none.dds"), std::nullopt);
}

// A second client in the same process may open another game folder: the mapping and the classes are those of the
// folder that the content now comes from.
TEST_F(ZqMaterialLibTest, AnotherGameFolderIsReadAgain) {
    // Makes sure that the first folder has been read; otherwise the switch below would have
    // nothing to replace.
    ASSERT_EQ(Lib::Entries(), 4);
    TempDir other;
    other.Write("out/readme.txt", "");
    other.Write("out_hd/lib/brick_a.png", Image(4, 4, {150, 60, 50, 255}).EncodePng());
    other.Write("material_map.json", R"({"library": {"brick": {"albedo": "lib/brick_a.png"}},
        "textures": {"Map/Town/roof.dds": {"material": "brick"}}})");
    other.Write("out_hd/Map/_classes.json", R"({"textures": {"Map/Town/roof.dds": {"category": "architecture"}}})");
    GltfCache::UseRoots({other / "out"});
    // No Reset comes before this: the changed root alone must cause the new reading.
    EXPECT_EQ(Lib::Entries(), 1);
    EXPECT_FALSE(Lib::Find("Map/Town/ground.dds"));
    ASSERT_TRUE(Lib::Find("Map/Town/roof.dds"));
    EXPECT_EQ(Lib::Find("Map/Town/roof.dds")->Albedo, other / "out_hd/lib/brick_a.png");
    EXPECT_EQ(Lib::Category("Map/Town/roof.dds"), "architecture");
    EXPECT_EQ(Lib::Category("Map/Town/tree.dds"), std::nullopt);
    // There is no overrides file here, so a single path is given.
    EXPECT_EQ(Lib::LoadedFrom(), (other / "material_map.json").string());

    // Going back must bring the old entries back as well, not the ones read last.
    GltfCache::UseRoots({_folder / "out"});
    EXPECT_EQ(Lib::Entries(), 4);
    EXPECT_EQ(Lib::Category("Map/Town/tree.dds"), "foliage");
}

TEST_F(ZqMaterialLibTest, AppliesTheLibraryToAMapMaterial) {
    const MaterialPtr ground = Material::Create("Engine/Lit");
    EXPECT_TRUE(Lib::Apply(*ground, "Map/Town/ground.dds"));
    EXPECT_EQ(ground->GetFloat("_DetailK"), 1);
    EXPECT_EQ(ground->GetFloat("_MatOn"), 1);
    EXPECT_EQ(ground->GetFloat("_MatKeepAlbedo"), 1) << "the classes file says floor";
    // Without world mapping the scale is the entry's own uv_scale, here the 3 from the overrides.
    EXPECT_EQ(ground->GetFloat("_MatScale"), 3);
    EXPECT_TRUE(ground->GetTexture("_MatNormal"));
    EXPECT_FALSE(ground->GetTexture("_MatORM")) << "a missing ORM map leaves the rest applied";
    EXPECT_TRUE(ground->GetTexture("_MatAlbedo")->IsSrgb());
    // Normals are directions and not colours, so an sRGB decode would bend them.
    EXPECT_FALSE(ground->GetTexture("_MatNormal")->IsSrgb());

    const MaterialPtr roof = Material::Create("Engine/Lit");
    EXPECT_TRUE(Lib::Apply(*roof, "Map/Town/roof.dds"));
    EXPECT_EQ(roof->GetFloat("_MatWorld"), 1);
    // The library's size_m of 0.05 is not simply inverted, which would give 20.
    EXPECT_FLOAT_EQ(roof->GetFloat("_MatScale"), 10);

    const MaterialPtr tree = Material::Create("Engine/Lit");
    // False means that no library material was found, yet the detail strength of the foliage class
    // is still set.
    EXPECT_FALSE(Lib::Apply(*tree, "Map/Town/tree.dds"));
    EXPECT_EQ(tree->GetFloat("_MatOn"), 0);
    EXPECT_EQ(tree->GetFloat("_DetailK"), 0.6f);
    EXPECT_EQ(Lib::DetailOf("architecture"), 0.55f);
    EXPECT_EQ(Lib::DetailOf("water_fx"), 0);
}

TEST_F(ZqMaterialLibTest, PreloadsEachFileOnceAndBuildsTheDetailNoise) {
    // Both entries use stone, and the second task starts before the first has finished, so a file
    // already on its way must not be read again.
    Task<> first = Lib::PreloadFor("Map/Town/ground.dds");
    Task<> second = Lib::PreloadFor("Map/Town/roof.dds");
    _engine.Finish(std::move(first));
    _engine.Finish(std::move(second));
    EXPECT_EQ(Lib::Preloaded, 2) << "albedo and normal, once each";
    const TexturePtr albedo = Lib::Load(Lib::Find("Map/Town/ground.dds")->Albedo, false);
    ASSERT_TRUE(albedo);
    EXPECT_EQ(albedo->Name, "stone_a");
    EXPECT_EQ(albedo->Sampling.Anisotropy, 16);
    EXPECT_FALSE(Lib::Load(_folder / "out_hd/lib/none.png", true));

    const TexturePtr& detail = Lib::DetailTex();
    EXPECT_EQ(detail->Name, "ZQ detail");
    EXPECT_EQ(detail->Size(), Vec2i(256, 256));
    EXPECT_FALSE(detail->IsSrgb());
    // From 256 down to 1 by halves makes 9 levels.
    EXPECT_EQ(detail->MipCount(), 9);
    // The addresses are compared: a second call must hand out the same texture, not build a new
    // one.
    EXPECT_EQ(&Lib::DetailTex(), &detail);
}

}  // namespace
}  // namespace zq
