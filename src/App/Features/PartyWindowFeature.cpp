/*
 * Builds the party window inside the play windows' party frame and keeps it current by two routes:
 * the refresh callback it installs in the windows, and a frame tick that compares a small snapshot
 * of the party's state. Build is reached from the Made signal or straight from the constructor,
 * and fills the frame only once. Kick and leave are sent from here, while hand-over, lock and loot
 * mode are passed on to PartyExtrasFeature.
 */
#include "App/Features/PartyWindowFeature.h"

#include "App/Core/LoginContext.h"
#include "App/Features/PartyExtrasFeature.h"
#include "App/Features/PlayWindows.h"
#include "Game/Character/Step3Model.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Net/Feeds/Character/ZqStep3Feed.h"
#include "Protocol/Catalogue/Op.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Windows/Party/ZqPartyWindow.h"
#include "UI/Windows/ZqWindows.h"

namespace zq {

PartyWindowFeature::PartyWindowFeature(LoginContext& login, PlayWindows& windows, PartyExtrasFeature& party)
    : _login(login), _windows(windows), _party(party) {
    _login.Wiring += windows.Made.Connect([this](ZqWindows& made) { Build(made); });
    // The windows may have been made before this feature, when the signal has already been raised.
    // Build's check of _window keeps the two routes from making a second one.
    if (ZqWindows* made = windows.Windows()) Build(*made);
    login.Wiring += login.App.Frame.Add(TickRank::Windows, "party window", [this] { Tick(); });
}

void PartyWindowFeature::Tick() {
    // The members' places and effects, the lead and the loot mode change without the windows' signature: the party
    // window follows them at once.
    const Step3Group& group = _login.Step3.Group;
    const std::tuple seen{_party.Extras.Version, group.PartyBoss, group.PartyLootMode};
    // _seen is left alone while there is no window, so the first tick after Build still compares
    // with the older snapshot and refreshes if anything differs.
    if (!_window || seen == _seen) return;
    _seen = seen;
    _window->RefreshParty();
}

PartyWindowFeature::~PartyWindowFeature() {
    // The play windows may outlive this feature while the login is taken down; their refresh must not reach it.
    if (ZqWindows* windows = _windows.Windows(); windows && _window)
        windows->Refresh[static_cast<size_t>(ZqWindows::Kind::Party)] = nullptr;
}

void PartyWindowFeature::Build(ZqWindows& windows) {
    ZqUiWindow* frame = windows.Of(ZqWindows::Kind::Party);
    if (!frame || _window) return;
    const Step3Model& model = _login.Step3;
    ZqPartyWindow::Requests requests{
        .Kick =
            [this](uint32_t serial) {
                SendLogged(ZqStep3Feed::BuildPartyKick(serial),
                           Format("{0} party kick", Op::party_leave_compulsion_request_clzo));
            },
        .Succession = [this](uint32_t serial) { _party.PartySuccession(serial); },
        .Leave =
            [this] {
                SendLogged(ZqStep3Feed::BuildPartyLeave(),
                           Format("{0} party leave", Op::party_leave_self_request_clzo));
            },
        .LockToggle = [this] { _party.PartyLockToggle(); },
        .LootMode = [this](int mode) { _party.PartyLootMode(mode); },
        .ShowTip =
            [this](std::string_view key, std::string_view text, const Element& near) {
                if (ZqHud* hud = _login.Hud()) hud->ShowTip(key, text, near);
            },
        .HideTip =
            [this](std::string_view key) {
                if (ZqHud* hud = _login.Hud()) hud->HideTip(key);
            },
        .PartyMemberHook = [this](ZqUiWindow& panel,
                                  uint32_t serial) { _login.App.PartyMemberHook.Emit(panel, serial); },
    };
    _window = std::make_unique<ZqPartyWindow>(*frame, model, &_party.Extras, std::move(requests));
    // Installed after _window is set, because the callback dereferences it unchecked; the
    // destructor empties the same slot.
    windows.Refresh[static_cast<size_t>(ZqWindows::Kind::Party)] = [this] { _window->RefreshParty(); };
    windows.ForceRefresh();
}

void PartyWindowFeature::SendLogged(const Bytes& frame, std::string_view what) {
    // The log line stands only for a frame that went out: an empty frame or a failed send leaves
    // none.
    if (frame.empty() || !_login.Send(frame)) return;
    _login.App.Log.Info("app", "{0}", std::string(what));
}

}  // namespace zq
