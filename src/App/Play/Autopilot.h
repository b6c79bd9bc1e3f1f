#pragma once

#include <string>

namespace zq {

class LobbyLink;
class ScopeHost;
class WorldEntry;
struct AppContext;

/// Walks a configured login to the world with no player: chooses the first world, then selects the configured
/// character, or creates it in the first free slot. It ends itself by clearing the configuration's switch, and keeps
/// the reason it gave up for whoever waits on the automatic login.
class Autopilot {
public:
    Autopilot(AppContext& app, const ScopeHost& scopes, WorldEntry& entry, LobbyLink& lobby)
        : _app(app), _scopes(scopes), _entry(entry), _lobby(lobby) {}

    /// One step; run every frame of the lobby regime.
    void Step();

    int Selects = 0;
    int Creates = 0;
    /// Set, the pilot stops short of entering the world with the character.
    bool HoldEnter = false;
    /// Set once the pilot has given up: why it could not reach the world.
    bool Stopped = false;
    std::string StopReason;

private:
    void Stop(std::string reason);

    AppContext& _app;
    const ScopeHost& _scopes;
    WorldEntry& _entry;
    LobbyLink& _lobby;
};

}  // namespace zq
