#include "App/Play/Autopilot.h"

#include "App/Core/SessionScope.h"
#include "App/Lobby/LobbyLink.h"
#include "App/Session/WorldEntry.h"
#include "Game/Tables/ZqTables.h"
#include "UI/Lobby/ZqLobby.h"

namespace zq {

void Autopilot::Step() {
    ZqGameConfig& config = _app.Config;
    SessionScope* login = _scopes.Login();
    if (!config.Auto || !login) return;
    ZqSession& session = login->Session;
    if (session.State == SessionState::WorldSelect && !login->WorldChosen) {
        login->WorldChosen = true;
        session.SelectWorld(0);
        return;
    }
    if (session.State != SessionState::CharSelect) return;
    if (ZqLobby* lobby = _lobby.Lobby(); lobby && lobby->Current == ZqLobby::Page::Menu) lobby->Start();

    for (const auto& slot : session.Characters) {
        if (!slot || slot->Name != config.CharName) continue;
        std::string why;
        if (_entry.WorldEntryAllowed(&why)) {
            if (!HoldEnter) {
                session.SelectCharacter(slot->Slot);
                ++Selects;
            }
            return;
        }
        if (_app.Integrity.State() == ZqIntegrity::Status::Checking) return;  // wait for the data check
        Stop();
        return;
    }
    if (login->CharacterCreated || config.CharName.empty()) {
        if (!login->CharacterCreated) Stop();
        return;
    }
    for (int slot = 0; slot < SessionData::SlotCount; ++slot) {
        if (session.Characters[slot]) continue;
        const std::string classCode =
            config.CreateClass.empty() ? std::string(ZqTables::StartClass(config.CreateRaceSex)) : config.CreateClass;
        session.CreateCharacter(slot, config.CharName, config.CreateRaceSex, classCode, 0);
        login->CharacterCreated = true;
        ++Creates;
        return;
    }
    Stop();
}

void Autopilot::Stop() {
    _app.Config.Auto = false;
    _app.Log.Info("app", "automatic login stopped in state {0}", _scopes.Session()->State);
}

}  // namespace zq
