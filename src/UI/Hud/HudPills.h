#pragma once

#include <memory>
#include <optional>

#include "Base/Hook.h"

namespace zq {

class HudPill;
class ZqHud;

/// The three status pills, stacked at the top right from the top: premium, then autofarm or training, then the
/// map's mutant event. Owned by the HUD; they read their services through the login's binding every frame.
class HudPills {
public:
    /// The server menu's tabs that the autofarm pill opens.
    static constexpr int AutofarmTab = 0, TrainingTab = 1;
    static constexpr float Top = 6, Step = 24;

    explicit HudPills(ZqHud& hud);
    ~HudPills();

    void Tick();
    void Hide();
    /// The autofarm pill shows training rather than autofarm.
    bool Training() const;
    /// The bottom edge of the lowest pill on show, in units below the top of the screen; none while all are hidden.
    std::optional<float> Bottom() const;

    /// The bottom of the touch scheme's top-right buttons, which stand left of the radar where the pills do and take
    /// the presses there: while they are on, the pills stand below them. Unset without touch controls.
    OptionalHook<std::optional<float>()> TouchTopRightBottom;

    std::unique_ptr<HudPill> Premium, Autofarm, Mutant;

private:
    /// Stacks the pills from `top` down.
    void Place(float top);

    ZqHud& _hud;
    float _top = Top;
};

}  // namespace zq
