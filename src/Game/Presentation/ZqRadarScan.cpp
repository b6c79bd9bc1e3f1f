/*
 * Keeps the state of a radar scan and decides what a shout key does. Start opens a scan, Add fills
 * it page by page, and Tick closes it when its time is up; Version grows with each change to the
 * blips, so a reader can compare it to know when to redraw. The reuse delay runs apart from the
 * scan and outlives both Tick and Clear.
 */
#include "Game/Presentation/ZqRadarScan.h"

#include <algorithm>

namespace zq {

void ZqRadarScan::Start(int64_t now, int durationSec, int delaySec) {
    _blips.clear();
    Active = true;
    EndsAt = now + std::max(0, durationSec) * int64_t{1000};
    // A delay of 0 leaves an earlier delay running rather than ending it.
    if (delaySec != 0) {
        DelayUntil = now + delaySec * int64_t{1000};
        DelayTotal = delaySec * int64_t{1000};
    }
    ++Version;
}

void ZqRadarScan::Add(const std::vector<RadarBlip>* blips) {
    if (!blips || !Active) return;
    for (const RadarBlip& blip : *blips) {
        if (_blips.size() >= MaxBlips) break;
        if (blip.Type <= MaxType) _blips.push_back(blip);
    }
    ++Version;
}

void ZqRadarScan::SetDelay(int64_t now, int64_t ms) {
    DelayUntil = now + ms;
    DelayTotal = ms;
}

int64_t ZqRadarScan::DelayLeftSec(int64_t now) const {
    // Whole seconds plus one, so 1500 ms left gives 2, and an expired delay still gives 1.
    return std::max<int64_t>(0, DelayUntil - now) / 1000 + 1;
}

bool ZqRadarScan::Tick(int64_t now) {
    if (!Active || now < EndsAt) return false;
    Active = false;
    _blips.clear();
    ++Version;
    return true;
}

void ZqRadarScan::Clear() {
    Active = false;
    _blips.clear();
    ++Version;
}

ZqItemCooldown ZqRadarScan::Cooldown() const {
    return DelayUntil < 1 ? ZqItemCooldown::None : ZqItemCooldown(DelayUntil, DelayTotal);
}

void ZqShoutKeys::Load(const std::vector<std::string>* texts) {
    for (size_t i = 0; i < Keys; ++i)
        Texts[i] = texts && i < texts->size() ? (*texts)[i] : std::string();
}

std::pair<ZqShoutKeys::Result, std::optional<std::string>> ZqShoutKeys::Press(int i, int64_t now, bool chatting,
                                                                              uint64_t selfStateFlag) {
    if (i < 0 || chatting || i >= static_cast<int>(Keys)) return {Result::None, std::nullopt};
    const auto k = static_cast<size_t>(i);
    // The time is noted before the later checks, so a press that sends nothing also starts the 200
    // ms wait. Refused presses do not extend it.
    if (now - _last[k] <= RepeatMs) return {Result::None, std::nullopt};
    _last[k] = now;
    if ((selfStateFlag & RaceBossFlag) == 0) return {Result::None, std::nullopt};
    if (Unlocked[k]) return {Result::NeedLock, std::nullopt};
    if (Texts[k].empty()) return {Result::None, std::nullopt};
    return {Result::Send, Texts[k]};
}

}  // namespace zq
