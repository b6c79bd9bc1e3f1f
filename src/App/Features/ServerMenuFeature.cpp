/*
 * Puts the server menu together and connects it to the features that own its data. The window is
 * made on the first opening and gets a set of callbacks through which it reads models and sends
 * requests, so it needs no knowledge of the features themselves. Commands open and toggle it, the
 * close list can shut it, and change signals from the other features repaint it while it is open.
 * Since the callbacks hold references and pointers, the features and the HUD they name must
 * outlive the window's use of them.
 */
#include "App/Features/ServerMenuFeature.h"

#include "App/Core/LoginContext.h"
#include "App/Features/AutofarmFeature.h"
#include "App/Features/PassFeature.h"
#include "App/Features/PlayWindows.h"
#include "App/Features/PremiumFeature.h"
#include "App/Features/ScenarioFeature.h"
#include "App/Features/ServerEventsFeature.h"
#include "App/Features/TrainingFeature.h"
#include "Engine/Core/Engine.h"
#include "Engine/Input/InputSystem.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Presentation/ZqTipText.h"
#include "Game/Scenarios/ZqScenarios.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Net/Session/ZqSession.h"
#include "Platform/Device.h"
#include "UI/Common/HudIcons.h"
#include "UI/Common/ZqHeldKinds.h"
#include "UI/Hud/ZqHud.h"
#include "UI/ServerMenu/ZqServerMenuWindow.h"
#include "UI/Windows/ZqWindows.h"

namespace zq {

ServerMenuFeature::ServerMenuFeature(LoginContext& context, ServerEventsFeature& events, PassFeature& pass,
                                     PlayWindows& windows, ScenarioFeature& scenarios, AutofarmFeature& autofarm,
                                     TrainingFeature& training, PremiumFeature& premium)
    : _context(context),
      _events(events),
      _pass(pass),
      _windows(windows),
      _scenarios(scenarios),
      _autofarm(autofarm),
      _training(training),
      _premium(premium) {
    AppContext& app = context.App;
    _context.Wiring += app.Commands.Add(Command::OpenServerMenu, [this](int tab) { return OpenServerMenu(tab); });
    _context.Wiring += app.Commands.Add(Command::ToggleServerMenu, [this](int) { return ToggleServerMenu(); });
    // The command's number carries the shift state, with anything but 0 meaning held. It reports
    // success even when the window holds the key and nothing happens.
    _context.Wiring += app.Commands.Add(Command::ServerMenuKey, [this](int shift) {
        ServerMenuKey(shift != 0);
        return true;
    });
    // Lets other code ask whether the window is taking key presses for itself before acting on the
    // menu key.
    _context.Wiring += app.Queries.Add(Query::ServerMenuKeyCaptured, [this] { return KeyCaptured(); });
    // The callbacks test the window each time, because this entry exists before the window is
    // first made.
    _context.Wiring +=
        app.Close.Add(CloseRank::ServerMenu, Closable{.Id = CloseId,
                                                      .Name = "servermenu",
                                                      .IsOpen = [this] { return _window && _window->Open(); },
                                                      .Close =
                                                          [this] {
                                                              if (_window) _window->Close();
                                                          }});
    // A closed window is skipped. One small function is copied into four signals, so a change in
    // any of those features repaints in the same way.
    const auto refresh = [this] {
        if (_window && _window->Open()) _window->Refresh();
    };
    _context.Wiring += _events.Changed.Connect(refresh);
    _context.Wiring += _autofarm.MenuRefresh.Connect(refresh);
    _context.Wiring += _training.MenuRefresh.Connect(refresh);
    _context.Wiring += _pass.Changed.Connect(refresh);
    // The play windows may be made later or be there already, so both cases are covered. Without
    // the line that follows, windows made earlier would go without the hook.
    _context.Wiring += _windows.Made.Connect([this](ZqWindows& made) { Hook(made); });
    if (ZqWindows* made = _windows.Windows()) Hook(*made);
}

ServerMenuFeature::~ServerMenuFeature() {
    // Only a slot taken from a farm bar is dropped; a held object from another source stays on the
    // cursor.
    if (ZqWindows* made = _windows.Windows()) {
        // A bar slot on the cursor asks this menu whether it is open: it goes before the menu does.
        if (const HeldPtr& held = made->Hold.Held(); held && held->Source() == DragSource::FarmBar)
            made->EndDrag("source window closed");
    }
}

// Runs once for each set of windows. The handler looks for the menu at the time of the release, so
// the menu may be made after the hook.
void ServerMenuFeature::Hook(ZqWindows& windows) {
    _context.Wiring += windows.FarmSlotReleased.Connect([this](const HeldFarmSlot& held) {
        if (_window) _window->TakeOff(held);
    });
}

// Returns true at once for a living window and builds a new one otherwise. It fails without
// changing anything while the HUD or its root is not there, so a caller can simply try again
// later.
bool ServerMenuFeature::Make() {
    if (_window && _window->Alive()) return true;
    ZqHud* hud = _context.Hud();
    if (!hud || !hud->Root()) return false;
    AppContext& app = _context.App;
    ServerEventsFeature& events = _events;
    // The callbacks are filled in group by group and handed over in one move at the end. They
    // fetch values when called, so the window sees the present state and not that of its making.
    ZqServerMenuWindow::Requests requests;
    requests.Now = [&clock = app.Clock] { return double(clock.Real); };
    // Without an engine the frame number is -1, which no real frame has to share.
    requests.FrameNumber = [] { return Engine::Exists() ? Engine::Current().Time().Frame : int64_t(-1); };
    requests.HasKeyboard = [&app] { return app.Devices != nullptr; };
    // Devices may be null, so the pointer is tested on each call and a missing keyboard reads as
    // no key pressed.
    requests.WentDown = [&app](Key key) { return app.Devices && app.Devices->WasPressed(key); };
    requests.Level = [context = &_context] { return int32_t(context->Combat.Level); };
    // Hands out the model itself and not a copy, so the window sees each state message's changes
    // on its next repaint.
    requests.Daily = [&events] { return &events.Daily; };
    requests.QueryDaily = [&events] { return events.QueryDaily(); };
    requests.ClaimDaily = [&events](int32_t slot) { return events.ClaimDaily(slot); };
    requests.ReplaceDaily = [&events](int32_t slot) { return events.ReplaceDaily(slot); };
    // The device may offer no way to open a page; the request then does nothing.
    requests.OpenVotePage = [] {
        if (!ZqDaily::VoteUrl.empty() && Device::Current().OpenUrl) Device::Current().OpenUrl(ZqDaily::VoteUrl);
    };
    requests.Chains = [&events] { return &events.Chains; };
    requests.QueryChains = [&events] { return events.QueryChains(); };
    requests.ClaimChain = [&events](int32_t chain, int32_t stage) { return events.ClaimChain(chain, stage); };
    // The HUD pointer is captured here, which ties these callbacks to the HUD whose root the
    // window is built on.
    requests.PrizeIcon = [hud](uint8_t table, uint16_t index) {
        return HudIcons::Item(hud->Ui.Skin, ZqStep3Data::ItemOf(ServerItemTable{table}, index));
    };
    // An item that the tables do not know gives an empty tip.
    requests.PrizeTip = [context = &_context](uint8_t table, uint16_t index) {
        const ItemDef* item = ZqStep3Data::ItemOf(ServerItemTable{table}, index);
        return item ? ZqTipText::ItemTip(item, nullptr, -1, &context->Step3, 1, 0xFFFFFFF) : std::string();
    };
    requests.ShowTip = [hud](const void* owner, std::string_view key, std::string_view text, const Element& near) {
        hud->ShowTip(owner, key, text, near);
    };
    requests.HideTip = [hud](const void* owner, std::string_view key) { hud->HideTip(owner, key); };
    PassFeature& pass = _pass;
    requests.Pass = [&pass] { return &pass.Pass; };
    requests.QueryPass = [&pass] { return pass.QueryPass(); };
    // The season goes along with branch and level, so the claim names the season it was made for.
    requests.ClaimPass = [&pass](uint8_t branch, int32_t level, uint32_t season) {
        return pass.ClaimPass(branch, level, season);
    };
    requests.AltHeld = [&app] { return app.Devices && app.Devices->Alt(); };

    ScenarioFeature& scenarios = _scenarios;
    // Asks the feature each time instead of keeping a pointer, since that call is what reloads the
    // scenarios after a change of character.
    requests.Scenarios = [&scenarios] { return &scenarios.Scenarios(); };
    requests.SaveScenarios = [&scenarios] { scenarios.SaveScenarios(); };
    requests.ScenarioIcon = [&scenarios](int32_t i) { return scenarios.ScenarioIcon(i); };
    AutofarmFeature& farm = _autofarm;
    TrainingFeature& training = _training;
    requests.FarmSfRefusal = [&farm](const SfDef& sf) { return int32_t(farm.FarmSfRefusal(&sf)); };
    requests.TrainingCapped = [&training](const SfDef& sf) { return training.TrainingCapped(&sf); };
    // The window gets the live settings and changes them in place; the save callbacks below are
    // what stores them.
    requests.AutofarmSettings = [&farm] { return &farm.AutofarmSettings(); };
    requests.TrainingSettings = [&training] { return &training.TrainingSettings(); };
    requests.SaveAutofarmSettings = [&farm] { farm.SaveAutofarmSettings(); };
    requests.SaveTrainingSettings = [&training] { training.SaveTrainingSettings(); };
    requests.Autofarm = [&farm] { return &farm.Autofarm(); };
    requests.Training = [&training] { return &training.Training(); };
    requests.AutofarmPlaying = [&farm] { return farm.AutofarmPlaying(); };
    requests.TrainingPlaying = [&training] { return training.TrainingPlaying(); };
    requests.AutofarmSiegeOffered = [&farm] { return farm.AutofarmSiegeOffered(); };
    // No selected character gives no value at all, which the window can tell apart from a bar
    // without codes.
    requests.AutofarmBarCodes = [context = &_context, &farm]() -> std::optional<std::vector<uint16_t>> {
        if (!context->Session.Selected) return std::nullopt;
        return farm.AutofarmBarCodes();
    };
    // The check also returns the zone it found through its argument. The menu needs just the
    // reason, so the zone is dropped here, and the dummy likewise below.
    requests.AutofarmStartBlock = [&farm] {
        const ZqAutofarm::Zone* zone = nullptr;
        return farm.AutofarmStartBlock(zone);
    };
    requests.TrainingStartBlock = [&training] {
        const ZqTraining::Dummy* dummy = nullptr;
        return training.TrainingStartBlock(dummy);
    };
    requests.RequestAutofarmStart = [&farm] { farm.RequestAutofarmStart(); };
    // Names the button as the source of the stop, here and for the training, so the features can
    // tell it from their other reasons for stopping.
    requests.RequestAutofarmStop = [&farm] { farm.RequestAutofarmStop(ZqAutofarm::LocalStop::Button); };
    requests.RequestTrainingStart = [&training] { training.RequestTrainingStart(); };
    requests.RequestTrainingStop = [&training] { training.RequestTrainingStop(ZqTraining::LocalStop::Button); };
    // Captures the feature through its reference and not the flag, so a later change of the
    // premium state shows.
    requests.PremiumAutoLoot = [&premium = _premium] { return premium.Premium.AutoLoot; };
    // The map index counts only in the world; in any other session state the answer is -1.
    requests.MapIndex = [context = &_context] {
        return context->Session.State == SessionState::InWorld ? int32_t(context->Session.Base.MapIndex) : -1;
    };
    // Without a local player the position is the origin, so the window has to use the map index to
    // know whether it means anything.
    requests.Position = [context = &_context] {
        const LocalPlayer* local = context->Local();
        return local ? glm::vec3(local->Pos) : glm::vec3(0);
    };
    requests.Race = [&training] { return int32_t(training.TrainingRace()); };
    requests.SfIcon = [hud](const SfDef& sf) { return HudIcons::Sf(hud->Ui.Skin, &sf); };
    requests.SfTip = [context = &_context](const SfDef& sf) { return ZqTipText::SfTip(&sf, &context->Step3); };
    // The fraction is taken against the character model's own clock, the one its cooldowns are
    // measured by, and not the application's.
    requests.Cooldown = [context = &_context](const SfDef& sf) {
        const Step3Model& step3 = context->Step3;
        return step3.Cooldowns.Fraction(&sf, step3.NowMs());
    };
    requests.Say = [context = &_context](const std::string& text) { context->Combat.Message(text); };
    PlayWindows& play = _windows;
    // The held pointer is copied first, so the object stays alive while its model is read. No
    // windows and an empty cursor give the same answer.
    requests.Held = [&play]() -> std::optional<HeldObject> {
        const ZqWindows* windows = play.Windows();
        const HeldPtr held = windows ? windows->Hold.Held() : nullptr;
        if (!held) return std::nullopt;
        return held->Model();
    };
    requests.EndDrag = [&play](std::string_view why) {
        if (ZqWindows* windows = play.Windows()) windows->EndDrag(why);
    };
    // Puts a farm slot or a scenario on the cursor. Other kinds of object are ignored, as is the
    // call while there are no play windows.
    requests.PickUp = [this, &play, &scenarios](const HeldObject& value) {
        ZqWindows* windows = play.Windows();
        if (!windows) return;
        // The code is copied out because the icon function runs later, after the reference to the
        // value may have ended. It is split as elsewhere, into the top 4 bits and the low 12.
        if (const auto* farm = std::get_if<HeldFarmSlot>(&value)) {
            const uint16_t code = farm->Code;
            // The cursor ends the drag once the menu is no longer open.
            windows->PickUp(std::make_shared<ZqHeldValue>(
                value, DragSource::FarmBar,
                [code](ZqUiSkin& skin) { return HudIcons::Sf(skin, ZqStep3Data::Sf(code >> 12, code & 0xFFF)); },
                [this] { return _window && _window->Open(); }));
        } else if (const auto* scenario = std::get_if<HeldScenario>(&value)) {
            // A scenario is held with a different source and without the test for an open menu, so
            // the destructor does not drop it either. Its icon is asked for by index each time, so
            // it follows changes to the scenario.
            const int32_t index = scenario->Index;
            windows->PickUp(std::make_shared<ZqHeldValue>(
                value, DragSource::Other, [&scenarios, index](ZqUiSkin&) { return scenarios.ScenarioIcon(index); }));
        }
    };
    // Replaces a window that is no longer alive, if there was one. The requests are moved, so they
    // must not be used after this line.
    _window = std::make_unique<ZqServerMenuWindow>(hud->Ui, *hud->Root(), std::move(requests));
    return true;
}

// Fails only when the window cannot be made, in which case no queries go out.
bool ServerMenuFeature::OpenServerMenu(int tab) {
    if (!Make()) return false;
    // The lists of zones and dummies come with the first state; one that did not come is asked for.
    const ZqAutofarm& farm = _autofarm.Autofarm();
    // Asks only after a first state has come; before that, the missing list may still be on its
    // way.
    if (farm.StateKnown && !farm.ZonesKnown) _autofarm.QueryAutofarm(ZqAutofarm::QueryZones);
    const ZqTraining& training = _training.Training();
    if (training.StateKnown && !training.DummiesKnown) _training.QueryTraining(ZqTraining::QueryDummies);
    // A number outside the tabs, such as -1, opens the menu without choosing one. The tab is set
    // before the window shows, so the player does not see another one first.
    if (tab >= 0 && tab < ZqServerMenuWindow::TabCount) _window->SelectTab(ZqServerMenuWindow::Tab(tab));
    _window->Show();
    return true;
}

// Closing always succeeds, while opening passes on the result, which is false as long as there is
// no HUD.
bool ServerMenuFeature::ToggleServerMenu() {
    if (_window && _window->Open()) {
        _window->Close();
        return true;
    }
    return OpenServerMenu();
}

// While the window captures keys, the press belongs to it; without this test, choosing a new key
// in the menu could close it. With shift the same key runs the autofarm command instead.
void ServerMenuFeature::ServerMenuKey(bool shift) {
    if (KeyCaptured()) return;
    if (shift) {
        _context.App.Commands.Run(Command::ToggleAutofarm);
    } else {
        ToggleServerMenu();
    }
}

// A window not yet made captures nothing.
bool ServerMenuFeature::KeyCaptured() const {
    return _window && _window->KeyCaptured();
}

}  // namespace zq
