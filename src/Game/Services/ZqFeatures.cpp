/*
 * Each switch is worked out from the launch data at its first reading and then kept, unless a
 * setter has put a value there before or replaces it later.
 */
#include "Game/Services/ZqFeatures.h"

#include <optional>

#include "Base/Text.h"
#include "Platform/Launch.h"

namespace zq::ZqFeatures {
namespace {

// Empty means not decided yet, which differs from a decided false.
std::optional<bool> AnimusOn;
std::optional<bool> UnitsOn;

bool AnimusAtStart(const Launch& launch) {
    // An unset variable reads as an empty text and leaves the switch on, while " OFF " is trimmed
    // and lowered to "off".
    const std::string value = ToLower(Trim(launch.Variable("ZQ_FEATURE_ANIMUS").value_or("")));
    return value != "0" && value != "off" && value != "false" && !launch.HasArgument("-zqNoAnimus");
}

bool UnitsAtStart(const Launch& launch) {
    return launch.Variable("ZQ_FEATURE_UNITS") == "1" || launch.HasArgument("-zqUnits");
}

}  // namespace

bool Animus() {
    if (!AnimusOn) AnimusOn = AnimusAtStart(Launch::Current());
    return *AnimusOn;
}

void SetAnimus(bool on) {
    AnimusOn = on;
}

bool Units() {
    if (!UnitsOn) UnitsOn = UnitsAtStart(Launch::Current());
    return *UnitsOn;
}

void SetUnits(bool on) {
    UnitsOn = on;
}

void ResetForTests() {
    AnimusOn.reset();
    UnitsOn.reset();
}

}  // namespace zq::ZqFeatures
