/*
 * Sends a login's NPC service requests through Step3 by way of a replaceable hook, and counts and
 * logs a request only when that hook reports success.
 */
#include "App/Features/NpcStubSender.h"

#include "App/Core/LoginContext.h"
#include "Game/Character/Step3Model.h"

namespace zq {

NpcStubSender::NpcStubSender(LoginContext& login)
    : SendFrame([&login](const Bytes& frame) { return login.Step3.SendFrame(frame); }), _login(login) {}

bool NpcStubSender::SendStub(const Bytes& frame, const std::string& what) {
    if (frame.empty() || !SendFrame(frame)) return false;
    ++NpcStubRequests;
    _login.App.Log.Info("npc", "{0}", what);
    return true;
}

}  // namespace zq
