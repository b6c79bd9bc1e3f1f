#pragma once

#include <string_view>

namespace zq {

/// The version of this build, such as "1.4.0".
std::string_view AppVersion();

}  // namespace zq
