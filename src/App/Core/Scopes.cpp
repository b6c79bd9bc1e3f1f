#include "App/Core/Features.h"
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

void LoginContext::Say(const std::string& text) const {
    Combat.Message(text);
}

SessionScope::SessionScope(AppContext& app, const ScopeHost& host, int generation, ConnectionFactory connect)
    : Session(app.Log, SteadyNowMs, std::move(connect)),
      Model(app.Clock),
      Combat(Model, app.Clock, [this] { return Session.NowMs(); }),
      Step3([this] { return Session.NowMs(); }),
      Step4(Step3, [this] { return Session.NowMs(); }),
      Generation(generation),
      Context(app, host, Session, Model, Combat, Step3, Step4, MerchantPositions, generation) {}

SessionScope::~SessionScope() {
    Retire();
    // The features go before the models that they are wired to.
    Features.reset();
}

void SessionScope::Retire() {
    Context.Retire();
    Wiring.Clear();
}

MapScope::MapScope(LoginContext& login, ZqMover& mover, MsClock now, glm::vec3 start, uint8_t raceSex, int generation)
    : Local(mover, std::move(now), start, raceSex), Generation(generation), Context(login, Local, generation) {}

MapScope::~MapScope() {
    Retire();
    Features.reset();
}

void MapScope::Retire() {
    Context.Retire();
    Wiring.Clear();
}

}  // namespace zq
