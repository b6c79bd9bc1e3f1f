#include "Game/World/ZqContLists.h"

#include <algorithm>

#include "Base/Clock.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Tables/ZqStep3Data.h"

namespace zq {
namespace ZqContAura {
namespace {

constexpr std::array<int8_t, BulletCount> DefaultBullets() {
    std::array<int8_t, BulletCount> lists{};
    for (const int none : {3, 5, 11, 18, 19})
        lists[none] = -1;
    return lists;
}

/// Skills of these tabs never show an aura.
constexpr int FirstTabWithoutAura = 4;
constexpr int LastTabWithoutAura = 5;

}  // namespace

std::array<int8_t, BulletCount> BulletList = DefaultBullets();
std::function<int64_t()> NowMs = [] { return SteadyNowMs() + 1; };
std::function<int(int, int)> ListResolver = DataListOf;
std::function<std::optional<uint32_t>(int, int)> KeyResolver = DataKeyOf;

void ResetForTests() {
    BulletList = DefaultBullets();
    NowMs = [] { return SteadyNowMs() + 1; };
    ListResolver = DataListOf;
    KeyResolver = DataKeyOf;
}

int ListOf(int type, int index) {
    return ListResolver(type, index);
}

int DataListOf(int type, int index) {
    if (type == TypeBullet) return index >= 0 && index < BulletCount ? BulletList[index] : -1;
    if (type < TypeSkill || type > TypeClassSkill) return -1;
    const SfDef* def = ZqStep3Data::Sf(type, index);
    if (def == nullptr) return -1;
    if (type == TypeSkill && def->Tab >= FirstTabWithoutAura && def->Tab <= LastTabWithoutAura) return -1;
    if (def->BuffClass == 2) return 0;
    if (def->BuffClass == 3) return 1;
    return -1;
}

std::optional<uint32_t> DataKeyOf(int type, int index) {
    if (type == TypeBullet) {
        if (index >= 0 && index < BulletCount) return static_cast<uint32_t>(index + 1);
        return std::nullopt;
    }
    if (type < TypeSkill || type > TypeClassSkill) return std::nullopt;
    const SfDef* def = ZqStep3Data::Sf(type, index);
    if (def == nullptr) return std::nullopt;
    return def->Key;
}

uint32_t MagicId(int type, uint32_t key, int index) {
    switch (type) {
        case TypeBullet:
            if (key == 23 && index == 22) return NuclearAfterEffect;
            return 0x9F6F0000u + (key & 0xFFF) * 16;
        case TypeForce: return 0x4F600000u + (key & 0xFFF) * 256;
        case TypeSkill: return 0x3F600000u + (key & 0xFFFF) * 16;
        default: return 0;
    }
}

uint32_t AuraIdOf(int type, int index) {
    const std::optional<uint32_t> key = KeyResolver(type, index);
    return key ? MagicId(type, *key, index) : 0;
}

uint32_t AuraIdOfCode(uint16_t code) {
    if (code == NoEffect) return 0;
    return AuraIdOf(code >> 12 & 0xF, code & 0xFFF);
}

int Newest(std::span<const int64_t> stamps) {
    int best = -1;
    for (int i = 0; i < static_cast<int>(stamps.size()); ++i) {
        if (stamps[i] > 0 && (best < 0 || stamps[i] > stamps[best])) best = i;
    }
    return best;
}

Step Decide(uint32_t stored, uint32_t want, bool hidden) {
    if (want == 0 || hidden) return Step::Clear;
    return stored != want ? Step::Replace : Step::Keep;
}

bool TooFar(glm::vec3 camera, glm::vec3 character) {
    const glm::vec3 d = camera - character;
    return d.x * d.x + d.y * d.y + d.z * d.z > HideDistance * HideDistance;
}

}  // namespace ZqContAura

std::span<const ZqContLists::Entry> ZqContLists::List(int list) const {
    if (list < 0 || list >= ZqContAura::ListCount) return {};
    return std::span(_l[list]).first(_count[list]);
}

void ZqContLists::RemoveAt(int list, int position) {
    auto& entries = _l[list];
    std::copy(entries.begin() + position + 1, entries.begin() + _count[list], entries.begin() + position);
    --_count[list];
}

int ZqContLists::Add(int type, int index, int64_t now) {
    const int list = ZqContAura::ListOf(type, index);
    if (list != 0 && list != 1) return 0;
    auto& entries = _l[list];
    for (int i = 0; i < _count[list]; ++i) {
        if (entries[i].Type == type && entries[i].Index == index) {
            entries[i].Stamp = now;
            return 2;
        }
    }
    if (_count[list] == ZqContAura::SlotCount) RemoveAt(list, 0);
    entries[_count[list]++] = {type, index, now};
    return 1;
}

bool ZqContLists::AddCode(uint16_t code, int64_t now) {
    if (code == ZqContAura::NoEffect) return false;
    Add(code >> 12 & 0xF, code & 0xFFF, now);
    return true;
}

bool ZqContLists::Remove(int type, int index) {
    for (int list = 0; list < ZqContAura::ListCount; ++list) {
        for (int i = 0; i < _count[list]; ++i) {
            if (_l[list][i].Type == type && _l[list][i].Index == index) {
                RemoveAt(list, i);
                return true;
            }
        }
    }
    return false;
}

bool ZqContLists::RemoveCode(uint16_t code) {
    if (code == ZqContAura::NoEffect) return false;
    return Remove(code >> 12 & 0xF, code & 0xFFF);
}

bool ZqContLists::RemoveNewest() {
    int bestList = -1;
    int bestAt = -1;
    for (int list = 0; list < ZqContAura::ListCount; ++list) {
        for (int i = 0; i < _count[list]; ++i) {
            const int64_t stamp = _l[list][i].Stamp;
            if (stamp > 0 && (bestList < 0 || stamp > _l[bestList][bestAt].Stamp)) {
                bestList = list;
                bestAt = i;
            }
        }
    }
    if (bestList < 0) return false;
    RemoveAt(bestList, bestAt);
    return true;
}

void ZqContLists::ApplyAppear(uint16_t code, int64_t now) {
    if (code == ZqContAura::NoEffect)
        RemoveNewest();
    else
        AddCode(code, now);
}

void ZqContLists::ApplyLastEffect(uint16_t code, int64_t now) {
    Clear();
    AddCode(code, now);
}

std::optional<ZqContLists::Entry> ZqContLists::Newest(int list) const {
    const std::span<const Entry> entries = List(list);
    std::array<int64_t, ZqContAura::SlotCount> stamps{};
    for (size_t i = 0; i < entries.size(); ++i)
        stamps[i] = entries[i].Stamp;
    const int at = ZqContAura::Newest(std::span(stamps).first(entries.size()));
    if (at < 0) return std::nullopt;
    return entries[at];
}

uint32_t ZqContLists::AuraId(int list) const {
    const std::optional<Entry> newest = Newest(list);
    return newest ? ZqContAura::AuraIdOf(newest->Type, newest->Index) : 0;
}

}  // namespace zq
