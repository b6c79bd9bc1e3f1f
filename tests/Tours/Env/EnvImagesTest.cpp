#include <gtest/gtest.h>

#include "Tours/Env/EnvImages.h"

namespace zq {
namespace {

using namespace EnvImages;

Color32 Grey(float l) {
    const auto v = uint8_t(l * 255 + 0.5f);
    return {v, v, v, 255};
}

/// A ground of stripes in two greys, unlike a flat fog.
Image Stripes(int width, int height, float a, float b) {
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.At(x, y) = Grey((x / 4) % 2 ? a : b);
        }
    }
    return image;
}

TEST(EnvSmoke, AGroundPassesAndAFlatFogOrEmptyPictureFails) {
    const Color fog{0.6f, 0.6f, 0.6f, 1};
    const SmokeFigures ground = Smoke(Stripes(SmokeW, SmokeH, 0.2f, 0.5f), fog);
    EXPECT_TRUE(ground.Pass);
    EXPECT_NEAR(ground.GroundStd, 0.15, 0.005);

    // The planted fault: a picture all in the fog's colour.
    const SmokeFigures fogged = Smoke(Image(SmokeW, SmokeH, Grey(0.6f)), fog);
    EXPECT_FALSE(fogged.Pass);
    EXPECT_NEAR(fogged.GroundStd, 0, 1e-6);
    EXPECT_NEAR(fogged.FogDistance, 0, 0.003);

    // Flat but far from the fog: the spread alone fails it.
    EXPECT_FALSE(Smoke(Image(SmokeW, SmokeH, Grey(0.1f)), fog).Pass);
    // Only the bottom 40 rows count: a busy sky over a flat ground fails.
    Image sky(SmokeW, SmokeH, Grey(0.6f));
    for (int y = SmokeRows; y < SmokeH; ++y)
        for (int x = 0; x < SmokeW; ++x)
            sky.At(x, y) = Grey(x % 2 ? 0.0f : 1.0f);
    EXPECT_FALSE(Smoke(sky, fog).Pass);
    EXPECT_THROW(Smoke(Image(320, 180), fog), std::invalid_argument);
}

TEST(EnvFlicker, TheCharacterBoxIsCentredAndStaysOnTheScreen) {
    struct Case {
        int W, H;
        float Half;
        Box Expected;
    };
    const Case cases[] = {
        {1280, 720, 0.12f, {486, 108, 307, 540}},
        {1280, 720, 0, {}},
        {1280, 720, -1, {}},
        // Wider than the screen: cut to it.
        {1280, 720, 0.8f, {0, 108, 1280, 540}},
    };
    for (const Case& c : cases) {
        const Box box = CharacterBox(c.W, c.H, c.Half);
        EXPECT_EQ(box.X, c.Expected.X) << c.Half;
        EXPECT_EQ(box.Y, c.Expected.Y) << c.Half;
        EXPECT_EQ(box.W, c.Expected.W) << c.Half;
        EXPECT_EQ(box.H, c.Expected.H) << c.Half;
    }
    EXPECT_TRUE(Luminances(Image(64, 64), CharacterBox(64, 64, 0)).empty());
}

/// Sixteen frames of the small picture, with `change` applied to frame f before it is added.
FlickerFigures Watch(const std::function<void(Image&, int)>& change) {
    ChangeSum sum;
    for (int f = 0; f < 16; ++f) {
        Image frame = Stripes(FlickerW, FlickerH, 0.3f, 0.4f);
        change(frame, f);
        sum.Add(frame);
    }
    return sum.Figures(15);
}

TEST(EnvFlicker, AStillPicturePassesAndPlantedFlickerFailsOnItsFigure) {
    const Sparkles none;
    const FlickerFigures still = Watch([](Image&, int) {});
    EXPECT_EQ(still.MeanChange, 0);
    EXPECT_TRUE(FlickerPasses(still, none, true));
    EXPECT_FALSE(FlickerPasses(still, none, false)) << "an unsound view state fails whatever the pixels show";

    // 2 % of the cells blink between dark and bright in the corner, away from the character's block.
    const FlickerFigures corner = Watch([](Image& frame, int f) {
        for (int y = 0; y < 36; ++y)
            for (int x = 0; x < 32; ++x)
                frame.At(x, y) = Grey(f % 2 ? 0.9f : 0.1f);
    });
    EXPECT_NEAR(corner.ChangedShare, 0.02, 1e-4);
    EXPECT_EQ(corner.BoxChange, 0);
    EXPECT_FALSE(FlickerPasses(corner, none, true));

    // 576 cells (1 %) changing is still allowed; the mean then stays within its limit too.
    const FlickerFigures edge = Watch([](Image& frame, int f) {
        for (int x = 0; x < 576; ++x)
            frame.At(x % FlickerW, 170 + x / FlickerW) = Grey(f % 2 ? 0.5f : 0.4f);
    });
    EXPECT_NEAR(edge.ChangedShare, 0.01, 1e-6);
    EXPECT_TRUE(FlickerPasses(edge, none, true));

    // The character's block alone flickering a little: the box figure fails it.
    const FlickerFigures box = Watch([](Image& frame, int f) {
        for (int y = 54; y <= 125; ++y)
            for (int x = 144; x <= 175; ++x)
                frame.At(x, y) = Grey(f % 2 ? 0.33f : 0.3f);
    });
    EXPECT_GT(box.BoxChange, FlickerLimits::BoxChange);
    EXPECT_LE(box.ChangedShare, FlickerLimits::ChangedShare);
    EXPECT_FALSE(FlickerPasses(box, none, true));
}

TEST(EnvFlicker, SparklesAreSpikesInMoreThanTwoMiddleFrames) {
    // One pixel of a box of 100; `bright` lists the frames in which it stands above its base level.
    const auto run = [](std::vector<int> bright, float above) {
        std::vector<std::vector<float>> boxes(16, std::vector<float>(100, 0.2f));
        for (const int f : bright)
            boxes[size_t(f)][7] += above;
        return FindSparkles(boxes);
    };
    EXPECT_EQ(run({3, 7, 11}, 0.3f).Pixels, 1);
    EXPECT_EQ(run({3}, 0.3f).Pixels, 0);
    const Sparkles flash = run({5}, 0.5f);
    EXPECT_EQ(flash.Pixels, 1) << "its neighbours differ by 0.25 from the mean of theirs as well";
    EXPECT_FLOAT_EQ(flash.MaxSpike, 0.5f);
    EXPECT_DOUBLE_EQ(flash.Fraction, 0.01);
    EXPECT_FALSE(FlickerPasses({}, flash, true));
    EXPECT_EQ(FindSparkles({{0.1f}, {0.9f}}).Pixels, 0) << "fewer than three frames have no middle";
    EXPECT_EQ(FindSparkles({}).Fraction, 0);

    const Image picture = SparklePicture(flash, std::vector<float>(100, 0.5f), {0, 0, 10, 10});
    EXPECT_EQ(picture.At(7, 0).R, 255);
    EXPECT_EQ(picture.At(6, 0).R, picture.At(6, 0).G);
}

TEST(EnvLongWatch, APlantedFlashPopsAndOrdinaryChangeDoesNot) {
    const Box at{100, 50, 10, 10};
    const auto frame = [](int bright) {
        std::vector<float> box(100, 0.3f);
        for (int i = 0; i < bright; ++i)
            box[size_t(i)] = 0.95f;
        return box;
    };
    PopFinder pops;
    EXPECT_FALSE(pops.Add(frame(0), at));
    EXPECT_FALSE(pops.Add(frame(50), at)) << "the first two frames never count";
    EXPECT_FALSE(pops.Add(frame(0), at));
    EXPECT_FALSE(pops.Add(frame(0), at));
    const std::optional<PopFinder::Pop> pop = pops.Add(frame(45), at);
    ASSERT_TRUE(pop);
    EXPECT_EQ(pop->Pixels, 45);
    EXPECT_FLOAT_EQ(pop->X, 100 + 190.0f / 45) << "four whole rows of ten and five pixels of the fifth";
    EXPECT_FLOAT_EQ(pop->Y, 50 + 80.0f / 45);
    EXPECT_FALSE(pops.Add(frame(45), at)) << "bright against both frames before";

    // Three groups of ten pixels take turns at being bright: ten pops a frame, so a median of 10. Then 25 new
    // bright pixels are ordinary (25 <= 4 x 10) and 45 are an event.
    PopFinder busy;
    const auto turn = [](int group, int from, int extra) {
        std::vector<float> box(100, 0.3f);
        for (int i = 0; i < 10; ++i)
            box[size_t(group * 10 + i)] = 0.95f;
        for (int i = 0; i < extra; ++i)
            box[size_t(from + i)] = 0.95f;
        return box;
    };
    for (int f = 0; f < 30; ++f)
        EXPECT_FALSE(busy.Add(turn(f % 3, 0, 0), at));
    EXPECT_FALSE(busy.Add(turn(0, 30, 15), at)) << "10 + 15 = 25 pixels";
    const std::optional<PopFinder::Pop> event = busy.Add(turn(1, 50, 35), at);
    ASSERT_TRUE(event) << "10 + 35 = 45 pixels";
    EXPECT_EQ(event->Pixels, 45);
    EXPECT_EQ(event->Median, 10);
}

TEST(EnvMeasure, TheFirstTimeGoesAndThePercentilesCountFromTheRest) {
    std::vector<float> times(40, 0.02f);
    times[0] = 5;      // the first frame, dropped
    times[10] = 0.1f;  // the slowest kept
    const FrameFigures figures = Measure(times);
    EXPECT_EQ(figures.Frames, 39);
    EXPECT_NEAR(figures.AvgFps, 39 / (38 * 0.02 + 0.1), 1e-3);
    EXPECT_NEAR(figures.P95Ms, 20, 1e-3) << "sorted[37] of 39";
    EXPECT_NEAR(figures.LowFps, 10, 1e-3) << "one slowest time of 39";
    EXPECT_EQ(Measure({0.5f, 0.25f}).Frames, 2) << "fewer than three keep the first";
    EXPECT_THROW(Measure({}), std::runtime_error);
}

}  // namespace
}  // namespace zq
