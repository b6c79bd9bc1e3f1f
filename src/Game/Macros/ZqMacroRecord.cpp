#include "Game/Macros/ZqMacroRecord.h"

namespace zq::ZqMacroRecord {

bool Read(ByteView body, ZqMacroPotions& potions, ZqMacroSteps& steps, ZqMacroChat& chat,
          const MacroInventory* inventory) {
    if (body.size() < ZqMacroLink::RecordSize) return false;
    potions.ReadWire(body);
    potions.ResolveAll(inventory);
    steps.ReadWire(body);
    steps.ResolveAll(inventory);
    chat.ReadWire(body);
    return true;
}

Bytes Write(ZqMacroPotions& potions, ZqMacroSteps& steps, const ZqMacroChat& chat, const MacroInventory* inventory) {
    Bytes record(ZqMacroLink::RecordSize, 0);
    potions.ResolveAll(inventory);
    steps.ResolveAll(inventory);
    potions.WriteWire(record);
    steps.WriteWire(record);
    chat.WriteWire(record);
    return record;
}

}  // namespace zq::ZqMacroRecord
