/*
 * Looks up one launch variable and turns its absence into an empty text.
 */
#include "Platform/ServerSecret.h"

#include "Platform/Launch.h"

namespace zq {

std::string ServerSecret() {
    return Launch::Current().Variable(ServerSecretVariable).value_or("");
}

}  // namespace zq
