/*
 * Turns the running time of an effect into its label, its fade and its blinking, and places the
 * icon columns. The caller keeps the blink phase: it passes the last result of Phase back in and
 * gives BlinkAlpha the time since then. Nothing is stored here.
 */
#include "Game/Presentation/ZqEffectQueue.h"

#include <algorithm>

#include "Base/Numbers.h"

namespace zq::ZqEffectQueue {
namespace {

constexpr int IconSize = 32;
constexpr int Opaque = 255;
constexpr int FadedAlpha = 90;
constexpr int DimmestBlinkAlpha = 80;
constexpr int64_t BlinkCycleMs = 800;
constexpr int RaceEffectTab = 5;

int AlphaBetween(int dimmest, float share) {
    return Saturate<int>(share * static_cast<float>(Opaque - dimmest) + static_cast<float>(dimmest));
}

}  // namespace

std::optional<std::string> TimeText(int64_t elapsedMs, int64_t durationMs) {
    if (elapsedMs < 0 || elapsedMs >= durationMs) return std::nullopt;
    // With 1001 ms left this gives 2, with 999 ms it gives 1; "0" never appears, because the test
    // above ends the label first.
    return std::to_string((durationMs - elapsedMs + 999) / 1000);
}

bool Blink(int64_t remainingMs, int64_t recordDurationMs) {
    return remainingMs <= recordDurationMs / 10;
}

int FadeAlpha(int64_t elapsedMs, int64_t durationMs) {
    // Also keeps the division below from dividing by zero.
    if (durationMs < 1) return Opaque;
    return AlphaBetween(FadedAlpha, 1 - static_cast<float>(elapsedMs) / static_cast<float>(durationMs));
}

int64_t Phase(int64_t nowMs, int64_t phaseMs) {
    // A new cycle starts at the current time, not at the end of the old one, so a long frame
    // leaves no missed cycles to catch up.
    return phaseMs < 0 || nowMs - phaseMs > BlinkCycleMs ? nowMs : phaseMs;
}

int BlinkAlpha(int64_t msIntoCycle) {
    constexpr double Floor = 0.1f;
    constexpr double HalfCycleMs = BlinkCycleMs / 2;
    const auto rise = static_cast<double>(std::min(msIntoCycle, BlinkCycleMs - msIntoCycle));
    // Rises for 400 ms and falls for 400. The share starts at 0.1, so the alpha runs from about 97
    // up to 255 and back.
    return AlphaBetween(DimmestBlinkAlpha, static_cast<float>(rise * (1 - Floor) / HalfCycleMs + Floor));
}

QueueLayout Layout(bool anyBuff, bool anyDebuff) {
    const bool both = anyBuff && anyDebuff;
    // Buffs move to the left column only when debuffs need the right one, which potions use in
    // either case.
    return {
        .BuffX = both ? 0 : IconSize, .DebuffX = IconSize, .PotionX = IconSize, .Width = both ? WindowWidth : IconSize};
}

glm::vec2 RaceEffectPos(glm::vec2 gaugePos) {
    return {GaugeW + 5, gaugePos.y + IconSize / 2};
}

bool IsRaceEffect(const SfDef* sf) {
    return sf && sf->Type == SfDef::SkillType && sf->Tab == RaceEffectTab;
}

}  // namespace zq::ZqEffectQueue
