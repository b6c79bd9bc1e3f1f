/*
 * Compares the wanted frame rate with the forced one and saves, overrides or gives back the
 * engine's target rate and the window's VSync. Forced is the state: 0 means the settings are the
 * player's own.
 */
#include "App/Shell/ZqBackgroundThrottle.h"

#include "Engine/Core/Engine.h"

namespace zq {

ZqBackgroundThrottle::~ZqBackgroundThrottle() {
    if (Forced > 0) Restore();
}

int ZqBackgroundThrottle::FpsFor(bool enabled, bool focused, bool minimised) {
    if (!enabled) return 0;
    if (minimised) return MinimisedFps;
    return focused ? 0 : UnfocusedFps;
}

void ZqBackgroundThrottle::Frame() {
    Window& window = _engine.GetWindow();
    const int fps = FpsFor(Enabled, window.HasFocus(), window.IsMinimised());
    if (fps != Forced) {
        // Saved only when leaving the unforced state. Going from unfocused to minimised changes
        // Forced from 30 to 10, and saving then would keep 30 as the player's setting.
        if (Forced == 0) {
            _savedVSync = window.VSync();
            _savedTarget = _engine.TargetFrameRate;
        }
        Forced = fps;
        if (fps > 0) {
            Apply(fps);
        } else {
            Restore();
        }
    } else if (fps > 0 && (_engine.TargetFrameRate != Forced || window.VSync())) {
        // The display settings changed the rate meanwhile: those are what to give back later.
        _savedVSync = window.VSync();
        _savedTarget = _engine.TargetFrameRate;
        Apply(fps);
    }
}

void ZqBackgroundThrottle::Apply(int fps) {
    _engine.GetWindow().SetVSync(false);
    _engine.TargetFrameRate = fps;
}

void ZqBackgroundThrottle::Restore() {
    _engine.GetWindow().SetVSync(_savedVSync);
    _engine.TargetFrameRate = _savedTarget;
}

}  // namespace zq
