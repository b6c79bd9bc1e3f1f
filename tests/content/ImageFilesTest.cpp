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

TEST(ImageFiles, FramesOverSeveralAtlasesEachLandWholeInTheirOwn) {
    // Tall frames fill at most two rows of an atlas, so the pack takes three, and the small ones fill in between.
    const std::vector<glm::ivec2> sizes{{1000, 900}, {1000, 900}, {1000, 900}, {40, 30},
                                        {1000, 900}, {1000, 900}, {17, 9}};
    SpritePack pack{.Name = "tall"};
    for (std::size_t at = 0; at < sizes.size(); ++at)
        pack.Add(at < 3 ? 0 : 1, Marked(sizes[at].x, sizes[at].y, static_cast<int>(at) + 1));
    const TempDir out;
    Workshop shop(out.Root(), out.Root());
    WriteSpritePack(shop, Root::Assets, std::move(pack));

    const Path folder = out / "Assets" / "out";
    const Json written = MiniJson::Parse(Files::ReadText(folder / "SpriteImage" / "tall.json"));
    std::vector<Decoded> atlases;
    for (const Json& atlas : written["atlases"].Items())
        atlases.push_back(Decode(Files::ReadBytes(folder / atlas.Str("file"))));
    ASSERT_EQ(atlases.size(), 3u);
    int mark = 0;
    for (const Json& group : written["groups"].Items()) {
        for (const Json& frame : group["frames"].Items()) {
            ++mark;
            SCOPED_TRACE(testing::Message() << "frame " << mark);
            const Decoded& atlas = atlases.at(static_cast<std::size_t>(frame.Int("atlas")));
            const glm::ivec2 size(frame.Int("w"), frame.Int("h"));
            ASSERT_EQ(size, sizes.at(static_cast<std::size_t>(mark - 1)));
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
    EXPECT_EQ(mark, 7);
}

}  // namespace
}  // namespace zq::content
