#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Game/Autofarm/SkillKinds.h"
#include "Game/Held/HeldObjects.h"

namespace zq {

struct SfDef;

/// The three skill bars of the automatic play (attacks, self-buffs, debuffs), ten codes each. Each autofarm,
/// training and scenario settings object owns one; the server menu fills it by drag and drop.
class ZqFarmBars {
public:
    static constexpr int Count = 3;
    static constexpr int Slots = 10;
    static constexpr uint16_t Empty = 0xFFFF;
    static constexpr int Attack = 0;
    static constexpr int Buff = 1;
    static constexpr int Debuff = 2;

    // Refusals of a drop: game text ids below 900000, client texts above.
    static constexpr int32_t TextPassive = 130;
    static constexpr int32_t TextOtherClass = 162;
    static constexpr int32_t TextCannotUse = 139;
    static constexpr int32_t TextMacroItem = 2309;
    static constexpr int32_t TextAttackOnly = 902187;
    static constexpr int32_t TextBuffOnly = 902188;
    static constexpr int32_t TextDebuffOnly = 902189;
    static constexpr int32_t TextNotSf = 902195;
    static constexpr int32_t TextNoMastery = 902196;

    using Bar = std::array<uint16_t, Slots>;
    /// The caller's own check of whether the character may use a skill: 0, or the refusal's text id.
    using UsableCheck = std::function<int32_t(const SfDef&)>;

    uint16_t Get(int bar, int slot) const;
    void Set(int bar, int slot, uint16_t code);
    void Clear(int bar, int slot) { Set(bar, slot, Empty); }
    void ClearBar(int bar);
    int IndexOf(int bar, uint16_t code) const;
    bool Contains(int bar, uint16_t code) const { return IndexOf(bar, code) >= 0; }
    /// The non-empty codes in slot order, kept until the bar changes.
    const std::vector<uint16_t>& Codes(int bar) const;
    /// Packs the codes to the front, dropping empties, repeats and all past ten.
    void Fill(int bar, const std::vector<uint16_t>& codes);
    /// A code already in the bar swaps places with the target; a new one replaces it.
    bool Drop(int bar, int slot, uint16_t code, int fromSlot);
    /// Only a drag within one bar moves without checks; anything else is tested as a new skill.
    int32_t DropHeld(int bar, int slot, const HeldObject& held, bool training, const UsableCheck& usable, bool& done,
                     int scenario = -1);

    /// "4097,,8195": positions are kept, so that `ParseBar` gives the bar back.
    std::string BarText(int bar) const;
    void ParseBar(int bar, std::string_view text);

    int Version() const { return _version; }

    static Bar NewBar();
    static bool Valid(int bar, int slot) { return bar >= 0 && bar < Count && slot >= 0 && slot < Slots; }
    static ZqTrainingBrain::Kind KindOfBar(int bar);
    static int BarOf(const SfDef* sf, bool training);
    static int32_t WrongKind(int bar);
    static int32_t Check(int bar, const SfDef* sf, bool training, int32_t usable);
    static const SfDef* SfOfHeld(const HeldObject& held, int32_t& text, const HeldFarmSlot*& farm);
    static int TrainingBarOfCode(uint16_t code);

private:
    static bool ValidBar(int bar) { return bar >= 0 && bar < Count; }
    void Touch(int bar);

    std::array<Bar, Count> _slots{NewBar(), NewBar(), NewBar()};
    mutable std::array<std::optional<std::vector<uint16_t>>, Count> _codes;
    int _version = 0;
};

}  // namespace zq
