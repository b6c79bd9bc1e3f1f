#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "Game/Quests/ZqQuestData.h"

namespace zq {

/// One quest that the character has taken, with the progress of its steps.
struct QuestEntry {
    int32_t Slot = 0;
    int32_t Type = 0;
    int32_t Index = 0;
    const QuestDef* Def = nullptr;
    std::array<int32_t, 3> Counts{};
    uint32_t PassSec = 0;
    bool RewardPending = false;
    int64_t Order = 0;

    bool ActDone(int a) const;
};

using QuestEntryPtr = std::shared_ptr<QuestEntry>;

/// The quests of the character by the server's slot number. The quest flow fills it; the journal and tracker list
/// it by type and redraw when `Version` moves.
class ZqQuestBook {
public:
    static constexpr int GroupCount = 4;
    static constexpr int GroupSize = 24;

    QuestEntryPtr Insert(int32_t slot, int32_t type, int32_t index, uint32_t passSec);
    QuestEntryPtr Find(int32_t slot) const;
    bool SetCount(int32_t slot, int act, int32_t count);
    bool Remove(int32_t slot);
    bool Rekey(int32_t slot, int32_t to);
    /// Oldest first.
    std::vector<QuestEntryPtr> Group(int32_t type) const;
    void Clear();
    const std::map<int32_t, QuestEntryPtr>& All() const { return _slots; }
    int Count() const { return static_cast<int>(_slots.size()); }

    int Version = 0;

private:
    std::map<int32_t, QuestEntryPtr> _slots;
    int64_t _order = 0;
};

}  // namespace zq
