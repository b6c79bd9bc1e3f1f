#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Game/Autofarm/ZqFarmBars.h"
#include "Game/Extension/SettingsText.h"

namespace zq {

/// What the player chose for training at a dummy, for one character on one server, saved as one short text.
class ZqTrainingSettings {
public:
    bool NormalAttack = false;
    ZqFarmBars Bars;  ///< bar 0 attacks, bar 1 self-buffs, bar 2 debuffs, by the training kinds
    int HpPct = 0;
    int FpPct = 30;
    int SpPct = 0;

    static std::string PrefKey(std::string_view server, uint32_t charSerial) {
        return SettingsText::Key("training", server, charSerial);
    }
    int Pct(int kind) const { return kind == 0 ? HpPct : kind == 1 ? FpPct : SpPct; }
    void SetPct(int kind, int value);
    /// Self-buffs, then debuffs, then attacks.
    std::vector<uint16_t> Sfs() const;
    bool UsesSf(uint16_t code) const;

    std::string Serialize() const;
    /// `barOf` places the codes of the older single list; without it each goes by its training kind.
    static ZqTrainingSettings Parse(std::string_view text, const std::function<int(uint16_t)>& barOf = {});
    static ZqTrainingSettings Load(const SettingsText::Getter& get, std::string_view key);
    void Save(const SettingsText::Setter& set, std::string_view key) const;
};

}  // namespace zq
