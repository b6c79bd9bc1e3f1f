#include "App/Lobby/LobbyLink.h"

#include <charconv>

#include "App/Core/SessionScope.h"
#include "App/Play/RememberedPositions.h"
#include "App/Session/WorldEntry.h"
#include "App/Startup/LauncherHold.h"
#include "App/Startup/LoadingGate.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Game/Launcher/ZqBootstrap.h"
#include "Game/Text/ZqLang.h"
#include "UI/Lobby/ZqLobby.h"
#include "View/Map/Graphics/GraphicsOptions.h"

namespace zq {

LobbyLink::LobbyLink(AppContext& app, const ScopeHost& scopes, WorldEntry& entry, LoadingGate& gate,
                     LauncherHold& launcher, RememberedPositions& positions)
    : _app(app), _scopes(scopes), _entry(entry), _gate(gate), _launcher(launcher), _positions(positions) {}

LobbyLink::~LobbyLink() {
    _lobby.reset();
    _ui.reset();  // its canvas goes with it
}

void LobbyLink::Create() {
    if (_lobby || !CanvasSystem::Exists()) return;
    const ZqGameConfig& config = _app.Config;
    ZqUiSkin* skin = _gate.Skin.get();
    // The loading screen's skin serves the lobby too; without that screen the lobby reads the packs itself.
    if (!skin) skin = (_skin = std::make_unique<ZqUiSkin>(config.AssetsRoot, ZqGraphics::UiHd())).get();
    _ui = std::make_unique<ZqUi>(*skin, "Lobby", 0, ZqUi::FontFace(config.ClientDataRoot));
    _lobby = std::make_unique<ZqLobby>(*this, *_ui);
}

void LobbyLink::Update() {
    if (!_lobby) return;
    _lobby->Update();
    ExplainSecondLogin();
}

// The launcher signs the player in on the portal and drops the password once it has the play ticket, so the game's
// own login server asks for it again: the login page says so once, until the player logs in.
void LobbyLink::ExplainSecondLogin() {
    const ZqSession* session = _scopes.Session();
    const bool waiting = _lobby->Current == ZqLobby::Page::Login && session && session->State == SessionState::Offline;
    if (_secondLogin && !waiting) {
        _secondLogin->Close();
        _secondLogin.reset();
    }
    // The account's name stands in the note, so a change of language cannot find its words to translate them: the
    // note is written again in the language the player chose.
    if (_secondLogin && _secondLogin->Open() && _secondLoginLang != ZqLang::Code()) {
        _secondLogin->Close();
        _secondLogin.reset();
        _secondLoginExplained = false;
    }
    const ZqBootstrap* launcher = _launcher.Launcher();
    const std::string& account = _app.Config.Account;
    if (_secondLoginExplained || !waiting || !launcher || !launcher->Done() || account.empty() ||
        !_app.Password.empty())
        return;
    _secondLoginExplained = true;
    _secondLoginLang = ZqLang::Code();
    constexpr int32_t SecondLoginText = 900218;
    _secondLogin = ZqUiKit::Message(
        _boxes, *_ui, _ui->Screen,
        ZqLang::F(SecondLoginText,
                  "Signed in as %s. The game server asks for the password of this account once more: the launcher "
                  "does not keep it.",
                  account),
        5);
    // Above the title, where it hides neither the title nor the login window.
    if (Element* note = _secondLogin->Root.Get()) {
        ZqUi::Place(*note, note->Layout().Position.x, ZqUi::Round(_ui->SH() * 0.04f));
    }
}

ZqSession* LobbyLink::CurrentSession() {
    return _scopes.Session();
}

int LobbyLink::LoginGeneration() {
    return _scopes.Login() ? _scopes.Login()->Generation : -1;
}

void LobbyLink::BeginLogin() {
    _entry.BeginLogin();
}

void LobbyLink::SetPassword(std::string password) {
    _app.Password = std::move(password);
}

std::string& LobbyLink::Account() {
    return _app.Config.Account;
}

bool LobbyLink::WorldEntryAllowed(std::string* why) {
    return _entry.WorldEntryAllowed(why);
}

bool LobbyLink::DataCheckRunning() {
    return _app.Integrity.State() == ZqIntegrity::Status::Checking;
}

double LobbyLink::Now() {
    return _app.Clock.Real;
}

void LobbyLink::QuitGame() {
    if (_app.Quit) _app.Quit(0);
}

InputSystem* LobbyLink::Keys() {
    // The launcher's sign-in form over the lobby has the keys: its Enter and Esc must not log in or quit here.
    if (_launcher.InFront()) return nullptr;
    return CanvasSystem::Exists() ? CanvasSystem::Current().Input() : nullptr;
}

ZqWorldView* LobbyLink::WorldView() {
    return _entry.World();
}

std::optional<int> LobbyLink::LastMap(uint32_t serial) {
    // The remembered place begins with the map's index.
    const std::string place = _positions.Recall(serial);
    int map = 0;
    const auto [end, error] = std::from_chars(place.data(), place.data() + place.size(), map);
    if (error != std::errc() || end == place.data()) return std::nullopt;
    return map;
}

Path LobbyLink::ClientDataRoot() {
    return _app.Config.ClientDataRoot;
}

}  // namespace zq
