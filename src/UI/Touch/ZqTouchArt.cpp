/*
 * Draws the touch overlay's pictures from formulas and wraps them as sprites. A shape function
 * gives a value per pixel, Shaped turns it into the alpha of a white image, and ToSprite uploads
 * that image as a texture. Radial shapes return an opacity by distance from the centre, while
 * glyphs return a signed distance, negative inside, which GlyphImage turns into a soft edge. Make
 * runs the whole set through these steps.
 */
#include "UI/Touch/ZqTouchArt.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "Engine/Render/Texture.h"

namespace zq {

namespace {

// Clamps first because the circle and glyph formulas run far outside 0 to 1. The product is
// truncated: 0.5 gives 127.
uint8_t AlphaByte(float alpha) {
    return uint8_t(255 * std::clamp(alpha, 0.0f, 1.0f));
}

// Starts from transparent white and changes only the alpha, so that filtering across an edge
// blends with white and leaves no dark fringe.
Image Shaped(int side, const std::function<float(int column, int row)>& alpha) {
    Image image(side, side, {255, 255, 255, 0});
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column)
            image.At(column, row).A = AlphaByte(alpha(column, row));
    }
    return image;
}

// The name is passed on unmoved to the texture first, since the sprite takes it by move
// afterwards. The sprite is copied so that its border can be set on an object of its own.
SpritePtr ToSprite(std::string name, const Image& image, float pixelsPerUnit, Vec4 border = Vec4(0)) {
    TexturePtr picture = Texture::FromImage(name, image, false, false);
    picture->Sampling = TextureSampling::Clamped(TextureFilter::Bilinear);
    picture->Upload();
    auto sprite = std::make_shared<Sprite>(*Sprite::Whole(std::move(name), std::move(picture), pixelsPerUnit));
    sprite->Border = border;
    return sprite;
}

// The smallest signed distance wins, so a point is inside the union when it is inside one of the
// parts. The list must not be empty, as std::min needs an element.
float Union(std::initializer_list<float> parts) {
    return std::min(parts);
}

/// A stroke of half-width w along the segment from a to b.
float Stroke(Vec2 p, Vec2 a, Vec2 b, float w) {
    return ZqTouchArt::Seg(p, a, b) - w;
}

// A bell curve that is 1 at the given radius and falls to about 0.37 at 0.035 to either side;
// RingShape therefore peaks at 0.38 and has that value at 0.345 and 0.415.
float Gauss(float r, float at) {
    const float t = (r - at) / 0.035f;
    return std::exp(-t * t);
}

}  // namespace

float ZqTouchArt::Smooth(float a, float b, float x) {
    // The equality test avoids a division by zero. The cubic below has no slope at either end:
    // Smooth(0.34, 0.5, 0.38) has t = 0.25 and gives about 0.16.
    const float t = a == b ? 0 : std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

float ZqTouchArt::Seg(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 along = b - a;
    // This is the squared length, which is what the projection has to be divided by. Clamping t
    // gives round ends, and a segment of no length acts as the point a. For a = (0, 0), b = (2, 0)
    // and p = (3, 1), t is 6 / 4, clamped to 1, and the distance is about 1.41.
    const float length = glm::dot(along, along);
    const float t = length == 0 ? 0 : std::clamp(glm::dot(p - a, along) / length, 0.0f, 1.0f);
    return glm::length(p - (a + t * along));
}

float ZqTouchArt::RingShape(float r) {
    return Gauss(r, 0.38f);
}
float ZqTouchArt::TutorialRingShape(float r) {
    return Gauss(r, 0.43f);
}

Image ZqTouchArt::RadialImage(int n, const Radial& f) {
    return Shaped(n, [&](int column, int row) {
        // Samples at pixel centres, which keeps the picture symmetric. The image corners reach a
        // radius of about 0.70, so a shape has to fade out by 0.5 or its edge is cut square.
        const float u = (float(column) + 0.5f) / float(n) - 0.5f;
        const float v = (float(row) + 0.5f) / float(n) - 0.5f;
        return f(std::sqrt(u * u + v * v));
    });
}

Image ZqTouchArt::CircleImage(int n) {
    // Half opaque half a pixel inside the edge, soft over one pixel.
    const float radius = float(n) / 2;
    return Shaped(n, [&](int column, int row) {
        const float dx = float(column) + 0.5f - radius;
        const float dy = float(row) + 0.5f - radius;
        return radius - 0.5f - std::sqrt(dx * dx + dy * dy);
    });
}

Image ZqTouchArt::GlyphImage(const Distance& sdf) {
    return Shaped(GlyphSide, [&](int column, int row) {
        const Vec2 p((float(column) + 0.5f) / GlyphSide - 0.5f, (float(row) + 0.5f) / GlyphSide - 0.5f);
        // Half opaque on the outline, full from 0.008 inside and clear from 0.008 outside, a soft
        // edge of about two pixels at 128 a side.
        return 0.5f - sdf(p) / 0.016f;
    });
}

Image ZqTouchArt::SoftBoxImage() {
    return Shaped(SoftBoxSide, [](int column, int row) {
        const float x = float(column) + 0.5f;
        const float y = float(row) + 0.5f;
        // Distance to the core square from 26 to 38, zero within it. The fade runs from 19 to 26
        // pixels away from it, so it lies wholly in the 26-pixel borders and the middle strip can
        // stretch without distortion.
        const float dx = std::max({26 - x, x - 38, 0.0f});
        const float dy = std::max({26 - y, y - 38, 0.0f});
        return 1 - Smooth(19, 26, std::sqrt(dx * dx + dy * dy));
    });
}

SpritePtr ZqTouchArt::MakeCircle(int n) {
    return ToSprite("touch circle", CircleImage(n), float(n));
}
SpritePtr ZqTouchArt::MakeRadial(int n, const Radial& f) {
    return ToSprite("touch radial", RadialImage(n, f), float(n));
}
SpritePtr ZqTouchArt::MakeGlyph(const Distance& sdf) {
    return ToSprite("touch glyph", GlyphImage(sdf), float(GlyphSide));
}
SpritePtr ZqTouchArt::MakeSoftBox() {
    return ToSprite("touch soft box", SoftBoxImage(), float(SoftBoxSide), Vec4(SoftBoxBorder));
}

float ZqTouchArt::GlyphTarget(Vec2 p) {
    const float r = glm::length(p);
    // A ring from radius 0.235 to 0.305 together with a centre dot of radius 0.045; the loop adds
    // four ticks that cross the ring.
    float d = std::min(std::abs(r - 0.27f) - 0.035f, r - 0.045f);
    for (const Vec2& dir : {Vec2(0, 1), Vec2(0, -1), Vec2(-1, 0), Vec2(1, 0)}) {
        d = std::min(d, Stroke(p, 0.15f * dir, 0.42f * dir, 0.03f));
    }
    return d;
}

float ZqTouchArt::GlyphSwords(Vec2 p) {
    return Union({Stroke(p, {-0.3f, -0.3f}, {0.32f, 0.32f}, 0.035f), Stroke(p, {0.3f, -0.3f}, {-0.32f, 0.32f}, 0.035f),
                  Stroke(p, {-0.31f, -0.13f}, {-0.13f, -0.31f}, 0.03f),
                  Stroke(p, {0.31f, -0.13f}, {0.13f, -0.31f}, 0.03f)});
}

float ZqTouchArt::GlyphLoot(Vec2 p) {
    const float w = 0.035f;
    return Union({Stroke(p, {0, 0.34f}, {0, -0.04f}, w), Stroke(p, {-0.15f, 0.1f}, {0, -0.05f}, w),
                  Stroke(p, {0.15f, 0.1f}, {0, -0.05f}, w), Stroke(p, {-0.3f, -0.12f}, {-0.3f, -0.3f}, w),
                  Stroke(p, {-0.3f, -0.3f}, {0.3f, -0.3f}, w), Stroke(p, {0.3f, -0.3f}, {0.3f, -0.12f}, w)});
}

float ZqTouchArt::GlyphMenu(Vec2 p) {
    const float w = 0.035f;
    return Union({Stroke(p, {-0.26f, 0.17f}, {0.26f, 0.17f}, w), Stroke(p, {-0.26f, 0}, {0.26f, 0}, w),
                  Stroke(p, {-0.26f, -0.17f}, {0.26f, -0.17f}, w)});
}

float ZqTouchArt::GlyphLock(Vec2 p, bool closed) {
    const float w = 0.035f;
    const Vec2 c(0, closed ? 0.16f : 0.24f);
    // Only the upper half of the circle counts. Below its centre the huge value drops out of the
    // union, and the two legs take over at the same 0.14 to either side.
    const float arc = p.y >= c.y ? std::abs(glm::length(p - c) - 0.14f) - w : 1e9f;
    const float left = Stroke(p, {-0.14f, c.y}, {-0.14f, 0.04f}, w);
    // The open shackle's right leg stops short of the body.
    const float right = Stroke(p, {0.14f, c.y}, {0.14f, closed ? 0.04f : c.y - 0.06f}, w);
    // Signed distance to a rounded box centred at (0, -0.12), folded into one quadrant by the
    // absolute values. Taking the absolute value of the result leaves an outline instead of a
    // filled body. Its top edge is at y = 0.07, so a leg that ends at 0.04 joins it, while the
    // open right leg ends at 0.18 and leaves a gap.
    const Vec2 q = Vec2(std::abs(p.x), std::abs(p.y + 0.12f)) - Vec2(0.22f, 0.16f);
    const float box = std::min(std::max(q.x, q.y), 0.0f) + glm::length(glm::max(q, Vec2(0))) - 0.03f;
    const float body = std::abs(box) - w;
    const float keyhole = Stroke(p, {0, -0.08f}, {0, -0.17f}, w);
    return Union({arc, left, right, body, keyhole});
}

// A chevron pointing up; GlyphUnfold has the same strokes with y negated.
float ZqTouchArt::GlyphFold(Vec2 p) {
    return std::min(Stroke(p, {-0.2f, -0.08f}, {0, 0.12f}, 0.04f), Stroke(p, {0, 0.12f}, {0.2f, -0.08f}, 0.04f));
}

float ZqTouchArt::GlyphUnfold(Vec2 p) {
    return std::min(Stroke(p, {-0.2f, 0.08f}, {0, -0.12f}, 0.04f), Stroke(p, {0, -0.12f}, {0.2f, 0.08f}, 0.04f));
}

ZqTouchArt ZqTouchArt::Make() {
    ZqTouchArt art;
    art.Circle = MakeCircle(RadialSide);
    art.Disc = MakeRadial(RadialSide, DiscShape);
    art.Rim = MakeRadial(RadialSide, RimShape);
    art.Ring = MakeRadial(RadialSide, RingShape);
    art.Inner = MakeRadial(RadialSide, InnerShape);
    art.SoftBox = MakeSoftBox();
    art.Target = MakeGlyph(GlyphTarget);
    art.Enemy = MakeGlyph(GlyphSwords);
    art.Loot = MakeGlyph(GlyphLoot);
    art.Menu = MakeGlyph(GlyphMenu);
    // The lambdas fix the second argument, because a Distance takes just the point.
    art.LockOn = MakeGlyph([](Vec2 p) { return GlyphLock(p, true); });
    art.LockOff = MakeGlyph([](Vec2 p) { return GlyphLock(p, false); });
    art.Fold = MakeGlyph(GlyphFold);
    art.Unfold = MakeGlyph(GlyphUnfold);
    return art;
}

}  // namespace zq
