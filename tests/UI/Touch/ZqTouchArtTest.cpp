// The touch overlay's computed pictures: the circle's soft edge, the radial profiles, glyph edges and the lock's
// two states, and the sprites made of them.
#include <cmath>

#include <gtest/gtest.h>

#include "Engine/Render/Texture.h"
#include "UI/Touch/ZqTouchArt.h"

namespace zq {
namespace {

using Art = ZqTouchArt;

/// The radius of a pixel's centre in a radial picture of side n.
float RadiusOf(int column, int row, int n) {
    const float u = (float(column) + 0.5f) / float(n) - 0.5f;
    const float v = (float(row) + 0.5f) / float(n) - 0.5f;
    return std::sqrt(u * u + v * v);
}

TEST(ZqTouchArt, CircleHasAOnePixelSoftEdge) {
    const Image circle = Art::CircleImage(128);
    ASSERT_EQ(circle.Width, 128);
    EXPECT_EQ(circle.At(64, 64).A, 255);
    // Half opaque 63 pixels out: this pixel's centre lies 62.95 pixels from the middle, the last one of its row 63.5.
    EXPECT_EQ(circle.At(126, 71).A, 140);
    EXPECT_EQ(circle.At(127, 64).A, 0);
    EXPECT_EQ(circle.At(0, 0).A, 0);
    EXPECT_EQ(circle.At(127, 127).A, 0);
    EXPECT_EQ(circle.At(10, 20), (Color32{255, 255, 255, circle.At(10, 20).A}));
}

TEST(ZqTouchArt, RadialProfilesFollowTheirRadii) {
    const int n = 128;
    const Image disc = Art::RadialImage(n, Art::DiscShape);
    const Image inner = Art::RadialImage(n, Art::InnerShape);
    const Image ring = Art::RadialImage(n, Art::RingShape);
    for (int row = 0; row < n; ++row) {
        for (int column = 0; column < n; ++column) {
            const float r = RadiusOf(column, row, n);
            if (r <= 0.34f) ASSERT_EQ(disc.At(column, row).A, 255) << r;
            if (r >= 0.5f) ASSERT_EQ(disc.At(column, row).A, 0) << r;
            if (r >= 0.41f) ASSERT_EQ(inner.At(column, row).A, 0) << r;
        }
    }
    // The ring peaks at 0.38 and is clear at the middle.
    EXPECT_GT(ring.At(64 + 48, 64).A, 240);
    EXPECT_EQ(ring.At(64, 64).A, 0);
    EXPECT_GT(Art::RimShape(0.4f), 0.99f);
    EXPECT_FLOAT_EQ(Art::RimShape(0.2f), 0);
    EXPECT_NEAR(Art::TutorialRingShape(0.43f), 1, 1e-6f);

    for (const float x : {-1.0f, 0.3f, 0.5f, 2.0f})
        EXPECT_FLOAT_EQ(Art::Smooth(0.3f, 0.3f, x), 0) << x;
    EXPECT_FLOAT_EQ(Art::Smooth(0, 1, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(Art::Seg({0, 1}, {-1, 0}, {1, 0}), 1);
    EXPECT_FLOAT_EQ(Art::Seg({3, 0}, {-1, 0}, {1, 0}), 2);
    EXPECT_FLOAT_EQ(Art::Seg({0, 2}, {0, 0}, {0, 0}), 2);
}

TEST(ZqTouchArt, GlyphEdgesAndLockStates) {
    EXPECT_EQ(Art::GlyphImage([](Vec2) { return 0.0f; }).At(5, 5).A, 127);
    EXPECT_EQ(Art::GlyphImage([](Vec2) { return -0.008f; }).At(5, 5).A, 255);
    EXPECT_EQ(Art::GlyphImage([](Vec2) { return 0.1f; }).At(5, 5).A, 0);

    // The target's centre dot and the menu's middle bar cover the centre; the swords cross there too.
    EXPECT_LT(Art::GlyphTarget({0, 0}), 0);
    EXPECT_GT(Art::GlyphTarget({0.1f, 0.1f}), 0);
    EXPECT_LT(Art::GlyphMenu({0, 0}), 0);
    EXPECT_LT(Art::GlyphSwords({0, 0}), 0);
    EXPECT_LT(Art::GlyphLoot({0, -0.3f}), 0);
    EXPECT_LT(Art::GlyphFold({0, 0.12f}), 0);
    EXPECT_LT(Art::GlyphUnfold({0, -0.12f}), 0);

    // Open and closed locks share the body and keyhole; only the shackle's height and right leg differ.
    const Image closed = Art::GlyphImage([](Vec2 p) { return Art::GlyphLock(p, true); });
    const Image open = Art::GlyphImage([](Vec2 p) { return Art::GlyphLock(p, false); });
    int differing = 0;
    for (int row = 0; row < 128; ++row) {
        for (int column = 0; column < 128; ++column) {
            const bool differs = closed.At(column, row).A != open.At(column, row).A;
            differing += differs;
            // Rows of the body (y below 0.02) are the same.
            if ((float(row) + 0.5f) / 128 - 0.5f < 0.0f) ASSERT_FALSE(differs) << column << "," << row;
        }
    }
    EXPECT_GT(differing, 50);
    EXPECT_GT(Art::GlyphLock({0.14f, 0.13f}, false), 0);  // the open right leg stops short of the body
    EXPECT_LT(Art::GlyphLock({0.14f, 0.13f}, true), 0);
}

TEST(ZqTouchArt, SpritesAreOneUnitAcrossOnClampedFilteredTextures) {
    const ZqTouchArt art = ZqTouchArt::Make();
    for (const SpritePtr& sprite : {art.Circle, art.Disc, art.Rim, art.Ring, art.Inner, art.Target, art.Enemy, art.Loot,
                                    art.Menu, art.LockOn, art.LockOff, art.Fold, art.Unfold}) {
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->Size(), Vec2(1));
        EXPECT_EQ(sprite->Picture->MipCount(), 1);
        EXPECT_EQ(sprite->Picture->Sampling.WrapU, TextureWrap::Clamp);
        EXPECT_EQ(sprite->Picture->Sampling.Filter, TextureFilter::Bilinear);
    }
    EXPECT_EQ(art.SoftBox->Size(), Vec2(1));
    EXPECT_EQ(art.SoftBox->Border, Vec4(26));
    const Image box = Art::SoftBoxImage();
    EXPECT_EQ(box.At(32, 32).A, 255);
    EXPECT_EQ(box.At(7, 32).A, 255);  // 18.5 outside the square
    EXPECT_EQ(box.At(0, 0).A, 0);     // far beyond 26
}

}  // namespace
}  // namespace zq
