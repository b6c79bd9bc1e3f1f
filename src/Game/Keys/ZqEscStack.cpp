/*
 * Keeps pairs of kind and id with the newest last; Push removes an equal pair before adding one,
 * and the closing itself is left to the callbacks of the caller.
 */
#include "Game/Keys/ZqEscStack.h"

#include <utility>

#include "Game/Keys/ZqKeyRules.h"

namespace zq {

void ZqEscStack::Push(Kind kind, int32_t id) {
    if (kind == Kind::Window && ZqKeyRules::EscExcluded(id)) return;
    Remove(kind, id);
    _entries.push_back({kind, id});
}

void ZqEscStack::Remove(Kind kind, int32_t id) {
    std::erase(_entries, Entry{kind, id});
}

bool ZqEscStack::Escape(const std::function<bool(Kind, int32_t)>& close) {
    while (!_entries.empty()) {
        const Entry top = _entries.back();
        _entries.pop_back();
        if (close(top.What, top.Id)) return true;
    }
    return false;
}

void ZqEscStack::CloseAll(const std::function<void(int32_t)>& closeWindow) {
    // Emptied before the first callback, so one that calls Remove cannot disturb the loop.
    const std::vector<Entry> entries = std::exchange(_entries, {});
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        if (entry->What == Kind::Window) closeWindow(entry->Id);
    }
}

}  // namespace zq
