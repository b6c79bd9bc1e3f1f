/*
 * Stores targets as kind and serial and looks them up in the world model again on each use, so a
 * slot never holds on to an entity. Recall and Cycle both go through Find and select only what it
 * returns.
 */
#include "App/Play/TargetMemory.h"

#include "App/Core/LoginContext.h"
#include "Game/Combat/CombatModel.h"
#include "Game/World/WorldModel.h"

namespace zq {

TargetMemory::TargetMemory(LoginContext& context) : _context(context) {
    CommandRegistry& commands = context.App.Commands;
    context.Wiring += commands.Add(Command::RememberTarget, [this](int slot) { return Remember(slot); });
    context.Wiring += commands.Add(Command::RecallTarget, [this](int slot) { return Recall(slot); });
    context.Wiring += commands.Add(Command::CycleTargets, [this](int direction) { return Cycle(direction); });
}

bool TargetMemory::Remember(int slot) {
    const EntityRef& target = _context.Combat.Target;
    if (!target || slot < 0 || slot >= int(Slots.size())) return false;
    Slots[size_t(slot)] = Kept{target->Kind, target->Serial};
    Index = slot;
    return true;
}

bool TargetMemory::Recall(int slot) {
    const EntityRef remembered = Find(slot);
    if (!remembered) return false;
    _context.Combat.Select(remembered);
    Index = slot;
    return true;
}

bool TargetMemory::Cycle(int direction) {
    const int slots = int(Slots.size());
    for (int step = 0; step < slots; ++step) {
        // The second modulo keeps the index in range for negative steps: from 0 with -1, (-1 % 10
        // + 10) % 10 gives 9. After ten misses the index is back where it started.
        Index = ((Index + direction) % slots + slots) % slots;
        if (const EntityRef remembered = Find(Index)) {
            _context.Combat.Select(remembered);
            return true;
        }
    }
    return false;
}

EntityRef TargetMemory::Find(int slot) const {
    if (slot < 0 || slot >= int(Slots.size())) return nullptr;
    const std::optional<Kept>& kept = Slots[size_t(slot)];
    if (!kept) return nullptr;
    EntityRef entity = _context.Model.TryGet(kept->Kind, kept->Serial);
    // A dead or absent entity does not empty the slot, so the same target can be found again
    // later.
    return entity && !entity->Dead ? entity : nullptr;
}

}  // namespace zq
