#pragma once

#include <deque>
#include <string>
#include <utility>

#include "Engine/Canvas/Element.h"
#include "Engine/Core/Color.h"

namespace zq {

class CombatModel;
class ZqHud;

/// The newest system messages of the combat model as red lines at the bottom centre of the screen, each fading out
/// a few seconds after it arrived. Owned by the HUD.
class HudSystemLog {
public:
    static constexpr float W = 800, H = 120;
    static constexpr int SystemLinePx = 16;
    /// The halo around the lines, outside their black edge.
    static constexpr Color HaloColour{1, 0.93f, 0.84f, 0.8f};

    explicit HudSystemLog(ZqHud& hud);

    void Update(const CombatModel& combat, double now);
    void Layout();
    void Forget();
    float SystemLineFontSize() const;
    std::string ShownText() const;

    /// The lines on show with their arrival time, oldest first.
    std::deque<std::pair<std::string, double>> Lines;

private:
    ZqHud& _hud;
    ElementHandle _text;
    int _lastSeq = 0;
    std::string _written;
};

}  // namespace zq
