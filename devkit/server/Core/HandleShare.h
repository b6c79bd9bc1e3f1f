#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace zq {

/// How the file handles that the process may open are shared among its connections, so that the game ports and the
/// web side together stay below the limit. A part is kept back for the database, the logs, the listening ports and
/// the threads; the game ports take half of the rest, one handle each, and the web side the other half, two handles
/// each, since a web connection may hold a second one: its relay channel's way to a game port, or a file that it
/// sends or writes. The limit is read again each time, so that an operator's lower limit counts at once.
namespace HandleShare {

constexpr uint64_t Kept = 96;
/// The fewest connections that each side holds, however low the limit.
constexpr size_t Least = 16;

/// What the process may open now; none when it has no limit.
std::optional<uint64_t> CurrentLimit();
using LimitSource = std::function<std::optional<uint64_t>()>;

size_t GameConnections(std::optional<uint64_t> limit);
size_t WebConnections(std::optional<uint64_t> limit);

}  // namespace HandleShare
}  // namespace zq
