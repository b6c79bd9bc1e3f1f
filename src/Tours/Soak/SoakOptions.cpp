/*
 * Turns the command line into the settings of a soak run, or into none when the main option has no
 * value. The helpers trim and parse the numbers, and an empty result leaves the fallback to
 * value_or, so a bad number is passed over in silence.
 */
#include "Tours/Soak/SoakOptions.h"

#include <cctype>
#include <cmath>

#include "Base/Text.h"
#include "Tours/Harness/TourHarness.h"

namespace zq {
namespace {

// Infinity and NaN count as no value, because an endless Minutes would keep the timed loop from
// ever reaching its end.
std::optional<float> Decimal(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const std::optional<double> value = ParseDouble(Trim(*text));
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return static_cast<float>(*value);
}

std::optional<int> Whole(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    std::string_view trimmed = Trim(*text);
    if (trimmed.starts_with('+')) trimmed.remove_prefix(1);
    return ParseInt<int>(trimmed);
}

}  // namespace

std::optional<SoakOptions> SoakOptions::From(std::span<const std::string> arguments) {
    const auto arg = [&](std::string_view name) { return TourHarness::Arg(arguments, name); };
    const std::optional<std::string> dir = arg(Option);
    if (!dir) return std::nullopt;
    SoakOptions options;
    options.Dir = *dir;
    options.Tag = arg("-zqSoakTag").value_or(options.Tag);
    options.Mode = arg("-zqSoakMode").value_or(options.Mode);
    options.Minutes = Decimal(arg("-zqSoakMinutes")).value_or(options.Minutes);
    options.Count = Whole(arg("-zqSoakCount")).value_or(options.Count);
    options.AdminPort = Whole(arg("-zqSoakAdmin")).value_or(0);
    // The range is tested before the cast: 257 would otherwise wrap to 1 in a uint8_t. A value
    // such as 7 leaves Race at its default.
    if (const std::optional<int> race = Whole(arg("-zqSoakRace")); race && *race >= 0 && *race < 5)
        options.Race = static_cast<uint8_t>(*race);
    if (const std::optional<std::string> type = arg("-zqSoakClass"); type && type->size() == 4) options.Class = type;
    options.DumpEvery = Decimal(arg("-zqSoakDump")).value_or(options.DumpEvery);
    options.StreamDist = Decimal(arg("-zqSoakStream")).value_or(0);
    options.Throttle = arg("-zqSoakThrottle") == "1";
    options.Shots = Whole(arg("-zqSoakShots")).value_or(0);
    options.Force = arg("-zqSoakForce").value_or(options.Force);
    options.Support = arg("-zqSoakSupport");
    options.Staff = arg("-zqSoakStaff").value_or(options.Staff);
    options.Plant = arg("-zqSoakPlant").value_or("");
    return options;
}

// Reading index 1 relies on From keeping Class only at four characters. The cast to unsigned char
// is needed because toupper is undefined for negative values.
bool SoakOptions::Spiritualist() const {
    return Class && std::toupper(static_cast<unsigned char>((*Class)[1])) == 'F' && Race < 4;
}

}  // namespace zq
