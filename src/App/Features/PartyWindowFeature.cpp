#include "App/Features/PartyWindowFeature.h"

#include "App/Core/LoginContext.h"
#include "App/Features/PlayWindows.h"
#include "Game/Character/Step3Model.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Net/Feeds/Character/ZqStep3Feed.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Windows/Party/ZqPartyWindow.h"
#include "UI/Windows/ZqWindows.h"

namespace zq {

PartyWindowFeature::PartyWindowFeature(LoginContext& login, PlayWindows& windows) : _login(login) {
    _subscriptions += windows.Made.Connect([this](ZqWindows& made) { Build(made); });
    if (ZqWindows* made = windows.Windows()) Build(*made);
}

PartyWindowFeature::~PartyWindowFeature() = default;

void PartyWindowFeature::Build(ZqWindows& windows) {
    ZqUiWindow* frame = windows.Of(ZqWindows::Kind::Party);
    if (!frame || _window) return;
    const Step3Model& model = _login.Step3;
    ZqPartyWindow::Requests requests{
        .Kick = [this](uint32_t serial) { SendLogged(ZqStep3Feed::BuildPartyKick(serial), "(16,11) party kick", 0); },
        .Succession =
            [this](uint32_t serial) {
                const Step3Group& group = _login.Step3.Group;
                int32_t text = 0;
                const Bytes frame =
                    Extras.SuccessionRequest(_window && _window->Leads(), group.IsParty(serial), serial, text);
                SendLogged(frame, "(16,15) party succession", text);
            },
        .Leave = [this] { SendLogged(ZqStep3Feed::BuildPartyLeave(), "(16,9) party leave", 0); },
        .LockToggle =
            [this] {
                int32_t text = 0;
                const Bytes frame = Extras.LockRequest(_window && _window->Leads(), text);
                SendLogged(frame, "(16,17) party lock", text);
            },
        .LootMode =
            [this](int mode) { SendLogged(Extras.LootRequest(mode, _login.Step3.NowMs()), "(16,28) loot mode", 0); },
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
    _window = std::make_unique<ZqPartyWindow>(*frame, model, &Extras, std::move(requests));
    windows.Refresh[static_cast<size_t>(ZqWindows::Kind::Party)] = [this] { _window->RefreshParty(); };
    windows.ForceRefresh();
}

void PartyWindowFeature::SendLogged(const Bytes& frame, std::string_view what, int refusal) {
    if (refusal != 0) {
        _login.Say(ZqStep3Data::Text(refusal));
        return;
    }
    if (frame.empty() || !_login.Send(frame)) return;
    _login.App.Log.Info("app", "{0}", std::string(what));
}

}  // namespace zq
