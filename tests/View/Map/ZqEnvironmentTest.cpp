/*
 * Checks how mode strings change the environment options, how these are kept as JSON in the
 * settings, and how they drive the day and night clock. That state is static, so the fixture puts
 * it back after each of its tests, while the first read from the settings needs a child process.
 */
#include <gtest/gtest.h>

#include "Platform/Settings.h"
#include "Support/ScopedPlatform.h"
#include "View/Map/Environment/ZqDayNight.h"
#include "View/Map/Environment/ZqEnvironment.h"

namespace zq {
namespace {

class ZqEnvironmentTest : public testing::Test {
protected:
    // The body runs before _platform is destroyed, so Set still has the scoped platform under it.
    ~ZqEnvironmentTest() override {
        ZqEnvironment::Set(EnvOptions{}, false);
        ZqDayNight::TimeOverride.reset();
    }
    ScopedPlatform _platform;
};

TEST_F(ZqEnvironmentTest, AppliesLooksFromModeStrings) {
    EnvOptions start;
    start.ssao = false;
    start.dayNightMinutes = 5;
    ZqEnvironment::Set(start, false);
    int changes = 0;
    // Connected after the first Set, so the 2 expected below counts just the two mode strings that
    // were accepted.
    const Subscription counting = ZqEnvironment::Changed().Connect([&] { ++changes; });

    ZqEnvironment::ApplyModeString("Original");
    EXPECT_EQ(ZqEnvironment::Mode(), EnvMode::Original);
    EXPECT_EQ(ZqEnvironment::Options().season, int(Season::Summer));
    EXPECT_FALSE(ZqEnvironment::Options().modernMaterials);
    EXPECT_FALSE(ZqEnvironment::Options().ssao) << "untouched fields stay";
    EXPECT_EQ(ZqDayNight::TimeOverride, 0.42f);

    // Defaults stands before Winter and Modern, which are then set on top of the reset. The
    // unknown last word is passed over, whereas an unknown look in first place throws.
    ZqEnvironment::ApplyModeString("Improved:Defaults:Winter:Modern:Night:Bogus");
    EXPECT_TRUE(ZqEnvironment::Improved());
    EXPECT_EQ(ZqEnvironment::Options().season, int(Season::Winter));
    EXPECT_TRUE(ZqEnvironment::Options().modernCharacters);
    EXPECT_TRUE(ZqEnvironment::Options().ssao) << "Defaults resets every field but the look";
    EXPECT_EQ(ZqDayNight::TimeOverride, 0.0f);
    EXPECT_EQ(changes, 2);

    EXPECT_THROW(ZqEnvironment::ApplyModeString("improved"), std::invalid_argument);
    EXPECT_EQ(changes, 2);
    // Clock has to empty the override: Night's 0.0f is a held value and would fail the check for
    // none.
    ZqEnvironment::ApplyModeString("1:Clock");
    EXPECT_EQ(ZqEnvironment::Mode(), EnvMode::Original);
    EXPECT_FALSE(ZqDayNight::TimeOverride);
}

TEST_F(ZqEnvironmentTest, KeepsTheOptionsInTheSavedSettings) {
    Settings::Current().SetString(ZqEnvironment::PrefKey, R"({"mode":0})");
    const EnvOptions low = ZqEnvironment::LoadSaved();
    EXPECT_EQ(low.mode, 0);
    EXPECT_TRUE(low.dayNight);
    // JSON that is cut off must not throw; the load falls back to mode 2.
    Settings::Current().SetString(ZqEnvironment::PrefKey, "[1, 2");
    EXPECT_EQ(ZqEnvironment::LoadSaved().mode, 2);

    EnvOptions mine;
    mine.mode = 9;
    mine.snowfall = 3;
    ZqEnvironment::Set(mine, true);
    EXPECT_EQ(ZqEnvironment::Mode(), EnvMode::Improved) << "the look is clamped";
    EXPECT_EQ(ZqEnvironment::LoadSaved().ToJson(), mine.ToJson());
}

TEST(ZqEnvironmentDeathTest, TheSavedLengthOfADayHoldsFromTheStart) {
    // A process of its own, so that the options are read from the settings for the first time.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child exits with 0 only if both hold: 15 * 60 = 900 s is half of a 30 minute day, hence
    // 0.5.
    EXPECT_EXIT(
        {
            const ScopedPlatform platform;
            Settings::Current().SetString(ZqEnvironment::PrefKey, R"({"dayNightMinutes":30})");
            ZqEnvironment::Options();
            const bool held = ZqDayNight::DayNightMinutes == 30 && ZqDayNight::TimeOfDayAt(15 * 60) == 0.5f;
            std::exit(held ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace zq
