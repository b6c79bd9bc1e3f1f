#include "App/Lobby/LobbyLink.h"

#include "App/Core/ZqGameApp.h"
#include "Engine/Canvas/Canvas.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "UI/Lobby/ZqLobby.h"

namespace zq {

LobbyLink::LobbyLink(ZqGameApp& app) : _app(app) {}

LobbyLink::~LobbyLink() {
    _lobby.reset();
    if (_ui) {
        _ui.reset();  // its canvas goes with it
    } else if (_canvas && CanvasSystem::Exists()) {
        CanvasSystem::Current().Destroy(*_canvas);
    }
}

void LobbyLink::Create() {
    if (_lobby || !CanvasSystem::Exists()) return;
    if (ZqUiSkin* skin = _app.Gate.Skin.get()) {
        _ui = std::make_unique<ZqUi>(*skin, "Lobby", 0, ZqUi::FontFace(_app.App.Config.ClientDataRoot));
        _canvas = &_ui->Canvas;
    } else {
        _canvas = &CanvasSystem::Current().Create("Lobby", 0);
    }
    _lobby = std::make_unique<ZqLobby>(*this, *_canvas);
}

void LobbyLink::Update() {
    if (_lobby) _lobby->Update();
}

ZqSession* LobbyLink::CurrentSession() {
    return _app.Session();
}

int LobbyLink::LoginGeneration() {
    return _app.Login() ? _app.Login()->Generation : -1;
}

void LobbyLink::BeginLogin() {
    _app.Entry.BeginLogin();
}

void LobbyLink::SetPassword(std::string password) {
    _app.Password = std::move(password);
}

std::string& LobbyLink::Account() {
    return _app.App.Config.Account;
}

bool LobbyLink::WorldEntryAllowed(std::string* why) {
    return _app.Entry.WorldEntryAllowed(why);
}

bool LobbyLink::DataCheckRunning() {
    return _app.App.Integrity.State() == ZqIntegrity::Status::Checking;
}

double LobbyLink::Now() {
    return _app.App.Clock.Real;
}

void LobbyLink::QuitGame() {
    if (_app.App.Quit) _app.App.Quit(0);
}

InputSystem* LobbyLink::Keys() {
    return CanvasSystem::Exists() ? CanvasSystem::Current().Input() : nullptr;
}

ZqWorldView* LobbyLink::WorldView() {
    return _app.Entry.World();
}

Path LobbyLink::ClientDataRoot() {
    return _app.App.Config.ClientDataRoot;
}

}  // namespace zq
