/*
 * Checks how ASTC files stand in for the pictures of a glTF model. One test covers the size
 * comparison that decides whether a file belongs to a picture. The other writes files beside a
 * model and sends several kinds of image through the two steps of the loader, first the question
 * whether a file is there and then the load, which may still refuse it. Device flag, GPU answer
 * and counters are static, so the fixture sets and restores the first two and the counters are
 * compared with earlier readings.
 */
#include <gtest/gtest.h>

#include "Engine/Render/Image.h"
#include "Platform/Device.h"
#include "Support/Engine/TestEngine.h"
#include "Support/TempDir.h"
#include "View/Assets/ZqAstcImages.h"
#include "View/Assets/ZqTexCache.h"

namespace zq {
namespace {

/// An ASTC file of one level of 6 x 6 blocks.
std::vector<uint8_t> Astc(int w, int h) {
    const auto header = ZqTexCache::AstcHeader(w, h, 6, 6);
    std::vector<uint8_t> file(header.begin(), header.end());
    // The blocks are all zero, as only header and length matter here. A 32 x 32 level needs 6 by 6
    // blocks, the last ones partly filled, at 16 bytes each: 576 bytes after the header.
    file.resize(file.size() + ZqTexCache::AstcLevelSize(w, h, 6, 6), 0);
    return file;
}

std::vector<uint8_t> Png(int w, int h) {
    return Image(w, h, {10, 20, 30, 255}).EncodePng();
}

TEST(ZqAstcImages, TrustsOnlyAFileOfThePicturesSizeOrAPowerOfTwoBelow) {
    int w = 0;
    int h = 0;
    ASSERT_TRUE(ZqAstcImages::PngSize(Png(1024, 512), w, h));
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 512);
    // PngSize reads PNG data only and reports anything else by returning false.
    EXPECT_FALSE(ZqAstcImages::PngSize(Image(8, 8).EncodeJpeg(80), w, h));
    struct Case {
        const char* Name;
        std::vector<uint8_t> Source;
        std::vector<uint8_t> File;
        bool Same;
    };
    // Both sides must shrink by the same power of two: 1024 to 256 is two halvings, while 64 x 64
    // against 64 x 32 halves one side only. 1025 is no multiple of 512. A source that is not a PNG
    // gives no size to compare, so the file is accepted. Three bytes cannot hold an ASTC header.
    const Case cases[] = {
        {"same size", Png(64, 32), Astc(64, 32), true},
        {"halved twice", Png(1024, 1024), Astc(256, 256), true},
        {"odd width", Png(1025, 1024), Astc(512, 512), false},
        {"other shape", Png(64, 64), Astc(64, 32), false},
        {"not a PNG", Image(8, 8).EncodeJpeg(80), Astc(12, 12), true},
        {"a broken file", Png(64, 64), {1, 2, 3}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZqAstcImages::SameImage(c.Source, c.File), c.Same) << c.Name;
    }
}

class ZqAstcImagesTest : public testing::Test {
protected:
    ZqAstcImagesTest() {
        // These settings make the process look like a phone whose GPU reads ASTC, whatever machine
        // runs the test. The destructor takes them back, since later tests share them.
        Device::Current().IsPhone = true;
        ZqTexCache::Reset();
        ZqTexCache::SetAstcGpu(true);
    }
    ~ZqAstcImagesTest() override {
        Device::Current().IsPhone = false;
        ZqTexCache::SetAstcGpu(std::nullopt);
        ZqTexCache::Reset();
    }

    TempDir _folder;
    HeadlessEngine _engine;
};

TEST_F(ZqAstcImagesTest, FindsTheFileOfEachPictureAndFallsBackWhenItDoesNotFit) {
    EXPECT_TRUE(ZqAstcImages::Wanted("Char/hero.glb"));
    EXPECT_FALSE(ZqAstcImages::Wanted("map/town/a.glb"));
    const Path glb = _folder.Write("out/Char/hero.glb", "");
    // Pictures packed in the model have their files in a folder named after it, with the space in
    // "Skin 01" turned into an underscore. A picture with its own file has the ASTC file beside it
    // under the same stem.
    _folder.Write("out/Char/hero/Skin_01.astc", Astc(32, 32));
    _folder.Write("out/Char/hero/Odd.astc", Astc(32, 32));
    _folder.Write("out/Char/cape.png", Png(64, 64));
    _folder.Write("out/Char/cape.astc", Astc(64, 64));
    ZqAstcImages images(glb);

    GltfImage embedded{.Name = "Skin 01", .InBuffer = true, .Encoded = Png(64, 64)};
    GltfImage file{.Name = "cape", .File = _folder / "out/Char/cape.png", .Encoded = Png(64, 64)};
    GltfImage odd{.Name = "Odd", .InBuffer = true, .Encoded = Png(33, 32)};
    GltfImage inline_{.Name = "data", .Encoded = Png(8, 8)};
    GltfImage none{.Name = "none", .InBuffer = true, .Encoded = Png(8, 8)};
    EXPECT_TRUE(images.IsAbleToLoad(embedded)) << "the name made safe, in a folder named like the model";
    EXPECT_TRUE(images.IsAbleToLoad(file));
    // The first step only looks for a file. "Odd" passes here although its size does not fit, and
    // is turned down in LoadImage below.
    EXPECT_TRUE(images.IsAbleToLoad(odd));
    EXPECT_FALSE(images.IsAbleToLoad(inline_)) << "a data address is never replaced";
    EXPECT_FALSE(images.IsAbleToLoad(none));

    // The counters run on across tests, so only their growth can be checked.
    const int swapped = ZqAstcImages::Swapped;
    const int fallbacks = ZqAstcImages::Fallbacks;
    const TexturePtr skin = images.LoadImage(embedded);
    // Textures are expected only where the engine supports the format. The refusals further down
    // hold either way.
    if (Texture::Supports(TextureFormat::Astc6x6)) {
        ASSERT_TRUE(skin);
        EXPECT_EQ(skin->Format(), TextureFormat::Astc6x6);
        // The texture has the size of the ASTC file, half of the 64 x 64 picture it replaces.
        EXPECT_EQ(skin->Size(), Vec2i(32, 32));
        EXPECT_TRUE(images.LoadImage(file));
        EXPECT_EQ(ZqAstcImages::Swapped, swapped + 2);
    }
    EXPECT_FALSE(images.LoadImage(odd)) << "33 x 32 is not a power of two above 32 x 32";
    EXPECT_FALSE(images.LoadImage(none));
    EXPECT_GE(ZqAstcImages::Fallbacks, fallbacks + 1);
}

}  // namespace
}  // namespace zq
