#pragma once

#include <cstdint>

namespace zq {

/// Where one of the server's repeating schedules stands (the elections, the guild battles, the headquarters'
/// defence): its periods follow one another from the first tick on, each as long as the option that sets it. A
/// server that stood still for more than a whole period starts the next one from now instead of hurrying through
/// the periods it missed.
class PeriodClock {
public:
    /// A schedule whose periods last `seconds`; 0 or less turns it off.
    explicit PeriodClock(int seconds) : _periodMs(int64_t{seconds} * 1000) {}

    bool Runs() const { return _periodMs > 0; }
    int64_t PeriodMs() const { return _periodMs; }
    /// How far into its current period the schedule stands at `nowMs`; the first call begins the first period.
    int64_t Into(int64_t nowMs) {
        if (_startMs < 0) _startMs = nowMs;
        return nowMs - _startMs;
    }
    /// Moves on to the next period once the current one has run out at `nowMs`; true when it did.
    bool Turn(int64_t nowMs) {
        const int64_t into = Into(nowMs);
        if (!Runs() || into < _periodMs) return false;
        _startMs = into >= 2 * _periodMs ? nowMs : _startMs + _periodMs;
        return true;
    }
    /// When the current period began, on the server's clock; -1 before the first call.
    int64_t StartMs() const { return _startMs; }
    /// The server's time that lies `into` the current period.
    int64_t At(int64_t into) const { return _startMs + into; }

private:
    int64_t _periodMs;
    int64_t _startMs = -1;
};

}  // namespace zq
