/*
 * Works out camera limits, mode poses and easing as plain functions, with no state kept between
 * calls. A table indexed by mode drives both ApplyMode and Zooms, so a pose and the right to zoom
 * cannot disagree. The caller owns yaw, pitch, distance and field of view and passes them in.
 */
#include "Game/Presentation/ZqCameraRules.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "Game/Tables/Lookup.h"

namespace zq::ZqCameraRules {
namespace {

// Must match the position of the near-zero distance entry in ModeRules.
constexpr int FirstPersonMode = 2;

struct Pose {
    std::optional<float> Yaw{};
    std::optional<float> Pitch{};
    std::optional<float> Dist{};

    void ApplyTo(float& yaw, float& pitch, float& dist) const {
        yaw = Yaw.value_or(yaw);
        pitch = Pitch.value_or(pitch);
        dist = Dist.value_or(dist);
    }
};

// Always is applied on each call and so locks its values; OnEntering only sets a start the player
// may then change. An unset value leaves the caller's own.
struct ModeRule {
    Pose Always{};
    Pose OnEntering{};
};

constexpr std::array<ModeRule, Modes> ModeRules = {{
    {.Always = {.Pitch = 14}, .OnEntering = {.Dist = 54}},
    {.OnEntering = {.Yaw = 180, .Pitch = 40, .Dist = 60}},
    {.Always = {.Dist = 0.001f}},
    {.Always = {.Pitch = 18, .Dist = 10}},
    {.Always = {.Pitch = 24}, .OnEntering = {.Dist = 54}},
}};

}  // namespace

int Race(int raceSex) {
    // An index outside the table falls back to entry 0, which keeps the height lookups in range
    // too.
    return ElementAt(MaxDist, raceSex) ? raceSex : 0;
}

float LookHeightOf(int raceSex, bool inUnit) {
    return LookHeight[Race(raceSex)] + (inUnit ? UnitLift : 0);
}

float EyeHeightOf(int raceSex, bool inUnit) {
    return EyeHeight[Race(raceSex)] + (inUnit ? UnitLift : 0);
}

float MaxDistOf(int raceSex, bool mobile) {
    return MaxDist[Race(raceSex)] * (mobile ? MobileZoomOut : 1);
}

float SmoothK(float dt) {
    // Capped at 1 for long frames; a zero or negative dt also gives 1.
    return dt > 0 ? std::min(dt * SmoothRate, 1.0f) : 1;
}

float PitchShortened(float distance, float pitch) {
    constexpr float FullDistancePitch = 20;
    constexpr float ClosestPitch = -40;
    constexpr float Closest = 7;
    if (distance < Near || pitch >= FullDistancePitch) return distance;
    if (pitch < ClosestPitch) return Closest;
    // Runs linearly from the full distance at pitch 20 down to 7 at pitch -40: distance 67 at
    // pitch -10 becomes 37.
    return distance + (distance - Closest) * (FullDistancePitch - pitch) / (ClosestPitch - FullDistancePitch);
}

void ApplyMode(int mode, bool entering, float& yaw, float& pitch, float& dist) {
    const ModeRule rule = ValueAt(ModeRules, mode);
    rule.Always.ApplyTo(yaw, pitch, dist);
    if (entering) rule.OnEntering.ApplyTo(yaw, pitch, dist);
}

bool Zooms(int mode) {
    return !ValueAt(ModeRules, mode).Always.Dist;
}

bool FreePitch(int mode) {
    return mode == DefaultMode || FirstPerson(mode);
}

bool FirstPerson(int mode) {
    return mode == FirstPersonMode;
}

float WheelRaw(float scrollY) {
    constexpr float LeastWheelUnits = 20;
    constexpr float UnitsPerNotch = 120;
    // Small values count as notches, larger ones as raw units already: 1 becomes 120, while 120
    // stays.
    return std::abs(scrollY) >= LeastWheelUnits ? scrollY : scrollY * UnitsPerNotch;
}

float SkyFovTarget(float target, float wheelRaw, float entryFov) {
    return std::max(SkyFovMin, std::min(entryFov, target - wheelRaw / SkyWheelPerRad));
}

float SkyFovStep(float current, float target, float dt) {
    // The power makes easing independent of frame rate: two half-length frames close the same
    // share of the gap as one full frame.
    return current + (target - current) * (1 - std::pow(1 - SkyFovEase, FrameRate * std::max(0.0f, dt)));
}

}  // namespace zq::ZqCameraRules
