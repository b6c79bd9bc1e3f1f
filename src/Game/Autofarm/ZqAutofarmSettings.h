#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Game/Autofarm/ZqPlayChoices.h"

namespace zq {

/// What the player chose for the autofarm of one character on one server, saved as one short text. The controller
/// keeps one per settings key; the server menu edits it and the automatic play reads it every decision.
class ZqAutofarmSettings : public ZqPlayChoices {
public:
    static constexpr std::array<int, 10> PctSteps = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90};

    ZqAutofarmSettings() : ZqPlayChoices(true, 50, 0, 0) {}

    /// False only for an attack series read from an old text, which still waits for the hot bar's order.
    bool Ordered = true;
    bool Siege = false;
    bool Pickup = true;
    bool OnlyAttackers = false;

    const std::vector<uint16_t>& Sfs() const { return Bars.Codes(ZqFarmBars::Attack); }
    const std::vector<uint16_t>& Buffs() const { return Bars.Codes(ZqFarmBars::Buff); }
    const std::vector<uint16_t>& Debuffs() const { return Bars.Codes(ZqFarmBars::Debuff); }
    bool UsesSf(uint16_t code) const { return Bars.Contains(ZqFarmBars::Attack, code); }
    bool UsesBuff(uint16_t code) const { return Bars.Contains(ZqFarmBars::Buff, code); }
    bool UsesDebuff(uint16_t code) const { return Bars.Contains(ZqFarmBars::Debuff, code); }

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

}  // namespace zq
