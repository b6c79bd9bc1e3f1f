#pragma once

#include <memory>

#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Lobby/LobbyHost.h"

namespace zq {

class ZqGameApp;
class ZqLobby;

/// The controller's side of the lobby: it answers the lobby's questions from the current login and owns the lobby
/// and its UI, which exist only where there is a canvas system.
class LobbyLink final : public LobbyHost {
public:
    explicit LobbyLink(ZqGameApp& app);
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

    ZqGameApp& _app;
    std::unique_ptr<ZqUiSkin> _skin;
    std::unique_ptr<ZqUi> _ui;
    std::unique_ptr<ZqLobby> _lobby;
    std::shared_ptr<ZqUiKit::MessageBox> _secondLogin;
    bool _secondLoginExplained = false;
};

}  // namespace zq
