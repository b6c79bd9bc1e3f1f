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

constexpr TextureLayout Layouts[] = {
    {"R8", 1, 1},          {"RGBA8", 1, 4},        {"R half", 1, 2},       {"RGBA half", 1, 8},   {"R float", 1, 4},
    {"RGBA float", 1, 16}, {"BC1", 4, 8},          {"BC3", 4, 16},         {"BC4", 4, 8},         {"BC5", 4, 16},
    {"BC7", 4, 16},        {"ETC1", 4, 8},         {"ETC2 RGB", 4, 8},     {"ETC2 RGB A1", 4, 8}, {"ETC2 RGBA", 4, 16},
    {"EAC R", 4, 8},       {"EAC RG", 4, 16},      {"ASTC 4x4", 4, 16},    {"ASTC 5x5", 5, 16},   {"ASTC 6x6", 6, 16},
    {"ASTC 8x8", 8, 16},   {"ASTC 10x10", 10, 16}, {"ASTC 12x12", 12, 16},
};
static_assert(std::size(Layouts) == size_t(TextureFormat::Astc12x12) + 1);

constexpr int BcSide = 4;
using BcPixels = std::array<uint8_t, BcSide * BcSide * 4>;

/// The first `channels` channels of a block's pixels, packed. Edges repeat where the picture ends.
BcPixels GatherBlock(const Image& image, int left, int bottom, size_t channels) {
    BcPixels block{};
    for (int i = 0; i < BcSide * BcSide; ++i) {
        const Color32 pixel =
            image.At(std::min(left + i % BcSide, image.Width - 1), std::min(bottom + i / BcSide, image.Height - 1));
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
        default: throw std::runtime_error(fmt::format("cannot encode {}", TextureLayout::Of(format).Name));
    }
}

void AppendLevel(TextureData& data, const Image& level) {
    if (data.Format == TextureFormat::Rgba8) {
        data.Levels.insert(data.Levels.end(), level.RawBytes().begin(), level.RawBytes().end());
        return;
    }
    const auto blockBytes = size_t(TextureLayout::Of(data.Format).BlockBytes);
    for (int bottom = 0; bottom < level.Height; bottom += BcSide) {
        for (int left = 0; left < level.Width; left += BcSide) {
            data.Levels.resize(data.Levels.size() + blockBytes);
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
        smaller = (level == 1 ? image : smaller).Resized(size.x, size.y, srgb);
        AppendLevel(data, smaller);
    }
    return data;
}

}  // namespace

const TextureLayout& TextureLayout::Of(TextureFormat format) {
    return Layouts[size_t(format)];
}

size_t TextureLayout::LevelBytes(int width, int height) const {
    const auto blocks = [this](int pixels) { return size_t((int64_t(pixels) + BlockSide - 1) / BlockSide); };
    return blocks(width) * blocks(height) * size_t(BlockBytes);
}

int FullMipCount(int width, int height) {
    return int(std::bit_width(unsigned(std::max({width, height, 1}))));
}

TextureData TextureData::FromImage(const Image& image, bool srgb, bool mipmaps) {
    return Encode(image, TextureFormat::Rgba8, srgb, mipmaps ? FullMipCount(image.Width, image.Height) : 1);
}

TextureData TextureData::FromFloats(int width, int height, TextureFormat format, std::span<const float> channels) {
    TextureData data{width, height, format, false, 1, {}};
    const auto append = [&data](auto value) {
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
    const bool opaque = std::ranges::all_of(image.Pixels, [](Color32 pixel) { return pixel.A == 255; });
    return Compress(image, opaque ? TextureFormat::Bc1 : TextureFormat::Bc3, srgb);
}

TextureData TextureData::Compress(const Image& image, TextureFormat format, bool srgb) {
    return Encode(image, format, srgb, FullMipCount(image.Width, image.Height));
}

size_t TextureData::ExpectedBytes() const {
    size_t bytes = 0;
    for (int level = 0; level < std::min(MipCount, FullMipCount(Width, Height)); ++level) {
        bytes += TextureLayout::Of(Format).LevelBytes(LevelSize(level).x, LevelSize(level).y);
    }
    return bytes;
}

void TextureData::Validate() const {
    if (Width < 1 || Height < 1 || Width > Image::MaxSide || Height > Image::MaxSide) {
        throw std::runtime_error(fmt::format("a texture cannot be {} x {}", Width, Height));
    }
    if (MipCount < 1 || MipCount > FullMipCount(Width, Height)) {
        throw std::runtime_error(fmt::format("a texture of {} x {} cannot have {} levels", Width, Height, MipCount));
    }
    if (Levels.size() != ExpectedBytes()) {
        throw std::runtime_error(fmt::format("texture data has {} bytes, not {}", Levels.size(), ExpectedBytes()));
    }
}

}  // namespace zq
