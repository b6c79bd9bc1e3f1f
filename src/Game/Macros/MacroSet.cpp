#include "Game/Macros/MacroSet.h"

#include "Game/Macros/ZqMacroRecord.h"
#include "Protocol/ZqWire.h"

namespace zq {

bool MacroSet::ForCharacter(std::string_view character) {
    if (character == Owner) return false;
    // Every model goes back to its new state, the cooldowns of the launcher items with it.
    Potions = {};
    Steps = {};
    Chat = {};
    Runs = {};
    Loaded = false;
    Owner = character;
    return true;
}

bool MacroSet::Read(ByteView body, const MacroInventory* inventory) {
    if (!ZqMacroRecord::Read(body, Potions, Steps, Chat, inventory)) return false;
    Loaded = true;
    ++Reads;
    return true;
}

std::optional<Bytes> MacroSet::BuildSave(const MacroInventory* inventory) {
    if (!Loaded) return std::nullopt;
    return ZqWire::Build(ZqMacroRecord::Save(Potions, Steps, Chat, inventory));
}

void MacroSet::StopRuns(double now) {
    Runs.EndAction();
    Runs.EndChat(now);
}

}  // namespace zq
