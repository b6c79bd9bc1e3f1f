/*
 * Answers what the current login and map entry are, with null or -1 where there is none, and ties
 * a login's queued events to its life. Retiring a scope silences its features' context before the
 * scope's own wiring.
 */
#include "App/Core/SessionScope.h"
#include "Base/Clock.h"

namespace zq {

ZqSession* ScopeHost::Session() const {
    SessionScope* login = Login();
    return login ? &login->Session : nullptr;
}

LocalPlayer* ScopeHost::Local() const {
    MapScope* map = Map();
    return map ? &map->Local : nullptr;
}

int ScopeHost::LoadedMap() const {
    const SessionScope* login = Login();
    return login ? login->LoadedMap : -1;
}

LocalPlayer* LoginContext::Local() const {
    MapScope* map = _host.Map();
    return map ? &map->Local : nullptr;
}

bool LoginContext::Send(const Bytes& frame) const {
    if (frame.empty() || !Session.Zone) return false;
    return Session.Send(frame);
}

void LoginContext::OwnEvents() {
    ZqEventQueue& events = App.Events;
    Wiring += events.Added.Connect([this, &events](const GameEventPtr& event) {
        // Held weakly, so that the login does not keep a finished event alive. Once the event is
        // gone the lock fails: the first function below then answers false and the second removes
        // nothing.
        const std::weak_ptr<ZqGameEvent> held = event;
        Owned.Add(
            [&events, held] {
                const GameEventPtr queued = held.lock();
                return queued && events.Contains(queued);
            },
            [&events, held] {
                if (const GameEventPtr queued = held.lock()) events.Remove(queued);
            });
    });
}

void LoginContext::Say(const std::string& text) const {
    Combat.Message(text);
}

void SessionScope::Retire() {
    Context.Retire();
    Wiring.Clear();
}

void MapScope::Retire() {
    Context.Retire();
    Wiring.Clear();
}

}  // namespace zq
