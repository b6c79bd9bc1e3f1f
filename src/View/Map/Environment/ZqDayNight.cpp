/*
 * Finds the current time of day as a fraction of a cycle and works out the sky's light from such a
 * fraction. TimeOfDay asks the override first, then the server's time, then a clock that
 * TimeOfDayAt folds into the cycle. Evaluate depends on its arguments alone, so any time can be
 * tried without touching the clock.
 */
#include "View/Map/Environment/ZqDayNight.h"

#include <chrono>
#include <cmath>

#include <glm/geometric.hpp>

#include "Engine/Core/Engine.h"

namespace zq::ZqDayNight {
namespace {

constexpr double Epoch2026 = 1767225600;  // 2026-01-01 00:00 UTC in Unix seconds
constexpr Vec3 Up{0, 1, 0};

std::optional<float>& ServerTime() {
    static std::optional<float> time;
    return time;
}

Vec3 Normalise(Vec3 v) {
    const float length = glm::length(v);
    return length > 0.00001f ? v / length : Vec3(0);
}

float Smooth(float x) {
    return x * x * (3 - 2 * x);
}

float Clamp01(float x) {
    return std::clamp(x, 0.0f, 1.0f);
}

Color Lerp(Color p, Color q, float k) {
    return {p.R + (q.R - p.R) * k, p.G + (q.G - p.G) * k, p.B + (q.B - p.B) * k, p.A + (q.A - p.A) * k};
}

// Keeps the part after the whole days: 1.25 gives 0.25 and -0.25 gives 0.75.
float Fraction(float v) {
    return Clamp01(v - std::floor(v));
}

}  // namespace

std::optional<float> ServerTimeOfDay() {
    return ServerTime();
}

void SetServerTimeOfDay(std::optional<float> t) {
    // The value is wrapped on the way in, so TimeOfDay can return it as it is; an empty value
    // hands over to the clock.
    ServerTime() = t ? std::optional<float>(Fraction(*t)) : std::nullopt;
}

float TimeOfDayAt(double secondsSinceEpoch) {
    // At least one minute, so the remainder below never divides by zero. With a cycle of 60
    // minutes, 5400 seconds leave 1800 and give 0.5.
    const double day = double(std::max(1.0f, DayNightMinutes)) * 60;
    double within = std::fmod(secondsSinceEpoch, day);
    // fmod keeps the sign, so a moment before the epoch has to be moved up by a day: -900 becomes
    // 2700, or 0.75.
    if (within < 0) within += day;
    return float(within / day);
}

float TimeOfDay() {
    if (TimeOverride) return Fraction(*TimeOverride);
    if (ServerTime()) return *ServerTime();
    double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    // With a fixed step the day moves with the stepped clock from where the wall clock stood at the engine's start,
    // so that a picture of frame N shows the same sky however long the frames took to draw.
    if (Engine::Exists() && Engine::Current().FixedStep()) {
        static uint64_t engine = 0;
        static double startedAt = 0;
        const Engine& current = Engine::Current();
        if (engine != current.Serial) {
            engine = current.Serial;
            // Taken once for an engine's serial number, so a new engine starts from the wall clock
            // again. At 1000 with 5 seconds run, the start is 995.
            startedAt = now - current.RealTime();
        }
        now = startedAt + current.RealTime();
    }
    return TimeOfDayAt(now - Epoch2026);
}

State Evaluate(float t, Vec3 noonSun, Color baseSun, float baseIntensity) {
    State state;
    const Vec3 n = Normalise(noonSun);
    // A noon sun straight overhead has no compass direction, so the z axis stands in for it.
    const Vec3 h = n.x * n.x + n.z * n.z < 0.0001f ? Vec3(0, 0, 1) : Normalise({n.x, 0, n.z});
    const Vec3 a = Normalise(glm::cross(Up, h));
    // The sun circles through a and n: at 0.25 the angle is 0 and it lies on the horizon along a,
    // at 0.5 it reaches the noon direction.
    const float angle = (t - 0.25f) * 2 * float(M_PI);
    state.SunDir = Normalise(n * std::sin(angle) + a * std::cos(angle));
    state.MoonDir = Normalise(0.35f * Up - state.SunDir);
    // The moon stands roughly opposite the sun and is lifted here, so it still lights from above
    // when the sun is high.
    if (state.MoonDir.y < 0.25f) state.MoonDir = Normalise(state.MoonDir + Up * (0.25f - state.MoonDir.y));

    const float e = state.SunDir.y;
    const float s0 = Smooth(Clamp01((e - 0.02f) / 0.38f));
    // Daylight rises while the sun's height goes from -0.12 to 0.22. At 0.05 it is 0.5, which
    // makes the intensity 0.675 of the base.
    const float d = Smooth(Clamp01((e + 0.12f) / 0.34f));
    if (e > -0.04f) {
        state.LightColor = Lerp({1, 0.55f, 0.32f, 1}, baseSun, s0);
        state.LightIntensity = (0.35f + 0.65f * d) * baseIntensity;
        // A low sun's light is raised to a height of 0.22 before normalising, so that it does not
        // graze the ground; SunDir keeps the true position.
        state.LightDir = e < 0.22f ? Normalise(state.SunDir + Up * (0.22f - e)) : state.SunDir;
    } else {
        state.LightColor = {0.55f, 0.65f, 0.95f, 1};
        state.LightIntensity = 0.45f;
        state.LightDir = state.MoonDir;
    }
    state.Daylight = d;
    // Strongest at a sun height of 0.05 and gone at 0.27; at 0.16 it is 0.5, which pulls the map
    // light 0.175 of the way to its warm tint.
    state.Sunset = e > -0.12f ? Clamp01(1 - std::abs(e - 0.05f) / 0.22f) : 0.0f;
    state.MapLight =
        Lerp(Lerp({0.42f, 0.48f, 0.68f, 1}, Color::White, d), {1, 0.82f, 0.7f, 1}, Clamp01(0.35f * state.Sunset));
    state.FogTint =
        Lerp(Lerp({0.22f, 0.27f, 0.42f, 1}, Color::White, d), {1.1f, 0.8f, 0.62f, 1}, Clamp01(0.45f * state.Sunset));
    return state;
}

}  // namespace zq::ZqDayNight
