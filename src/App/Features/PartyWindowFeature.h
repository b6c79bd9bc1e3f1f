#pragma once

#include <cstdint>
#include <memory>
#include <tuple>

#include "Base/Bytes.h"
#include "Base/Signal.h"

namespace zq {

class LoginContext;
class PartyExtrasFeature;
class PlayWindows;
class ZqPartyWindow;
class ZqWindows;

/// The party window of one login: fills the play windows' party frame once the windows are made, refreshes it with
/// them and whenever the party extras change, and turns its buttons into the party requests (kick and leave here,
/// hand-over, lock and loot mode through the party topic, whose extras the window reads). A feature of the login.
class PartyWindowFeature {
public:
    PartyWindowFeature(LoginContext& login, PlayWindows& windows, PartyExtrasFeature& party);
    ~PartyWindowFeature();
    PartyWindowFeature(const PartyWindowFeature&) = delete;
    PartyWindowFeature& operator=(const PartyWindowFeature&) = delete;

    ZqPartyWindow* Window() const { return _window.get(); }

private:
    void Build(ZqWindows& windows);
    void SendLogged(const Bytes& frame, std::string_view what);
    void Tick();

    LoginContext& _login;
    PlayWindows& _windows;
    PartyExtrasFeature& _party;
    std::tuple<int, uint32_t, uint8_t> _seen{-1, 0, 0};
    std::unique_ptr<ZqPartyWindow> _window;
};

}  // namespace zq
