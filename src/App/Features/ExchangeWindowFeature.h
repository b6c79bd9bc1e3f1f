#pragma once

#include <cstdint>
#include <memory>

#include "Base/Signal.h"
#include "Game/Exchange/ZqExchange.h"
#include "Game/World/WorldEntity.h"

namespace zq {

class LoginContext;
class NpcStubsFeature;
class ZqExchangeWindow;

/// The currency exchange window of one login: made at the first exchange NPC, signed in to the NPC services'
/// routing, which opens it, hands it the server's answer and closes it away from the NPC, and sending the buy and
/// sell requests. A feature of the login.
class ExchangeWindowFeature {
public:
    ExchangeWindowFeature(LoginContext& login, NpcStubsFeature& stubs);
    ~ExchangeWindowFeature();
    ExchangeWindowFeature(const ExchangeWindowFeature&) = delete;
    ExchangeWindowFeature& operator=(const ExchangeWindowFeature&) = delete;

    bool OpenExchange(const EntityRef& npc);
    void CloseExchange();
    ZqExchangeWindow* Window() const { return _window.get(); }

    int Requests = 0;

private:
    void Send(ZqExchange::Kind kind, uint32_t amount);

    LoginContext& _login;
    NpcStubsFeature& _stubs;
    std::unique_ptr<ZqExchangeWindow> _window;
};

}  // namespace zq
