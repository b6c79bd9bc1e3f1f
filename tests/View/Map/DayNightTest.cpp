/*
 * Pins the light, sunset and fog values that Evaluate computes for given times of day, and the
 * sources from which the time itself is taken. Time is a fraction of a day: 0 is midnight, 0.25
 * sunrise, 0.5 noon. The overrides and the cycle length are static, so a test that changes them
 * puts them back.
 */
#include <gtest/gtest.h>

#include "Engine/Core/Engine.h"
#include "View/Map/Environment/ZqDayNight.h"

namespace zq {
namespace {

TEST(ZqDayNight, LightsTheDayAsTheTableSays) {
    const struct {
        float T;
        float Daylight;
        float Intensity;
        Color Light;
        float Sunset;
        Color MapLight;
        Color FogTint;
    } rows[] = {
        {0.5f, 1, 2, {1, 1, 1}, 0, {1, 1, 1}, {1, 1, 1}},
        {0.27f, 0.811f, 0.877f * 2, {1, 0.635f, 0.448f}, 0.658f, {0.915f, 0.883f, 0.884f}, {0.926f, 0.843f, 0.81f}},
        {0.25f, 0.286f, 0.536f * 2, {1, 0.55f, 0.32f}, 0.773f, {0.698f, 0.68f, 0.752f}, {0.671f, 0.59f, 0.598f}},
        {0.24f, 0.075f, 0.45f, {0.55f, 0.65f, 0.95f}, 0.487f, {0.555f, 0.571f, 0.703f}, {0.459f, 0.429f, 0.498f}},
        {0, 0, 0.45f, {0.55f, 0.65f, 0.95f}, 0, {0.42f, 0.48f, 0.68f}, {0.22f, 0.27f, 0.42f}},
    };
    // Around sunrise the light's colour switches while the rest blends: at 0.24 it is already the
    // midnight blue, at 0.25 a warm orange, yet map light and fog tint pass smoothly between the
    // two rows.
    for (const auto& row : rows) {
        const ZqDayNight::State state = ZqDayNight::Evaluate(row.T, {0, 1, 0}, Color::White, 2);
        EXPECT_NEAR(state.Daylight, row.Daylight, 0.002f) << row.T;
        EXPECT_NEAR(state.LightIntensity, row.Intensity, 0.004f) << row.T;
        EXPECT_NEAR(state.Sunset, row.Sunset, 0.002f) << row.T;
        for (const auto& [actual, expected] :
             {std::pair(state.LightColor, row.Light), std::pair(state.MapLight, row.MapLight),
              std::pair(state.FogTint, row.FogTint)}) {
            EXPECT_NEAR(actual.R, expected.R, 0.002f) << row.T;
            EXPECT_NEAR(actual.G, expected.G, 0.002f) << row.T;
            EXPECT_NEAR(actual.B, expected.B, 0.002f) << row.T;
        }
    }
    const ZqDayNight::State dawn = ZqDayNight::Evaluate(0.25f, {0, 1, 0}, Color::White, 1);
    EXPECT_NEAR(dawn.SunDir.x, 1, 1e-4f) << "the sun rises in the east";
    EXPECT_GT(dawn.LightDir.y, 0.2f) << "a low sun is lifted";
}

TEST(ZqDayNight, TellsTheTimeByOverrideOutsideTimeAndWallClock) {
    ZqDayNight::TimeOverride = 1.3f;
    EXPECT_NEAR(ZqDayNight::TimeOfDay(), 0.3f, 1e-5f);
    ZqDayNight::TimeOverride = -0.25f;
    EXPECT_NEAR(ZqDayNight::TimeOfDay(), 0.75f, 1e-5f);
    // The override wins over the server's time, so it has to be cleared before the latter can
    // show.
    ZqDayNight::TimeOverride.reset();
    ZqDayNight::SetServerTimeOfDay(2.5f);
    EXPECT_NEAR(ZqDayNight::TimeOfDay(), 0.5f, 1e-6f);
    ZqDayNight::SetServerTimeOfDay(std::nullopt);

    const float minutes = ZqDayNight::DayNightMinutes;
    ZqDayNight::DayNightMinutes = 0;
    EXPECT_NEAR(ZqDayNight::TimeOfDayAt(90), 0.5f, 1e-6f) << "a cycle is at least a minute";
    ZqDayNight::DayNightMinutes = minutes;
}

TEST(ZqDayNight, WithAFixedStepTheDayFollowsTheSteppedClock) {
    const float minutes = ZqDayNight::DayNightMinutes;
    ZqDayNight::DayNightMinutes = 1;
    // However slowly the frames run on the wall clock, each one moves the day by 1/60 s.
    double wall = 1000;
    Engine engine(EngineOptions{.Headless = true, .FixedStep = true, .Clock = [&] { return wall; }});
    engine.Step();
    const float first = ZqDayNight::TimeOfDay();
    // The wall clock gains 30 times 2 s, exactly one whole day here, while the steps add 30/60 s.
    // A day that followed the wall clock would show a difference of 0 and fail.
    for (int frame = 0; frame < 30; ++frame) {
        wall += 2;
        engine.Step();
    }
    const float later = ZqDayNight::TimeOfDay();
    // Adding 1 before the remainder keeps the difference positive if midnight falls between the
    // two readings.
    EXPECT_NEAR(std::fmod(later - first + 1, 1.0f), 0.5f / 60, 1e-4f) << "half a second of a one-minute day";
    ZqDayNight::DayNightMinutes = minutes;
}

}  // namespace
}  // namespace zq
