#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Game/Autofarm/ZqFarmBars.h"
#include "Game/Extension/SettingsText.h"

namespace zq {

/// What the player chose for the autofarm of one character on one server, saved as one short text. The controller
/// keeps one per settings key; the server menu edits it and the automatic play reads it every decision.
class ZqAutofarmSettings {
public:
    static constexpr std::array<int, 10> PctSteps = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90};

    bool NormalAttack = true;
    ZqFarmBars Bars;
    /// False only for an attack series read from an old text, which still waits for the hot bar's order.
    bool Ordered = true;
    bool Siege = false;
    int HpPct = 50;
    int FpPct = 0;
    int SpPct = 0;
    bool Pickup = true;
    bool OnlyAttackers = false;

    const std::vector<uint16_t>& Sfs() const { return Bars.Codes(ZqFarmBars::Attack); }
    const std::vector<uint16_t>& Buffs() const { return Bars.Codes(ZqFarmBars::Buff); }
    const std::vector<uint16_t>& Debuffs() const { return Bars.Codes(ZqFarmBars::Debuff); }
    bool UsesSf(uint16_t code) const { return Bars.Contains(ZqFarmBars::Attack, code); }
    bool UsesBuff(uint16_t code) const { return Bars.Contains(ZqFarmBars::Buff, code); }
    bool UsesDebuff(uint16_t code) const { return Bars.Contains(ZqFarmBars::Debuff, code); }

    /// Potion kinds: 0 HP, 1 FP, anything else SP.
    int Pct(int kind) const { return kind == 0 ? HpPct : kind == 1 ? FpPct : SpPct; }
    void SetPct(int kind, int value);
    /// The threshold one step up (1) or down (-1).
    static int Step(int value, int dir);
    /// Orders an old attack series by the hot bar's skill codes.
    void NormalizeOrder(const std::vector<uint16_t>* barOrder);

    static std::string PrefKey(std::string_view server, uint32_t charSerial) {
        return SettingsText::Key("autofarm", server, charSerial);
    }
    std::string Serialize() const;
    static ZqAutofarmSettings Parse(std::string_view text);
    static void ParseCodes(std::string_view value, std::vector<uint16_t>& into) {
        SettingsText::AppendCodes(value, into);
    }
    static ZqAutofarmSettings Load(const SettingsText::Getter& get, std::string_view key);
    void Save(const SettingsText::Setter& set, std::string_view key) const;
};

/// 0..90 in steps of ten, shared by the training's thresholds.
int ClampPct(int value);
int StepPct(int value, int dir);

}  // namespace zq
