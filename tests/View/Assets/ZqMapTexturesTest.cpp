/*
 * Checks how the images of a map model give way to HD pictures from the out_hd tree beside the
 * content root. A request becomes a path relative to the root, is looked up in the HD tree and
 * loaded, and the outcome is kept for later requests. The counters, the loaded pictures and the Hd
 * switch are static, so the fixture releases what was loaded and a test puts back what it
 * switches.
 */
#include <gtest/gtest.h>

#include "Support/Engine/TestEngine.h"
#include "Support/LogCapture.h"
#include "Support/TempDir.h"
#include "View/Assets/GltfCache.h"
#include "View/Assets/ZqMapTextures.h"

namespace zq {
namespace {

class ZqMapTexturesTest : public testing::Test {
protected:
    ZqMapTexturesTest() {
        Image red(8, 8, Color32{200, 20, 20, 255});
        _folder.Write("out_hd/Map/T/tex/good.png", red.EncodePng());
        _folder.Write("out_hd/Map/T/tex/broken.png", std::string_view("not a picture"));
        _folder.Write("out/Map/T/tex/good.png", red.EncodePng());
        // Only out is named as a root; out_hd is found beside it.
        GltfCache::UseRoots({_folder / "out"});
    }
    ~ZqMapTexturesTest() override {
        ZqMapTextures::ReleaseAll();
        GltfCache::UseRoots({});
    }

    TempDir _folder;
    HeadlessEngine _engine;
};

TEST_F(ZqMapTexturesTest, HidesAnImageOnlyBehindAnHdPictureThatLoads) {
    ASSERT_TRUE(ZqMapTextures::Active());
    const GltfImage good{.Name = "good", .File = _folder / "out/Map/T/tex/good.png"};
    const GltfImage broken{.Name = "broken", .File = _folder / "out/Map/T/tex/broken.png"};
    const GltfImage elsewhere{.Name = "good", .File = _folder / "elsewhere/good.png"};
    EXPECT_TRUE(ZqMapTextures::Placeholder("Map/T/chunk.glb", good));
    const ConsoleCapture console;
    EXPECT_FALSE(ZqMapTextures::Placeholder("Map/T/chunk.glb", broken)) << "a broken HD file leaves the image its own";
    EXPECT_FALSE(ZqMapTextures::Placeholder("Map/T/chunk.glb", elsewhere));
    // Taken after the images named by file, so the difference below belongs to the embedded one
    // alone.
    const int skipped = ZqMapTextures::Skipped;
    const GltfImage embedded{.Name = "good", .InBuffer = true};
    const GltfImage unnamed{.InBuffer = true};
    EXPECT_TRUE(ZqMapTextures::Placeholder("Map/T/tex.glb", embedded));
    EXPECT_FALSE(ZqMapTextures::Placeholder("Map/T/tex.glb", unnamed)) << "an embedded image without a name";
    EXPECT_EQ(ZqMapTextures::Requests, 3) << "images named by file";
    EXPECT_EQ(ZqMapTextures::Placeholders, 1);
    EXPECT_EQ(ZqMapTextures::Skipped, skipped + 1);
    // Good and broken make 2. The embedded image resolves to Map/T/tex/good.png and so adds no
    // entry of its own.
    EXPECT_EQ(ZqMapTextures::Loaded(), 2) << "the failure is remembered";
    EXPECT_FALSE(ZqMapTextures::Get("MAP\\t\\TEX\\broken.png")) << "and not tried again";
}

TEST_F(ZqMapTexturesTest, FindsHdFilesByPathWithoutLeavingTheTree) {
    // The extension asked for does not matter: jpg and dds both lead to good.png.
    EXPECT_TRUE(ZqMapTextures::HdFile("map/t/tex/GOOD.jpg")) << "content paths are found whatever their letter case";
    EXPECT_TRUE(ZqMapTextures::HdFile("Map/T/tex/good.dds"));
    EXPECT_FALSE(ZqMapTextures::HdFile("../out/Map/T/tex/good.png"));
    EXPECT_EQ(ZqMapTextures::ChunkTextureRel("T", "good"), "Map/T/tex/good.png");
    // The model path without its extension becomes a folder, and the space and the # each turn
    // into an underscore.
    EXPECT_EQ(ZqMapTextures::EmbeddedTextureRel("Map\\T\\obj\\tree.glb", "leaf #2"), "Map/T/obj/tree/leaf__2.png");
    EXPECT_EQ(ZqMapTextures::RelOf(_folder / "out/Map/T/tex/good.png"), "Map/T/tex/good.png");
    EXPECT_EQ(ZqMapTextures::RelOf(_folder / "out/Item/sword.png"), std::nullopt);

    const TexturePtr hd = ZqMapTextures::Get("Map/T/tex/good.png");
    ASSERT_TRUE(hd);
    EXPECT_EQ(hd->Name, "good (HD)");
    EXPECT_EQ(ZqMapTextures::Get("Map/T/tex/good.png"), hd);
    ZqMapTextures::Hd = false;
    EXPECT_FALSE(ZqMapTextures::Active());
    ZqMapTextures::Hd = true;
}

}  // namespace
}  // namespace zq
