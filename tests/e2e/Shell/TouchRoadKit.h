#pragma once

#include <cstdlib>
#include <string>

#include "App/Core/ZqGameApp.h"
#include "App/Features/PlayWindows.h"
#include "App/Registry/Commands.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/Element.h"
#include "Engine/Input/InputSystem.h"
#include "Platform/Device.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUiMouse.h"
#include "UI/Windows/ZqWindows.h"

namespace zq {

/// The screen of a touch road: its size from ZQ_TOUCH_SIZE (1280x720 by default), and, made after the road so that
/// it sets the device that the road's platform made, a phone's density while it lives when ZQ_TOUCH_DPI asks for one.
struct TouchScreen {
    static std::string Size() {
        const char* size = std::getenv("ZQ_TOUCH_SIZE");
        return size ? size : "1280x720";
    }

    TouchScreen() {
        if (const char* dpi = std::getenv("ZQ_TOUCH_DPI")) Device::Current().ScreenDpi = std::strtof(dpi, nullptr);
    }
    ~TouchScreen() { Device::Current().ScreenDpi = 0; }
    TouchScreen(const TouchScreen&) = delete;
    TouchScreen& operator=(const TouchScreen&) = delete;
};

/// The first window handle under `at` that can be dragged, shown on the screen.
inline Element* DragHandle(Element& at) {
    if (!at.IsActive()) return nullptr;
    if (at.Get<ZqUiDrag>() && !at.ScreenRect().IsEmpty()) return &at;
    for (size_t i = 0; i < at.ChildCount(); ++i)
        if (Element* found = DragHandle(at.Child(i))) return found;
    return nullptr;
}

/// The bag dragged by its handle with the mouse, over frames: opened, pressed at the handle's centre, moved by
/// `way` a frame for seven frames and let go.
struct BagDrag {
    int Frame = 0;
    Element* Handle = nullptr;
    Vec2 At{0};

    /// True two frames after the button went up.
    bool Step(ZqGameApp& app, Vec2 way) {
        ZqWindows* windows = FeatureOf<PlayWindows>(*app.OfLogin()).EnsureWindows();
        if (!windows) return false;
        InputSystem& mouse = *CanvasSystem::Current().Input();
        ++Frame;
        if (Frame == 1) {
            if (!windows->InventoryVisible()) app.App.Commands.Run(Command::ToggleWindow, 0);
            return false;
        }
        if (Frame == 2) {
            Handle = DragHandle(*app.Hud->Root());
            if (!Handle) return Frame = 1, false;
            At = Handle->ScreenRect().Center();
            mouse.MoveMouse(At);
        }
        if (Frame == 3) mouse.PressMouse(0);
        if (Frame >= 4 && Frame <= 10) mouse.MoveMouse(At + way * float(Frame));
        if (Frame == 11) mouse.ReleaseMouse(0);
        return Frame >= 13;
    }
};

}  // namespace zq
