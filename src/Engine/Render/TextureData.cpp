/*
 * Builds, measures and decodes the byte layout that textures are uploaded from. Encode writes the
 * levels one after another without padding, and LevelBytes and ExpectedBytes compute the same
 * layout from the format's block size. Validate compares the two, and Unpacked relies on that
 * check before it walks the blocks by pointer. A change to how a level is stored therefore has to
 * be made in the writing, measuring and unpacking code together.
 */
#include "Engine/Render/TextureData.h"

#include <array>
#include <bit>
#include <cstring>
#include <stdexcept>

#include <fmt/format.h>
#include <glm/gtc/packing.hpp>

#define STB_DXT_STATIC
#define STB_DXT_IMPLEMENTATION
#include <stb/stb_dxt.h>

namespace zq {
namespace {

// Indexed by the value of TextureFormat, so the rows must stand in the order of the enumerators.
// Each gives name, block side in pixels and bytes per block.
constexpr TextureLayout Layouts[] = {
    {"R8", 1, 1},          {"RGBA8", 1, 4},        {"R half", 1, 2},       {"RGBA half", 1, 8},   {"R float", 1, 4},
    {"RGBA float", 1, 16}, {"BC1", 4, 8},          {"BC3", 4, 16},         {"BC4", 4, 8},         {"BC5", 4, 16},
    {"BC7", 4, 16},        {"ETC1", 4, 8},         {"ETC2 RGB", 4, 8},     {"ETC2 RGB A1", 4, 8}, {"ETC2 RGBA", 4, 16},
    {"EAC R", 4, 8},       {"EAC RG", 4, 16},      {"ASTC 4x4", 4, 16},    {"ASTC 5x5", 5, 16},   {"ASTC 6x6", 6, 16},
    {"ASTC 8x8", 8, 16},   {"ASTC 10x10", 10, 16}, {"ASTC 12x12", 12, 16},
};
// Catches a missing or surplus row, but not two rows in the wrong order.
static_assert(std::size(Layouts) == size_t(TextureFormat::Astc12x12) + 1);

constexpr int BcSide = 4;
using BcPixels = std::array<uint8_t, BcSide * BcSide * 4>;

/// The first `channels` channels of a block's pixels, packed. Edges repeat where the picture ends.
BcPixels GatherBlock(const Image& image, int left, int bottom, size_t channels) {
    // Sized for four channels. With one channel only the first 16 bytes are used, with two the
    // first 32.
    BcPixels block{};
    for (int i = 0; i < BcSide * BcSide; ++i) {
        // In an image 5 pixels wide, the block at left = 4 reads column 4 four times, so the
        // padding brings no foreign colour into the block.
        const Color32 pixel =
            image.At(std::min(left + i % BcSide, image.Width - 1), std::min(bottom + i / BcSide, image.Height - 1));
        // Takes the leading bytes of the pixel: red for BC4, red and green for BC5.
        std::memcpy(&block[size_t(i) * channels], &pixel, channels);
    }
    return block;
}

void EncodeBlock(const Image& image, int left, int bottom, TextureFormat format, uint8_t* out) {
    switch (format) {
        case TextureFormat::Bc1:
        case TextureFormat::Bc3:
            return stb_compress_dxt_block(out, GatherBlock(image, left, bottom, 4).data(), format == TextureFormat::Bc3,
                                          STB_DXT_NORMAL);
        case TextureFormat::Bc4: return stb_compress_bc4_block(out, GatherBlock(image, left, bottom, 1).data());
        case TextureFormat::Bc5: return stb_compress_bc5_block(out, GatherBlock(image, left, bottom, 2).data());
        // This is where Compress rejects a block format that has no encoder here.
        default: throw std::runtime_error(fmt::format("cannot encode {}", TextureLayout::Of(format).Name));
    }
}

void AppendLevel(TextureData& data, const Image& level) {
    if (data.Format == TextureFormat::Rgba8) {
        data.Levels.insert(data.Levels.end(), level.RawBytes().begin(), level.RawBytes().end());
        return;
    }
    const auto blockBytes = size_t(TextureLayout::Of(data.Format).BlockBytes);
    // Steps over partial blocks at the edges as well: a 5 x 3 level takes two BC1 blocks, 16
    // bytes, as LevelBytes computes.
    for (int bottom = 0; bottom < level.Height; bottom += BcSide) {
        for (int left = 0; left < level.Width; left += BcSide) {
            data.Levels.resize(data.Levels.size() + blockBytes);
            // The address is taken after the resize, which may move the storage.
            EncodeBlock(level, left, bottom, data.Format, &data.Levels[data.Levels.size() - blockBytes]);
        }
    }
}

TextureData Encode(const Image& image, TextureFormat format, bool srgb, int mipCount) {
    TextureData data{image.Width, image.Height, format, srgb, mipCount, {}};
    data.Levels.reserve(data.ExpectedBytes());
    AppendLevel(data, image);
    Image smaller;
    for (int level = 1; level < mipCount; ++level) {
        const Vec2i size = data.LevelSize(level);
        // Each level is shrunk from the one before, the first from the image itself because
        // `smaller` is still empty then.
        smaller = (level == 1 ? image : smaller).Resized(size.x, size.y, srgb);
        AppendLevel(data, smaller);
    }
    return data;
}

/// The three channels of a 5:6:5 colour, each widened to 8 bits by repeating its top bits.
std::array<int, 3> Widened(uint16_t packed) {
    // Repeating the top bits makes the range end at full white: 31 becomes 248 | 7 = 255, and 16
    // becomes 128 | 4 = 132.
    const int r = (packed >> 11) & 31;
    const int g = (packed >> 5) & 63;
    const int b = packed & 31;
    return {(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
}

/// The colours of a block's four codes, rounded as the device rounds them. A BC1 block whose first end is not above
/// its second has three colours and black; the colours of a BC3 block always have four.
std::array<Color32, 4> BlockColors(const uint8_t* block, bool alwaysFour) {
    // Both ends are stored low byte first. The packed numbers, not the widened colours, are
    // compared below to choose the mode.
    const auto first = uint16_t(block[0] | (block[1] << 8));
    const auto second = uint16_t(block[2] | (block[3] << 8));
    const std::array<int, 3> a = Widened(first);
    const std::array<int, 3> b = Widened(second);
    std::array<Color32, 4> colors;
    // Alpha is 255 for every code, so the black of a three-colour block comes out opaque. Unpacked
    // overwrites alpha for BC3.
    const auto set = [&colors](int code, auto channel) {
        colors[size_t(code)] = {uint8_t(channel(0)), uint8_t(channel(1)), uint8_t(channel(2)), 255};
    };
    set(0, [&](int c) { return a[size_t(c)]; });
    set(1, [&](int c) { return b[size_t(c)]; });
    // A third and two thirds of the way from the first end, in steps of 1/256 rounded down.
    const auto part = [&](int weight) {
        // The shift rounds down for negative differences too: from 255 to 0, weight 85 gives
        // -21675 >> 8 = -85 and so 170, while from 0 to 255 it gives 84. `weight` is captured by
        // value because the inner lambda outlives the call to `part`.
        return [&, weight](int c) { return a[size_t(c)] + ((weight * (b[size_t(c)] - a[size_t(c)])) >> 8); };
    };
    // Equal ends also select three colours. Their midpoint rounds up: 10 and 13 give 12.
    if (alwaysFour || first > second) {
        set(2, part(85));
        set(3, part(170));
    } else {
        set(2, [&](int c) { return (a[size_t(c)] + b[size_t(c)] + 1) / 2; });
        set(3, [](int) { return 0; });
    }
    return colors;
}

/// The eight alphas of a BC3 alpha block, rounded as the colours are.
std::array<uint8_t, 8> BlockAlphas(const uint8_t* block) {
    const int a = block[0];
    const int b = block[1];
    std::array<uint8_t, 8> alphas{uint8_t(a), uint8_t(b)};
    // Steps of a seventh (a fifth) from the first end, each weight in 1/256 and the step rounded down.
    const int steps = a > b ? 7 : 5;
    for (int code = 2; code < 8; ++code) {
        // With a = 255 and b = 0, code 2 has weight 255 / 7 = 36, and 255 - 36 = 219. With five
        // steps, codes 2 to 5 are blends, and the two left over, 6 and 7, are fixed at 0 and 255.
        const int weight = 255 * (code - 1) / steps;
        if (code - 1 < steps)
            alphas[size_t(code)] = uint8_t(a + ((weight * (b - a)) >> 8));
        else
            alphas[size_t(code)] = code == 6 ? 0 : 255;
    }
    return alphas;
}

}  // namespace

const TextureLayout& TextureLayout::Of(TextureFormat format) {
    return Layouts[size_t(format)];
}

size_t TextureLayout::LevelBytes(int width, int height) const {
    // Rounds up to whole blocks, in 64 bits so that the addition cannot overflow: 10 x 10 pixels
    // of ASTC 6x6 take 2 * 2 * 16 = 64 bytes. A width of 0 gives 0 bytes, which Texture::Write
    // needs for a block at x = 0.
    const auto blocks = [this](int pixels) { return size_t((int64_t(pixels) + BlockSide - 1) / BlockSide); };
    return blocks(width) * blocks(height) * size_t(BlockBytes);
}

int FullMipCount(int width, int height) {
    // The longer side decides: 300 needs 9 bits, and halving it down to 1 passes through 9 sizes.
    // A size of 0 counts as 1.
    return int(std::bit_width(unsigned(std::max({width, height, 1}))));
}

TextureData TextureData::FromImage(const Image& image, bool srgb, bool mipmaps) {
    return Encode(image, TextureFormat::Rgba8, srgb, mipmaps ? FullMipCount(image.Width, image.Height) : 1);
}

TextureData TextureData::FromFloats(int width, int height, TextureFormat format, std::span<const float> channels) {
    TextureData data{width, height, format, false, 1, {}};
    const auto append = [&data](auto value) {
        // The value's type sets the bytes written, 2 for a half and 4 for a float. The caller must
        // pass width * height * channels values for the byte count to agree with ExpectedBytes.
        const auto bytes = std::bit_cast<std::array<uint8_t, sizeof value>>(value);
        data.Levels.insert(data.Levels.end(), bytes.begin(), bytes.end());
    };
    const bool half = format == TextureFormat::RHalf || format == TextureFormat::RgbaHalf;
    for (const float channel : channels) {
        half ? append(glm::packHalf1x16(channel)) : append(channel);
    }
    return data;
}

TextureData TextureData::Compress(const Image& image, bool srgb) {
    // A single pixel with alpha below 255 selects BC3, which takes twice the bytes of BC1.
    const bool opaque = std::ranges::all_of(image.Pixels, [](Color32 pixel) { return pixel.A == 255; });
    return Compress(image, opaque ? TextureFormat::Bc1 : TextureFormat::Bc3, srgb);
}

TextureData TextureData::Compress(const Image& image, TextureFormat format, bool srgb) {
    return Encode(image, format, srgb, FullMipCount(image.Width, image.Height));
}

TextureData TextureData::Unpacked() const {
    if (!Unpacks(Format)) {
        throw std::runtime_error(fmt::format("{} does not unpack", TextureLayout::Of(Format).Name));
    }
    // Guarantees that Levels holds every block read below, as the loops do no bounds checks of
    // their own.
    Validate();
    const bool alpha = Format == TextureFormat::Bc3;
    const auto blockBytes = size_t(TextureLayout::Of(Format).BlockBytes);
    TextureData out{Width, Height, TextureFormat::Rgba8, Srgb, MipCount, {}};
    out.Levels.resize(out.ExpectedBytes());
    const uint8_t* block = Levels.data();
    uint8_t* level = out.Levels.data();
    for (int index = 0; index < std::min(MipCount, FullMipCount(Width, Height)); ++index) {
        const Vec2i size = LevelSize(index);
        for (int bottom = 0; bottom < size.y; bottom += BcSide) {
            for (int left = 0; left < size.x; left += BcSide, block += blockBytes) {
                // A BC3 block is 8 bytes of alpha followed by a colour block; a BC1 block is the
                // colour block alone.
                const std::array<Color32, 4> colors = BlockColors(alpha ? block + 8 : block, alpha);
                const std::array<uint8_t, 8> alphas = alpha ? BlockAlphas(block) : std::array<uint8_t, 8>{};
                const uint8_t* codes = alpha ? block + 12 : block + 4;
                // Sixteen codes of 2 bits, the first texel lowest. The cast keeps a top byte of
                // 128 or more from being shifted into the sign bit of an int.
                const uint32_t colorBits = codes[0] | (codes[1] << 8) | (codes[2] << 16) | (uint32_t(codes[3]) << 24);
                uint64_t alphaBits = 0;
                // Six bytes hold sixteen codes of 3 bits.
                for (int i = 0; i < 6 && alpha; ++i)
                    alphaBits |= uint64_t(block[2 + i]) << (8 * i);
                // Texels past the edge of the level are skipped, though the block was stored
                // whole: a 2 x 2 level still uses up one block.
                for (int y = 0; y < BcSide && bottom + y < size.y; ++y) {
                    for (int x = 0; x < BcSide && left + x < size.x; ++x) {
                        const int texel = y * BcSide + x;
                        // Texel (1, 2) is number 9, so its colour code is in bits 18 and 19 and
                        // its alpha code in bits 27 to 29.
                        Color32 color = colors[(colorBits >> (2 * texel)) & 3];
                        if (alpha) color.A = alphas[(alphaBits >> (3 * texel)) & 7];
                        std::memcpy(level + (size_t(bottom + y) * size_t(size.x) + size_t(left + x)) * 4, &color, 4);
                    }
                }
            }
        }
        level += TextureLayout::Of(TextureFormat::Rgba8).LevelBytes(size.x, size.y);
    }
    return out;
}

size_t TextureData::ExpectedBytes() const {
    size_t bytes = 0;
    // The cap keeps the loop and the shifts in LevelSize in range for any MipCount. Small levels
    // still cost a whole block: 4 x 4 BC1 with 3 levels takes 3 * 8 = 24 bytes.
    for (int level = 0; level < std::min(MipCount, FullMipCount(Width, Height)); ++level) {
        bytes += TextureLayout::Of(Format).LevelBytes(LevelSize(level).x, LevelSize(level).y);
    }
    return bytes;
}

void TextureData::Validate() const {
    if (Width < 1 || Height < 1 || Width > Image::MaxSide || Height > Image::MaxSide) {
        throw std::runtime_error(fmt::format("a texture cannot be {} x {}", Width, Height));
    }
    // Comes after the size check, since the allowed count is derived from the size.
    if (MipCount < 1 || MipCount > FullMipCount(Width, Height)) {
        throw std::runtime_error(fmt::format("a texture of {} x {} cannot have {} levels", Width, Height, MipCount));
    }
    if (Levels.size() != ExpectedBytes()) {
        throw std::runtime_error(fmt::format("texture data has {} bytes, not {}", Levels.size(), ExpectedBytes()));
    }
}

}  // namespace zq
