#pragma once

#include <deque>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Canvas/Element.h"
#include "Engine/Core/Color.h"
#include "Engine/Core/Geometry.h"

namespace zq {

class CombatModel;
class ZqHud;

/// The newest system messages of the combat model as red lines at the bottom centre of the screen, each fading out
/// a few seconds after it arrived. While a framed window stands over their place, the lines move along their row to
/// the nearest free stretch of the screen, so that a shop's confirmation is read with the shop open; where no stretch
/// holds them whole they wrap within the widest, and never reach past the screen's edges. Owned by the HUD.
class HudSystemLog {
public:
    static constexpr float W = 800, H = 120;
    static constexpr int SystemLinePx = 16;
    /// The least room between the lines and a window that they move aside for.
    static constexpr float ClearGap = 8;
    /// The narrowest stretch beside the windows that the lines wrap into when none holds them whole.
    static constexpr float LeastRoom = 240;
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
    /// The left edge and width of the lines' rect, in UI units; the layout's place unless a window stands there.
    float ShownX = 0, ShownW = W;

    /// Where a text `textW` wide, centred at `centre` of a screen `sw` wide, stands clear of the `blocked` stretches
    /// of its row (left and right edges), with `ClearGap` to spare: the centre nearest to `centre` within the widest
    /// free stretch that holds it, else the middle of the widest stretch. `work` is room for the sum, kept by the
    /// caller from frame to frame so that a steady frame allocates nothing.
    static float ClearCentre(float centre, float textW, float sw, std::span<const std::pair<float, float>> blocked,
                             std::vector<std::pair<float, float>>& work);

private:
    void KeepClear();

    ZqHud& _hud;
    ElementHandle _text;
    int _lastSeq = 0;
    std::string _written;
    float _homeX = 0, _homeY = 0;
    /// What the last placement was made for: the text and the windows that met the row.
    std::string _placedFor;
    std::vector<std::pair<float, float>> _blockedFor, _blocked, _work;
    /// Where the shown windows stood at the last look, kept so that the look allocates nothing once grown.
    std::vector<Rect> _parts;
};

}  // namespace zq
