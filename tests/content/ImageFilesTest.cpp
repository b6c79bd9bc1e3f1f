// Pictures as the writer packs them: PNG files and the atlases of sprite packs, read back by an independent decoder.
#include <gtest/gtest.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "Support/TempDir.h"
#include "content/Toolkit/ImageFiles.h"
#include "content/Ui/SpritePack.h"

namespace zq::content {
namespace {

/// Pixels that barely pack, so that a large picture's stream runs past many output chunks.
Image Noise(int width, int height, bool opaque, uint32_t seed) {
    Image image(width, height);
    uint32_t state = seed;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            const Image::Pixel pixel(state >> 24, state >> 16, state >> 8, opaque ? 255 : state >> 4 & 0xFF);
            image.Set(x, y, vec4(pixel) / 255.0f);
        }
    }
    return image;
}

struct Decoded {
    int Width = 0, Height = 0, Channels = 0;
    std::vector<Image::Pixel> Pixels;

    Image::Pixel At(int x, int y) const { return Pixels.at(static_cast<std::size_t>(y * Width + x)); }
};

Decoded Decode(ByteView png) {
    Decoded decoded;
    stbi_uc* pixels = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &decoded.Width, &decoded.Height,
                                            &decoded.Channels, 4);
    if (pixels == nullptr) throw std::runtime_error(stbi_failure_reason());
    const auto* first = reinterpret_cast<const Image::Pixel*>(pixels);
    decoded.Pixels.assign(first, first + static_cast<std::ptrdiff_t>(decoded.Width) * decoded.Height);
    stbi_image_free(pixels);
    return decoded;
}

TEST(ImageFiles, APngHoldsEveryPixelAndDropsAlphaOnlyWhereAllIsOpaque) {
    struct Case {
        int Width, Height;
        bool Opaque;
    };
    for (const Case& c : {Case{700, 300, true}, Case{300, 700, false}, Case{1, 1, true}, Case{5, 1, false}}) {
        SCOPED_TRACE(testing::Message() << c.Width << "x" << c.Height << (c.Opaque ? " opaque" : " translucent"));
        const Image image = Noise(c.Width, c.Height, c.Opaque, static_cast<uint32_t>(c.Width * 31 + c.Height));
        const Decoded decoded = Decode(EncodePng(image));
        ASSERT_EQ(decoded.Width, c.Width);
        ASSERT_EQ(decoded.Height, c.Height);
        EXPECT_EQ(decoded.Channels, c.Opaque ? 3 : 4);
        EXPECT_TRUE(decoded.Pixels == image.Pixels());
    }
}

/// A frame whose every pixel tells which frame and which of its pixels it is.
Image Marked(int width, int height, int mark) {
    Image frame(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            frame.Set(x, y, vec4(Image::Pixel(x & 0xFF, y & 0xFF, mark, 255)) / 255.0f);
    }
    return frame;
}

struct Written {
    Json Description;
    std::vector<Decoded> Atlases;
};

Written WriteAndRead(SpritePack pack) {
    const std::string name = pack.Name;
    const TempDir out;
    Workshop shop(out.Root(), out.Root());
    WriteSpritePack(shop, Root::Assets, std::move(pack));
    const Path folder = out / "Assets" / "out";
    Written written{MiniJson::Parse(Files::ReadText(folder / "SpriteImage" / (name + ".json"))), {}};
    for (const Json& atlas : written.Description["atlases"].Items())
        written.Atlases.push_back(Decode(Files::ReadBytes(folder / atlas.Str("file"))));
    return written;
}

/// Checks that every frame, numbered from 1 in pack order, holds its own marked pixels; gives each frame's atlas.
std::vector<int> ExpectMarkedFrames(const Written& written, const std::vector<glm::ivec2>& sizes) {
    std::vector<int> atlasOf;
    for (const Json& group : written.Description["groups"].Items()) {
        for (const Json& frame : group["frames"].Items()) {
            const int mark = static_cast<int>(atlasOf.size()) + 1;
            SCOPED_TRACE(testing::Message() << "frame " << mark);
            atlasOf.push_back(frame.Int("atlas"));
            const Decoded& atlas = written.Atlases.at(static_cast<std::size_t>(frame.Int("atlas")));
            const glm::ivec2 size(frame.Int("w"), frame.Int("h"));
            EXPECT_EQ(size, sizes.at(static_cast<std::size_t>(mark - 1)));
            int wrong = 0;
            for (int y = 0; y < size.y; ++y) {
                for (int x = 0; x < size.x; ++x) {
                    const Image::Pixel expected(x & 0xFF, y & 0xFF, mark, 255);
                    wrong += atlas.At(frame.Int("x") + x, frame.Int("y") + y) != expected ? 1 : 0;
                }
            }
            EXPECT_EQ(wrong, 0);
        }
    }
    EXPECT_EQ(atlasOf.size(), sizes.size());
    return atlasOf;
}

TEST(ImageFiles, FramesOverSeveralAtlasesEachLandWholeInTheirOwn) {
    // Tall frames fill at most two rows of an atlas, so the pack takes three, and the small ones fill in between.
    const std::vector<glm::ivec2> sizes{{1000, 900}, {1000, 900}, {1000, 900}, {40, 30},
                                        {1000, 900}, {1000, 900}, {17, 9}};
    SpritePack pack{.Name = "tall"};
    for (std::size_t at = 0; at < sizes.size(); ++at)
        pack.Add(at < 3 ? 0 : 1, Marked(sizes[at].x, sizes[at].y, static_cast<int>(at) + 1));
    const Written written = WriteAndRead(std::move(pack));
    ASSERT_EQ(written.Atlases.size(), 3u);
    ExpectMarkedFrames(written, sizes);
}

TEST(ImageFiles, ANamedSheetsFramesShareASmallAtlasOfTheirOwn) {
    // A large panel first, then small frames of a sheet mixed in among the main sheet's, over two groups.
    const std::vector<glm::ivec2> sizes{{1412, 1252}, {282, 72}, {660, 660}, {48, 48}, {644, 44}, {68, 88}};
    const std::vector<std::string> sheets{"", "notice", "", "notice", "", "notice"};
    SpritePack pack{.Name = "shop"};
    for (std::size_t at = 0; at < sizes.size(); ++at) {
        const int group = at < 4 ? 0 : 1;
        pack.Add(group, Marked(sizes[at].x, sizes[at].y, static_cast<int>(at) + 1));
        if (!sheets[at].empty())
            pack.SetSheet(group, static_cast<int>(pack.Groups[static_cast<std::size_t>(group)].size()) - 1, sheets[at]);
    }
    const Written written = WriteAndRead(std::move(pack));
    ASSERT_EQ(written.Atlases.size(), 2u);
    const std::vector<int> atlasOf = ExpectMarkedFrames(written, sizes);
    EXPECT_EQ(atlasOf, (std::vector<int>{0, 1, 0, 1, 0, 1}));
    // The main sheet is as wide as its widest frame needs; the sheet's atlas holds one short row.
    EXPECT_EQ(written.Atlases[0].Width, 2048);
    EXPECT_EQ(written.Atlases[1].Width, 1024);
    EXPECT_EQ(written.Atlases[1].Height, 128);
}

}  // namespace
}  // namespace zq::content
