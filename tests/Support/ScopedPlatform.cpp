/*
 * Swaps the process-wide launch for a test's own and restores the earlier one at the end, closing
 * the settings and detecting the device again both times.
 */
#include "Support/ScopedPlatform.h"

#include "Platform/Device.h"
#include "Platform/Settings.h"

namespace zq {
namespace {

void Install(Launch launch) {
    Settings::Current().Close();
    Launch::Current() = std::move(launch);
    Device::Current() = Device::Detect();
}

}  // namespace

ScopedPlatform::ScopedPlatform(std::vector<std::string> arguments, Launch::Variables environment)
    : _kept(Launch::Current()) {
    Launch launch(std::move(arguments), std::move(environment));
    if (launch.Options.Home.empty()) launch.Options.Home = Home.Root();
    if (launch.Options.Data.empty()) launch.Options.Data = Data.Root();
    Install(std::move(launch));
}

ScopedPlatform::~ScopedPlatform() {
    // Members are destroyed after this body, so the settings are closed while the Home and Data
    // folders still exist.
    Install(std::move(_kept));
}

}  // namespace zq
