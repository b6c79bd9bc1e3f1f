#pragma once

#include "server/Web/WebPortal.h"

namespace zq {

class ZqServer;

/// The portal's accounts kept in the local server's state, the same accounts that its game side signs in: a sign-up
/// on the site is written there, and nothing of it stays in memory once it is written.
class ServerAccounts final : public PortalAccounts {
public:
    explicit ServerAccounts(ZqServer& server);

    bool Accepts(const std::string& login) override;
    std::optional<PasswordHash> Find(const std::string& login) override;
    bool Create(const std::string& login, PasswordHash password) override;
    LoginThrottle* Throttle() override { return _throttle; }

private:
    ZqServer& _server;
    LoginThrottle* _throttle = nullptr;
};

}  // namespace zq
