/*
 * Turns the process's limit of open files into the most connections that each side may hold.
 */
#include "server/Core/HandleShare.h"

#include <algorithm>

#include <sys/resource.h>

namespace zq::HandleShare {
namespace {

/// What is left for connections beyond the handles kept back.
uint64_t Spare(uint64_t limit) {
    // The subtraction is unsigned and would wrap to a huge number for a limit below Kept.
    return limit > Kept ? limit - Kept : 0;
}

size_t AtLeast(uint64_t connections) {
    return std::max<size_t>(Least, static_cast<size_t>(std::min<uint64_t>(connections, SIZE_MAX)));
}

}  // namespace

std::optional<uint64_t> CurrentLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
    return static_cast<uint64_t>(limit.rlim_cur);
}

// A limit of 1024 leaves 928: 464 game connections here, and 232 web connections below.
size_t GameConnections(std::optional<uint64_t> limit) {
    return limit ? AtLeast(Spare(*limit) / 2) : SIZE_MAX;
}

size_t WebConnections(std::optional<uint64_t> limit) {
    return limit ? AtLeast(Spare(*limit) / 4) : SIZE_MAX;
}

}  // namespace zq::HandleShare
