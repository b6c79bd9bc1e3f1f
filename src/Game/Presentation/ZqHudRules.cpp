/*
 * Turns raw game values into the figures the HUD draws: fills, texts, frame numbers, colours and
 * positions. The functions keep no state and can be called in any order. WikiSpot and SidesFor
 * both find the centred bar's left edge through RoundEven, so they must keep the same rounding to
 * agree on where the bar stands.
 */
#include "Game/Presentation/ZqHudRules.h"

#include <algorithm>
#include <cmath>

#include "Base/Format.h"

namespace zq::ZqHudRules {
namespace {

float RoundEven(float value) {
    // A tie goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4, where std::round would give 3
    // and 4.
    const float floor = std::floor(value);
    const float fraction = value - floor;
    if (fraction > 0.5f) return floor + 1;
    if (fraction < 0.5f) return floor;
    return std::fmod(floor, 2.0f) == 0 ? floor : floor + 1;
}

}  // namespace

float BarScale(float screenW) {
    return std::min(1.0f, screenW * (1.0f / 1024.0f));
}

float GaugeFill(int value, int max) {
    if (max < 1) return 1;
    return static_cast<float>(std::min(value, max)) / static_cast<float>(max);
}

std::string GaugeText(int value, int max) {
    return Format("{0,8} / {1}", std::min(value, max), max);
}

int DpFrame(float ratio) {
    if (ratio >= 0.7f) return 7;
    return ratio >= 0.2f ? 8 : 9;
}

std::string ExpText(uint16_t rate) {
    const double percent = std::min(rate / 100.0, 99.99);
    return Format("{0:0.00}%", percent);
}

float ExpFillWidth(float rate) {
    return std::clamp(rate / 10000.0f, 0.0f, 1.0f) * BarW;
}

int OrbState(int64_t battleLeftMs) {
    if (battleLeftMs < 1) return 1;
    return battleLeftMs < 3001 ? 2 : 0;
}

int OrbFrame(int state, float seconds) {
    // The sheets run at 24 frames a second. State 0 stops on frame 23, while the other states
    // wrap, so one second in gives 24 % 11 = 2.
    const int n = static_cast<int>(std::max(0.0f, seconds) * 24);
    return state == 0 ? std::min(n, OrbEnterColumns * OrbEnterRows - 1) : n % OrbEndColumns;
}

float ChatHeight(float screenH) {
    return std::max(std::min(screenH * 0.45f, 300.0f), 150.0f);
}

float SaleBoxTop(float screenW, float screenH) {
    return screenH - BarH * BarScale(screenW) - SaleBoxAbove;
}

std::array<float, 2> WikiSpot(float screenW, float barScale) {
    const float a = RoundEven((screenW - BarW * barScale) / 2);
    if (1093 * barScale + a <= screenW) return {1023, 32};
    return {950, 8};
}

BarSides SidesFor(float screenW, float s) {
    BarSides sides;
    sides.Sides = screenW > BarW;
    if (!sides.Sides) return sides;
    const float a = RoundEven((screenW - BarW * s) / 2);
    const float m = (screenW - BarW) / 2;
    // Bar units count from the bar's own left edge, so the screen's left edge is negative. At
    // width 1920 and scale 1, `a` is 448, `left` is -448 and `right` is 1472.
    const float left = -a / s, right = screenW / s - a / s;
    if (screenW >= 1600) {
        sides.Caps = true;
        sides.CapW = 51;
        sides.LeftCapFrame = 3;
        sides.RightCapFrame = 4;
    } else if (m > 59) {
        sides.Caps = true;
        sides.CapW = 8;
    } else if (m <= 51) {
        // The stretches end 51 units outside the bar, so a margin of 51 or less has no room for
        // them.
        return sides;
    }
    sides.Stretches = true;
    sides.LeftCapX = left;
    sides.RightCapX = right - sides.CapW;
    sides.LeftFrom = sides.Caps ? left + sides.CapW : left;
    sides.LeftTo = -51;
    sides.RightFrom = BarW + 51;
    sides.RightTo = sides.Caps ? right - sides.CapW : right;
    return sides;
}

MobLook MobLookOf(ObjKind kind, int monsterLevel, int playerLevel) {
    switch (kind) {
        case ObjKind::Monster: {
            const bool entry = monsterLevel >= 0;
            const int level = entry ? monsterLevel : 1;
            const int player = std::max(playerLevel, 1);
            const int d = level - player;
            if (d < -3) return {{177, 177, 177}, 0};
            // An equal level lights 2 and five levels above lights all 7; one to three levels
            // below still lights 1.
            const int lights = std::clamp(d + 2, 1, 7);
            if (entry && level > player + 10) return {{177, 177, 177}, lights};
            return {{255, 0, 72}, lights};
        }
        case ObjKind::Npc: return {{255, 255, 204}, 7};
        case ObjKind::Player: return {{199, 189, 182}, 7};
        default: return {{177, 177, 177}, 7};
    }
}

}  // namespace zq::ZqHudRules
