/*
 * Carries the macro record between its wire form and the three models. Reading fills a model and
 * then binds its links to the inventory; saving binds first and writes after, so that items which
 * moved are saved with their present slots.
 */
#include "Game/Macros/ZqMacroRecord.h"

#include "Protocol/Records/HotBarRecords.h"
#include "Protocol/ZqWire.h"

namespace zq::ZqMacroRecord {

bool Read(ByteView body, ZqMacroPotions& potions, ZqMacroSteps& steps, ZqMacroChat& chat,
          const MacroInventory* inventory) {
    // The message may be longer than the record, but never shorter.
    if (body.size() < WireSize<macro_result>) return false;
    const auto record = ZqWire::Read<macro_result>(body);
    potions.ReadWire(record);
    // Must follow ReadWire, which forgets the old serials and leaves the new links unbound.
    potions.ResolveAll(inventory);
    steps.ReadWire(record);
    steps.ResolveAll(inventory);
    chat.ReadWire(record);
    return true;
}

_macro_save_request_clzo Save(ZqMacroPotions& potions, ZqMacroSteps& steps, const ZqMacroChat& chat,
                              const MacroInventory* inventory) {
    _macro_save_request_clzo record;
    // This can change the models too: a row whose item is gone is cleared, not just left out of
    // the record.
    potions.ResolveAll(inventory);
    steps.ResolveAll(inventory);
    potions.WriteWire(record);
    steps.WriteWire(record);
    chat.WriteWire(record);
    return record;
}

Bytes Write(ZqMacroPotions& potions, ZqMacroSteps& steps, const ZqMacroChat& chat, const MacroInventory* inventory) {
    const auto bytes = EncodeRecord(Save(potions, steps, chat, inventory));
    return Bytes(bytes.begin(), bytes.end());
}

}  // namespace zq::ZqMacroRecord
