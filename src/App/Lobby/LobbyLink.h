#pragma once

#include <memory>
#include <string>

#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Lobby/LobbyHost.h"

namespace zq {

class LauncherHold;
class LoadingGate;
class RememberedPositions;
class ScopeHost;
class WorldEntry;
class ZqLobby;
struct AppContext;

/// The controller's side of the lobby: it answers the lobby's questions from the current login and owns the lobby
/// and its UI, which exist only where there is a canvas system.
class LobbyLink : public LobbyHost {
public:
    LobbyLink(AppContext& app, const ScopeHost& scopes, WorldEntry& entry, LoadingGate& gate, LauncherHold& launcher,
              RememberedPositions& positions);
    ~LobbyLink() override;

    /// Start-up stage 2.
    void Create();
    void Update();
    ZqLobby* Lobby() const { return _lobby.get(); }

    ZqSession* CurrentSession() override;
    int LoginGeneration() override;
    void BeginLogin() override;
    void SetPassword(std::string password) override;
    std::string& Account() override;
    bool WorldEntryAllowed(std::string* why) override;
    bool DataCheckRunning() override;
    double Now() override;
    void QuitGame() override;
    InputSystem* Keys() override;
    Path ClientDataRoot() override;
    ZqWorldView* WorldView() override;
    std::optional<int> LastMap(uint32_t serial) override;

    /// The note over the login page after the launcher's sign-in; none once the player logs in.
    const ZqUiKit::MessageBox* SecondLoginNote() const { return _secondLogin.get(); }

private:
    void ExplainSecondLogin();

    AppContext& _app;
    const ScopeHost& _scopes;
    WorldEntry& _entry;
    LoadingGate& _gate;
    LauncherHold& _launcher;
    RememberedPositions& _positions;
    std::unique_ptr<ZqUiSkin> _skin;
    std::unique_ptr<ZqUi> _ui;
    std::unique_ptr<ZqLobby> _lobby;
    Closers _boxes;
    std::shared_ptr<ZqUiKit::MessageBox> _secondLogin;
    bool _secondLoginExplained = false;
    std::string _secondLoginLang;
};

}  // namespace zq
