#pragma once

#include <optional>

#include "Engine/Core/Color.h"
#include "Engine/Core/Math.h"

/// The client's clock of day and night, and the light of the sky at a time of day. It runs on the wall clock, so
/// that every client with the same cycle shows the same time. Process-wide, main thread.
namespace zq::ZqDayNight {

/// The sky's light at one time of day.
struct State {
    Vec3 SunDir{0, 1, 0};
    Vec3 MoonDir{0, 1, 0};
    /// Towards the main light: the sun by day, the moon by night.
    Vec3 LightDir{0, 1, 0};
    Color LightColor = Color::White;
    float LightIntensity = 1;
    float Daylight = 1;
    float Sunset = 0;
    Color MapLight = Color::White;
    Color FogTint = Color::White;
};

/// Wins over everything when set.
inline std::optional<float> TimeOverride;
/// Minutes of one day and night.
inline float DayNightMinutes = 60;

std::optional<float> ServerTimeOfDay();
void SetServerTimeOfDay(std::optional<float> t);
/// 0 midnight, 0.25 sunrise, 0.5 noon, 0.75 sunset.
float TimeOfDay();
/// The same from a number of seconds since the clock's epoch (2026-01-01 UTC), for tests.
float TimeOfDayAt(double secondsSinceEpoch);
State Evaluate(float t, Vec3 noonSun, Color baseSun, float baseIntensity);

}  // namespace zq::ZqDayNight
