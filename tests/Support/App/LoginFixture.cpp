#include "Support/App/LoginFixture.h"

#include "Game/Services/ZqGameConfig.h"

namespace zq {

LoginFixture::LoginFixture(INetLog& log) : App(log, ZqGameConfig{}) {
    NewLogin();
}

LoginFixture::~LoginFixture() {
    Answers.Entry = nullptr;
    Answers.Current = nullptr;
    // A map entry leans on its login.
    _map.reset();
    _retiredMaps.clear();
    _login.reset();
    _retired.clear();
}

void LoginFixture::RetireMap() {
    Answers.Entry = nullptr;
    Answers.Ready = false;
    if (!_map) return;
    _map->Retire();
    _retiredMaps.push_back(std::move(_map));
}

MapScope& LoginFixture::NewMap(glm::vec3 start) {
    RetireMap();
    ZqSession& session = _login->Session;
    if (!session.Mover) session.Mover.emplace(0, [](Bytes) { return true; });
    _map = std::make_unique<MapScope>(
        _login->Context, *session.Mover, [&session] { return session.NowMs(); }, start, 0, ++_generation);
    _map->MakeFeatures(*_login->Features, MapRun);
    Answers.Entry = _map.get();
    return *_map;
}

SessionScope& LoginFixture::NewLogin() {
    _retiredMaps.clear();
    _retired.clear();
    RetireMap();
    if (_login) {
        _login->Session.Dispose();
        _login->Retire();
        _retired.push_back(std::move(_login));
    }
    // The session is never begun: the test hands it what a server would send.
    _login = std::make_unique<SessionScope>(App, Answers, ++_generation, ZqSession::ConnectToServer);
    Answers.Current = _login.get();
    _login->MakeFeatures(Services);
    return *_login;
}

void LoginFixture::Zone(ZqOp op, const Bytes& body) {
    Dispatch.OnZonePacket(op, ByteView(body.data(), body.size()));
}

}  // namespace zq
