#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "Platform/Files.h"

namespace zq {

/// How `zqserver` was started.
struct ServerOptions {
    static constexpr std::string_view Usage =
        "usage: zqserver [--data DIR] [--state DIR] [--port 10791] [--admin-port 28792] [--seed N] [--stack-cap 99]";

    Path Data;         ///< The game folder, with ServerData/ and ZqData/.
    Path State;        ///< Where the state file lives.
    int Port = 10791;  ///< The login server's; the zone server takes the next one. 0 picks free ports for both.
    int AdminPort = 28792;
    uint64_t Seed = 1;
    int StackCap = 99;  ///< The largest amount in one bag entry.

    /// Throws `std::invalid_argument` with the usage for anything it does not understand.
    static ServerOptions Parse(std::span<const std::string> arguments, const Path& programFolder);
};

}  // namespace zq
