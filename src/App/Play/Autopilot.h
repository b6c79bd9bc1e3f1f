#pragma once

namespace zq {

class LobbyLink;
class ScopeHost;
class WorldEntry;
struct AppContext;

/// Walks a configured login to the world with no player: chooses the first world, then selects the configured
/// character, or creates it in the first free slot. It ends itself by clearing the configuration's switch.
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

private:
    void Stop();

    AppContext& _app;
    const ScopeHost& _scopes;
    WorldEntry& _entry;
    LobbyLink& _lobby;
};

}  // namespace zq
