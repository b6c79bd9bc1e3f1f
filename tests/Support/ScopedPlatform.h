#pragma once

#include <string>
#include <vector>

#include "Platform/Launch.h"
#include "Support/TempDir.h"

namespace zq {

/// Gives a test its own launch, device facts and empty settings, and puts the launch before it back afterwards. Unless
/// the arguments say otherwise, --home and --data are fresh folders.
class ScopedPlatform {
public:
    explicit ScopedPlatform(std::vector<std::string> arguments = {}, Launch::Variables environment = {});
    ~ScopedPlatform();

    TempDir Home;
    TempDir Data;

private:
    Launch _kept;
};

}  // namespace zq
