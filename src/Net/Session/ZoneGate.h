#pragma once

#include "Net/Session/SessionCore.h"
#include "Protocol/ZqLogin.h"

namespace zq {

/// The hand-over from the login server to the zone server, up to the request for the character list.
class ZoneGate {
public:
    explicit ZoneGate(SessionCore& core) : _core(core) {}

    void Enter(const _select_world_result_locl& ticket);
    void OnConnected();
    void OnConnectFailed(const std::string& reason);
    void OnEnterWorldResult(const _enter_world_result_zone& result);

private:
    void Connect(uint16_t port);

    SessionCore& _core;
    CodeKey _masterKeys{};
    uint16_t _gatePort = 0;
    bool _triedSwappedPort = false;
};

}  // namespace zq
