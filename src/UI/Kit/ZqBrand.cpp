/*
 * Draws the rounded boxes and icons from distance and containment formulas, so no image files are
 * read. Round, Ring and Gradient work in texture pixels and call Make directly, while the icons
 * describe themselves in icon units and go through Shape, which averages samples into pixels
 * first. Make runs a pixel function only when its key is new to the shared cache. A key must
 * therefore name everything that changes the picture, because a hit returns the stored sprite
 * without looking at the other arguments.
 */
#include "UI/Kit/ZqBrand.h"

#include <cmath>

#include "Base/Format.h"
#include "Engine/Render/Texture.h"
#include "UI/Kit/ZqUiKit.h"

namespace zq::ZqBrand {
namespace {

std::map<std::string, SpritePtr>& Cache() {
    static std::map<std::string, SpritePtr> cache;
    return cache;
}

float Clamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

Color White() {
    return Color::White;
}

// The share is not clamped here, so GoldAt and Gradient clamp theirs before the call.
Color Towards(Color from, Color to, float share) {
    return from + (to - from) * share;
}

// y and height share the caller's units: at y = 4 the coin, 16 units high, is a quarter of the way
// from MetalTop to MetalBottom.
Color GoldAt(float y, float height) {
    return Towards(MetalTop(), MetalBottom(), Clamp01(y / height));
}

// The outlines are x, y pairs in the emblem's 40-unit square with y down, ready for InPoly. The
// band between the two hexagons becomes the gold rim.
constexpr float OuterHex[] = {20, 1.5f, 36.4f, 10.7f, 36.4f, 29.3f, 20, 38.5f, 3.6f, 29.3f, 3.6f, 10.7f};
constexpr float InnerHex[] = {20, 3.6f, 34.5f, 11.8f, 34.5f, 28.2f, 20, 36.4f, 5.5f, 28.2f, 5.5f, 11.8f};
constexpr float TopTriangle[] = {20, 6.2f, 22.1f, 10.1f, 17.9f, 10.1f};
constexpr float BottomTriangle[] = {20, 31.2f, 18.4f, 28.8f, 21.6f, 28.8f};

// Above y = 21 the shape is two upright arms, x 12.5 to 16.1 and 23.9 to 27.5. Below it is half a
// ring around (20, 21) with radii 3.9 and 7.5, so arms and ring meet without a step.
bool InU(float x, float y) {
    const float toCentre = std::hypot(x - 20, y - 21);
    const bool inOutline = y <= 21 ? x >= 12.5f && x <= 27.5f : toCentre <= 7.5f;
    const bool inHollow = y <= 21 ? x > 16.1f && x < 23.9f : toCentre <= 3.9f;
    if (!inOutline || inHollow) return false;
    // The arms end in a slant: d is the distance from the outer side, so the top lies at y = 12.5
    // on the outer edge and 2.2 lower, at 14.7, on the inner edge, where d is 3.6.
    float d = x < 20 ? x - 12.5f : 27.5f - x;
    const float top = d < 0 ? 12.5f : 12.5f + 0.61111116f * std::min(d, 3.6f);
    return y >= top;
}

}  // namespace

Color Bg() {
    return ZqUiKit::Hex("#06090f");
}
Color Bg2() {
    return ZqUiKit::Hex("#0b101a");
}
Color Bg3() {
    return ZqUiKit::Hex("#101827");
}
Color Panel() {
    return {0.05490196f, 0.078431375f, 0.1254902f, 0.95f};
}
Color PanelSolid() {
    return ZqUiKit::Hex("#0f1624");
}
Color Panel2() {
    return ZqUiKit::Hex("#1b212d");
}
Color Line() {
    return ZqUiKit::Hex("#1c2638");
}
Color Line2() {
    return ZqUiKit::Hex("#2a3a56");
}
Color Ink() {
    return ZqUiKit::Hex("#dde5f2");
}
Color Muted() {
    return ZqUiKit::Hex("#8e9ab2");
}
Color Dim() {
    return ZqUiKit::Hex("#66728b");
}
Color Gold() {
    return ZqUiKit::Hex("#e0b45e");
}
Color Gold2() {
    return ZqUiKit::Hex("#f4d491");
}
// The same red, green and blue as Gold at 12% alpha, written as fractions (224/255 is e0), so a
// change to Gold has to be repeated here. CyanSoft and BadSoft follow Cyan and Bad in the same
// way.
Color GoldSoft() {
    return {0.8784314f, 0.7058824f, 0.36862746f, 0.12f};
}
Color Cyan() {
    return ZqUiKit::Hex("#5cc9e0");
}
Color CyanSoft() {
    return {0.36078432f, 0.7882353f, 0.8784314f, 0.14f};
}
Color Good() {
    return ZqUiKit::Hex("#59c98a");
}
Color Bad() {
    return ZqUiKit::Hex("#ec6a62");
}
Color BadSoft() {
    return {0.9254902f, 0.41568628f, 0.38431373f, 0.14f};
}
Color HoverFill() {
    return Color::White.WithAlpha(0.045f);
}
Color Clear() {
    return Color::Clear;
}
Color GoldTop() {
    return ZqUiKit::Hex("#f0cd83");
}
Color GoldBottom() {
    return ZqUiKit::Hex("#c99a43");
}
Color OnGold() {
    return ZqUiKit::Hex("#1a1205");
}
Color MetalTop() {
    return ZqUiKit::Hex("#f6dc9c");
}
Color MetalBottom() {
    return ZqUiKit::Hex("#b9883a");
}

size_t CacheSize() {
    return Cache().size();
}

void ForgetAll() {
    Cache().clear();
}

std::string Html(Color color) {
    const Color32 bytes = color.ToBytes();
    return Format("#{0:X2}{1:X2}{2:X2}", bytes.R, bytes.G, bytes.B);
}

float BoxDist(float x, float y, float w, float h, float r) {
    // q is measured from the box shrunk by r on each side. For a 10 x 10 box with r = 2, the
    // centre gives q = (-3, -3) and a distance of -5, while the corner point (0, 0) gives q = (2,
    // 2) and about 0.83, outside the rounding.
    const Vec2 q(std::abs(x - w / 2) - (w / 2 - r), std::abs(y - h / 2) - (h / 2 - r));
    return std::min(std::max(q.x, q.y), 0.0f) + glm::length(glm::max(q, Vec2(0))) - r;
}

float SegDist(float px, float py, float ax, float ay, float bx, float by) {
    const Vec2 p(px, py);
    const Vec2 a(ax, ay);
    const Vec2 b(bx, by);
    const Vec2 ab = b - a;
    // Clamping t to the segment gives strokes round ends. The two end points must differ, because
    // their squared distance is the divisor.
    const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::distance(p, a + ab * t);
}

bool InPoly(float x, float y, std::span<const float> points) {
    if (points.size() < 2) return false;
    bool inside = false;
    const size_t count = points.size() / 2;
    for (size_t i = 0, j = count - 1; i < count; j = i++) {
        const float xi = points[2 * i], yi = points[2 * i + 1];
        const float xj = points[2 * j], yj = points[2 * j + 1];
        // An edge counts only when its ends lie on different sides of y, so a horizontal edge is
        // skipped and never divides by zero, and a corner shared by two edges is not counted
        // twice.
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
}

SpritePtr Make(const std::string& key, int w, int h, const std::function<Color(float, float)>& px, Vec4 border) {
    if (const auto found = Cache().find(key); found != Cache().end()) return found->second;
    zq::Image picture(w, h);
    // i counts rows from the top, as px expects, but is written to row h - 1 - i, so the top row
    // of a picture 4 high lands in row 3.
    for (int i = 0; i < h; ++i) {
        for (int j = 0; j < w; ++j)
            picture.At(j, h - 1 - i) = px(float(j) + 0.5f, float(i) + 0.5f).ToBytes();
    }
    TexturePtr texture = Texture::FromImage("zqbrand_" + key, picture, true, false);
    texture->Sampling = TextureSampling::Clamped(TextureFilter::Bilinear);
    // The cache outlives the graphics context, and a later one must be able to upload the sprite again.
    texture->KeepReadable = true;
    texture->Upload();
    auto sprite = std::make_shared<Sprite>(*Sprite::Whole("zqbrand_" + key, texture, D));
    sprite->Border = border;
    // Stored only after the upload, so if drawing or uploading throws, the key stays free and the
    // next request tries again.
    Cache().emplace(key, sprite);
    return sprite;
}

SpritePtr Round(float r) {
    const float radius = std::max(2 * r, 1.0f);
    // With r = 4 the radius is 8 texture pixels, the side 22 and each border 10, which leaves 2
    // plain pixels in the middle to stretch.
    const int side = int(2 * radius + 6);
    return Make(
        Format("round{0}", r), side, side,
        [=](float x, float y) {
            // Alpha falls from 1 to 0 between half a pixel inside the edge and half a pixel
            // outside, which smooths the curve.
            return White().WithAlpha(Clamp01(0.5f - BoxDist(x, y, float(side), float(side), radius)));
        },
        Vec4(radius + 2));
}

SpritePtr Ring(float r) {
    const float radius = std::max(2 * r, 1.0f);
    const int side = int(2 * radius + 6);
    return Make(
        Format("ring{0}", r), side, side,
        [=](float x, float y) {
            const float sd = BoxDist(x, y, float(side), float(side), radius);
            // The first factor fades the outer edge and the second the inner one, at distances 0
            // and -2. The line is thus 2 texture pixels wide, one UI unit, and lies inside the
            // box, matching Round of the same radius.
            return White().WithAlpha(Clamp01(0.5f - sd) * Clamp01(sd + 2.5f));
        },
        Vec4(radius + 2));
}

SpritePtr Gradient(float r, float h, Color top, Color bottom) {
    const float radius = std::max(2 * r, 1.0f);
    // The picture has the real height, so the colours run over the whole box unstretched, and only
    // the width is left to slicing. The minimum leaves room for the top and bottom borders of
    // radius + 1 each.
    const int height = int(std::max(2 * h, 2 * radius + 2));
    const int width = int(2 * radius + 6);
    return Make(
        Format("grad{0}_{1}_{2}{3}", r, h, Html(top), Html(bottom)), width, height,
        [=](float x, float y) {
            const Color colour = Towards(top, bottom, Clamp01(y / float(height)));
            return colour.WithAlpha(colour.A * Clamp01(0.5f - BoxDist(x, y, float(width), float(height), radius)));
        },
        {radius + 2, radius + 1, radius + 2, radius + 1});
}

SpritePtr Shape(const std::string& key, float units, const std::function<Color(float, float)>& inside) {
    const int side = int(4 * units);
    return Make(key, side, side, [=](float px, float py) {
        Color sum = Color::Clear;
        float alpha = 0;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                // px is a pixel centre, so the half is taken off to reach the pixel's left edge
                // before adding 1/6, 1/2 or 5/6. For 16 units on 64 pixels, the middle sample of
                // the first pixel is at 0.125.
                const float x = (px - 0.5f + (float(j) + 0.5f) / 3) / float(side) * units;
                const float y = (py - 0.5f + (float(i) + 0.5f) / 3) / float(side) * units;
                const Color sample = inside(x, y);
                // Colours are weighted by their alpha, so that clear samples do not darken an
                // icon's edge. Three white samples out of nine give pure white at alpha 1/3.
                sum = sum + Color{sample.R, sample.G, sample.B, 0} * sample.A;
                alpha += sample.A;
            }
        }
        if (alpha <= 0) return Clear();
        return Color{sum.R / alpha, sum.G / alpha, sum.B / alpha, alpha / 9};
    });
}

SpritePtr Circle() {
    return Shape("circle", 16,
                 [](float x, float y) { return (x - 8) * (x - 8) + (y - 8) * (y - 8) <= 57.76f ? White() : Clear(); });
}

SpritePtr Cross() {
    return Shape("cross", 16, [](float x, float y) {
        return SegDist(x, y, 4, 4, 12, 12) <= 0.9f || SegDist(x, y, 12, 4, 4, 12) <= 0.9f ? White() : Clear();
    });
}

SpritePtr Minus() {
    return Shape("minus", 16, [](float x, float y) { return SegDist(x, y, 4, 8, 12, 8) <= 0.9f ? White() : Clear(); });
}

SpritePtr Plus() {
    return Shape("plus", 16, [](float x, float y) {
        return SegDist(x, y, 4, 8, 12, 8) <= 0.9f || SegDist(x, y, 8, 4, 8, 12) <= 0.9f ? White() : Clear();
    });
}

SpritePtr Tick() {
    return Shape("tick", 16, [](float x, float y) {
        return SegDist(x, y, 3.5f, 8.5f, 6.8f, 11.8f) <= 1.1f || SegDist(x, y, 6.8f, 11.8f, 12.8f, 4.5f) <= 1.1f
                   ? White()
                   : Clear();
    });
}

SpritePtr Glass() {
    return Shape("glass", 16, [](float x, float y) {
        // The lens is a ring from radius 3.4 to 5.0, and the handle starts about 4.5 from its
        // centre, so the two join.
        const bool lens = std::abs(std::hypot(x - 7, y - 7) - 4.2f) < 0.8f;
        return lens || SegDist(x, y, 10.2f, 10.2f, 13.2f, 13.2f) <= 0.95f ? White() : Clear();
    });
}

SpritePtr Coin() {
    return Shape("coin", 16, [](float x, float y) {
        const float r = std::hypot(x - 8, y - 8);
        if (r > 7.5f) return Clear();
        const Color base = GoldAt(y, 16);
        if (std::abs(r - 6.1f) < 0.45f) return Towards(base, OnGold(), 0.35f);
        // The absolute angle is 0 to the right and folds both halves together, so the dark band
        // stays open for 80 degrees on the right and reads as a C.
        const float degrees = std::abs(std::atan2(y - 8, x - 8)) * RadToDeg;
        if (std::abs(r - 3.2f) < 0.8f && degrees > 40) return Towards(base, OnGold(), 0.75f);
        return base;
    });
}

SpritePtr Emblem() {
    return Shape("emblem", 40, [](float x, float y) {
        if (!InPoly(x, y, OuterHex)) return Clear();
        const Color gold = GoldAt(y, 40);
        // The tests run from the outside in: a point inside the outer hexagon but not the inner
        // one is rim, and the later tests may take the inner hexagon for granted.
        if (!InPoly(x, y, InnerHex)) return gold;
        if (InPoly(x, y, TopTriangle)) return Cyan();
        if (InPoly(x, y, BottomTriangle)) return Towards(Bg2(), Cyan(), 0.7f);
        return InU(x, y) ? gold : Bg2();
    });
}

}  // namespace zq::ZqBrand
