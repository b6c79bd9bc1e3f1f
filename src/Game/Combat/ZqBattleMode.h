#pragma once

#include <algorithm>
#include <cstdint>

#include "Net/Feeds/Common/ItemCodes.h"

namespace zq {

/// Whether the own character is in battle: for a while after an own attack or a hit, peace mode, teleports, some
/// items, quitting and logging out are refused. Owned by the combat model; times are session milliseconds.
class ZqBattleMode {
public:
    static constexpr int64_t AttackMs = 15000;
    static constexpr int64_t HitMs = 10000;
    static constexpr int RefusedCode = 60;
    static constexpr int TextNoTeleport = 901980;
    static constexpr int TextRecallTargetInBattle = 901981;
    static constexpr int TextItem = 2247;
    static constexpr int TextPeace = 2245;
    static constexpr int TextQuit = 2251;
    static constexpr int TextLogout = 2252;

    // 0 means "never", so an event at time 0 is kept as 1.
    void Attacked(int64_t now) {
        _attackAt = now == 0 ? 1 : now;
        ++Attacks;
    }
    void Hit(int64_t now) {
        _hitAt = now == 0 ? 1 : now;
        ++Hits;
    }
    void Clear() { _attackAt = _hitAt = 0; }

    int64_t LeftMs(int64_t now) const { return std::max<int64_t>(0, Left(now)); }
    bool Active(int64_t now) const { return Left(now) > 0; }

    /// Items of these tables may not be used in battle.
    static constexpr bool BlocksItemTable(ServerItemTable table) {
        return static_cast<int>(table) == 22 || static_cast<int>(table) == 23;
    }

    int Attacks = 0;
    int Hits = 0;

private:
    int64_t Left(int64_t now) const {
        const int64_t hit = _hitAt != 0 ? _hitAt - now + HitMs : 0;
        const int64_t attack = _attackAt != 0 ? _attackAt - now + AttackMs : 0;
        return std::max(hit, attack);
    }

    int64_t _attackAt = 0;
    int64_t _hitAt = 0;
};

/// The clock and the numbered banners of a battle scene, in unscaled seconds. Owned and drawn by the HUD.
class ZqBattleClock {
public:
    static constexpr float BannerLife = 2.85f;

    void Show(int seconds, bool down, float now);
    void Hide();
    int Seconds(float now) const;
    void ShowBanner(int banner, float now);
    /// True when a banner ended.
    bool Tick(float now);

    bool Open = false;
    bool CountsDown = false;
    int BaseSeconds = 0;
    float Started = 0;
    int Banner = -1;
    float BannerAt = 0;
    int Closes = 0;

private:
    bool _closeAfterBanner = false;
};

}  // namespace zq
