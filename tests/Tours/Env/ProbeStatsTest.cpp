#include <random>

#include <gtest/gtest.h>

#include "Tours/Env/ProbeStats.h"

namespace zq {
namespace {

using namespace ProbeStats;

TEST(ProbeStats, ModelNamesAreShortAndLowerCase) {
    const std::pair<const char*, const char*> cases[] = {
        {"monster:123", "monster123"},
        {"monster:7", "monster7"},
        {"npc:45", "npc45"},
        {"glb:Chars/Body.glb+Chars/Sword.glb", "body"},
        {"glb:Folder/Hero.GLB", "hero"},
        {"Loose.Name", "loose"},
    };
    for (const auto& [spec, name] : cases)
        EXPECT_EQ(ModelName(spec), name) << spec;
}

TEST(ProbeStats, BlockMeansUseWholeBlocksOnly) {
    // 40 x 20 with s = 16: two blocks; the last 8 columns and 4 rows carry a value that must not reach a mean.
    std::vector<float> l(40 * 20, 100.0f);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            l[y * 40 + x] = x < 16 ? 0.25f : float(y % 2);
    const std::vector<float> means = BlockMeans(l, 40, 20, 16);
    ASSERT_EQ(means.size(), 2u);
    EXPECT_FLOAT_EQ(means[0], 0.25f);
    EXPECT_FLOAT_EQ(means[1], 0.5f);
    // Two rows of blocks are laid out row after row.
    std::vector<float> tall(4 * 4, 0.0f);
    tall[2 * 4 + 0] = 4;  // row 2, in the lower-left block of the upper row
    EXPECT_EQ(BlockMeans(tall, 4, 4, 2), (std::vector<float>{0, 0, 1, 0}));
    EXPECT_EQ(BlockMeans(l, 40, 20, 32), (std::vector<float>{0.0f}));
}

TEST(ProbeStats, WindowMaximaAreClippedAndNeverNegative) {
    const int w = 23, h = 17;
    EXPECT_EQ(WinMax(std::vector<float>(w * h, -0.5f), w, h, 5, 3), 0.0f);
    EXPECT_EQ(MaxFilter(std::vector<float>(w * h, -0.5f), w, h, 3), std::vector<float>(w * h, 0.0f));

    std::vector<float> l(w * h, 0.1f);
    l[0] = 0.9f;  // a corner: inside the square of (2, 2) at radius 2, outside at radius 1
    EXPECT_FLOAT_EQ(WinMax(l, w, h, 2 * w + 2, 2), 0.9f);
    EXPECT_FLOAT_EQ(WinMax(l, w, h, 2 * w + 2, 1), 0.1f);
    EXPECT_FLOAT_EQ(WinMax(l, w, h, 0, 40), 0.9f);

    // The two-pass filter agrees with the square maximum at every pixel.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-0.2f, 1.0f);
    for (float& v : l)
        v = value(random);
    for (const int r : {0, 1, 4, 30}) {
        const std::vector<float> filtered = MaxFilter(l, w, h, r);
        ASSERT_EQ(filtered.size(), l.size());
        for (int i = 0; i < w * h; ++i)
            ASSERT_EQ(filtered[i], WinMax(l, w, h, i, r)) << "pixel " << i << " radius " << r;
    }
}

TEST(ProbeStats, LuminanceIgnoresAlpha) {
    EXPECT_FLOAT_EQ(Lum({1, 0, 0, 0}), 0.3f);
    EXPECT_FLOAT_EQ(Lum({0.5f, 1, 1, 1}), 0.15f + 0.59f + 0.11f);
}

TEST(ProbeStats, ScreenRectsKeepToTheScreen) {
    const auto box = [](float x0, float x1, float y0, float y1, float depth) {
        return std::vector<ScreenPoint>{{x0, y0, depth}, {x1, y1, depth}, {x0, y1, depth}, {x1, y0, depth}};
    };
    struct Case {
        const char* Name;
        std::vector<ScreenPoint> Corners;
        int Margin;
        Rect Expected;
    };
    std::vector<ScreenPoint> half = box(100.7f, 180.2f, 50.5f, 300.9f, 4);
    half.push_back({-5e30f, 9e30f, 0});  // behind the camera: left out
    half.push_back({3e30f, -3e30f, -2});
    const Case cases[] = {
        {"on screen", box(100.7f, 180.2f, 50.5f, 300.9f, 4), 6, {94, 44, 92, 262}},
        {"corners behind", half, 6, {94, 44, 92, 262}},
        {"all behind", box(100, 200, 100, 200, 0), 6, {}},
        {"none", {}, 6, {}},
        {"beyond every edge", box(-1e30f, 1e30f, -1e30f, 1e30f, 1), 6, {0, 0, 1280, 720}},
        {"right of the screen", box(1500, 1600, 10, 20, 1), 0, {1279, 10, 1, 10}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScreenRect(c.Corners, 1280, 720, c.Margin), c.Expected) << c.Name;
}

}  // namespace
}  // namespace zq
