/*
 * Formats the end of a rental, the time left and cooldowns as short strings, keeping nothing
 * between calls. A rental value joins the calendar moment with the coarse time left.
 */
#include "Game/Text/ZqItemTimers.h"

#include <algorithm>

#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"

namespace zq::ZqItemTimers {
namespace {

constexpr int64_t Minute = 60;
constexpr int64_t Hour = 60 * Minute;
constexpr int64_t Day = 24 * Hour;

constexpr int32_t UnderAMinuteText = 2612;
constexpr int32_t MinutesText = 2045;

std::string HoursText(int64_t seconds) {
    return ZqLang::F(901231, "%d h", seconds / Hour);
}

}  // namespace

std::string ExpiryText(uint32_t lendT, TimeZone zone) {
    // Widened before the multiplication, because seconds times 1000 would overflow 32 bits.
    const DateTime end = zone(int64_t{lendT} * 1000);
    return Format("{0}/{1}/{2} {3}:{4:00}", end.Year, end.Month, end.Day, end.Hour, end.Minute);
}

// Whole units are kept and the rest dropped: 3599 gives 59 minutes, 86400 to 89999 the day alone,
// 90000 a day and an hour.
std::string LeftText(int64_t seconds) {
    if (seconds < 1) return {};
    if (seconds < Minute) return ZqStep3Data::Text(UnderAMinuteText);
    if (seconds < Hour) return ZqLang::Printf(ZqStep3Data::Text(MinutesText), seconds / Minute);
    if (seconds < Day) return HoursText(seconds);

    const std::string days = ZqLang::F(901230, "%d d", seconds / Day);
    return seconds % Day < Hour ? days : days + " " + HoursText(seconds % Day);
}

std::string RentalValue(uint32_t lendT, int64_t nowUnix, TimeZone zone) {
    const std::string expiry = ExpiryText(lendT, zone);
    // The subtraction is signed 64-bit, so an ended rental goes negative and shows its end alone.
    const std::string left = LeftText(lendT - nowUnix);
    return left.empty() ? expiry : Format("{0} ({1})", expiry, left);
}

std::string CooldownText(int64_t leftMs) {
    // One millisecond still counts as a second: 60001 gives 61, shown as 1:01.
    const int64_t seconds = std::max<int64_t>(0, (leftMs + 999) / 1000);
    return Format("{0}:{1:00}", seconds / Minute, seconds % Minute);
}

}  // namespace zq::ZqItemTimers
