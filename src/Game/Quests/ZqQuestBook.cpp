/*
 * Keeps the taken quests keyed by slot, each with its definition and step counts. New entries come
 * in through Insert, which refuses an index without a definition. Each successful change made
 * through the book moves Version; a refused one leaves it alone.
 */
#include "Game/Quests/ZqQuestBook.h"

#include <algorithm>

namespace zq {

bool QuestEntry::ActDone(int a) const {
    if (Def == nullptr || a < 0 || a > 2 || !Def->Acts[a]) return false;
    return Counts[a] >= Def->Acts[a]->Count;
}

QuestEntryPtr ZqQuestBook::Insert(int32_t slot, int32_t type, int32_t index, uint32_t passSec) {
    const QuestDef* def = ZqQuestData::Get(index);
    if (type < 0 || type >= GroupCount || def == nullptr) return nullptr;
    // The limit per type applies to new slots only; an entry in a known slot is replaced.
    if (!_slots.contains(slot) && static_cast<int>(Group(type).size()) >= GroupSize) return nullptr;
    auto entry = std::make_shared<QuestEntry>(
        QuestEntry{.Slot = slot, .Type = type, .Index = index, .Def = def, .PassSec = passSec, .Order = ++_order});
    _slots[slot] = entry;
    ++Version;
    return entry;
}

QuestEntryPtr ZqQuestBook::Find(int32_t slot) const {
    const auto found = _slots.find(slot);
    return found == _slots.end() ? nullptr : found->second;
}

bool ZqQuestBook::SetCount(int32_t slot, int act, int32_t count) {
    const QuestEntryPtr entry = Find(slot);
    if (act < 0 || act > 2 || entry == nullptr || entry->Def == nullptr || !entry->Def->Acts[act]) return false;
    // The max keeps clamp's upper bound from falling below its lower one. With a target of 5, a
    // count of 7 is stored as 5.
    const int32_t most = std::max(0, entry->Def->Acts[act]->Count);
    entry->Counts[act] = std::clamp(count, 0, most);
    ++Version;
    return true;
}

bool ZqQuestBook::Remove(int32_t slot) {
    if (_slots.erase(slot) == 0) return false;
    ++Version;
    return true;
}

bool ZqQuestBook::Rekey(int32_t slot, int32_t to) {
    const QuestEntryPtr entry = Find(slot);
    if (entry == nullptr) return false;
    // The local shared pointer keeps the entry alive while both keys are erased; a quest already
    // at the target is dropped.
    _slots.erase(slot);
    _slots.erase(to);
    entry->Slot = to;
    _slots[to] = entry;
    ++Version;
    return true;
}

std::vector<QuestEntryPtr> ZqQuestBook::Group(int32_t type) const {
    std::vector<QuestEntryPtr> group;
    for (const auto& [slot, entry] : _slots) {
        if (entry->Type == type) group.push_back(entry);
    }
    // The map runs by slot, so sorting by Order restores the order of insertion.
    std::ranges::sort(group, {}, &QuestEntry::Order);
    return group;
}

void ZqQuestBook::Clear() {
    _slots.clear();
    ++Version;
}

}  // namespace zq
