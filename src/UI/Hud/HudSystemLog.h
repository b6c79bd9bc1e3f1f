#pragma once

#include <deque>
#include <string>
#include <utility>

#include "Engine/Canvas/Element.h"

namespace zq {

class CombatModel;
class ZqHud;

/// The newest system messages of the combat model as red lines at the bottom centre of the screen, each fading out
/// a few seconds after it arrived. Owned by the HUD.
class HudSystemLog {
public:
    static constexpr float W = 800, H = 120;
    static constexpr int SystemLinePx = 16;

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
