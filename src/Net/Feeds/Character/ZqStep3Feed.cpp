/*
 * Hands a received message to the first topic that accepts it, and turns a count of uses into a
 * level, a percentage, its text and a gauge's fill.
 */
#include "Net/Feeds/Character/ZqStep3Feed.h"

#include <algorithm>
#include <cmath>

#include "Base/Format.h"
#include "Base/Numbers.h"
#include "Net/Connection/ZqRecvRules.h"
#include "Net/Feeds/Character/Step3Topics.h"

namespace zq::ZqStep3Feed {
namespace {

constexpr int MaxSfLevel = 7;
constexpr double UsesPerStep = 200;
constexpr float FullPercent = 99.99f;

/// About where `level` ends: the uses needed grow with its fourth power.
double UsesToLeave(int level) {
    return UsesPerStep * level * level * level * level;
}

}  // namespace

bool Dispatch(ZqOp op, ByteView body, IStep3Sink& sink) {
    if (!ZqRecvRules::IsHandled(op)) return false;
    return Topics::DispatchItems(op, body, sink) || Topics::DispatchAbilities(op, body, sink) ||
           Topics::DispatchCompany(op, body, sink);
}

int SfLevel(uint32_t cum) {
    // Not quite a ceiling: a level begins a few uses after the round number.
    const double level = std::sqrt(std::sqrt((cum + 1.0) / UsesPerStep)) + 0.9999;
    return std::clamp(static_cast<int>(level), 1, MaxSfLevel);
}

float SfLevelPercent(uint32_t cum) {
    const int level = SfLevel(cum);
    if (level == MaxSfLevel) return FullPercent;
    // Level 1 starts at 0 uses, since UsesToLeave(0) is 0; 100 uses are therefore 50 percent of
    // its 200.
    const double start = UsesToLeave(level - 1);
    const double percent = (cum - start) / (UsesToLeave(level) - start) * 100;
    // Level 4 begins at 16202 uses, but the span of level 3 ends at 16200, so the two uses in
    // between come to 100 or more and need the cap.
    return std::min(static_cast<float>(percent), FullPercent);
}

std::string SfLevelPercentText(float percent) {
    return Format("{0:0.00}%", static_cast<double>(percent));
}

float SfLevelBarFill(float percent, float gaugeWidth) {
    constexpr float Segments = 17;
    constexpr float SegmentWidth = 7;

    if (gaugeWidth <= 0) return 0;
    // 50 percent gives trunc(8.5) = 8 segments, which fill 56 of a gauge 119 wide.
    const float filled = std::trunc(Clamp01(percent / FullPercent) * Segments);
    return std::min(filled * SegmentWidth / gaugeWidth, 1.0f);
}

}  // namespace zq::ZqStep3Feed
