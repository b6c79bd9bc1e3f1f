/*
 * Drives the automatic login as a state machine over the session's state, making at most one
 * session request per Step. What was already asked for is remembered in the login scope, in
 * WorldChosen and CharacterCreated, so those marks belong to that login. A dead end goes through
 * Stop, which clears the switch that Step tests first.
 */
#include "App/Play/Autopilot.h"

#include "App/Core/SessionScope.h"
#include "App/Lobby/LobbyLink.h"
#include "App/Session/WorldEntry.h"
#include "Base/Format.h"
#include "Game/Tables/ZqTables.h"
#include "UI/Lobby/ZqLobby.h"

namespace zq {

void Autopilot::Step() {
    ZqGameConfig& config = _app.Config;
    SessionScope* login = _scopes.Login();
    if (!config.Auto || !login) return;
    ZqSession& session = login->Session;
    if (session.State == SessionState::WorldSelect && !login->WorldChosen) {
        // Set before the request, so that later frames in the same state do not choose the world
        // again.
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
            // While held, the step returns without giving up, so clearing HoldEnter lets a later
            // one select the character.
            if (!HoldEnter) {
                session.SelectCharacter(slot->Slot);
                ++Selects;
            }
            return;
        }
        if (_app.Integrity.State() == ZqIntegrity::Status::Checking) return;  // wait for the data check
        Stop(why.empty() ? std::string("world entry refused") : why);
        return;
    }
    if (config.CharName.empty()) {
        Stop("no character name to select or create");
        return;
    }
    if (login->CharacterCreated) {
        // Back in the character list after the creation, with the character not in it: the server refused it.
        Stop(Format("the server refused to create {0} (code {1})", config.CharName, session.LastResultCode));
        return;
    }
    for (int slot = 0; slot < SessionData::SlotCount; ++slot) {
        if (session.Characters[slot]) continue;
        const std::string classCode =
            config.CreateClass.empty() ? std::string(ZqTables::StartClass(config.CreateRaceSex)) : config.CreateClass;
        session.CreateCharacter(slot, config.CharName, config.CreateRaceSex, classCode, 0);
        // A later step then either finds the character in the list and selects it, or takes the
        // refusal branch above instead of creating again.
        login->CharacterCreated = true;
        ++Creates;
        return;
    }
    Stop(Format("no free character slot for {0}", config.CharName));
}

void Autopilot::Stop(std::string reason) {
    _app.Config.Auto = false;
    Stopped = true;
    StopReason = std::move(reason);
    _app.Log.Info("app", "automatic login stopped in state {0}: {1}", _scopes.Session()->State, StopReason);
}

}  // namespace zq
