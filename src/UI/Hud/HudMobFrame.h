#pragma once

#include <string>
#include <vector>

#include "Engine/Canvas/Element.h"

namespace zq {

class CombatModel;
class Json;
class ZqHud;
class ZqUiWindow;
struct WorldEntity;

/// The contents of the target frame: the name in a colour that tells how dangerous the target is, its HP, the level
/// lights, a subtitle and, for monsters, a row of information icons. Owned by the target frame.
class HudMobFrame {
public:
    static constexpr float IconSize = 18;
    static constexpr int GradeTips[] = {1791, 1792, 1793, 2641, 2642, 2643, 3058};
    static constexpr int SpeciesTips[] = {3387, 3388, 3389, 3390, 3391, 3392, 3393, 3394, 3395, 3396, 3397};
    static constexpr int AggressiveTip = 3059;

    HudMobFrame(ZqHud& hud, ZqUiWindow& window);

    void Update(const WorldEntity& target, const CombatModel& combat);
    void Forget();
    /// A layout rect value: a number, or "w-N" for the window width minus N; anything else is 0.
    static float Rel(const Json& value, float width);

    /// One entry per icon: its frame number, or "f:" and the force code.
    std::vector<std::string> MobIconsShown;
    /// The hover text of each icon, in the same order.
    std::vector<std::string> MobIconTips;
    int MobLightsShown = 0;

private:
    void AddIcon(int frame, std::string tip);
    void AddForce(int code);
    void RebuildIcons(const WorldEntity& target, int monsterIndex);

    ZqHud& _hud;
    ZqUiWindow& _window;
    std::vector<ElementHandle> _lights;
    ElementHandle _iconRow;
    std::vector<ElementHandle> _icons;
    std::string _shownKey;
};

}  // namespace zq
