#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include "Game/Tables/SfDef.h"
#include "Game/World/GameClock.h"

namespace zq {

/// The own character's skill and force delays: per definition, per mastery group, and a short global delay after
/// any skill, force or normal attack. Game milliseconds. Owned by `Step3Model`.
class SfCooldowns {
public:
    static constexpr int GlobalMs = 1000;

    void Started(const SfDef* sf, int64_t now, float delay);
    void GeneralAttack(int64_t now) { _globalStart = now; }
    void Restore(int type, int index, float delay, float remaining, int64_t now);
    void RestoreMastery(int type, int mastery, float delay, float remaining, int64_t now);
    int64_t Remaining(const SfDef* sf, int64_t now) const;
    int64_t RemainingOwn(const SfDef* sf, int64_t now) const;
    int64_t GeneralHold(int64_t now) const { return std::max<int64_t>(0, _lastSfAt - now + GlobalMs); }
    float Fraction(const SfDef* sf, int64_t now) const;
    static bool SharesMastery(const SfDef* sf);
    void Clear();

private:
    struct Entry {
        int64_t Start = 0;
        float Delay = 0;
        int64_t Left(int64_t now) const {
            return std::max<int64_t>(0, static_cast<int64_t>(Delay - static_cast<float>(now - Start)));
        }
    };
    using Key = std::pair<int, int>;

    static void Put(std::map<Key, Entry>& map, Key key, float delay, float remaining, int64_t now);

    std::map<Key, Entry> _own;
    std::map<Key, Entry> _mastery;
    int64_t _globalStart = LongAgoMs;
    int64_t _lastSfAt = LongAgoMs;
};

}  // namespace zq
