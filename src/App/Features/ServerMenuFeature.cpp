#include "App/Features/ServerMenuFeature.h"

#include "App/Core/LoginContext.h"
#include "App/Features/AutofarmFeature.h"
#include "App/Features/ServerEventsFeature.h"
#include "App/Features/TrainingFeature.h"
#include "Engine/Core/Engine.h"
#include "Engine/Input/InputSystem.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Presentation/ZqTipText.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Platform/Device.h"
#include "UI/Common/HudIcons.h"
#include "UI/Hud/ZqHud.h"
#include "UI/ServerMenu/ZqServerMenuWindow.h"

namespace zq {

ServerMenuFeature::ServerMenuFeature(LoginContext& context, ServerEventsFeature& events, AutofarmFeature& autofarm,
                                     TrainingFeature& training)
    : _context(context), _events(events), _autofarm(autofarm), _training(training) {
    AppContext& app = context.App;
    _subscriptions += app.Commands.Add(Command::OpenServerMenu, [this](int tab) { return OpenServerMenu(tab); });
    _subscriptions += app.Commands.Add(Command::ToggleServerMenu, [this](int) { return ToggleServerMenu(); });
    _subscriptions += app.Commands.Add(Command::ServerMenuKey, [this](int shift) {
        ServerMenuKey(shift != 0);
        return true;
    });
    _subscriptions += app.Queries.Add(Query::ServerMenuKeyCaptured, [this] { return KeyCaptured(); });
    _subscriptions +=
        app.Close.Add(CloseRank::ServerMenu, Closable{.Id = CloseId,
                                                      .Name = "servermenu",
                                                      .IsOpen = [this] { return _window && _window->Open(); },
                                                      .Close =
                                                          [this] {
                                                              if (_window) _window->Close();
                                                          }});
    const auto refresh = [this] {
        if (_window && _window->Open()) _window->Refresh();
    };
    _events.Changed = refresh;
    _autofarm.MenuRefresh = refresh;
    _training.MenuRefresh = refresh;
}

ServerMenuFeature::~ServerMenuFeature() {
    _events.Changed = nullptr;
    _autofarm.MenuRefresh = nullptr;
    _training.MenuRefresh = nullptr;
}

bool ServerMenuFeature::Make() {
    if (_window && _window->Alive()) return true;
    ZqHud* hud = _context.Hud();
    if (!hud || !hud->Root()) return false;
    AppContext& app = _context.App;
    ServerEventsFeature& events = _events;
    ZqServerMenuWindow::Requests requests;
    requests.Now = [&app] { return app.FrameSeconds; };
    requests.FrameNumber = [] { return Engine::Exists() ? Engine::Current().Time().Frame : int64_t(-1); };
    requests.HasKeyboard = [&app] { return app.Devices != nullptr; };
    requests.WentDown = [&app](Key key) { return app.Devices && app.Devices->WasPressed(key); };
    requests.Level = [context = &_context] { return int32_t(context->Combat.Level); };
    requests.Daily = [&events] { return &events.Daily; };
    requests.QueryDaily = [&events] { return events.QueryDaily(); };
    requests.ClaimDaily = [&events](int32_t slot) { return events.ClaimDaily(slot); };
    requests.ReplaceDaily = [&events](int32_t slot) { return events.ReplaceDaily(slot); };
    requests.OpenVotePage = [] {
        if (!ZqDaily::VoteUrl.empty() && Device::Current().OpenUrl) Device::Current().OpenUrl(ZqDaily::VoteUrl);
    };
    requests.Chains = [&events] { return &events.Chains; };
    requests.QueryChains = [&events] { return events.QueryChains(); };
    requests.ClaimChain = [&events](int32_t chain, int32_t stage) { return events.ClaimChain(chain, stage); };
    requests.PrizeIcon = [hud](uint8_t table, uint16_t index) {
        return HudIcons::Item(hud->Ui.Skin, ZqStep3Data::ItemOf(ServerItemTable{table}, index));
    };
    requests.PrizeTip = [context = &_context](uint8_t table, uint16_t index) {
        const ItemDef* item = ZqStep3Data::ItemOf(ServerItemTable{table}, index);
        return item ? ZqTipText::ItemTip(item, nullptr, -1, &context->Step3, 1, 0xFFFFFFF) : std::string();
    };
    requests.ShowTip = [hud](const void* owner, std::string_view key, std::string_view text, const Element& near) {
        hud->ShowTip(owner, key, text, near);
    };
    requests.HideTip = [hud](const void* owner, std::string_view key) { hud->HideTip(owner, key); };
    _window = std::make_unique<ZqServerMenuWindow>(hud->Ui, *hud->Root(), std::move(requests));
    return true;
}

bool ServerMenuFeature::OpenServerMenu(int tab) {
    if (!Make()) return false;
    // The lists of zones and dummies come with the first state; one that did not come is asked for.
    const ZqAutofarm& farm = _autofarm.Autofarm();
    if (farm.StateKnown && !farm.ZonesKnown) _autofarm.QueryAutofarm(ZqAutofarm::QueryZones);
    const ZqTraining& training = _training.Training();
    if (training.StateKnown && !training.DummiesKnown) _training.QueryTraining(ZqTraining::QueryDummies);
    if (tab >= 0 && tab < ZqServerMenuWindow::TabCount) _window->SelectTab(ZqServerMenuWindow::Tab(tab));
    _window->Show();
    return true;
}

bool ServerMenuFeature::ToggleServerMenu() {
    if (_window && _window->Open()) {
        _window->Close();
        return true;
    }
    return OpenServerMenu();
}

void ServerMenuFeature::ServerMenuKey(bool shift) {
    if (KeyCaptured()) return;
    if (shift) {
        _context.App.Commands.Run(Command::ToggleAutofarm);
    } else {
        ToggleServerMenu();
    }
}

bool ServerMenuFeature::KeyCaptured() const {
    return _window && _window->KeyCaptured();
}

}  // namespace zq
