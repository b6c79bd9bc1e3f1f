#include "Game/Training/ZqTrainingSettings.h"

#include <algorithm>
#include <array>

#include "Game/Autofarm/ZqAutofarmSettings.h"

namespace zq {

void ZqTrainingSettings::SetPct(int kind, int value) {
    (kind == 0 ? HpPct : kind == 1 ? FpPct : SpPct) = ClampPct(value);
}

std::vector<uint16_t> ZqTrainingSettings::Sfs() const {
    std::vector<uint16_t> codes;
    for (const int bar : {ZqFarmBars::Buff, ZqFarmBars::Debuff, ZqFarmBars::Attack}) {
        const std::vector<uint16_t>& own = Bars.Codes(bar);
        codes.insert(codes.end(), own.begin(), own.end());
    }
    return codes;
}

bool ZqTrainingSettings::UsesSf(uint16_t code) const {
    for (int bar = 0; bar < ZqFarmBars::Count; ++bar) {
        if (Bars.Contains(bar, code)) return true;
    }
    return false;
}

std::string ZqTrainingSettings::Serialize() const {
    std::string text = std::string("v=3;n=") + (NormalAttack ? "1" : "0");
    text += ";a=" + Bars.BarText(ZqFarmBars::Attack) + ";b=" + Bars.BarText(ZqFarmBars::Buff) +
            ";d=" + Bars.BarText(ZqFarmBars::Debuff);
    text += ";hp=" + std::to_string(HpPct) + ";fp=" + std::to_string(FpPct) + ";sp=" + std::to_string(SpPct);
    return text;
}

ZqTrainingSettings ZqTrainingSettings::Parse(std::string_view text, const std::function<int(uint16_t)>& barOf) {
    ZqTrainingSettings settings;
    if (text.empty()) return settings;
    int version = 1;
    std::array<std::string_view, 3> bars;
    std::vector<uint16_t> list;
    for (const auto& [key, value] : SettingsText::Items(text)) {
        // Unlike the autofarm's, a value that is no number leaves the field alone.
        const std::optional<int32_t> number = SettingsText::Number(value);
        if (key == "v" && number)
            version = std::max(1, *number);
        else if (key == "n" && number)
            settings.NormalAttack = *number != 0;
        else if (key == "hp" && number)
            settings.SetPct(0, *number);
        else if (key == "fp" && number)
            settings.SetPct(1, *number);
        else if (key == "sp" && number)
            settings.SetPct(2, *number);
        else if (key == "a")
            bars[0] = value;
        else if (key == "b")
            bars[1] = value;
        else if (key == "d")
            bars[2] = value;
        else if (key == "sf")
            SettingsText::AppendCodes(value, list);
    }
    if (version >= 3) {
        for (int bar = 0; bar < ZqFarmBars::Count; ++bar)
            settings.Bars.ParseBar(bar, bars[bar]);
    } else if (!list.empty()) {
        std::array<std::vector<uint16_t>, 3> placed;
        for (const uint16_t code : list) {
            const int bar = barOf ? barOf(code) : ZqFarmBars::TrainingBarOfCode(code);
            if (bar >= 0 && bar < ZqFarmBars::Count) placed[bar].push_back(code);
        }
        for (int bar = 0; bar < ZqFarmBars::Count; ++bar)
            settings.Bars.Fill(bar, placed[bar]);
    }
    return settings;
}

ZqTrainingSettings ZqTrainingSettings::Load(const SettingsText::Getter& get, std::string_view key) {
    if (!get) return Parse({});
    return Parse(get(key).value_or(std::string()));
}

void ZqTrainingSettings::Save(const SettingsText::Setter& set, std::string_view key) const {
    if (set) set(key, Serialize());
}

}  // namespace zq
