/*
 * Checks the sprites that ZqBrand draws in code: their sizes, borders, names and caching, single
 * pixels of the icons, and the distance helpers. Round, Ring and Gradient give stretchable boxes,
 * while the icons have fixed sizes.
 */
#include <gtest/gtest.h>

#include "Engine/Render/Texture.h"
#include "UI/Kit/ZqBrand.h"

namespace zq {
namespace {

// Reads the stored picture, from the CPU copy or, once uploaded, back from the device. Rows are stored bottom first.
Color32 PixelAt(const SpritePtr& sprite, int x, int yDown) {
    const Image image = sprite->Picture->ReadPixels();
    // In a 64-row image yDown = 0 reads row 63.
    return image.At(x, image.Height - 1 - yDown);
}

TEST(ZqBrand, BoxesAndGradientsHaveTheirSizesAndKeys) {
    const SpritePtr tiny = ZqBrand::Round(0);
    EXPECT_EQ(tiny->Picture->Size(), Vec2i(8, 8));
    // The picture is two borders plus a stretchable middle of 2: 3 + 3 + 2 = 8 here, 18 + 18 + 2 =
    // 38 for radius 8.
    EXPECT_EQ(tiny->Border, Vec4(3));
    EXPECT_EQ(tiny->Name, "zqbrand_round0");
    const SpritePtr box = ZqBrand::Round(8);
    EXPECT_EQ(box->Picture->Size(), Vec2i(38, 38));
    EXPECT_EQ(box->Border, Vec4(18));
    // Compares pointers: asking again must return the cached sprite.
    EXPECT_EQ(ZqBrand::Round(8), box);
    EXPECT_EQ(box->PixelsPerUnit, 2);
    EXPECT_EQ(ZqBrand::Html(ZqBrand::Gold()), "#E0B45E");
    const SpritePtr tall = ZqBrand::Gradient(8, 40, ZqBrand::GoldTop(), ZqBrand::GoldBottom());
    // At 2 pixels per unit a height of 40 takes 80 rows.
    EXPECT_EQ(tall->Picture->Size(), Vec2i(38, 80));
    EXPECT_EQ(tall->Name, "zqbrand_grad8_40_#F0CD83#C99A43");
    // A height of 5 would give 10 rows, too few for two 16-pixel corners, so it is raised to 34.
    EXPECT_EQ(ZqBrand::Gradient(8, 5, ZqBrand::Cyan(), ZqBrand::Bg2())->Picture->Size(), Vec2i(38, 34));
    EXPECT_EQ(ZqBrand::Ring(4)->Picture->Size(), Vec2i(22, 22));
}

TEST(ZqBrand, IconsAreAntiAliasedShapes) {
    // Earlier tests of this process may have drawn and uploaded the icons already.
    ZqBrand::ForgetAll();
    const SpritePtr circle = ZqBrand::Circle();
    ASSERT_EQ(circle->Picture->Size(), Vec2i(64, 64));
    EXPECT_EQ(PixelAt(circle, 32, 32).A, 255);
    EXPECT_EQ(PixelAt(circle, 0, 0).A, 0);
    // The edge crosses this pixel, so its alpha must lie strictly between 0 and 255.
    const uint8_t rim = PixelAt(circle, 32, 1).A;
    EXPECT_GT(rim, 0);
    EXPECT_LT(rim, 255);
    const SpritePtr emblem = ZqBrand::Emblem();
    ASSERT_EQ(emblem->Picture->Size(), Vec2i(160, 160));
    EXPECT_EQ(PixelAt(emblem, 80, 80), ZqBrand::Bg2().ToBytes());
    EXPECT_EQ(PixelAt(emblem, 0, 0).A, 0);
    EXPECT_TRUE(ZqBrand::InPoly(1, 1, std::vector<float>{0, 0, 2, 0, 2, 2, 0, 2}));
    // A single number makes no point, so nothing is inside.
    EXPECT_FALSE(ZqBrand::InPoly(1, 1, std::vector<float>{0}));
    EXPECT_FLOAT_EQ(ZqBrand::SegDist(0, 1, -1, 0, 1, 0), 1);
    // Distances are negative inside: the centre of a 10 by 10 box is 5 from its edges.
    EXPECT_FLOAT_EQ(ZqBrand::BoxDist(5, 5, 10, 10, 2), -5);
    for (const SpritePtr& icon :
         {ZqBrand::Cross(), ZqBrand::Minus(), ZqBrand::Plus(), ZqBrand::Tick(), ZqBrand::Glass(), ZqBrand::Coin()}) {
        EXPECT_EQ(icon->Picture->Size(), Vec2i(64, 64)) << icon->Name;
    }
    EXPECT_GT(PixelAt(ZqBrand::Coin(), 32, 32).A, 0);
}

}  // namespace
}  // namespace zq
