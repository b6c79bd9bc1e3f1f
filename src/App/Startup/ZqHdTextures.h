#pragma once

#include <string_view>

#include "Platform/Files.h"

namespace zq {

/// Notices once that the launcher has installed the high-quality character textures and then turns on the
/// modern character look, once per installation; a player who turns it off again keeps it off. Start-up only.
namespace ZqHdTextures {

inline constexpr std::string_view PrefKey = "zq.hdchars.auto";

/// Whether the HD character folder beside the assets root holds at least one ORM map; false on any error.
bool Present(const Path& assetsRoot);
/// Runs only for a client started from the launcher.
void EnableOnce(const Path& assetsRoot, bool fromLauncher);

}  // namespace ZqHdTextures
}  // namespace zq
