/*
 * Checks how saved display settings are read, applied to a window and written back. A test stores
 * JSON under ZqDisplay::Key, lets ApplyAtStart put it on the engine's window, changes that window
 * from outside and calls Tick, which carries the change into ZqDisplay::Current. Tick also saves
 * it, unless the command line or an offscreen picture decides the screen. Current and
 * CommandLineOverride are static, so the tests reset them around each run.
 */
#include <limits>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Platform/Settings.h"
#include "Support/Engine/TestEngine.h"
#include "Support/Game/GameData.h"
#include "UI/Kit/ZqDisplay.h"

namespace zq {
namespace {

// The window starts at 1024x768, unlike the 640x480 expected after ApplyAtStart, so a start that
// applied nothing would show.
struct DisplayFixture {
    GameData Data;
    HeadlessEngine Engine{{1024, 768}};
    DisplayFixture() { ZqDisplay::Current.reset(); }
    ~DisplayFixture() {
        ZqDisplay::Current.reset();
        ZqDisplay::CommandLineOverride = false;
    }
};

TEST(ZqDisplay, RecordsAndRates) {
    DisplaySettings settings;
    EXPECT_EQ(settings.RefreshText(), "");
    // 60000 / 1001 is about 59.94, which is shown rounded to 60.
    settings.refreshNum = 60000;
    settings.refreshDen = 1001;
    EXPECT_EQ(settings.RefreshText(), " @60");
    settings.refreshNum = 144;
    // With a denominator of 0 nothing is divided and the numerator itself is the rate.
    settings.refreshDen = 0;
    EXPECT_EQ(settings.RefreshText(), " @144");
    // A saved rate beyond what an int holds reads as the largest one, not as whatever the conversion made of it.
    const DisplaySettings huge = DisplaySettings::FromJson(R"({"refreshNum": 9000000000, "refreshDen": 1})");
    EXPECT_EQ(huge.refreshNum, 4294967295u);
    EXPECT_EQ(huge.RefreshRate(), std::numeric_limits<int>::max());
    EXPECT_EQ(huge.RefreshText(), " @" + std::to_string(std::numeric_limits<int>::max()));
    // 4294967295 / 2 is 2147483647.5, just above the largest int, so the quotient needs the limit
    // too, not just the numerator.
    EXPECT_EQ(DisplaySettings::FromJson(R"({"refreshNum": 4294967295, "refreshDen": 2})").RefreshRate(),
              std::numeric_limits<int>::max())
        << "half the limit is still beyond an int";
    settings.mode = 2;
    settings.winX = 30;
    EXPECT_EQ(DisplaySettings::FromJson(settings.ToJson()), settings);
    // A key absent from the text keeps its default, here a window width of 1280.
    EXPECT_EQ(DisplaySettings::FromJson(R"({"mode": 0})").winW, 1280);
    EXPECT_EQ(DisplaySettings{.mode = 7}.Mode(), ScreenMode::Windowed);
}

TEST(ZqDisplay, AWindowTooSmallIsRaisedAndTheTickSavesWhatItIs) {
    DisplayFixture display;
    EXPECT_EQ(ZqDisplay::Load().mode, 1);
    // The window's own size, 500x400, is below the minimum and is raised to 640x480; width and
    // height are kept apart from it and play no part in mode 2.
    Settings::Current().SetString(ZqDisplay::Key, R"({"mode": 2, "width": 1920, "height": 1080, "winW": 500,
                                                   "winH": 400})");
    ZqDisplay::ApplyAtStart();
    Window& window = display.Engine.GetWindow();
    EXPECT_EQ(window.Mode(), ScreenMode::Windowed);
    EXPECT_EQ(window.Size(), Vec2i(640, 480));
    ZqDisplay::Tick();
    EXPECT_EQ(DisplaySettings::FromJson(Settings::Current().GetString(ZqDisplay::Key)).winW, 640);

    // A switch to full screen from outside is saved; going back brings the window's size again.
    window.SetResolution({1920, 1080, 60}, ScreenMode::FullScreenWindow);
    ZqDisplay::Tick();
    EXPECT_EQ(ZqDisplay::Current->mode, 1);
    EXPECT_EQ(DisplaySettings::FromJson(Settings::Current().GetString(ZqDisplay::Key)).mode, 1);
    // The 800x600 given here does not last: Tick sees the mode go from 1 to 2 and puts back the
    // remembered 640x480.
    window.SetResolution({800, 600, 0}, ScreenMode::Windowed);
    ZqDisplay::Tick();
    EXPECT_EQ(ZqDisplay::Current->mode, 2);
    EXPECT_EQ(window.Size(), Vec2i(640, 480));
}

TEST(ZqDisplay, TheCommandLineOrAPictureOffScreenDecidesAndNothingIsSaved) {
    struct Case {
        std::vector<std::string> Arguments;
        bool Offscreen;
    };
    // The engine's screen options, our own window size, and a picture drawn without a window alike.
    for (const Case& c : {Case{{"-screen-width", "800"}, false}, Case{{"--size", "800x600"}, false}, Case{{}, true},
                          Case{{"--size", "800x600"}, true}}) {
        SCOPED_TRACE(c.Arguments.empty() ? "offscreen" : c.Arguments[0] + (c.Offscreen ? " offscreen" : ""));
        GameData data(c.Arguments);
        const std::unique_ptr<TestEngine> engine = c.Offscreen
                                                       ? std::unique_ptr<TestEngine>(new OffscreenEngine({800, 600}))
                                                       : std::unique_ptr<TestEngine>(new HeadlessEngine({800, 600}));
        Window& window = engine->GetWindow();
        ZqDisplay::Current.reset();
        ZqDisplay::ApplyAtStart();
        EXPECT_TRUE(ZqDisplay::CommandLineOverride);
        // Current stays empty after the start, and the first Tick fills it from the window as it
        // is.
        EXPECT_FALSE(ZqDisplay::Current);
        EXPECT_EQ(window.Size(), Vec2i(800, 600)) << "the saved or default screen is not applied";
        ZqDisplay::Tick();
        ASSERT_TRUE(ZqDisplay::Current);
        window.SetResolution({900, 700, 0}, ScreenMode::Windowed);
        ZqDisplay::Tick();
        ZqDisplay::RememberWindow();
        EXPECT_EQ(ZqDisplay::Current->winW, 900) << "followed for the run";
        EXPECT_EQ(Settings::Current().GetString(ZqDisplay::Key), "") << "and not remembered";
        // Without this the next case would find the flag already set, and its check of
        // CommandLineOverride would prove nothing.
        ZqDisplay::CommandLineOverride = false;
        ZqDisplay::Current.reset();
    }
}

}  // namespace
}  // namespace zq
