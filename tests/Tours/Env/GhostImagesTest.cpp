#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "Base/Format.h"
#include "Game/Navigation/ZqCoords.h"
#include "Tours/Env/GhostImages.h"
#include "Tours/Env/GhostProbes.h"

namespace zq {
namespace {

using namespace GhostImages;
using ProbeStats::Rect;

constexpr int W = 640, H = 360;
constexpr Color32 Ground{90, 110, 70, 255}, Body{200, 170, 150, 255};

Color32 Grey(int v) {
    return {uint8_t(v), uint8_t(v), uint8_t(v), 255};
}

/// The empty scene: a ground with a faint pattern, so that a wrong offset between frame and background shows.
Image Background() {
    Image image(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            image.At(x, y) = (x / 16 + y / 16) % 2 ? Ground : Color32{96, 116, 76, 255};
    return image;
}

void Fill(Image& image, int x0, int y0, int w, int h, Color32 colour) {
    for (int y = std::max(0, y0); y < std::min(image.Height, y0 + h); ++y)
        for (int x = std::max(0, x0); x < std::min(image.Width, x0 + w); ++x)
            image.At(x, y) = colour;
}

// The walking avatar: 30 x 80 pixels from its feet at row 100; its rectangle is grown by 6 as the probe grows it.
constexpr int FeetY = 100, BodyW = 30, BodyH = 80;

Rect AvatarAt(int x) {
    return {x - 6, FeetY - 6, BodyW + 12, BodyH + 12};
}

/// A walk of `frames` frames from left to right with `extra` drawn into each frame at the avatar's x.
GhostState Walk(int frames, const std::function<void(Image&, int x)>& extra = {}) {
    GhostState st;
    st.SetBackground(Background());
    st.MarkNoisy(Background());
    for (int f = 0; f < frames; ++f) {
        const int x = 240 + 4 * f;
        Image frame = Background();
        Fill(frame, x, FeetY, BodyW, BodyH, Body);
        if (extra) extra(frame, x);
        st.Capture(1 / 60.0f, frame, AvatarAt(x), float(FeetY));
    }
    return st;
}

TEST(GhostImages, TheCleanWalkPassesAndEachPlantedFaultFailsWithItsFigure) {
    // The band runs from 14 rows above the feet to the rectangle's top: rows 114 to 185, 72 rows.
    constexpr int BandRows = FeetY - 6 + BodyH + 12 - (FeetY + 14);
    struct Case {
        const char* Name;
        std::function<void(Image&, int)> Plant;
        int Trail;
    };
    const Case cases[] = {
        {"clean", {}, 0},
        // A second avatar 80 pixels behind the first: its whole width is in the band, up to its head.
        {"doubled avatar", [](Image& f, int x) { Fill(f, x - 80, FeetY, BodyW, BodyH, Body); }, BodyW * (BodyH - 14)},
        // A smear of three columns behind the rectangle: 216 pixels a frame, above the limit of 150.
        {"trail", [](Image& f, int x) { Fill(f, x - 9, 0, 3, H, Grey(230)); }, 3 * BandRows},
        // Two columns stay within it.
        {"faint trail", [](Image& f, int x) { Fill(f, x - 9, 0, 2, H, Grey(230)); }, 2 * BandRows},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const GhostState st = Walk(30, c.Plant);
        EXPECT_EQ(st.Frames, 30);
        EXPECT_EQ(st.MeanTrail(), c.Trail);
        EXPECT_EQ(st.TrailMax, c.Trail);
        EXPECT_EQ(Passes(st.MeanTrail(), 0), c.Trail <= TrailLimit);
        EXPECT_NE(FramesText(st).find(Format("trail px/frame mean {0} max {0}", c.Trail)), std::string::npos)
            << FramesText(st);
    }
}

TEST(GhostImages, VerdictsHoldAtTheirLimits) {
    struct Case {
        int Trail;
        float Judder;
        bool Pass;
    };
    for (const Case c : {Case{150, 1.5f, true}, Case{151, 0, false}, Case{0, 1.51f, false},
                         Case{0, std::numeric_limits<float>::quiet_NaN(), false}}) {
        EXPECT_EQ(Passes(c.Trail, c.Judder), c.Pass) << c.Trail << " " << c.Judder;
    }
}

TEST(GhostImages, WhatMovesInTheBackgroundIsLeftOut) {
    // A grey background, of which one pixel changes by 8 (0.031) between the captures and another by 7 (0.027).
    Image first(20, 10, Grey(100)), second = first;
    second.At(10, 5) = Grey(108);
    second.At(0, 0) = Grey(107);
    second.At(19, 9) = Grey(113);
    const std::vector<uint8_t> noisy = NoisyMask(first, second);
    int marked = 0;
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 20; ++x) {
            const bool near = (std::abs(x - 10) <= 2 && std::abs(y - 5) <= 2) || (x >= 17 && y >= 7);
            EXPECT_EQ(noisy[size_t(y * 20 + x)] != 0, near) << x << "," << y;
            marked += noisy[size_t(y * 20 + x)];
        }
    }
    // The 5 x 5 square, and the one at the corner clipped to 3 x 3.
    EXPECT_EQ(marked, 25 + 9);

    // Water that flickers behind the avatar does not count as a trail.
    GhostState st;
    st.SetBackground(Background());
    Image water = Background();
    Fill(water, 150, 0, 60, H, Grey(40));
    st.MarkNoisy(water);
    Image frame = Background();
    Fill(frame, 150, 0, 60, H, Grey(200));
    Fill(frame, 240, FeetY, BodyW, BodyH, Body);
    st.Capture(1 / 60.0f, frame, AvatarAt(240), float(FeetY));
    EXPECT_EQ(st.TrailSum, 0);
}

TEST(GhostImages, TheBandLiesLeftOfTheAvatarAndNeedsItOnTheScreen) {
    struct Case {
        Rect R;
        float Feet;
        std::optional<Band> Want;
    };
    const Case cases[] = {
        {{100, 50, 40, 100}, 60, Band{74, 150, 0, 100}},        // a band of 100 columns, 0 to 99
        {{400, 50, 40, 100}, 60, Band{74, 150, 180, 400}},      // 220 columns directly left
        {{2, 50, 40, 100}, 60, std::nullopt},                   // at the left edge
        {{100, 50, 7, 100}, 60, std::nullopt},                  // too narrow
        {{W - 42, 50, 40, 100}, 60, std::nullopt},              // right edge within 2 of the screen's
        {{100, 50, 40, 100}, 1e30f, Band{H - 1, 150, 0, 100}},  // feet far off: clamped, no overflow
        {{100, -50, 40, 1000}, -1e30f, Band{0, H, 0, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.R.X);
        EXPECT_EQ(TrailBand(c.R, c.Feet, W, H), c.Want);
    }
}

TEST(GhostImages, TheStripTakesMeasuredFramesTwentyOneToTwentyEight) {
    GhostState st = Walk(30);
    ASSERT_EQ(st.Strip.size(), 8u);
    ASSERT_EQ(st.StripDiff.size(), 8u);
    // Frame 21 (index 20): the avatar at 320, its middle at 320 - 6 + 21; the crop starts 240 left of it and, as
    // 20 rows below the feet would put its top above the screen, at row 60.
    const Image& first = st.Strip.front();
    EXPECT_EQ(first.Width, GhostCropW);
    EXPECT_EQ(first.Height, GhostCropH);
    EXPECT_EQ(first.At(240 - 15 + 6, 100 - 60), Body);
    EXPECT_EQ(first.At(240 - 15 + 6, 100 - 61), st.Bg.At(320, 99));
    const Image strip = GhostStrip(st.Strip, st.StripDiff);
    EXPECT_EQ(strip.Width, 2880);
    EXPECT_EQ(strip.Height, 600);
    // Colour above, the difference below: the avatar shows bright there, the ground black.
    EXPECT_EQ(strip.At(231, 300 + 50), Body);
    EXPECT_GT(int(strip.At(231, 50).R), 200);
    EXPECT_EQ(strip.At(5, 5), Grey(0));

    // Twenty frames fill no strip; a frame of another size is timed but not measured.
    GhostState few = Walk(20);
    EXPECT_TRUE(few.Strip.empty());
    few.Capture(0.02f, Image(W / 2, H / 2), AvatarAt(300), float(FeetY));
    EXPECT_EQ(few.Frames, 20);
    EXPECT_EQ(few.Dt.size(), 21u);
    EXPECT_TRUE(GhostStrip({}, {}).IsEmpty());
}

TEST(GhostImages, CropsKeepToASmallScreen) {
    // A screen smaller than a crop: the crop is padded black, never read beyond the picture.
    GhostState st;
    Image bg(200, 150, Grey(90));
    st.SetBackground(bg);
    for (int f = 0; f < 24; ++f) {
        Image frame = bg;
        Fill(frame, 100, 20, 20, 60, Body);
        st.Capture(1 / 60.0f, frame, {94, 14, 32, 72}, 20);
    }
    ASSERT_EQ(st.Strip.size(), 4u);
    EXPECT_EQ(st.Strip[0].At(0, 0), Grey(90));
    EXPECT_EQ(st.Strip[0].At(GhostCropW - 1, GhostCropH - 1), Grey(0));
    EXPECT_EQ(CropCorner(500, 400, 300, 360, 200, 150), Vec2i(0, 0));
    EXPECT_EQ(CropCorner(-5, 100, 300, 360, 1280, 720), Vec2i(0, 100));
    EXPECT_EQ(CropCorner(1200, 700, 300, 360, 1280, 720), Vec2i(980, 360));
    const Image follow = FollowStrip({Crop(bg, 150, 100, FollowCropW, FollowCropH)});
    EXPECT_EQ(follow.Width, FollowCropW);
    EXPECT_EQ(follow.At(10, 10), Grey(90));
    EXPECT_EQ(follow.At(100, 100), Grey(0));
}

TEST(GhostImages, FrameTimesLeaveTheFirstTwoOut) {
    EXPECT_EQ(FrameTimes({0.5f, 0.5f}).MeanMs, 0);
    EXPECT_EQ(FrameTimes({0.5f, 0.5f}).Uneven, 0);
    const FrameFigures f = FrameTimes({1.0f, 1.0f, 0.016f, 0.016f, 0.040f});
    EXPECT_NEAR(f.MeanMs, 24, 0.01);
    EXPECT_NEAR(f.MaxMs, 40, 0.01);
    EXPECT_EQ(f.Uneven, 1);
    GhostState empty;
    empty.Dt = {0.1f};
    EXPECT_EQ(FramesText(empty),
              " | frames 0 | trail px/frame mean 0 max 0 | frame time mean 0.0 ms max 0.0 ms, 0 uneven");
}

TEST(GhostImages, JudderIsTheAvatarsStepOnTheScreenFromTheSeventhPoint) {
    const auto points = [](int n, const std::function<Vec2(int)>& at) {
        std::vector<Vec2> p;
        for (int i = 0; i < n; ++i)
            p.push_back(at(i));
        return p;
    };
    // A camera that follows well keeps the avatar within a fraction of a pixel.
    const Judder steady = JudderOf(points(45, [](int i) { return Vec2(640 + 0.2f * float(i % 2), 400); }));
    EXPECT_EQ(steady.Steps, 39);
    EXPECT_NEAR(steady.Mean, 0.2f, 1e-4);
    EXPECT_TRUE(Passes(0, steady.Mean));
    // A judder of two pixels back and forth fails with its figure; the steps to the first six points (the start)
    // do not count.
    const Judder shaking =
        JudderOf(points(45, [](int i) { return i < 5 ? Vec2(0) : Vec2(640 + 2.0f * float(i % 2), 400); }));
    EXPECT_NEAR(shaking.Mean, 2.0f, 1e-4);
    EXPECT_NEAR(shaking.Max, 2.0f, 1e-4);
    EXPECT_FALSE(Passes(0, shaking.Mean));
    EXPECT_NE(FollowText(shaking.Mean, shaking.Max, " over 39 frames")
                  .find("screen judder mean 2.00 px max 2.0 px over 39 frames"),
              std::string::npos);
    EXPECT_EQ(JudderOf(points(6, [](int i) { return Vec2(float(i) * 9, 0); })).Steps, 0);
}

TEST(GhostImages, TheWalkCrossesTheScreenToTheRight) {
    // A camera whose right is the scene's +x: the walk runs along the server's -x, which the scene mirrors.
    const Vec3 dir = WalkDirection({1, 0.3f, 0});
    EXPECT_NEAR(ZqCoords::DirToVantor(dir).x, 0.1f, 1e-6);
    EXPECT_EQ(WalkDirection({0, 1, 0}), Vec3(0));
    const Vec3 target(100, 5, 200);
    const float speed = 40, dur = WalkSeconds(speed);
    EXPECT_FLOAT_EQ(dur, 3);
    EXPECT_EQ(WalkAt(target, dir, speed, -1), target - dir * HalfWalk);
    EXPECT_EQ(WalkAt(target, dir, speed, dur / 2), target);
    EXPECT_EQ(WalkAt(target, dir, speed, dur + 5), target + dir * HalfWalk);
    EXPECT_FLOAT_EQ(WalkSeconds(0), 120);
}

TEST(GhostImages, TheScreenHashReadsEvery997thPixel) {
    Image image(100, 30, Grey(10));
    const uint64_t before = ScreenHash(image);
    image.Pixels[1] = Grey(200);
    EXPECT_EQ(ScreenHash(image), before);
    image.Pixels[997] = Grey(200);
    EXPECT_NE(ScreenHash(image), before);
}

TEST(GhostProbes, CaseNamesAndModes) {
    EXPECT_EQ(GhostProbes::CaseName("walk", 2, "Noon", "modern"), "walk_rivo_m_noon_modern");
    EXPECT_THROW(GhostProbes::CaseName("walk", 5, "Noon", "default"), std::out_of_range);
    EXPECT_THROW(GhostProbes::CaseName("walk", -1, "Noon", "default"), std::out_of_range);
    EXPECT_EQ(GhostProbes::CaseMode("Noon", true), "Improved:Defaults:Noon:NoSnowfall:Modern");
    EXPECT_EQ(GhostProbes::CaseMode("Dusk", false), "Improved:Defaults:Dusk:NoSnowfall");
}

}  // namespace
}  // namespace zq
