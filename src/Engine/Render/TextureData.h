#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "Engine/Render/Image.h"

namespace zq {

enum class TextureFormat : uint8_t {
    R8,
    Rgba8,
    RHalf,
    RgbaHalf,
    RFloat,
    RgbaFloat,
    Bc1,
    Bc3,
    Bc4,
    Bc5,
    Bc7,
    Etc1,
    Etc2Rgb,
    Etc2RgbA1,
    Etc2Rgba,
    EacR,
    EacRg,
    Astc4x4,
    Astc5x5,
    Astc6x6,
    Astc8x8,
    Astc10x10,
    Astc12x12,
};

/// How a format lays out its bytes. A plain pixel counts as a block of side 1.
struct TextureLayout {
    std::string_view Name;
    int BlockSide;
    int BlockBytes;

    static const TextureLayout& Of(TextureFormat format);

    bool IsCompressed() const { return BlockSide > 1; }
    size_t LevelBytes(int width, int height) const;
};

/// The number of levels from the full size down to 1 x 1.
int FullMipCount(int width, int height);

/// A texture's content, ready for the device. A plain value: any thread may work on its own.
struct TextureData {
    int Width = 0;
    int Height = 0;
    TextureFormat Format = TextureFormat::Rgba8;
    /// Colours are sRGB and reach shaders linear. Ignored by formats without colour: the float, one- and two-channel.
    bool Srgb = true;
    int MipCount = 1;
    /// The largest level first; each from its bottom row (v = 0) up.
    std::vector<uint8_t> Levels;

    static TextureData FromImage(const Image& image, bool srgb = true, bool mipmaps = true);
    /// One level of a float or half-float format, from its channels in order.
    static TextureData FromFloats(int width, int height, TextureFormat format, std::span<const float> channels);
    /// Encodes with mipmaps as BC1, or as BC3 when a pixel is not opaque.
    static TextureData Compress(const Image& image, bool srgb = true);
    /// Encodes with mipmaps. Throws unless the format is BC1, BC3, BC4 or BC5.
    static TextureData Compress(const Image& image, TextureFormat format, bool srgb);

    /// Whether `Unpacked` takes this format.
    static bool Unpacks(TextureFormat format) { return format == TextureFormat::Bc1 || format == TextureFormat::Bc3; }
    /// A BC1 or BC3 texture as RGBA8 with all its levels, each texel as the device decodes it: the colours between
    /// the two ends of a block are rounded down, as the device rounds them.
    TextureData Unpacked() const;

    Vec2i LevelSize(int level) const { return glm::max(Vec2i(Width >> level, Height >> level), 1); }
    /// What `Levels` must hold.
    size_t ExpectedBytes() const;
    /// Throws std::runtime_error when size, level count and bytes do not agree.
    void Validate() const;
};

}  // namespace zq
