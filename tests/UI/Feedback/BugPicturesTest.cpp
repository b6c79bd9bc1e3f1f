#include <cmath>

#include <glm/trigonometric.hpp>
#include <gtest/gtest.h>

#include "Game/Feedback/ZqBugReport.h"
#include "UI/Feedback/ZqBugPictures.h"

namespace zq {
namespace {

using namespace ZqBugPictures;

Image Noise(int width, int height) {
    Image picture(width, height);
    uint32_t state = 12345;
    for (Color32& pixel : picture.Pixels) {
        state = state * 1664525u + 1013904223u;
        pixel = {uint8_t(state >> 24), uint8_t(state >> 16), uint8_t(state >> 8), 255};
    }
    return picture;
}

TEST(BugPictures, ShrinksWideScreenshotsOnlyAndAlwaysCopies) {
    EXPECT_EQ(ShrinkSize(2560, 1440, ZqBugReport::MaxShotWidth), glm::ivec2(1920, 1080));
    EXPECT_EQ(ShrinkSize(1280, 720, ZqBugReport::MaxShotWidth), glm::ivec2(1280, 720));
    EXPECT_EQ(ShrinkSize(3000, 1, 1920), glm::ivec2(1920, 1)) << "at least one row";
    const Image small = Noise(8, 4);
    const Image copy = Shrink(small, 1920);
    EXPECT_EQ(copy.Pixels, small.Pixels);
    EXPECT_NE(copy.Pixels.data(), small.Pixels.data());
    const Image wide = Shrink(Noise(40, 20), 10);
    EXPECT_EQ(wide.Width, 10);
    EXPECT_EQ(wide.Height, 5);
}

TEST(BugPictures, CropsA4To3BlockAroundTheTargetInsideThePicture) {
    struct Case {
        glm::vec2 Low, High;
        std::optional<PixelRect> Want;
    };
    const Case cases[] = {
        // 100 x 50 on a screenshot of screen size: at least 320 high, 4/3 of that wide, halves to even.
        {{600, 300}, {700, 350}, PixelRect{436, 165, 427, 320}},
        // At the corners the block is moved inside the picture.
        {{0, 0}, {40, 40}, PixelRect{0, 0, 427, 320}},
        {{1240, 680}, {1280, 720}, PixelRect{853, 400, 427, 320}},
        // A large target: its longer side times 1.35.
        {{100, 100}, {500, 300}, PixelRect{0, 0, 720, 540}},
        // The centre off the picture gives no crop.
        {{-300, 100}, {-100, 200}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CropRect(c.Low, c.High, 1280, 720, 1280), c.Want) << c.Low.x << "," << c.Low.y;
    // On a screenshot twice the screen's width the centre moves with the scale; the least size stays 320.
    EXPECT_EQ(CropRect({600, 300}, {700, 350}, 2560, 1440, 1280), (PixelRect{1086, 490, 427, 320}));
}

TEST(BugPictures, FramesTheTargetFromTheMainCamerasSide) {
    const glm::vec3 forward{0, 0, 1};
    // A tiny target is framed as if its extents were 0.3 long; a narrow lens as if it were 10 degrees.
    const CloseUpView tiny = CloseUpCamera({0, 0, 10}, {0.01f, 0.01f, 0.01f}, {0, 0, 0}, forward, 5, 0.3f, 1000);
    const float distance = 0.3f / std::sin(glm::radians(5.0f)) * 1.1f;
    EXPECT_NEAR(tiny.Position.z, 10 - distance, 1e-3);
    EXPECT_NEAR(tiny.Direction.z, 1, 1e-6);
    EXPECT_NEAR(tiny.Near, std::clamp(distance - 0.6f, 0.05f, 1.5f), 1e-4);
    // A target at the camera itself is seen along the camera's forward direction.
    const CloseUpView here = CloseUpCamera({1, 2, 3.005f}, {1, 1, 1}, {1, 2, 3}, {1, 0, 0}, 60, 0.3f, 1000);
    EXPECT_NEAR(here.Direction.x, 1, 1e-6);
    EXPECT_GE(here.Far, here.Near + 10);
}

TEST(BugPictures, EncodesNearTheSizeTargetAndNamesWhatItChose) {
    // A small close-up stays PNG; a large noisy one goes JPEG; the screen is always JPEG.
    const Encoded small = EncodeShot(Noise(64, 48), true);
    EXPECT_EQ(small.Type, "image/png");
    EXPECT_EQ(small.Name, "target.png");
    const Encoded large = EncodeShot(Noise(1024, 768), true);
    EXPECT_EQ(large.Type, "image/jpeg");
    EXPECT_EQ(large.Name, "target.jpg");
    const Encoded screen = EncodeShot(Noise(64, 48), false);
    EXPECT_EQ(screen.Name, "screen.jpg");
    for (const Encoded* shot : {&small, &large, &screen}) {
        const Image back = Image::Decode(shot->Data);
        EXPECT_EQ(back.Width, shot == &large ? 1024 : 64);
    }
    // Its PNG is far too large, and a coarser JPEG meets the target.
    EXPECT_LE(large.Data.size(), ZqBugReport::TargetShotBytes);
}

}  // namespace
}  // namespace zq
