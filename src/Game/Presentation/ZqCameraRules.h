#pragma once

#include <array>

/// The numbers and formulas of the orbit camera. Lengths are server units and angles degrees, unless a comment says
/// radians. The yaw here runs the other way round from the camera's own.
namespace zq::ZqCameraRules {

// By race-sex.
constexpr std::array<float, 5> LookHeight = {13, 13, 15, 15, 17.5f};
constexpr std::array<float, 5> EyeHeight = {15.5f, 15.5f, 17, 17, 18};
constexpr std::array<float, 5> MaxDist = {250, 250, 275, 275, 290};

constexpr float MinDist = 10;
constexpr float UnitLift = 15;  ///< Added to both heights in a battle unit.
constexpr float MobileZoomOut = 1.5f;
constexpr float WheelPerNotch = 8.4f;  ///< Also per millimetre of a pinch.
constexpr float ZoomKeySpeed = 300;    ///< Per second.
constexpr float PitchLimit = 89;
constexpr float FovYDeg = 34.37746810913086f;
constexpr float Near = 2;
constexpr float WallGap = 2;
constexpr float SmoothRate = 8.24f;

constexpr float DragPitchPerPx = 0.2f;
constexpr float DragYawPerPx = 0.15f;
constexpr float EdgePx = 40;  ///< A drag that comes this near the screen's side keeps turning.
constexpr float EdgeTurnPerFrame = 3;
constexpr float KeyTurnPerFrame = 3;
constexpr float FrameRate = 60;  ///< What "per frame" refers to.

constexpr int Modes = 5;
constexpr int DefaultMode = 1;

constexpr float SkyFovMin = 0.05f;  ///< Radians.
constexpr float SkyNear = 20;
constexpr float SkyWheelPerRad = 4096;
constexpr float SkyFovEase = 0.3f;  ///< The share of a change that is made per frame.
constexpr float SkyPitch = 69;
constexpr float SkyYawOffset = 110;

constexpr float ToVantorYaw(float yaw) {
    return 180 - yaw;
}

/// The row of the tables above; an unknown race-sex uses the first.
int Race(int raceSex);
float LookHeightOf(int raceSex, bool inUnit);
float EyeHeightOf(int raceSex, bool inUnit);
float MaxDistOf(int raceSex, bool mobile = false);

/// The share of the way to its targets that the camera goes in a frame of `dt` seconds.
float SmoothK(float dt);
/// The distance, pulled in as the camera comes to look up from below.
float PitchShortened(float distance, float pitch);

/// Forces the values that a mode fixes, and on entering it sets those it starts with.
void ApplyMode(int mode, bool entering, float& yaw, float& pitch, float& dist);
bool Zooms(int mode);
bool FreePitch(int mode);
bool FirstPerson(int mode);

/// A scroll in wheel units, whether the device reported those or notches.
float WheelRaw(float scrollY);
/// The sky view's field of view, in radians.
float SkyFovTarget(float target, float wheelRaw, float entryFov);
float SkyFovStep(float current, float target, float dt);

}  // namespace zq::ZqCameraRules
