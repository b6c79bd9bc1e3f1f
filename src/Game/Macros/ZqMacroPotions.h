/*
 * Holds for each row a link and a threshold, which travel in the record, beside a serial and a
 * code that are never written to it. Resolve may change the link, serial and code of a row, which
 * is why it is not const, and its result holds only until the inventory changes again. The lookups
 * of potion kinds and forces are replaceable callbacks that the constructor points at the game
 * tables.
 */
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "Game/Held/HeldObjects.h"
#include "Game/Macros/MacroInventory.h"
#include "Game/Macros/ZqMacroLink.h"

namespace zq {

struct MacroBook;

struct InvItem;
struct SfDef;

/// The potion macro: a threshold and a bag potion or recovery force for each of HP, FP and SP, kept bound as the
/// inventory changes, with a hold on a row whose potion the server refused. Bytes 0 to 23 of the macro record.
class ZqMacroPotions {
public:
    static constexpr uint32_t NoLink = 0xFFFFFFFF;
    static constexpr int Rows = 3;
    // The key that a force must have to go into the row of the same position.
    static constexpr std::array<uint32_t, Rows> ForceKeys = {0x7104, 0x8001, 0x7101};
    static constexpr double RefusedHoldSec = 10;

    ZqMacroPotions();

    bool Fits(int row, const InvItem* item) const;
    bool FitsForce(int row, const SfDef* def) const;
    const SfDef* ForceOf(int row) const;
    bool Set(int row, const InvItem* item);
    bool SetForce(int row, const SfDef* def);
    void Bind(int row, const InvItem& item);
    void Clear(int row);
    // -1 also stands for a row that is empty, holds a force or was read but not bound yet.
    int32_t SerialAt(int row) const { return row >= 0 && row < Rows ? _serial[row] : -1; }
    int32_t Drop(int row, const HeldObject& held, const MacroInventory* inventory,
                 const std::function<bool(const SfDef&)>& learned, bool& done);
    const InvItem* Resolve(int row, const MacroInventory* inventory);
    void ResolveAll(const MacroInventory* inventory);

    void ReadWire(const MacroBook& record);
    void WriteWire(MacroBook& record) const;

    bool Wants(int row, int64_t value) const;
    void AutoSent(int row, int64_t value, int32_t serial);
    void AutoAnswered(int32_t serial, bool ok, double now);
    bool Held(int row, int64_t value, double now);

    static uint32_t ThresholdOf(int64_t max, int percent);
    static uint32_t ThresholdOfEdit(std::string_view text, int64_t max);
    static int32_t PercentOf(int64_t value, int64_t max);

    std::array<uint32_t, Rows> Link;
    std::array<uint32_t, Rows> Value{};
    std::function<int(uint16_t index)> PotionKind;
    std::function<const SfDef*(int32_t type, int32_t index)> SfLookup;
    // Counts stacks found in another slot; Refills counts stacks replaced by another, and Clears
    // the rows that Resolve emptied, not direct calls of Clear.
    int32_t Follows = 0;
    int32_t Refills = 0;
    int32_t Clears = 0;
    int32_t Holds = 0;

private:
    std::array<int32_t, Rows> _serial;
    // Outlives the bound stack, so that another of the same item can be found.
    std::array<int32_t, Rows> _code;
    int32_t _sentRow = -1;
    int64_t _sentValue = 0;
    int32_t _sentSerial = -1;
    std::array<int64_t, Rows> _holdValue;
    std::array<double, Rows> _holdEnd{};
};

}  // namespace zq
