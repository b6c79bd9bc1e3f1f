#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "Net/Feeds/Common/ObjectKinds.h"

// The figures of the HUD's gauges, bar, orb, monster frame and screen layout. Rules only; the HUD draws.
namespace zq::ZqHudRules {

constexpr float BarW = 1024, BarH = 63;

/// min(1, screen width / 1024).
float BarScale(float screenW);
/// min(value, max) / max, or 1 when the maximum is below 1.
float GaugeFill(int value, int max);
/// "{0,8} / {1}" of min(value, max) and the maximum.
std::string GaugeText(int value, int max);
/// The defence gauge's frame: 7 from 0.7, 8 from 0.2, else 9.
int DpFrame(float ratio);
/// The experience in per cent with two decimals, at most "99.99%"; the rate is in 1/10000.
std::string ExpText(uint16_t rate);
float ExpFillWidth(float rate);

/// 0 entering combat, 1 hidden, 2 combat ending, by the battle's milliseconds left.
int OrbState(int64_t battleLeftMs);
/// The animation frame of the orb in a state after `seconds` in it: the entering sheet plays once, the ending one
/// loops.
int OrbFrame(int state, float seconds);
constexpr int OrbEnterColumns = 12, OrbEnterRows = 2, OrbEndColumns = 11;

/// The top of the cash shop's event box, which stands at the right edge `SaleBoxAbove` units over the bar.
constexpr float SaleBoxAbove = 50;
float SaleBoxTop(float screenW, float screenH);

/// The chat window's height for a screen height.
float ChatHeight(float screenH);
/// Where the wiki button goes inside the bar: beside the auction button when it fits, else above it.
std::array<float, 2> WikiSpot(float screenW, float barScale);

/// The wide-screen side pieces of the bar, in bar units.
struct BarSides {
    bool Sides = false;
    bool Caps = false;
    float CapW = 0;
    int LeftCapFrame = 6, RightCapFrame = 6;
    float LeftCapX = 0, RightCapX = 0;
    float LeftFrom = 0, LeftTo = 0, RightFrom = 0, RightTo = 0;
    bool Stretches = false;
};
BarSides SidesFor(float screenW, float barScale);

/// The monster frame's name colour (RGB bytes) and lit level lights.
struct MobLook {
    std::array<uint8_t, 3> Color{177, 177, 177};
    int Lights = 7;
};
/// `monsterLevel` below 0 means the monster has no table entry.
MobLook MobLookOf(ObjKind kind, int monsterLevel, int playerLevel);

}  // namespace zq::ZqHudRules
