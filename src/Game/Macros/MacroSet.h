#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Base/Bytes.h"
#include "Game/Macros/ZqMacroChat.h"
#include "Game/Macros/ZqMacroPotions.h"
#include "Game/Macros/ZqMacroRuns.h"
#include "Game/Macros/ZqMacroSteps.h"

namespace zq {

/// The macro set of the selected character: its potion rows, action steps and chat lines as the server keeps them,
/// the runs of its launcher items and their cooldowns. The set belongs to one character: choosing another forgets
/// all of it, so that a record read for one is never saved for another. Owned by the macro feature of a login; the
/// macro window reads it.
class MacroSet {
public:
    /// Starts the set of the character of that name afresh when it is not the one the set holds; true when it was
    /// forgotten. Names are unique on a server, while a character made in this login may not know its serial yet.
    bool ForCharacter(std::string_view character);
    /// Reads the record of (3,50); a shorter body changes nothing. True when it was read.
    bool Read(ByteView body, const MacroInventory* inventory);
    /// The frame (13,36) of the set, or none while no record was read for this character.
    std::optional<Bytes> BuildSave(const MacroInventory* inventory);
    /// Ends both runs; the chat item cools down as after any end.
    void StopRuns(double now);

    ZqMacroPotions Potions;
    ZqMacroSteps Steps;
    ZqMacroChat Chat;
    ZqMacroRuns Runs;
    /// A record was read for this character.
    bool Loaded = false;
    std::string Owner;
    int Reads = 0;
};

}  // namespace zq
