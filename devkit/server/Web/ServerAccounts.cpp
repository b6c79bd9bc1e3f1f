/*
 * Answers account look-ups and creations by running each inside the server's Call. The lambdas
 * write by reference to locals that are read straight after, so Call must have run them before it
 * returns.
 */
#include "server/Web/ServerAccounts.h"

#include "server/Core/ZqServer.h"
#include "server/Login/LoginFeature.h"

namespace zq {

ServerAccounts::ServerAccounts(ZqServer& server) : _server(server) {
    // The pointer leads into the server's context, so the server must outlive this object.
    _server.Call([&](ServerContext& context, ServerFeatures&) { _throttle = &context.Logins; });
}

bool ServerAccounts::Accepts(const std::string& login) {
    return LoginFeature::IsAccountName(login);
}

std::optional<PasswordHash> ServerAccounts::Find(const std::string& login) {
    std::optional<PasswordHash> found;
    _server.Call([&](ServerContext& context, ServerFeatures&) {
        if (const auto account = context.Accounts.Find(login)) found = account->Password;
    });
    return found;
}

bool ServerAccounts::Create(const std::string& login, PasswordHash password) {
    bool made = false;
    _server.Call([&](ServerContext& context, ServerFeatures&) {
        made = context.Accounts.Create(login, std::move(password)) != nullptr;
    });
    return made;
}

}  // namespace zq
