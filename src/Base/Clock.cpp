/*
 * Reads the steady and the system clock and converts between Unix milliseconds and calendar
 * fields. The way to fields goes through the C library, in UTC or local time depending on the
 * converter passed in; the way back uses the chrono calendar and takes the fields as UTC. So Local
 * followed by ToUnixMs is off by the zone's offset.
 */
#include "Base/Clock.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace zq {
namespace {

namespace chrono = std::chrono;

constexpr int64_t FirstMsOfYear1 = -62'135'596'800'000;
constexpr int64_t LastMsOfYear9999 = 253'402'300'799'999;

chrono::steady_clock::duration SinceStart() {
    static const auto start = chrono::steady_clock::now();
    return chrono::steady_clock::now() - start;
}

// Pins the start to the program's, rather than to the first reading.
[[maybe_unused]] const auto FirstReading = SinceStart();

DateTime OnCalendar(int64_t unixMs, std::tm* (*convert)(const std::time_t*, std::tm*)) {
    const chrono::milliseconds moment(std::clamp(unixMs, FirstMsOfYear1, LastMsOfYear9999));
    // Rounding down, not towards zero, keeps Millisecond within 0 to 999 before 1970 as well: -1
    // ms becomes second -1 plus 999 ms, which is 23:59:59.999 on the last day of 1969.
    const auto wholeSeconds = chrono::floor<chrono::seconds>(moment);
    const std::time_t seconds = wholeSeconds.count();
    std::tm fields{};
    convert(&seconds, &fields);
    return {.Year = fields.tm_year + 1900,
            .Month = fields.tm_mon + 1,
            .Day = fields.tm_mday,
            .Hour = fields.tm_hour,
            .Minute = fields.tm_min,
            .Second = fields.tm_sec,
            .Millisecond = static_cast<int>((moment - wholeSeconds).count())};
}

// A day past the end of its month runs on into the next one: 30 February 2023 becomes 2 March.
chrono::sys_days DateOf(const DateTime& time) {
    return chrono::year(time.Year) / time.Month / time.Day;
}

}  // namespace

int64_t SteadyNowMs() {
    return chrono::duration_cast<chrono::milliseconds>(SinceStart()).count();
}

double SteadyNowSeconds() {
    return chrono::duration<double>(SinceStart()).count();
}

int64_t UnixNowMs() {
    return chrono::duration_cast<chrono::milliseconds>(chrono::system_clock::now().time_since_epoch()).count();
}

DateTime DateTime::Utc(int64_t unixMs) {
    return OnCalendar(unixMs, gmtime_r);
}

DateTime DateTime::Local(int64_t unixMs) {
    return OnCalendar(unixMs, localtime_r);
}

int64_t DateTime::ToUnixMs() const {
    // The fields are summed without a range check, so Hour 24 means midnight of the next day.
    const auto timeOfDay =
        chrono::hours(Hour) + chrono::minutes(Minute) + chrono::seconds(Second) + chrono::milliseconds(Millisecond);
    return (DateOf(*this).time_since_epoch() + timeOfDay).count();
}

int DateTime::DayOfWeek() const {
    return static_cast<int>(chrono::weekday(DateOf(*this)).c_encoding());
}

}  // namespace zq
