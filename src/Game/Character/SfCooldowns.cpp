/*
 * Keeps each delay as a start time and a length, so nothing has to tick and what is left follows
 * from the time passed in. Started and the two Restore methods write the entries; Remaining gives
 * the longest delay that applies.
 */
#include "Game/Character/SfCooldowns.h"

#include <algorithm>

namespace zq {
namespace {

constexpr int TabWithoutGroup = 2;

}  // namespace

bool SfCooldowns::SharesMastery(const SfDef* sf) {
    if (sf == nullptr) return false;
    if (sf->Type == SfDef::ClassSkillType) return false;
    return !(sf->Type == SfDef::SkillType && sf->Tab == TabWithoutGroup);
}

void SfCooldowns::Started(const SfDef* sf, int64_t now, float delay) {
    if (sf == nullptr) return;
    _own[{sf->Type, sf->Index}] = {now, delay};
    if (SharesMastery(sf)) _mastery[{sf->Type, sf->Mastery}] = {now, delay};
    // GeneralAttack sets only _globalStart, so _lastSfAt lets GeneralHold count skills and forces
    // alone.
    _globalStart = _lastSfAt = now;
}

void SfCooldowns::Put(std::map<Key, Entry>& map, Key key, float delay, float remaining, int64_t now) {
    if (remaining < 1) return;
    // Dates the start back: a delay of 5000 with 2000 remaining at time 100000 starts at 97000. A
    // remainder above the delay starts now.
    map[key] = {now - static_cast<int64_t>(std::max(0.0f, delay - remaining)), delay};
}

void SfCooldowns::Restore(int type, int index, float delay, float remaining, int64_t now) {
    Put(_own, {type, index}, delay, remaining, now);
}

void SfCooldowns::RestoreMastery(int type, int mastery, float delay, float remaining, int64_t now) {
    Put(_mastery, {type, mastery}, delay, remaining, now);
}

int64_t SfCooldowns::RemainingOwn(const SfDef* sf, int64_t now) const {
    if (sf == nullptr) return 0;
    const auto found = _own.find({sf->Type, sf->Index});
    return found != _own.end() ? found->second.Left(now) : 0;
}

int64_t SfCooldowns::Remaining(const SfDef* sf, int64_t now) const {
    if (sf == nullptr) return 0;
    int64_t left = RemainingOwn(sf, now);
    if (SharesMastery(sf)) {
        const auto group = _mastery.find({sf->Type, sf->Mastery});
        if (group != _mastery.end()) left = std::max(left, group->second.Left(now));
    }
    // With 300 ms of its own left and a global delay begun 200 ms ago, the answer is 800.
    return std::max<int64_t>({0, left, _globalStart - now + GlobalMs});
}

float SfCooldowns::Fraction(const SfDef* sf, int64_t now) const {
    if (sf == nullptr) return 0;
    const auto found = _own.find({sf->Type, sf->Index});
    if (found == _own.end() || found->second.Delay <= 0) return 0;
    return std::min(1.0f, static_cast<float>(found->second.Left(now)) / found->second.Delay);
}

void SfCooldowns::Clear() {
    _own.clear();
    _mastery.clear();
    _globalStart = _lastSfAt = LongAgoMs;
}

}  // namespace zq
