#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Canvas/Element.h"
#include "Game/Combat/ZqBattleMode.h"
#include "UI/Kit/ZqUiWindow.h"

namespace zq {

class ZqHud;

/// The displays of the race war around the holy stone: the stone's HP by race, the battle clock at the bottom right,
/// on the bar's top edge, and the full-screen banner that pops in and fades with its sound. The controller's war
/// messages drive them; the clock's state is a model of its own. Owned by the HUD.
class HudWar {
public:
    static constexpr int BannerSoundBase = 1358893056;
    static constexpr int ClockTitleText = 2165;
    /// The pack of a language's lettered banner words, whose group n frame 0 stands for the skin's word piece.
    static std::string WordPack(std::string_view language);
    static constexpr float ClockW = 157, ClockH = 67, ClockGap = 4;

    explicit HudWar(ZqHud& hud);
    ~HudWar();

    /// One rate a race, in 1/10000.
    void ShowCrystalHp(const std::vector<uint16_t>& rates);
    void HideCrystalHp();
    void ShowBattleTime(int seconds, bool down, int titleText);
    void HideBattleTime();
    void ShowBattleBanner(int n, int race);
    /// Once a frame with the unscaled seconds since start.
    void UpdateWarHud(float now);
    void Forget();

    bool CrystalHpOpen() const;
    /// The stone HP window's rect once it has been made, else null.
    const Element* CrystalHpRoot() const { return _crystal.Get(); }
    bool BattleTimeOpen() const { return BattleClock.Open; }
    bool BattleTimeCountsDown() const { return BattleClock.CountsDown; }
    bool BannerShown() const { return _banner.Get() != nullptr; }
    /// The clock's window once it has been shown.
    const ZqUiWindow* BattleTimeWindow() const { return _battleTime.get(); }

    ZqBattleClock BattleClock;
    std::array<float, 3> CrystalRates{};
    std::string BattleTimeText;
    int BannersShown = 0;

    /// Where a battle clock of `ClockW` x `ClockH` sits: at the right edge above the bar, clear of its buttons.
    Vec2 ClockPlace() const;

private:
    void BuildCrystal();
    void BuildBattleTime();
    void TickBattleTime(float now);
    void TickBanner(float now);

    ZqHud& _hud;
    ElementHandle _crystal;
    std::array<ElementHandle, 3> _crystalBar, _crystalPct;
    std::unique_ptr<ZqUiWindow> _battleTime;
    ElementHandle _banner;
    float _bannerAt = -10;
    float _now = 0;
};

}  // namespace zq
