#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <glm/vec2.hpp>

#include "Game/Tables/SfDef.h"

/// How the HUD shows the icons of running effects: they fade while they run and blink before they end.
/// Sizes are pixels, alphas run from 0 to 255.
namespace zq::ZqEffectQueue {

constexpr int ColumnTop = 32;
constexpr int WindowWidth = 64;
constexpr int GaugeW = 223;
constexpr int GaugeH = 69;

struct QueueLayout {
    int BuffX;
    int DebuffX;
    int PotionX;
    int Width;
};

/// The seconds left, rounded up; nothing for an effect that is not running.
std::optional<std::string> TimeText(int64_t elapsedMs, int64_t durationMs);
/// Whether the effect is in its last tenth.
bool Blink(int64_t remainingMs, int64_t recordDurationMs);
int FadeAlpha(int64_t elapsedMs, int64_t durationMs);
/// When the current blink cycle began, given when the last one did (negative: none yet).
int64_t Phase(int64_t nowMs, int64_t phaseMs);
int BlinkAlpha(int64_t msIntoCycle);

QueueLayout Layout(bool anyBuff, bool anyDebuff);
glm::vec2 RaceEffectPos(glm::vec2 gaugePos);
bool IsRaceEffect(const SfDef* sf);

}  // namespace zq::ZqEffectQueue
