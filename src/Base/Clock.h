#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

namespace zq {

/// A source of milliseconds. Whatever depends on time is given one, so that tests can turn it by hand.
using MsClock = std::function<int64_t()>;

/// Time since the program started; never goes back.
int64_t SteadyNowMs();
double SteadyNowSeconds();

/// Milliseconds since 1970-01-01 UTC.
int64_t UnixNowMs();

/// A clock that moves only when told to. It must outlive the functions that it hands out.
class ManualClock {
public:
    explicit ManualClock(int64_t startMs = 0) : _nowMs(startMs) {}

    int64_t NowMs() const { return _nowMs; }
    void Set(int64_t ms) { _nowMs = ms; }
    void Advance(int64_t ms) { _nowMs += ms; }
    MsClock AsClock() const {
        return [this] { return NowMs(); };
    }

private:
    std::atomic<int64_t> _nowMs;
};

/// Measures real time from its creation.
class Stopwatch {
public:
    double ElapsedSeconds() const { return SteadyNowSeconds() - _start; }
    double ElapsedMs() const { return ElapsedSeconds() * 1000; }
    void Restart() { _start = SteadyNowSeconds(); }

private:
    double _start = SteadyNowSeconds();
};

/// A date and a time of day on the calendar, without a time zone.
struct DateTime {
    int Year = 1970;
    int Month = 1;
    int Day = 1;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int Millisecond = 0;

    /// Moments outside the years 1 to 9999 are clamped.
    static DateTime Utc(int64_t unixMs);
    static DateTime Local(int64_t unixMs);
    static DateTime UtcNow() { return Utc(UnixNowMs()); }
    static DateTime Now() { return Local(UnixNowMs()); }

    /// Reads the fields as UTC.
    int64_t ToUnixMs() const;

    /// 0 is Sunday.
    int DayOfWeek() const;

    auto operator<=>(const DateTime&) const = default;
};

}  // namespace zq
