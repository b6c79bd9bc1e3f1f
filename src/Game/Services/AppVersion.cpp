/*
 * Returns ZQ_VERSION as a view, so callers get no string of their own.
 */
#include "Game/Services/AppVersion.h"

namespace zq {

std::string_view AppVersion() {
    return ZQ_VERSION;
}

}  // namespace zq
