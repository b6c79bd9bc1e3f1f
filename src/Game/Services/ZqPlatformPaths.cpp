/*
 * Derives every content path from one root, which IsMobile selects, so code that builds its paths
 * here needs no platform test of its own.
 */
#include "Game/Services/ZqPlatformPaths.h"

#include "Platform/Device.h"
#include "Platform/Launch.h"

namespace zq::ZqPlatformPaths {

bool IsMobile() {
    return Device::Current().IsPhone;
}

Path AppFilesDir() {
    return Launch::Current().PersistentFolder();
}

Path ContentRoot() {
    return IsMobile() ? AppFilesDir() / "zq" : Launch::Current().GameFolder();
}

Path DataDir() {
    return Content("ZqData");
}

Path Content(const Path& name) {
    return ContentRoot() / name;
}

}  // namespace zq::ZqPlatformPaths
