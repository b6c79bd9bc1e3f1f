#pragma once

#include <array>
#include <functional>
#include <string_view>

#include "Base/Hook.h"
#include "Engine/Canvas/Events.h"
#include "Engine/Canvas/Sprite.h"

namespace zq {

class ZqTouchControls;

/// The first-time touch tutorial: four steps on the HUD's tutorial panel that explain the locked interface, the
/// layout editor and the slot lock, pointing at the buttons they talk about with a pulsing ring. It starts by itself
/// three seconds after the player first stands in the world on an install that has not finished it, and again from
/// the quick menu. The overlay's view owns one.
class ZqTouchTutorial {
public:
    static constexpr std::string_view Pref = "zq.touch.tutorial";
    static constexpr double StartAfterSec = 3;
    static constexpr int StepCount = 4;

    struct Step {
        int Text;
        std::string_view English;
        /// The button that the ring marks, empty for none.
        std::string_view Focus;
    };
    static const std::array<Step, StepCount> Steps;

    /// The HUD's tutorial panel, which the touch topic binds; while `Show` is unbound the steps count as shown and
    /// only the ring marks the buttons.
    struct Panel {
        Hook<void(std::string_view title, std::string_view text, std::string_view nextLabel, std::function<void()> next,
                  std::string_view skipLabel, std::function<void()> skip)>
            Show{"ZqTouchTutorial.Panel.Show"};
        Hook<void()> Hide{"ZqTouchTutorial.Panel.Hide"};
        Hook<bool()> Visible{"ZqTouchTutorial.Panel.Visible"};
        /// The click of Next.
        Hook<void()> Click{"ZqTouchTutorial.Panel.Click"};
    };

    explicit ZqTouchTutorial(ZqTouchControls& view);
    ~ZqTouchTutorial();
    ZqTouchTutorial(const ZqTouchTutorial&) = delete;
    ZqTouchTutorial& operator=(const ZqTouchTutorial&) = delete;

    /// Every frame, at unscaled seconds: the automatic start while closed, the upkeep while shown. `busy` is true
    /// while the layout editor is on or the quick menu is shown; `preview` keeps a shown step outside the world.
    void Update(bool world, bool busy, double now, bool preview = false);
    /// Shows a step, clamped to the four; the editor is ended first.
    void Start(int step);
    /// Closes the panel; `done` marks the tutorial finished for this install.
    void Close(bool done);
    /// The shown step from 0, -1 while closed.
    int Shown() const { return _step; }
    bool RingShown() const;
    /// The ring's centre and side in overlay millimetres.
    Vec2 RingAt() const;
    float RingSide() const;
    /// Whether the tutorial was finished or skipped on this install.
    static bool Finished();

    Panel Hud;

private:
    void Build();
    void Next();

    ZqTouchControls& _view;
    int _step = -1;
    std::string_view _focus;
    SpritePtr _ringSprite;
    ElementHandle _ring;
    double _worldSince = -1;
};

}  // namespace zq
