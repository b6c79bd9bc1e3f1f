#pragma once

#include <string>
#include <string_view>

#include "content/Toolkit/Model.h"

namespace zq::content {

/// The word for the kit in the names of its file and of its wearer's clips.
inline constexpr std::string_view SiegeKitKind = "SIEGEKITLC";

std::string SiegeKitPath();

/// A pack from which two cannon unfold over the wearer's shoulders.
Model MakeSiegeKit();

}  // namespace zq::content
