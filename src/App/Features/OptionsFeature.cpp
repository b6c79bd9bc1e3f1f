/*
 * Creates one options window and display page for the run and reports the chat block flags to the
 * zone server. The constructor hooks start-up, session state, the toggle command and the close
 * list, and those hooks drive everything else. The window works through callbacks that look up the
 * current login or session at the moment of use, because it outlives single logins. Block flags go
 * out one at a time through SendBlock, which refuses unless the session is in the world.
 */
#include "App/Features/OptionsFeature.h"

#include <algorithm>

#include "App/Core/SessionScope.h"
#include "App/Play/OptionsLink.h"
#include "Engine/Core/Engine.h"
#include "Protocol/ZqWire.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqDisplay.h"
#include "UI/Options/ZqDisplayPage.h"
#include "UI/Options/ZqOptionWindow.h"
#include "UI/Options/ZqOptions.h"

namespace zq {

OptionsFeature::OptionsFeature(AppContext& app, const ScopeHost& scopes, OptionsLink& link)
    : _app(app), _scopes(scopes), _link(link) {
    _subscriptions += _app.Life.StateChanged.Connect([this](SessionState state) {
        if (state == SessionState::InWorld) SendAllBlocks();
    });
    // MakeWindow gives up silently when the in-world screen has no root yet, so this stage must
    // come after the screen is built.
    _subscriptions += _app.Life.StartupStage.Connect([this](int stage) {
        if (stage == 3) MakeWindow();
    });
    // The command counts as handled only once the window exists.
    _subscriptions += _app.Commands.Add(Command::ToggleOptions, [this](int) {
        Toggle();
        return _window != nullptr;
    });
    // Close uses the window unchecked, so it may run only after IsOpen has answered true.
    _subscriptions += _app.Close.Add(CloseRank::Options, Closable{.Id = CloseId,
                                                                  .Name = "options",
                                                                  .IsOpen = [this] { return Open(); },
                                                                  .Close = [this] { _window->Show(false); }});
}

OptionsFeature::~OptionsFeature() {
    // Clears the shared pointer only while it still names this window, so that nobody keeps a
    // pointer to a destroyed one.
    if (_app.OptionWindow == _window.get()) _app.OptionWindow = nullptr;
}

void OptionsFeature::MakeWindow() {
    ZqHud* hud = _scopes.Hud();
    if (_window || !hud || !hud->Root()) return;
    ZqOptionWindow::Requests requests;
    requests.InBattle = [this] {
        const SessionScope* login = _scopes.Login();
        return login && login->Combat.InBattle();
    };
    requests.Say = [this](const std::string& text) {
        if (SessionScope* login = _scopes.Login()) login->Combat.Message(text);
    };
    requests.SendBlock = [this](std::string_view id) { return SendBlock(id); };
    requests.Premium = [this]() -> const ZqPremium* {
        const SessionScope* login = _scopes.Login();
        return login ? login->Context.Premium : nullptr;
    };
    requests.RequestAutoLoot = [this](bool on) { return _app.Commands.Run(Command::RequestAutoLoot, on ? 1 : 0); };
    requests.Logout = [this] {
        if (ZqSession* session = _scopes.Session()) session->Logout();
    };
    requests.Quit = [this] {
        if (ZqSession* session = _scopes.Session()) session->Logout();
        if (_app.Quit) _app.Quit(0);
    };
    requests.Graphics = [this] { return _link.Gfx; };
    requests.ApplyGraphics = [this](GraphicsOptions options) { _link.ApplyGraphics(std::move(options)); };
    // The tip callbacks keep the raw HUD pointer, so the HUD must outlive the window.
    requests.ShowTip = [hud](const void* owner, std::string_view key, std::string_view text, const Element& near) {
        hud->ShowTip(owner, key, text, near);
    };
    requests.HideTip = [hud](const void* owner, std::string_view key) { hud->HideTip(owner, key); };
    _window = std::make_unique<ZqOptionWindow>(hud->Ui, *hud->Root(), std::move(requests));
    _app.OptionWindow = _window.get();
    _display = std::make_unique<ZqDisplayPage>(
        hud->Ui, *hud->Root(), [this] { return _window.get(); }, [this] { return double(_app.Clock.Real); });
    _display->FollowScreen = Engine::Exists() && !Engine::Current().IsHeadless();
}

void OptionsFeature::DisplayTick() {
    // Until the page exists the screen is ticked directly, and a headless engine skips that.
    if (_display) {
        _display->Tick();
    } else if (Engine::Exists() && !Engine::Current().IsHeadless()) {
        ZqDisplay::Tick();
    }
}

void OptionsFeature::Toggle() {
    if (_window) _window->Toggle();
}

bool OptionsFeature::Open() const {
    return _window && _window->Visible();
}

bool OptionsFeature::SendBlock(std::string_view id) {
    SessionScope* login = _scopes.Login();
    if (!login || login->Session.State != SessionState::InWorld) return false;
    const Bytes frame = ZqOptions::BlockFrame(id);
    // An empty frame means there is nothing to send for this id, and BlocksSent grows only after a
    // successful send.
    if (frame.empty() || !login->Context.Send(frame)) return false;
    ++BlocksSent;
    // The frame is read back only for the log: the flag counts as on if any body byte is nonzero.
    const std::optional<FrameView> sent = ZqWire::TryRead(frame);
    const bool on = sent && std::ranges::any_of(sent->Body, [](uint8_t flag) { return flag != 0; });
    _app.Log.Info("app", "{0} {1} {2}", sent ? sent->Op : ZqOp(), id, on);
    return true;
}

bool OptionsFeature::SendAllBlocks() {
    bool all = true;
    // SendBlock stands before the && so that one failed block does not keep the later ones from
    // being sent.
    for (const BlockReport& report : ZqOptions::BlockReports)
        all = SendBlock(report.Id) && all;
    return all;
}

}  // namespace zq
