// Haptic pulses through the device's vibrator, and the touch experience strip on the sample game's skin.
#include <stdexcept>

#include <gtest/gtest.h>

#include "Engine/Canvas/CanvasImage.h"
#include "Platform/Device.h"
#include "Support/SampleGame.h"
#include "Support/ScopedPlatform.h"
#include "Support/UI/UiFixture.h"
#include "UI/Touch/ZqHaptic.h"
#include "UI/Touch/ZqTouchExpStrip.h"

namespace zq {
namespace {

TEST(ZqHaptic, PulsesWhileTheVibratorWorksAndStopsForGoodAfterAFailure) {
    ScopedPlatform platform;
    struct Case {
        const char* Name;
        std::function<bool(int)> Vibrator;
        int Pulses;  // of three ticks
    };
    int asked = 0;
    const Case cases[] = {
        {"working", [&](int ms) { return ++asked, ms == 15; }, 3},
        {"absent", nullptr, 0},
        {"refusing", [&](int) { return ++asked, false; }, 0},
        {"throwing",
         [&](int) -> bool {
             ++asked;
             throw std::runtime_error("no service");
         },
         0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        ZqHaptic::Reset();
        asked = 0;
        Device::Current().Vibrate = test.Vibrator;
        for (int tick = 0; tick < 3; ++tick)
            ZqHaptic::Tick();
        EXPECT_EQ(ZqHaptic::Pulses, test.Pulses);
        // A failing vibrator is asked once and never again.
        EXPECT_EQ(asked, test.Vibrator ? (test.Pulses ? 3 : 1) : 0);
    }
    ZqHaptic::Reset();
}

TEST(ZqTouchExpStrip, FillAndPercentFollowTheRate) {
    UiFixture ui{{1280, 720}, SampleGameFolder()};
    ZqTouchExpStrip strip(*ui.Ui, ui.Ui->Screen);
    strip.Layout(1280, 720);
    struct Case {
        int Rate;
        float Fill;
        const char* Text;
    };
    const Case cases[] = {{0, 0, "0.00%"},         {4567, 585, "45.67%"},   {5000, 640, "50.00%"}, {1, 0, "0.01%"},
                          {10000, 1280, "99.99%"}, {12000, 1280, "99.99%"}, {-300, 0, "-3.00%"}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Rate);
        strip.Set(test.Rate);
        ui.Frame();
        EXPECT_FLOAT_EQ(strip.Fill().RectSize().x, test.Fill);
        EXPECT_EQ(strip.Text, test.Text);
    }
    strip.Set(4567);
    ui.Frame();
    // Six glyphs of 7 x 9 that end 151 units from the left, in the bottom 22 units of the screen.
    // The UI's scale is 1 at this size, so units are pixels, from the bottom left.
    EXPECT_EQ(strip.TextRect().ScreenRect().Min(), Vec2(109, 22 - 9));
    EXPECT_EQ(strip.TextRect().RectSize(), Vec2(42, 9));
    EXPECT_EQ(strip.Root.ScreenRect().Min(), Vec2(0, 0));
    EXPECT_EQ(strip.Root.RectSize(), Vec2(1280, 22));
    int glyphs = 0;
    for (size_t k = 0; k < strip.TextRect().ChildCount(); ++k) {
        const Element& cell = strip.TextRect().Child(k);
        glyphs += cell.ActiveSelf() && cell.As<CanvasImage>() && cell.As<CanvasImage>()->GetSprite() != nullptr;
    }
    EXPECT_EQ(glyphs, 6);
}

}  // namespace
}  // namespace zq
