#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "Game/Held/HeldObjects.h"
#include "Game/Macros/MacroInventory.h"
#include "Game/Macros/ZqMacroLink.h"

namespace zq {

struct MacroBook;

struct InvItem;
struct SfDef;

/// The thirty steps of the three action macros: a skill or force link, or a bag item that the step follows when it
/// moves. Its piece of the macro record is bytes 24 to 143.
class ZqMacroSteps {
public:
    using Lookup = std::function<const SfDef*(int32_t type, int32_t index)>;

    ZqMacroSteps();

    static bool Valid(int step) { return step >= 0 && step < ZqMacroLink::Steps; }
    void Clear(int step);
    bool Empty(int step) const { return !Valid(step) || Link[step] == ZqMacroLink::None; }
    int32_t SerialAt(int step) const { return Valid(step) ? _serial[step] : -1; }

    bool SetSf(int step, const SfDef* def);
    bool SetItem(int step, const InvItem* item);
    const SfDef* SfAt(int step) const;
    const InvItem* ItemAt(int step, const MacroInventory* inventory);
    void ResolveAll(const MacroInventory* inventory);
    void Move(int from, int to, bool copy);
    /// A refusal's text id, or 0.
    int32_t Drop(int step, const HeldObject& held, const MacroInventory* inventory,
                 const std::function<bool(const SfDef&)>& learned, bool& done);

    void ReadWire(const MacroBook& record);
    void WriteWire(MacroBook& record) const;

    std::array<uint32_t, ZqMacroLink::Steps> Link;
    Lookup SfLookup;

private:
    void Bind(int step, const InvItem& item);

    std::array<int32_t, ZqMacroLink::Steps> _serial;
    std::array<int32_t, ZqMacroLink::Steps> _code;
};

}  // namespace zq
