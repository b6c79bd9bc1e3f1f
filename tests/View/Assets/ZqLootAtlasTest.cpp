/*
 * Checks the painted atlas behind the generated loot models, the materials that share it and the
 * colour taken from an item's icon. Pixels are made first and become textures when the atlas is
 * needed; materials are then cached by rounded tint and glint, and icon colours by sprite. All of
 * this is static, so the fixture clears it on both sides of a test, and the icon test compares its
 * read counter with an earlier value.
 */
#include <gtest/gtest.h>

#include "Engine/Render/Texture.h"
#include "Support/Engine/TestEngine.h"
#include "Support/LogCapture.h"
#include "View/Assets/Ground/ZqLootMeshes.h"

namespace zq {
namespace {

using L = ZqLootMeshes;

class ZqLootAtlasTest : public testing::Test {
protected:
    ZqLootAtlasTest() { L::Clear(); }
    ~ZqLootAtlasTest() override { L::Clear(); }

    HeadlessEngine _engine;
};

Color32 TexelOf(const L::Pixels& px, int layer, int cell) {
    // Cells lie four to a row, 64 texels wide in an atlas of 256. Cell 6 is column 2 of row 1, so
    // the texel is (148, 84), index 84 * 256 + 148 = 21652. Going 20 in from the corner stays
    // clear of the cell's border.
    const int x = (cell % 4) * L::CellPx + 20;
    const int y = (cell / 4) * L::CellPx + 20;
    return px[size_t(layer)][size_t(y * L::AtlasSize + x)];
}

TEST_F(ZqLootAtlasTest, PaintsEachCellsMaterialIntoTheFourLayers) {
    const L::Pixels px = L::AtlasPixels();
    for (const auto& layer : px) {
        ASSERT_EQ(layer.size(), 65536u);
    }
    EXPECT_EQ(TexelOf(px, 1, L::CellGold), (Color32{255, 76, 255, 255}));
    EXPECT_EQ(TexelOf(px, 3, L::CellTGlow), (Color32{0, 0, 153, 0}));
    EXPECT_EQ(TexelOf(px, 2, L::CellGlass), (Color32{127, 127, 255, 255})) << "no height, a flat normal";
    EXPECT_NE(TexelOf(px, 2, L::CellRock), (Color32{127, 127, 255, 255}));
    // Tintable cells are near-white greys; natural ones carry their colour.
    const Color32 cloth = TexelOf(px, 0, L::CellTCloth);
    // The tint is multiplied in, so a tintable cell must have no hue of its own and be bright
    // enough to let the tint show.
    EXPECT_TRUE(cloth.R == cloth.G && cloth.G == cloth.B && cloth.R > 150);
    const Color32 gold = TexelOf(px, 0, L::CellGold);
    EXPECT_GT(gold.R, gold.B + 80);
    // The worker's pixels are the ones made on the spot, and become the textures.
    L::Preload();
    L::EnsureAtlas();
    const TexturePtr albedo = L::AtlasTexture(0);
    ASSERT_TRUE(albedo);
    EXPECT_EQ(albedo->Name, "zq loot albedo");
    EXPECT_TRUE(albedo->IsSrgb());
    // Only colour is stored as sRGB; the values in layer 1 are data and must be read without that
    // conversion.
    EXPECT_FALSE(L::AtlasTexture(1)->IsSrgb());
    // Halving from 256 down to 1 gives nine levels.
    EXPECT_EQ(albedo->MipCount(), 9);
    EXPECT_EQ(albedo->Sampling.Anisotropy, 4);
}

TEST_F(ZqLootAtlasTest, SharesOneMaterialPerQuantisedTintAndGlint) {
    // Five bits for each of red, green and blue, so white fills 15 bits and a channel runs from 0
    // to 31.
    EXPECT_EQ(L::Quant(Color::White), 0x7FFF);
    EXPECT_EQ(L::Quant(Color::Black), 0);
    EXPECT_EQ(L::Quant({0.5f, 0.5f, 0.5f, 1}), L::Quant({0.51f, 0.5f, 0.5f, 1})) << "15.5 rounds to the even 16";
    EXPECT_EQ(L::Dequant(0x7FFF), Color::White);

    const auto white = L::Materials(Color::White, Color::Clear);
    EXPECT_EQ(white[1]->Name, "zq loot tint 7FFF");
    EXPECT_EQ(white[0]->Name, "zq loot base");
    EXPECT_EQ(L::Materials(Color::Black, Color::Clear)[1]->Name, "zq loot tint 0000");
    const auto again = L::Materials(Color::White, Color::Clear);
    EXPECT_EQ(again[0], white[0]);
    EXPECT_EQ(again[1], white[1]);
    EXPECT_EQ(L::Materials({0.51f, 0.5f, 0.5f, 1}, Color::Clear)[1],
              L::Materials({0.5f, 0.5f, 0.5f, 1}, Color::Clear)[1]);
    EXPECT_EQ(L::Materials(Color::White, {1, 0, 0, 0.001f})[0], white[0]) << "too faint to glint";
    // A faint glint still has a key of its own: alpha 0.3 of 15 rounds to 0.
    const auto faint = L::Materials(Color::White, {1, 0, 0, 0.02f});
    EXPECT_EQ(faint[0]->Name, "zq loot base glint");
    EXPECT_NE(faint[1], white[1]);
    EXPECT_EQ(L::GlowOf(L::Quant({1, 0, 0, 1})), (Color{1, 0, 0, 0}));
    // White's base and tint make two, black and the mid grey one tint each, and the faint glint a
    // base and a tint of its own. Everything else asked for above came from the cache.
    EXPECT_EQ(L::MaterialsBuilt(), 6);
    EXPECT_EQ(white[1]->GetColor("_BaseColor"), Color::White);

    // Makes a mesh first, so that the mesh count of 0 after clearing proves something.
    L::Get("flask", 3);
    L::Clear();
    EXPECT_EQ(L::MaterialsBuilt(), 0);
    EXPECT_EQ(L::MeshesBuilt(), 0);
    EXPECT_FALSE(L::AtlasTexture(0));
    EXPECT_NE(L::Materials(Color::White, Color::Clear)[1], white[1]);
    EXPECT_TRUE(L::AtlasTexture(0)) << "the atlas is made again";
}

// Lays the runs one after another, row by row, over 256 pixels. What they do not cover stays
// clear, and a run that is too long stops at the end of the image.
Image Filled(std::initializer_list<std::pair<int, Color32>> runs) {
    Image image(16, 16);
    size_t at = 0;
    for (const auto& [count, pixel] : runs) {
        for (int i = 0; i < count && at < image.Pixels.size(); ++i) {
            image.Pixels[at++] = pixel;
        }
    }
    return image;
}

TEST(ZqLootIcon, PicksTheDominantHueOrALightGrey) {
    const Color fallback = L::IconFallback;
    EXPECT_EQ(L::Dominant(Filled({}).Pixels, fallback), fallback) << "all clear";
    EXPECT_EQ(L::Dominant(Filled({{256, {10, 10, 10, 255}}}).Pixels, fallback), fallback) << "all dark";

    const Color red = L::Dominant(Filled({{256, {255, 0, 0, 255}}}).Pixels, fallback);
    // Full red is toned down: the brightest channel becomes 0.97, and with the saturation held at
    // 0.9 the others keep a tenth of it, 0.097.
    EXPECT_NEAR(red.R, 0.97f, 1e-5f);
    EXPECT_NEAR(red.G, 0.97f * 0.1f, 1e-5f) << "saturation 0.9";
    EXPECT_NEAR(red.B, red.G, 1e-5f);

    // Mostly white with a few saturated pixels: a grey with a slight blue cast.
    const Image white = Filled({{250, {250, 250, 250, 255}}, {6, {0, 0, 255, 255}}});
    EXPECT_EQ(L::CountGrey(white.Pixels), 250);
    const Color grey = L::Dominant(white.Pixels, fallback);
    EXPECT_NEAR(grey.R, 0.85f, 1e-5f);
    EXPECT_NEAR(grey.B, 0.85f * 1.02f, 1e-5f);

    // Red (bin 0) and a strong magenta-red neighbour (bin 11) merge across the wrap; a weak orange (bin 1) does not
    // join.
    struct Case {
        const char* Name;
        Image Icon;
        float MinBlue;
        float MaxBlue;
        float MaxGreen;
    };
    // The bins are 30 degrees wide. {255, 0, 100} has a hue of about 336, hence bin 11, next to
    // red's bin 0 around the circle; {255, 150, 0} is at about 35, hence bin 1.
    const Case cases[] = {
        {"merged across the wrap", Filled({{100, {255, 0, 0, 255}}, {100, {255, 0, 100, 255}}}), 0.1f, 0.5f, 0.2f},
        {"weak neighbour left out", Filled({{200, {255, 0, 0, 255}}, {20, {255, 150, 0, 255}}}), 0, 0.1f, 0.1f},
    };
    for (const Case& c : cases) {
        const Color colour = L::Dominant(c.Icon.Pixels, fallback);
        EXPECT_TRUE(colour.B >= c.MinBlue * 0.97f && colour.B <= c.MaxBlue) << c.Name << " " << colour.B;
        EXPECT_LE(colour.G, c.MaxGreen) << c.Name;
    }
}

TEST(ZqLootIcon, MeasuresEachSpriteOnceAndKeepsTheFallbackOfAFailure) {
    HeadlessEngine engine;
    Image atlas(64, 32, {0, 0, 0, 0});
    for (int y = 0; y < 16; ++y) {
        for (int x = 32; x < 48; ++x) {
            atlas.At(x, y) = {0, 200, 0, 255};
        }
    }
    const TexturePtr texture = Texture::FromImage("icons", atlas, true, false);
    // Measuring reads the texture's pixels back, so they have to be kept after creation.
    texture->KeepReadable = true;
    auto sprite = std::make_shared<Sprite>();
    sprite->Picture = texture;
    // Covers exactly the green square painted above, columns 32 to 47 of rows 0 to 15.
    sprite->Area = {32, 0, 16, 16};
    const int reads = L::IconReads;
    const Color green = L::IconColour(sprite);
    EXPECT_GT(green.G, 0.5f);
    EXPECT_LT(green.R, 0.2f);
    EXPECT_EQ(L::IconColour(sprite), green);
    EXPECT_EQ(L::IconReads, reads + 1) << "the second call does no graphics work";
    EXPECT_EQ(L::IconColour(nullptr), L::IconFallback);

    // A clear part of the atlas gives the fallback, cached like any answer.
    auto clear = std::make_shared<Sprite>(*sprite);
    // A copied sprite on the same texture is measured anew, so answers belong to the sprite and
    // not to its picture.
    clear->Area = {0, 16, 16, 16};
    EXPECT_EQ(L::IconColour(clear), L::IconFallback);
    EXPECT_EQ(L::IconColour(clear), L::IconFallback);
    EXPECT_EQ(L::IconReads, reads + 2);

    ConsoleCapture log;
    auto outside = std::make_shared<Sprite>(*sprite);
    outside->Area = {100, 100, 4, 4};
    // The area lies outside the 64 by 32 picture. The failure is logged once, and the caller's own
    // fallback comes back instead of the default one.
    EXPECT_EQ(L::IconColour(outside, Color::White), Color::White);
    EXPECT_EQ(log.Count("[zq] loot icon colour: "), 1);
}

}  // namespace
}  // namespace zq
