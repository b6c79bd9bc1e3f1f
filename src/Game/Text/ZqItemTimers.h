#pragma once

#include <cstdint>
#include <string>

#include "Base/Clock.h"

/// The time texts of item tooltips. Moments are Unix seconds.
namespace zq::ZqItemTimers {

/// Turns Unix milliseconds into the calendar of a time zone.
using TimeZone = DateTime (*)(int64_t unixMs);

/// When a rental ends.
std::string ExpiryText(uint32_t lendT, TimeZone zone = DateTime::Local);
/// Roughly how long is left; empty when nothing is.
std::string LeftText(int64_t seconds);
/// The end of a rental, with the time left in brackets.
std::string RentalValue(uint32_t lendT, int64_t nowUnix, TimeZone zone = DateTime::Local);
/// Minutes and seconds, rounded up.
std::string CooldownText(int64_t leftMs);

}  // namespace zq::ZqItemTimers
