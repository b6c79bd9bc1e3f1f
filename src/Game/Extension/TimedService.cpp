/*
 * Turns service reports into session state and words the results and remaining times shown to the
 * player.
 */
#include "Game/Extension/TimedService.h"

#include <algorithm>

#include "Game/Premium/ZqPremium.h"

namespace zq {

std::string ZqTimedService::ResultTextOf(std::span<const LangText> results, uint8_t code, uint8_t noTime,
                                         int64_t resetIn, const LangText& other) {
    // The bounds test comes along because `noTime` may lie past the table.
    if (code == noTime && code < results.size()) return ZqLang::Printf(results[code].Text(), Duration(resetIn));
    return CodeText(results, code, other);
}

std::optional<int> ZqTimedService::GraceLeft(uint8_t away) const {
    if (away == 0 || Grace == 0) return std::nullopt;
    // Grace 30 with 12 away leaves 18; 40 away leaves 0.
    return std::max(0, int{Grace} - int{away});
}

std::string ZqTimedService::Duration(int64_t seconds) {
    return ZqPremium::Duration(seconds);
}

void ZqTimedService::TakeReport(const ZqServiceReport& m) {
    StateKnown = true;
    Active = m.Active;
    Premium = m.Premium;
    // Stamped with the present clock, from which the figures count on.
    Time = {m.Remain, m.Used, m.Limit, m.ResetIn, Clock()};
    Grace = m.Grace;
    // Other events leave a pending start waiting.
    if (m.Event == static_cast<uint8_t>(Event::StartAnswer)) StartPending = false;
    ++StatePackets;
}

}  // namespace zq
