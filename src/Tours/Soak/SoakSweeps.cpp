/*
 * Drives the soak's sweeps over windows, graphics presets, languages, window sizes and the voice
 * switch. Each sweep is a coroutine that changes something, waits so that frames run with the
 * change, and then sets it back before it ends. The graphics and the language go back to `_gfx0`
 * and `_lang0`, so both must hold the run's starting values before those sweeps begin. Windows and
 * features are fetched again from `_app` at each use instead of being held across a wait. `_app`
 * must be set before a sweep starts.
 */
#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/CharInfoFeature.h"
#include "App/Features/MacroFeature.h"
#include "App/Features/OptionsFeature.h"
#include "App/Features/PlayWindows.h"
#include "App/Play/OptionsLink.h"
#include "Base/Format.h"
#include "Engine/Core/Engine.h"
#include "Game/Text/ZqLang.h"
#include "Tours/Soak/ZqSoak.h"
#include "UI/Hud/HudRadar.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqLangUi.h"
#include "UI/Options/ZqOptionWindow.h"
#include "UI/Windows/ZqWindows.h"

namespace zq {
namespace {

// Throws when there is no login as well as when its windows can't be had, so callers may chain
// straight on the result.
ZqWindows& PlayWindowsOf(ZqGameApp& app) {
    LoginFeatures* features = app.OfLogin();
    ZqWindows* windows = features ? FeatureOf<PlayWindows>(*features).EnsureWindows() : nullptr;
    if (!windows) throw std::logic_error("no play windows");
    return *windows;
}

ZqOptionWindow& OptionsOf(ZqGameApp& app) {
    ZqOptionWindow* window = app.OptionWindow.Window();
    if (!window) throw std::logic_error("no options window");
    return *window;
}

}  // namespace

Task<> ZqSoak::Windows() {
    using Kind = ZqWindows::Kind;
    for (const Kind kind : {Kind::Inventory, Kind::Skill, Kind::Force, Kind::Party, Kind::Guild}) {
        PlayWindowsOf(*_app).Toggle(kind);
        co_await Wait(0.4);
        // Something else may have closed the window during the wait; a blind second toggle would
        // then open it again.
        if (PlayWindowsOf(*_app).IsOpen(kind)) PlayWindowsOf(*_app).Toggle(kind);
    }
    if (LoginFeatures* features = _app->OfLogin()) {
        FeatureOf<CharInfoFeature>(*features).ShowInfo(true);
        co_await Wait(0.4);
        FeatureOf<CharInfoFeature>(*_app->OfLogin()).ShowInfo(false);
        FeatureOf<MacroFeature>(*_app->OfLogin()).ShowMacro(true);
        co_await Wait(0.4);
        FeatureOf<MacroFeature>(*_app->OfLogin()).ShowMacro(false);
    }
    if (!_app->Hud || !_app->Hud->Radar) throw std::logic_error("no in-world screen");
    // Toggles come in pairs, which leaves radar, minimap and chat as they were found, whether that
    // was shown or hidden.
    _app->Hud->Radar->ToggleRadar();
    co_await Wait(0.3);
    _app->Hud->Radar->ToggleRadar();
    _app->Hud->Radar->ToggleMinimap();
    co_await Wait(0.6);
    _app->Hud->Radar->ToggleMinimap();
    _app->Hud->ToggleChatWindow();
    co_await Wait(0.3);
    _app->Hud->ToggleChatWindow();
    OptionsOf(*_app).Show(true);
    OptionsOf(*_app).ShowAdvanced(true);
    co_await Wait(0.6);
    OptionsOf(*_app).ShowAdvanced(false);
    OptionsOf(*_app).Show(false);
    CloseEverything(true);
    co_await Wait(0.5);
}

Task<> ZqSoak::Presets() {
    for (const GraphicsPreset preset :
         {GraphicsPreset::Low, GraphicsPreset::Medium, GraphicsPreset::High, GraphicsPreset::Ultra}) {
        const double t = Now();
        _app->PlayerOptions.ApplyGraphics(GraphicsOptions::For(preset));
        // The time covers the call alone, not work it leaves to later frames. `Now` counts
        // seconds, so 0.25 is written as 250 ms.
        Write(Format("preset {0} applied in {1:0} ms", preset, (Now() - t) * 1000));
        co_await Wait(4);
    }
    // A clone is applied so that `_gfx0` itself stays apart from the options in use and can serve
    // the next sweep too.
    _app->PlayerOptions.ApplyGraphics(_gfx0.Clone());
    co_await Wait(2);
}

Task<> ZqSoak::Languages() {
    const std::vector<std::string> codes = ZqLang::Codes();
    // At most the first four codes are tried: of six languages, the last two are left out.
    for (size_t i = 0; i < codes.size() && i < 4; ++i) {
        ZqLangUi::Choose(codes[i]);
        PlayWindowsOf(*_app).Toggle(ZqWindows::Kind::Inventory);
        OptionsOf(*_app).Show(true);
        co_await Wait(1);
        OptionsOf(*_app).Show(false);
        PlayWindowsOf(*_app).Toggle(ZqWindows::Kind::Inventory);
    }
    ZqLangUi::Choose(_lang0);
    co_await Wait(0.5);
}

Task<> ZqSoak::Resolution() {
    if (!Engine::Exists()) co_return;
    Window& window = Engine::Current().GetWindow();
    const Vec2i found = window.Size();
    // `found` was copied before the first change and stands last, so the final pass brings back
    // the size the sweep started with.
    for (const Vec2i& size : {Vec2i(1024, 640), Vec2i(1600, 900), found}) {
        Engine::Current().GetWindow().SetResolution({.Width = size.x, .Height = size.y}, ScreenMode::Windowed);
        co_await Wait(3);
        // The size is read back after the wait because the window need not get what was asked; the
        // log line shows asked -> got.
        const Vec2i now = Engine::Current().GetWindow().Size();
        Write(Format("resolution {0}x{1} -> {2}x{3}", size.x, size.y, now.x, now.y));
    }
}

Task<> ZqSoak::Voice() {
    if (!HasVoice()) {
        Write("voice: no voice assembly");
        co_return;
    }
    SetVoiceEnabled(!VoiceEnabled());
    // Reads the switch again instead of logging the value asked for, as a switch without a setter
    // keeps its old value.
    Write(Format("voice -> {0}", VoiceEnabled()));
    co_await Wait(6);
    SetVoiceEnabled(!VoiceEnabled());
    Write(Format("voice -> {0}", VoiceEnabled()));
    co_await Wait(2);
}

void ZqSoak::CloseEverything(bool quiet) {
    try {
        _app->App.Close.CloseAll();
        // Without a login `PlayWindowsOf` would throw, so the test keeps an ordinary logged-out
        // state from being reported as an error.
        if (_app->OfLogin()) PlayWindowsOf(*_app).CloseAll();
    } catch (const std::exception& error) {
        if (!quiet) Write(Format("close windows: {0}", error.what()));
    }
}

}  // namespace zq
