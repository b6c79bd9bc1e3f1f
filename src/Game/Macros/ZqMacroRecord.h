#pragma once

#include "Base/Bytes.h"
#include "Game/Macros/ZqMacroChat.h"
#include "Game/Macros/ZqMacroPotions.h"
#include "Game/Macros/ZqMacroSteps.h"
#include "Protocol/Records/HotBarRecords.h"

/// The 954-byte macro record that arrives in (3,50) and is saved with (13,36): potion rows, action steps and chat
/// lines, each read and written by its own model.
namespace zq::ZqMacroRecord {

/// A shorter body is ignored. The potion rows and steps are bound to the inventory as they are read.
bool Read(ByteView body, ZqMacroPotions& potions, ZqMacroSteps& steps, ZqMacroChat& chat,
          const MacroInventory* inventory);
/// The rows and steps are bound again before they are written.
_macro_save_request_clzo Save(ZqMacroPotions& potions, ZqMacroSteps& steps, const ZqMacroChat& chat,
                              const MacroInventory* inventory);
/// The bytes of what `Save` makes.
Bytes Write(ZqMacroPotions& potions, ZqMacroSteps& steps, const ZqMacroChat& chat, const MacroInventory* inventory);

}  // namespace zq::ZqMacroRecord
