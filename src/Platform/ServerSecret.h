#pragma once

#include <string>

namespace zq {

/// The environment variable that hands a test server's console secret to the tours and the voice self-test, which
/// command that server.
inline constexpr const char* ServerSecretVariable = "ZQ_CONSOLE_SECRET";

/// The secret that a local test server's console and mock voice control ask first; empty when none was given.
std::string ServerSecret();

}  // namespace zq
