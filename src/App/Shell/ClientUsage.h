#pragma once

#include <string_view>

namespace zq {

class Launch;

/// What `zqclient --help` prints: the options of the platform and the game's common ones.
std::string_view ClientUsage();
/// --help or -h anywhere on the command line.
bool WantsUsage(const Launch& launch);

}  // namespace zq
