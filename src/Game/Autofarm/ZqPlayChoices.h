#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "Game/Autofarm/ZqFarmBars.h"
#include "Game/Extension/SettingsText.h"

namespace zq {

/// The choices that the autofarm and the training settings share: the plain attack, the three farm bars and the
/// potion thresholds, and how these are written in and read from the saved text. Each settings class adds its own
/// items and defaults.
class ZqPlayChoices {
public:
    bool NormalAttack = false;
    ZqFarmBars Bars;
    int HpPct = 0;
    int FpPct = 0;
    int SpPct = 0;

    /// Potion kinds: 0 HP, 1 FP, anything else SP.
    int Pct(int kind) const { return kind == 0 ? HpPct : kind == 1 ? FpPct : SpPct; }
    /// Keeps the value within 0 to 90.
    void SetPct(int kind, int value);

protected:
    ZqPlayChoices(bool normalAttack, int hpPct, int fpPct, int spPct)
        : NormalAttack(normalAttack), HpPct(hpPct), FpPct(fpPct), SpPct(spPct) {}

    /// What the shared items said while a text is read, for what is decided once all items are in.
    struct Reading {
        int Version = 1;
        std::array<std::string_view, 3> Bars;
    };

    /// "v=3;n=..;a=..", then `afterAttack`, then ";b=..;d=..;hp=..;fp=..;sp=..".
    std::string WriteShared(std::string_view afterAttack = {}) const;
    /// Takes one item if its key is a shared one; `number` is its value as the caller reads numbers, none where
    /// such a value changes nothing.
    bool ReadShared(std::string_view key, std::string_view value, std::optional<int32_t> number, Reading& reading);
    /// The bars of a text of version 3 or later.
    void ReadBars(const Reading& reading);
};

/// The settings of `Settings` under a key of the store; the defaults without a getter or without a saved text.
template <class Settings>
Settings LoadSettings(const SettingsText::Getter& get, std::string_view key) {
    return Settings::Parse(get ? get(key).value_or(std::string()) : std::string());
}

/// Hands the text to the setter; nothing without one.
inline void SaveSettings(const SettingsText::Setter& set, std::string_view key, const std::string& text) {
    if (set) set(key, text);
}

}  // namespace zq
