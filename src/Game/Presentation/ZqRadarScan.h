#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Game/Items/ZqItemCooldown.h"
#include "Net/Feeds/Services/ZqNoticeFeed.h"

namespace zq {

/// What a radar item found: for the scan's length the big map shows the positions the server reported, and the
/// item has a reuse delay shown as a cooldown. The HUD owns one.
class ZqRadarScan {
public:
    static constexpr size_t MaxBlips = 4096;
    static constexpr int DurationSec = 120;
    static constexpr uint8_t MaxType = 4;

    void Start(int64_t now, int durationSec, int delaySec);
    /// Appends a page of blips while a scan runs.
    void Add(const std::vector<RadarBlip>* blips);
    void SetDelay(int64_t now, int64_t ms);
    int64_t DelayLeftSec(int64_t now) const;
    /// True at the moment a scan ends.
    bool Tick(int64_t now);
    void Clear();
    const std::vector<RadarBlip>& Blips() const { return _blips; }
    ZqItemCooldown Cooldown() const;

    bool Active = false;
    int64_t EndsAt = 0;
    int64_t DelayUntil = 0;
    int64_t DelayTotal = 0;
    int Version = 0;

private:
    std::vector<RadarBlip> _blips;
};

/// The race boss's ten prepared shouts, one key each, with a guard against a key held down. The controller owns
/// them.
class ZqShoutKeys {
public:
    static constexpr size_t Keys = 10;
    static constexpr int64_t RepeatMs = 200;
    static constexpr uint64_t RaceBossFlag = 0x10000;
    enum class Result : uint8_t { None = 0, Send = 1, NeedLock = 2 };

    void Load(const std::vector<std::string>* texts);
    /// What a press of key `i` does, and the text to send for `Send`.
    std::pair<Result, std::optional<std::string>> Press(int i, int64_t now, bool chatting, uint64_t selfStateFlag);

    std::array<std::string, Keys> Texts;
    std::array<bool, Keys> Unlocked{};

private:
    std::array<int64_t, Keys> _last{[] {
        std::array<int64_t, Keys> never{};
        never.fill(-(int64_t{1} << 62));
        return never;
    }()};
};

}  // namespace zq
