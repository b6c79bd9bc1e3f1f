#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "Base/Format.h"

namespace zq {

struct SfDef;

/// What the cursor carries while the player drags something between the hot bar, the windows and the farm bars.
/// The window layer holds one at a time; the models only read it.

/// A hot-bar link: kind << 12 | index, 0xFFFF empty.
struct HeldLink {
    int32_t Slot = -1;  ///< the hot-bar slot it came from
    uint16_t Value = 0xFFFF;
    bool Copy = false;

    std::string ToString() const { return Format("link slot {0} {1:X4}{2}", Slot, Value, Copy ? " copy" : ""); }
};

/// A launcher item of the macro window (0 to 4).
struct HeldMacroItem {
    int32_t Item = 0;

    std::string ToString() const { return Format("macro item {0}", Item); }
};

/// A potion row (page 0) or an action step (page 1) of the macro window.
struct HeldMacroSlot {
    int32_t Page = 0;
    int32_t Slot = 0;
    uint32_t Link = 0xFFFFFFFF;
    bool Copy = false;
    int32_t Serial = -1;  ///< the item serial when the slot holds an item

    std::string ToString() const {
        return Format("macro page {0} slot {1} {2:X8}{3}", Page, Slot, Link, Copy ? " copy" : "");
    }
};

/// A code taken out of a farm bar of the autofarm, the training or a skill scenario.
struct HeldFarmSlot {
    bool Training = false;
    int32_t Bar = 0;
    int32_t Slot = 0;
    uint16_t Code = 0xFFFF;
    int32_t Scenario = -1;  ///< 0 to 4 for the bars of a skill scenario

    std::string ToString() const {
        const std::string owner =
            Scenario >= 0 ? "scenario " + std::to_string(Scenario + 1) : (Training ? "training" : "autofarm");
        return Format("{0} bar {1} slot {2} {3:X4}", owner, Bar, Slot, Code);
    }
};

/// A skill scenario's icon on its way to the hot bar.
struct HeldScenario {
    int32_t Index = 0;

    std::string ToString() const { return "scenario " + std::to_string(Index + 1); }
};

/// Anything that may be held; a skill or force definition is held by address (the table owns it).
using HeldObject =
    std::variant<std::monostate, const SfDef*, HeldLink, HeldMacroItem, HeldMacroSlot, HeldFarmSlot, HeldScenario>;

}  // namespace zq
