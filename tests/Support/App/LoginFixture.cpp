#include "Support/App/LoginFixture.h"

#include "Game/Services/ZqGameConfig.h"

namespace zq {

LoginFixture::LoginFixture(INetLog& log) : App(log, ZqGameConfig{}) {
    NewLogin();
}

LoginFixture::~LoginFixture() {
    Answers.Current = nullptr;
    _login.reset();
    _retired.clear();
}

SessionScope& LoginFixture::NewLogin() {
    _retired.clear();
    if (_login) {
        _login->Session.Dispose();
        _login->Retire();
        _retired.push_back(std::move(_login));
    }
    // The session is never begun: the test hands it what a server would send.
    _login = std::make_unique<SessionScope>(App, Answers, ++_generation, ZqSession::ConnectToServer);
    Answers.Current = _login.get();
    _login->Features = std::make_unique<LoginFeatures>(_login->Context, Services);
    return *_login;
}

void LoginFixture::Zone(ZqOp op, const Bytes& body) {
    Dispatch.OnZonePacket(op, ByteView(body.data(), body.size()));
}

}  // namespace zq
