/*
 * Owns the lobby and the canvas it is drawn on, and answers the lobby's questions by passing them
 * on to the application's session, login, world entry and configuration. Create has to succeed
 * before Update has any effect.
 */
#include "App/Lobby/LobbyFeature.h"

#include "App/Core/ZqGameApp.h"
#include "Engine/Canvas/Canvas.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "UI/Lobby/ZqLobby.h"

namespace zq {

LobbyFeature::LobbyFeature(ZqGameApp& app) : _app(app) {}

LobbyFeature::~LobbyFeature() {
    // The lobby holds on to the canvas it was built with, so it goes first. The canvas is
    // destroyed only while its system still exists.
    _lobby.reset();
    if (_canvas && CanvasSystem::Exists()) CanvasSystem::Current().Destroy(*_canvas);
}

void LobbyFeature::Create() {
    // A call made before the canvas system exists changes nothing, so Create can be called again
    // later.
    if (_lobby || !CanvasSystem::Exists()) return;
    _canvas = &CanvasSystem::Current().Create("Lobby", 0);
    _lobby = std::make_unique<ZqLobby>(*this, *_canvas);
}

void LobbyFeature::Update() {
    if (_lobby) _lobby->Update();
}

ZqSession* LobbyFeature::CurrentSession() {
    return _app.Session();
}

int LobbyFeature::LoginGeneration() {
    // -1 stands for no login.
    return _app.Login() ? _app.Login()->Generation : -1;
}

void LobbyFeature::BeginLogin() {
    _app.Entry.BeginLogin();
}

void LobbyFeature::SetPassword(std::string password) {
    _app.Password = std::move(password);
}

std::string& LobbyFeature::Account() {
    return _app.App.Config.Account;
}

bool LobbyFeature::WorldEntryAllowed(std::string* why) {
    return _app.Entry.WorldEntryAllowed(why);
}

bool LobbyFeature::DataCheckRunning() {
    return _app.App.Integrity.State() == ZqIntegrity::Status::Checking;
}

double LobbyFeature::Now() {
    return _app.App.Clock.Real;
}

void LobbyFeature::QuitGame() {
    if (_app.App.Quit) _app.App.Quit(0);
}

InputSystem* LobbyFeature::Keys() {
    return CanvasSystem::Exists() ? CanvasSystem::Current().Input() : nullptr;
}

}  // namespace zq
