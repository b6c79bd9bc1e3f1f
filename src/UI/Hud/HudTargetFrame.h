#pragma once

#include <memory>
#include <optional>

#include "UI/Hud/HudMobFrame.h"
#include "UI/Kit/ZqUiWindow.h"

namespace zq {

class CombatModel;
class ZqHud;

/// What the player has selected: the target frame at the top centre for any target, filled by the monster frame,
/// and a small plate with an HP bar over a selected player in the world. Owned by the HUD.
class HudTargetFrame {
public:
    static constexpr float W = 232, H = 98;

    explicit HudTargetFrame(ZqHud& hud);

    void Update(CombatModel& combat);
    void Layout();
    /// Nothing of an old login's target stays.
    void Forget();
    /// The top frame's rect while it is shown.
    std::optional<Vec4> TargetFrameRect() const;

    std::unique_ptr<ZqUiWindow> Mob;
    std::unique_ptr<ZqUiWindow> CharWin;
    std::unique_ptr<HudMobFrame> MobFrame;

private:
    ZqHud& _hud;
};

}  // namespace zq
