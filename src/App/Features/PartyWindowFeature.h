#pragma once

#include <memory>

#include "Base/Signal.h"
#include "Game/Party/ZqPartyExtras.h"

namespace zq {

class LoginContext;
class PlayWindows;
class ZqPartyWindow;
class ZqWindows;

/// The party window of one login: fills the play windows' party frame once the windows are made, refreshes it with
/// them, and turns its buttons into the party requests (kick, leave, hand-over, lock and loot mode). It keeps the
/// login's party extras, which the window reads. A feature of the login.
class PartyWindowFeature {
public:
    PartyWindowFeature(LoginContext& login, PlayWindows& windows);
    ~PartyWindowFeature();
    PartyWindowFeature(const PartyWindowFeature&) = delete;
    PartyWindowFeature& operator=(const PartyWindowFeature&) = delete;

    ZqPartyWindow* Window() const { return _window.get(); }
    ZqPartyExtras Extras;

private:
    void Build(ZqWindows& windows);
    void SendLogged(const Bytes& frame, std::string_view what, int refusal);

    LoginContext& _login;
    std::unique_ptr<ZqPartyWindow> _window;
    Subscriptions _subscriptions;
};

}  // namespace zq
