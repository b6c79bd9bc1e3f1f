/*
 * Two separate spans run here: one limits the lines written and starts when a line is asked for,
 * the other times the tally and starts with the first thing counted.
 */
#include "server/Core/DoorLog.h"

#include <utility>

namespace zq {

void DoorLog::Count(Kind kind, const std::string& address) {
    ++_tally.Counts[kind];
    if (kind < Connected) ++_tally.From[address];
    if (_tally.SinceMs < 0) _tally.SinceMs = _now();
}

bool DoorLog::Speak(Kind kind, const std::string& address) {
    const int64_t now = _now();
    if (_spokenSinceMs < 0 || now - _spokenSinceMs >= SpanMs) {
        _spokenSinceMs = now;
        _spoken = 0;
    }
    if (_spoken < LinesPerSpan) {
        ++_spoken;
        return true;
    }
    Count(kind, address);
    return false;
}

std::optional<DoorLog::Tally> DoorLog::Take(bool now) {
    if (_tally.SinceMs < 0 || (!now && _now() - _tally.SinceMs < SpanMs)) return std::nullopt;
    // The exchange puts SinceMs back to -1, so the next count starts the new span.
    return std::exchange(_tally, {});
}

}  // namespace zq
