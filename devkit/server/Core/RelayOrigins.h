#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace zq {

/// Where the web relay's channels really come from. The relay's connections to the game ports all leave from the
/// loopback address; before each one connects, the relay names the local port it leaves from and the address of the
/// web peer behind it, so that the game side counts the channel against that peer and not against loopback. Shared
/// by the web side's threads and the server's thread.
class RelayOrigins {
public:
    void Add(uint16_t localPort, std::string origin) {
        const std::lock_guard lock(_lock);
        _origins[localPort] = std::move(origin);
    }
    void Remove(uint16_t localPort) {
        const std::lock_guard lock(_lock);
        _origins.erase(localPort);
    }
    /// The peer behind a loopback connection from this port, if the relay made it.
    std::optional<std::string> Find(uint16_t localPort) const {
        const std::lock_guard lock(_lock);
        const auto found = _origins.find(localPort);
        return found == _origins.end() ? std::nullopt : std::optional(found->second);
    }

private:
    mutable std::mutex _lock;
    std::map<uint16_t, std::string> _origins;
};

}  // namespace zq
