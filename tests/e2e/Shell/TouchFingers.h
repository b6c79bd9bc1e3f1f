#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <string_view>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/TouchFeature.h"
#include "App/Play/KeyLog.h"
#include "Base/Format.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Input/InputSystem.h"
#include "PlayRoad.h"
#include "UI/Touch/ZqTouchControls.h"

namespace zq::TouchFingers {

/// The input that the road's fingers touch.
inline InputSystem& Fingers() {
    return *CanvasSystem::Current().Input();
}

inline TouchFeature& Touch(ZqGameApp& app) {
    return FeatureOf<TouchFeature>(*app.OfLogin());
}

inline ZqTouchControls& View(ZqGameApp& app) {
    return *Touch(app).Overlay();
}

/// A touch button's centre in pixels.
inline Vec2 ButtonPx(ZqGameApp& app, std::string_view id) {
    ZqTouchControls& view = View(app);
    return view.Buttons()[size_t(view.IndexOf(id))].At * view.Ppm();
}

/// How often the key-action log noted this.
inline int Notes(ZqGameApp& app, std::string_view note) {
    return int(std::ranges::count(app.Keys.Entries(), note));
}

/// A road's step of one finger on a point asked when it goes down: down in one frame, up in the next, and done once
/// `done` holds after that. With `again` set, a tap whose effect has not come after that many seconds is tapped
/// anew, at the point asked then, as a player taps again on a moving target that the first tap missed.
inline PlayRoad::Step Tap(int finger, std::function<std::optional<Vec2>(ZqGameApp&)> where,
                          std::function<bool(ZqGameApp&)> done, std::optional<double> again = std::nullopt) {
    return [finger, where = std::move(where), done = std::move(done), again, frame = 0, at = Vec2(0),
            upAt = 0.0](ZqGameApp& app) mutable {
        ++frame;
        if (frame == 1) {
            const std::optional<Vec2> point = where(app);
            if (!point) return frame = 0, false;
            at = *point;
            Fingers().TouchDown(finger, at);
            return false;
        }
        if (frame == 2) {
            Fingers().TouchUp(finger, at);
            upAt = app.App.Clock.Real;
        }
        if (frame > 2 && done(app)) return true;
        if (again && app.App.Clock.Real - upAt > *again) frame = 0;
        return false;
    };
}

/// Asks the server once to take 40 HP off the character and give it five HP potions; true once the first bag
/// potion of the HP kind holds those five.
inline bool HurtWithHpPotions(LocalServer& server, ZqGameApp& app, bool& asked) {
    if (!asked) {
        const int zone = app.Session()->Base.ZoneIndex;
        server.Command(Format("/player damage {0} 40", zone));
        server.Command(Format("/player give {0} 13.0 5", zone));
        asked = true;
    }
    const ItemRef potion = Touch(app).TouchPotion(0);
    return potion && potion->Amount() == 5;
}

}  // namespace zq::TouchFingers
