#pragma once

#include <algorithm>
#include <cstdint>

namespace zq {

/// Where one of the server's repeating schedules stands (the elections, the guild battles, the headquarters'
/// defence): its periods follow one another from the first tick on, each as long as the option that sets it. A
/// server that stood still for more than a whole period starts the next one from now instead of hurrying through
/// the periods it missed. A clock may start some way into its first period, so that what the period holds comes
/// sooner after start-up; the periods after it are whole.
class PeriodClock {
public:
    /// A schedule whose periods last `seconds`, the first of them `aheadSeconds` gone at the first tick (at most
    /// the whole period); 0 or less turns it off.
    explicit PeriodClock(int seconds, int aheadSeconds = 0)
        : _periodMs(int64_t{seconds} * 1000),
          _aheadMs(std::clamp<int64_t>(int64_t{aheadSeconds} * 1000, 0, std::max<int64_t>(_periodMs, 0))) {}

    bool Runs() const { return _periodMs > 0; }
    int64_t PeriodMs() const { return _periodMs; }
    /// How far into its current period the schedule stands at `nowMs`; the first call begins the first period.
    int64_t Into(int64_t nowMs) {
        if (!_started) _startMs = nowMs - _aheadMs;
        _started = true;
        return nowMs - _startMs;
    }
    /// Moves on to the next period once the current one has run out at `nowMs`; true when it did.
    bool Turn(int64_t nowMs) {
        const int64_t into = Into(nowMs);
        if (!Runs() || into < _periodMs) return false;
        _startMs = into >= 2 * _periodMs ? nowMs : _startMs + _periodMs;
        return true;
    }
    /// When the current period began, on the server's clock (before start-up for a clock started ahead); -1 before
    /// the first call.
    int64_t StartMs() const { return _started ? _startMs : -1; }
    /// The server's time that lies `into` the current period.
    int64_t At(int64_t into) const { return _startMs + into; }

private:
    int64_t _periodMs;
    int64_t _aheadMs;
    int64_t _startMs = -1;
    bool _started = false;
};

}  // namespace zq
