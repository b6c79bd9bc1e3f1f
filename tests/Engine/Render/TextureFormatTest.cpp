#include <gtest/gtest.h>

#include "Engine/Render/Gl/GpuTexture.h"
#include "Engine/Render/Primitives.h"
#include "Support/Engine/TestEngine.h"

namespace zq {
namespace {

Bytes Joined(std::initializer_list<uint8_t> first, std::initializer_list<uint8_t> second) {
    Bytes bytes(first.begin(), first.end());
    bytes.insert(bytes.end(), second.begin(), second.end());
    return bytes;
}

// Blocks of one colour, written by hand from the formats' definitions.

/// Individual mode: 4-bit colours (15, 8, 0), table 0, every pixel at modifier +2.
constexpr std::initializer_list<uint8_t> Etc1Block = {0xFF, 0x88, 0x00, 0x00, 0, 0, 0, 0};
/// Differential mode: 5-bit colours (31, 16, 0) with no difference, table 0, every pixel at +2; for the
/// punch-through format the mode bit says opaque.
constexpr std::initializer_list<uint8_t> Etc2Block = {0xF8, 0x80, 0x00, 0x02, 0, 0, 0, 0};
/// An alpha block of base 128 and multiplier 0, so that the table adds nothing: alpha 128. As an 11-bit channel,
/// multiplier 0 counts as an eighth, and index 0 of table 0 takes 3 away: 1025 of 2047.
constexpr std::initializer_list<uint8_t> EacHalf = {0x80, 0x00, 0, 0, 0, 0, 0, 0};
/// Base 255 as an 11-bit channel: 2041 of 2047.
constexpr std::initializer_list<uint8_t> EacFull = {0xFF, 0x00, 0, 0, 0, 0, 0, 0};
/// A void-extent block: one colour for the whole block, (65535, 32896, 0, 65535).
constexpr std::initializer_list<uint8_t> AstcBlock = {0xFC, 0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                      0xFF, 0xFF, 0x80, 0x80, 0x00, 0x00, 0xFF, 0xFF};

struct BlockCase {
    TextureFormat Format;
    Bytes Block;
    Color32 Expected;
};

TEST(TextureFormats, EachCompressedFormatDecodesOnTheDevice) {
    OffscreenEngine engine({16, 16});
    std::vector<BlockCase> cases = {
        {TextureFormat::Etc1, Bytes(Etc1Block), {255, 138, 2, 255}},
        {TextureFormat::Etc2Rgb, Bytes(Etc2Block), {255, 134, 2, 255}},
        {TextureFormat::Etc2RgbA1, Bytes(Etc2Block), {255, 134, 2, 255}},
        {TextureFormat::Etc2Rgba, Joined(EacHalf, Etc2Block), {255, 134, 2, 128}},
        {TextureFormat::EacR, Bytes(EacHalf), {128, 0, 0, 255}},
        {TextureFormat::EacRg, Joined(EacHalf, EacFull), {128, 254, 0, 255}},
    };
    using enum TextureFormat;
    for (const TextureFormat astc : {Astc4x4, Astc5x5, Astc6x6, Astc8x8, Astc10x10, Astc12x12}) {
        cases.push_back({astc, Bytes(AstcBlock), {255, 128, 0, 255}});
    }

    for (const BlockCase& test : cases) {
        const std::string_view name = TextureLayout::Of(test.Format).Name;
        const int side = TextureLayout::Of(test.Format).BlockSide;
        if (!Texture::Supports(test.Format)) {
            ADD_FAILURE() << name << " is not offered by this device";
            continue;
        }
        const TexturePtr texture = Texture::Create(
            std::string(name),
            {.Width = side, .Height = side, .Format = test.Format, .Srgb = false, .Levels = test.Block});
        const Image read = texture->ReadPixels();
        ASSERT_EQ(read.Pixels.size(), size_t(side * side));
        for (const Color32 pixel : read.Pixels) {
            ASSERT_TRUE(IsNear(pixel, test.Expected, 2) && std::abs(pixel.A - test.Expected.A) <= 2)
                << name << ": " << testing::PrintToString(pixel);
        }
    }
}

/// Quarters of red, green, blue and half-transparent white, which a block encoder must keep apart.
Image Quarters() {
    Image image(16, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const int quarter = (y / 8) * 2 + x / 8;
            constexpr Color32 Colors[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255, 128}};
            image.At(x, y) = Colors[quarter];
        }
    }
    return image;
}

TEST(TextureFormats, BlocksEncodedAtRunTimeDrawAsTheirPicture) {
    OffscreenEngine engine({64, 64});
    const Handle<Camera> camera = engine.AddCamera();
    camera->Orthographic = true;
    camera->OrthographicSize = 0.5f;
    const MaterialPtr material = UnlitMaterial(Color::White);
    engine.AddMesh(Primitives::Quad(), material);
    const Image source = Quarters();

    using enum TextureFormat;
    for (const TextureFormat format : {Bc1, Bc3, Bc5}) {
        const TextureData data = TextureData::Compress(source, format, false);
        EXPECT_EQ(data.MipCount, 5);
        const TexturePtr texture = Texture::Create("quarters", data);
        texture->Sampling = TextureSampling::Clamped(TextureFilter::Point);
        material->SetTexture("_BaseMap", texture);
        const Image shot = engine.Shot();
        for (const auto& [x, y] : {std::pair{16, 16}, {48, 16}, {16, 48}, {48, 48}}) {
            // One bit of alpha may turn the half-transparent quarter black.
            if (format == Bc1 && x > 32 && y > 32) continue;
            Color32 expected = source.At(x / 4, y / 4);
            if (format == Bc5) expected.B = 0;  // it has two channels
            EXPECT_TRUE(IsNear(shot.At(x, y), expected, 12)) << TextureLayout::Of(format).Name << " at " << x << ","
                                                             << y << ": " << testing::PrintToString(shot.At(x, y));
        }
    }
    EXPECT_THROW(TextureData::Compress(source, Etc1, false), std::exception);
}

/// Blocks of every kind: random ends and codes, with the ends of each second block swapped, so that BC1 takes both
/// its four-colour and its three-colour form, and BC3 both forms of its alpha. The last column and row of blocks
/// hang over the picture's edge.
TextureData RandomBlocks(TextureFormat format, bool srgb) {
    TextureData data{.Width = 22, .Height = 10, .Format = format, .Srgb = srgb, .MipCount = FullMipCount(22, 10)};
    data.Levels.resize(data.ExpectedBytes());
    uint32_t seed = 12345;
    for (uint8_t& byte : data.Levels) {
        seed = seed * 1664525 + 1013904223;
        byte = uint8_t(seed >> 24);
    }
    const size_t blockBytes = size_t(TextureLayout::Of(format).BlockBytes);
    for (size_t block = 0; block < data.Levels.size() / blockBytes; block += 2) {
        uint8_t* color = &data.Levels[block * blockBytes + blockBytes - 8];
        std::swap(color[0], color[2]);
        std::swap(color[1], color[3]);
        if (format == TextureFormat::Bc3)
            std::swap(data.Levels[block * blockBytes], data.Levels[block * blockBytes + 1]);
    }
    return data;
}

TEST(TextureFormats, UnpackedBlocksKeepTheTexelsTheDeviceDecodes) {
    OffscreenEngine engine({16, 16});
    GlContext& gl = *GlContext::Current();
    // Only a software rasteriser pays for the blocks; a graphics card keeps the smaller memory.
    EXPECT_EQ(gl.UnpacksBlocks, gl.IsSoftware());
    const bool unpacks = gl.UnpacksBlocks;
    for (const TextureFormat format : {TextureFormat::Bc1, TextureFormat::Bc3}) {
        for (const bool srgb : {false, true}) {
            const TextureData data = RandomBlocks(format, srgb);
            const TextureData unpacked = data.Unpacked();
            EXPECT_EQ(unpacked.Format, TextureFormat::Rgba8);
            EXPECT_EQ(unpacked.MipCount, data.MipCount);
            EXPECT_NO_THROW(unpacked.Validate());
            gl.UnpacksBlocks = false;
            const Image device = Texture::Create("blocks", data)->ReadPixels();
            gl.UnpacksBlocks = true;
            const TexturePtr held = Texture::Create("blocks", data);
            const Image ours = held->ReadPixels();
            EXPECT_EQ(held->Gpu().Shape().Format, TextureFormat::Rgba8);
            EXPECT_EQ(held->Format(), format) << "the texture still counts as compressed";
            ASSERT_EQ(device.Pixels.size(), ours.Pixels.size());
            int differing = 0;
            for (size_t i = 0; i < device.Pixels.size(); ++i)
                differing += device.Pixels[i] != ours.Pixels[i];
            EXPECT_EQ(differing, 0) << TextureLayout::Of(format).Name << (srgb ? " sRGB" : "");
        }
    }
    gl.UnpacksBlocks = unpacks;
    EXPECT_THROW(RandomBlocks(TextureFormat::Bc5, false).Unpacked(), std::exception);
}

TEST(TextureFormats, UnpackedBlocksDrawTheSamePictureFiltered) {
    OffscreenEngine engine({96, 96});
    GlContext& gl = *GlContext::Current();
    const bool unpacks = gl.UnpacksBlocks;
    engine.AddCamera({0, 0, -2});
    const MaterialPtr material = UnlitMaterial(Color::White);
    // Tilted away and large, so that the far part takes the smaller levels and trilinear filtering blends them.
    engine.AddMesh(Primitives::Quad(), material,
                   {.Rotation = glm::angleAxis(glm::radians(70.0f), Vec3(1, 0, 0)), .Scale = Vec3(4)});
    for (const TextureFormat format : {TextureFormat::Bc1, TextureFormat::Bc3}) {
        TextureData data = RandomBlocks(format, true);
        std::array<Image, 2> shots;
        for (const bool unpack : {false, true}) {
            gl.UnpacksBlocks = unpack;
            material->SetTexture("_BaseMap", Texture::Create("blocks", data));
            shots[unpack] = engine.Shot();
        }
        int differing = 0;
        for (size_t i = 0; i < shots[0].Pixels.size(); ++i)
            differing += shots[0].Pixels[i] != shots[1].Pixels[i];
        EXPECT_EQ(differing, 0) << TextureLayout::Of(format).Name;
    }
    gl.UnpacksBlocks = unpacks;
}

}  // namespace
}  // namespace zq
