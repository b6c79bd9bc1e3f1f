#pragma once

#include <cstdint>
#include <string>

namespace zq {

class ScopeHost;
struct AppContext;

/// Where each character of each server last stood, kept in the saved settings, so that the select page can load
/// the scene around it before the player enters.
class RememberedPositions {
public:
    RememberedPositions(AppContext& app, const ScopeHost& scopes) : _app(app), _scopes(scopes) {}

    /// "zq.lastpos." + host + "." + serial.
    std::string PosKey(uint32_t serial) const;
    /// Stores where the avatar stands; only in the world. Failures are not the player's concern.
    void Remember();
    /// "map x y z", or empty.
    std::string Recall(uint32_t serial) const;

private:
    AppContext& _app;
    const ScopeHost& _scopes;
};

}  // namespace zq
