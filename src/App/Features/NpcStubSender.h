#pragma once

#include <string>

#include "Base/Bytes.h"
#include "Base/Hook.h"

namespace zq {

class LoginContext;

/// The one sender of a login's NPC service requests: those of the NPC stub services, of the character menu and of
/// the guild board all go out here, so that one counter holds them all and each leaves one line under "npc". A
/// feature of the login, made before any of its users.
class NpcStubSender {
public:
    explicit NpcStubSender(LoginContext& login);
    NpcStubSender(const NpcStubSender&) = delete;
    NpcStubSender& operator=(const NpcStubSender&) = delete;

    /// Sends a request and, when it went out, counts it and logs `what` at Info under "npc"; false (and no line)
    /// when the frame is empty or nothing went.
    bool SendStub(const Bytes& frame, const std::string& what);

    /// Where the requests go: the character's sender, so the login's zone server, unless a test catches them.
    Seam<bool(const Bytes&)> SendFrame;
    /// The requests that went out through `SendStub`.
    int NpcStubRequests = 0;

private:
    LoginContext& _login;
};

}  // namespace zq
