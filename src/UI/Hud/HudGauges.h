#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string_view>

#include "Engine/Canvas/Element.h"
#include "UI/Kit/ZqUiWindow.h"

namespace zq {

class CombatModel;
class ZqHud;

/// The player's own state: the gauge window at the top left (points, defence, level, plate-bar switches and the
/// combat orb) and the hot-key bar along the bottom (experience, mode switches, the buttons that open the windows,
/// and the side pieces of wide screens). Owned by the HUD.
class HudGauges {
public:
    explicit HudGauges(ZqHud& hud);

    void Update(CombatModel& combat, float dt);
    void Layout();
    /// With the touch scheme the bar makes room for the touch controls.
    void LayoutTouch();
    std::optional<Vec4> BarRect(std::string_view id) const;
    std::optional<Vec4> ExpFillRect() const;
    std::optional<Vec4> AuctionButtonRect() const { return BarRect("btn_auction"); }
    std::optional<Vec4> WikiButtonRect() const { return BarRect("btn_wiki"); }

    /// Hit, force and stamina bars on the own plate.
    std::array<bool, 3> PlateBarsOn{true, true, false};
    /// 0 entering combat, 1 hidden, 2 combat ending.
    int OrbState = 1;
    float OrbT = 0;
    std::unique_ptr<ZqUiWindow> Gauge;
    std::unique_ptr<ZqUiWindow> Bar;

private:
    void BuildGauge();
    void BuildBar();
    void UpdateOrb(CombatModel& combat, float dt);
    void UpdateBar(CombatModel& combat);
    void LayoutSides(float s);
    void KitButton(std::string_view name, float x, float y, int text, std::string_view english,
                   std::function<void()> click);

    ZqHud& _hud;
    // What the texts show, so that they are formatted and drawn only when a figure moves.
    std::array<std::pair<int, int>, 3> _figuresShown{{{-1, -1}, {-1, -1}, {-1, -1}}};
    int _levelShown = -1;
    int _expShown = -1;
    ElementHandle _orb;
    int _orbFrameShown = -1;
    std::array<ElementHandle, 2> _stretch;
    std::array<ElementHandle, 2> _outer;
    ElementHandle _auction;
    ElementHandle _wiki;
};

}  // namespace zq
