#pragma once

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "Engine/Canvas/Element.h"
#include "Game/Presentation/ZqEffectQueue.h"
#include "UI/Kit/ZqUiWindow.h"

namespace zq {

class Step3Model;
class ZqHud;
struct Buff;
struct SfDef;

/// The running effects on the player: a strip of icons at the right edge below the radar (buffs and debuffs in
/// columns, each with its seconds left, fading as it runs and blinking at its end, and the running potion on top),
/// and beside the gauges the race effect and the mutant event's race debuff. Owned by the HUD.
class HudEffectQueue {
public:
    static constexpr float W = 64, H = 288, Icon = 32;
    /// Where the queue stands under the touch scheme, below the gauges.
    static constexpr Vec2 TouchAt{0, 73};
    static constexpr int PerColumn = 8;

    explicit HudEffectQueue(ZqHud& hud);

    void UpdateQueue(Step3Model& step3);
    /// Below the radar at the right edge.
    void Layout();
    void Forget();
    static bool RaceEffect(const Buff* buff);

    std::unique_ptr<ZqUiWindow> Queue;
    ZqEffectQueue::QueueLayout QueueLayout{32, 32, 32, 32};
    Vec2 RaceIconPos{0}, PotionIconPos{0}, MutantIconPos{0};
    bool RaceIconShown = false, PotionIconShown = false, MutantIconShown = false;
    /// The effect icons on show in the last frame, for the tours.
    int IconsShown = 0;
    Vec2 QueuePos() const { return Queue ? Queue->Pos() : Vec2(0); }

private:
    struct QIcon {
        ElementHandle Image;
        ElementHandle Time;
        /// The effect the tooltip was bound for, so that it is bound again only when that changes.
        std::tuple<uint16_t, int, float, float> Bound{0xFFFF, -1, -1.0f, -1.0f};
    };
    QIcon QueueIcon(Element& parent, std::string name);
    void BuffTip(QIcon& icon, const Buff& buff);
    void UpdateMutantDebuff(bool raceShown);
    void Show(const QIcon& icon, bool on);

    ZqHud& _hud;
    std::vector<QIcon> _qIcons;
    std::optional<QIcon> _potion, _race, _mutant;
    const SfDef* _mutantSf = nullptr;
    bool _mutantSfLooked = false;
};

}  // namespace zq
