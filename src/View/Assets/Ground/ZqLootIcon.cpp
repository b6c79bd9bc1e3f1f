/*
 * Picks one tint colour for an item from its icon sprite. IconColour looks in a process-wide cache
 * first; on a miss Shrunk reads the sprite's part of the texture back at 16 x 16 pixels and
 * Dominant turns those pixels into a colour. Dominant sorts the pixels into greys and twelve hue
 * bins, so one strong hue wins over a muddy average of the whole icon. Failures while reading end
 * in the caller's fallback colour and a console warning.
 */
#include <cmath>
#include <map>

#include "Base/Console.h"
#include "Engine/Render/Texture.h"
#include "View/Assets/Ground/ZqLootMeshes.h"

namespace zq {
namespace {

constexpr int Side = 16;
/// The largest side read back while shrinking a texture to find one sprite in it.
constexpr int MaxReadSide = 1024;

struct Hsv {
    float H = 0;
    float S = 0;
    float V = 0;
};

// Hue is kept in turns, from 0 up to but not including 1. A red with more blue than green comes
// out negative and is moved up by one: (1, 0, 0.5) gives -0.5 / 6, then 0.917. Greys and black
// return early with hue 0, which avoids a division by a zero span.
Hsv ToHsv(Vec3 c) {
    const float high = std::max({c.r, c.g, c.b});
    const float low = std::min({c.r, c.g, c.b});
    const float span = high - low;
    Hsv hsv{0, high > 0 ? span / high : 0, high};
    if (span <= 0) return hsv;
    float h = 0;
    if (high == c.r) {
        h = (c.g - c.b) / span;
    } else if (high == c.g) {
        h = 2 + (c.b - c.r) / span;
    } else {
        h = 4 + (c.r - c.g) / span;
    }
    h /= 6;
    if (h < 0) h += 1;
    hsv.H = h >= 1 ? 0 : h;
    return hsv;
}

Color FromHsv(Hsv hsv) {
    const float h = (hsv.H - std::floor(hsv.H)) * 6;
    // The remainder matters when rounding brings h to exactly 6, which must fall back into sector
    // 0.
    const int sector = int(h) % 6;
    const float f = h - std::floor(h);
    const float p = hsv.V * (1 - hsv.S);
    const float q = hsv.V * (1 - hsv.S * f);
    const float t = hsv.V * (1 - hsv.S * (1 - f));
    switch (sector) {
        case 0: return {hsv.V, t, p, 1};
        case 1: return {q, hsv.V, p, 1};
        case 2: return {p, hsv.V, t, 1};
        case 3: return {p, q, hsv.V, 1};
        case 4: return {t, p, hsv.V, 1};
        default: return {hsv.V, p, q, 1};
    }
}

Vec3 Channels(Color32 pixel) {
    return Vec3(pixel.R, pixel.G, pixel.B) / 255.0f;
}

bool Counts(Color32 pixel) {
    return pixel.A >= 128;
}

/// Keyed by the sprite's address, and checked against a weak pointer so that a new sprite at an old address is
/// measured again.
struct Entry {
    std::weak_ptr<const Sprite> Of;
    Color Colour;
};

std::map<const Sprite*, Entry>& Cache() {
    static std::map<const Sprite*, Entry> cache;
    return cache;
}

/// The sprite's part of its texture, 16 x 16 pixels: the device shrinks the whole texture so that the part is about
/// that size, and the part is cut from the read-back and brought to the exact size.
Image Shrunk(const Sprite& sprite) {
    Texture& texture = *sprite.Picture;
    const Rect area = sprite.Area.Intersection({0, 0, float(texture.Width()), float(texture.Height())});
    if (area.IsEmpty()) throw std::runtime_error("the sprite lies outside its texture");
    // The smallest ratio wins. A 64 x 64 sprite in a 2048 x 1024 texture gives 16 / 64 = 0.25 and
    // a 512 x 256 read-back; a 32 x 32 sprite in a 4096 x 4096 one is held to 0.25 by the read
    // limit, so its part is only 8 pixels wide before the final resize.
    const float scale =
        std::min({float(Side) / area.Width, float(Side) / area.Height, float(MaxReadSide) / float(texture.Width()),
                  float(MaxReadSide) / float(texture.Height())});
    const int width = std::max(1, int(std::lround(float(texture.Width()) * scale)));
    const int height = std::max(1, int(std::lround(float(texture.Height()) * scale)));
    const Image whole = texture.ReadPixels(width, height);
    if (whole.Width != width || whole.Height != height) throw std::runtime_error("the texture could not be read");
    const int x = std::clamp(int(std::floor(area.X * scale)), 0, width - 1);
    const int y = std::clamp(int(std::floor(area.Y * scale)), 0, height - 1);
    // Floor at the start and ceil at the end keep partly covered edge pixels; the clamps leave at
    // least one pixel, inside the image.
    const int w = std::clamp(int(std::ceil(area.Max().x * scale)) - x, 1, width - x);
    const int h = std::clamp(int(std::ceil(area.Max().y * scale)) - y, 1, height - y);
    return whole.Cropped(x, y, w, h).Resized(Side, Side, texture.IsSrgb());
}

}  // namespace

// The thresholds 0.14 and 0.22 must match those in Dominant, which divides its grey sum by this
// count.
int ZqLootMeshes::CountGrey(std::span<const Color32> px) {
    int count = 0;
    for (const Color32 pixel : px) {
        if (!Counts(pixel)) continue;
        const Hsv hsv = ToHsv(Channels(pixel));
        if (hsv.V >= 0.14f && hsv.S < 0.22f) ++count;
    }
    return count;
}

Color ZqLootMeshes::Dominant(std::span<const Color32> px, Color fallback) {
    std::array<float, 12> weight{};
    std::array<Vec3, 12> sum{};
    Vec3 grey(0);
    float greyValue = 0;
    for (const Color32 pixel : px) {
        if (!Counts(pixel)) continue;
        const Vec3 c = Channels(pixel);
        const Hsv hsv = ToHsv(c);
        if (hsv.V < 0.14f) continue;
        if (hsv.S < 0.22f) {
            grey += c;
            greyValue += hsv.V;
            continue;
        }
        const int bin = std::min(int(std::floor(12 * hsv.H)), 11);
        // Bright, saturated pixels count most: value 0.8 with saturation 0.5 adds 0.4 to its bin.
        const float w = hsv.V * hsv.S;
        weight[size_t(bin)] += w;
        sum[size_t(bin)] += c * w;
    }
    size_t best = 0;
    float total = 0;
    for (size_t b = 0; b < 12; ++b) {
        if (weight[b] > weight[best]) best = b;
        total += weight[b];
    }
    // Too little colour makes the icon grey. With 200 grey pixels of value 0.8, greyValue is 160,
    // so the bins together must reach 24.
    if (weight[best] <= 0.5f || total < 0.15f * greyValue) {
        if (greyValue <= 0) return fallback;
        const auto n = float(std::max(CountGrey(px), 1));
        const float light = std::clamp((grey.r / n + grey.g / n + grey.b / n) / 3, 0.55f, 0.85f);
        return {light, light, 1.02f * light, 1};
    }
    Vec3 colour = sum[best];
    float w = weight[best];
    // A hue on the border of two bins is split between them, so a strong neighbour is merged in.
    // The indices wrap: the neighbours of bin 11 are 10 and 0, both of which can hold reds.
    for (const size_t side : {(best + 11) % 12, (best + 1) % 12}) {
        if (weight[side] > 0.35f * weight[best]) {
            colour += sum[side];
            w += weight[side];
        }
    }
    const Hsv hsv = ToHsv(colour / w);
    return FromHsv({hsv.H, std::clamp(1.08f * hsv.S, 0.25f, 0.9f), std::clamp(1.1f * hsv.V, 0.55f, 0.97f)});
}

Color ZqLootMeshes::IconColour(const SpritePtr& sprite, Color fallback) {
    if (!sprite || !sprite->Picture) return fallback;
    auto& cache = Cache();
    if (const auto found = cache.find(sprite.get()); found != cache.end()) {
        if (!found->second.Of.expired()) return found->second.Colour;
        cache.erase(found);
    }
    Color result = fallback;
    try {
        ++IconReads;
        const Image pixels = Shrunk(*sprite);
        result = Dominant(pixels.Pixels, fallback);
    } catch (const std::exception& error) {
        Console::Warning("[zq] loot icon colour: {0}", error.what());
    }
    // The fallback is stored after a failure too, so a sprite that cannot be read is tried once
    // and not on each call.
    cache[sprite.get()] = {sprite, result};
    return result;
}

}  // namespace zq
