#pragma once

#include <cstdint>

namespace zq {

/// The answer of a cast that an action macro or a skill scenario asks the controller for.
enum class MacroCast : uint8_t { Sent = 0, Refused = 1, NoTarget = 2 };

}  // namespace zq
