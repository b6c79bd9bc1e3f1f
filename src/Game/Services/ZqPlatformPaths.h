#pragma once

#include "Platform/Files.h"

/// Where the game's content lies on this device.
namespace zq::ZqPlatformPaths {

bool IsMobile();
/// The folder that a phone gives the app for its own files.
Path AppFilesDir();
/// On a phone the folder that the launcher installs into; on the desktop the game folder.
Path ContentRoot();
/// The folder of the JSON tables.
Path DataDir();
Path Content(const Path& name);

}  // namespace zq::ZqPlatformPaths
