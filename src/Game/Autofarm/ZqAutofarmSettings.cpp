#include "Game/Autofarm/ZqAutofarmSettings.h"

#include <algorithm>
#include <optional>

namespace zq {

int ClampPct(int value) {
    return std::clamp(value, 0, 90);
}

int StepPct(int value, int dir) {
    const auto& steps = ZqAutofarmSettings::PctSteps;
    const auto found = std::ranges::find(steps, value);
    const int index = found != steps.end() ? static_cast<int>(found - steps.begin()) : std::clamp(value / 10, 0, 9);
    return steps[std::clamp(index + dir, 0, 9)];
}

void ZqAutofarmSettings::SetPct(int kind, int value) {
    (kind == 0 ? HpPct : kind == 1 ? FpPct : SpPct) = ClampPct(value);
}

int ZqAutofarmSettings::Step(int value, int dir) {
    return StepPct(value, dir);
}

void ZqAutofarmSettings::NormalizeOrder(const std::vector<uint16_t>* barOrder) {
    if (barOrder == nullptr || Ordered) return;
    std::vector<uint16_t> series;
    for (const uint16_t code : *barOrder) {
        if (UsesSf(code) && std::ranges::find(series, code) == series.end()) series.push_back(code);
    }
    for (const uint16_t code : Sfs()) {
        if (std::ranges::find(series, code) == series.end()) series.push_back(code);
    }
    Bars.Fill(ZqFarmBars::Attack, series);
    Ordered = true;
}

std::string ZqAutofarmSettings::Serialize() const {
    const auto flag = [](bool value) { return value ? "1" : "0"; };
    std::string text = std::string("v=3;n=") + flag(NormalAttack) + ";a=" + Bars.BarText(ZqFarmBars::Attack);
    if (!Ordered) text += ";ord=0";
    text += ";b=" + Bars.BarText(ZqFarmBars::Buff) + ";d=" + Bars.BarText(ZqFarmBars::Debuff);
    text += ";hp=" + std::to_string(HpPct) + ";fp=" + std::to_string(FpPct) + ";sp=" + std::to_string(SpPct);
    text += std::string(";pick=") + flag(Pickup) + ";only=" + flag(OnlyAttackers) + ";siege=" + flag(Siege);
    return text;
}

ZqAutofarmSettings ZqAutofarmSettings::Parse(std::string_view text) {
    ZqAutofarmSettings settings;
    if (text.empty()) return settings;
    int version = 1;
    std::optional<bool> ord;
    std::array<std::string_view, 3> bars;
    std::array<std::vector<uint16_t>, 3> lists;
    for (const auto& [key, value] : SettingsText::Items(text)) {
        // Here a value that is no number reads as 0.
        const int number = SettingsText::Number(value).value_or(0);
        if (key == "v")
            version = std::max(1, number);
        else if (key == "n")
            settings.NormalAttack = number != 0;
        else if (key == "pick")
            settings.Pickup = number != 0;
        else if (key == "only")
            settings.OnlyAttackers = number != 0;
        else if (key == "siege")
            settings.Siege = number != 0;
        else if (key == "hp")
            settings.SetPct(0, number);
        else if (key == "fp")
            settings.SetPct(1, number);
        else if (key == "sp")
            settings.SetPct(2, number);
        else if (key == "ord")
            ord = number != 0;
        else if (key == "a")
            bars[0] = value;
        else if (key == "b")
            bars[1] = value;
        else if (key == "d")
            bars[2] = value;
        else if (key == "sf")
            ParseCodes(value, lists[0]);
        else if (key == "buf")
            ParseCodes(value, lists[1]);
        else if (key == "dbf")
            ParseCodes(value, lists[2]);
    }
    for (int bar = 0; bar < ZqFarmBars::Count; ++bar) {
        if (version >= 3) {
            settings.Bars.ParseBar(bar, bars[bar]);
        } else {
            settings.Bars.Fill(bar, lists[bar]);
        }
    }
    settings.Ordered = version >= 3 ? ord.value_or(true) : ord.value_or(false);
    if (settings.Sfs().size() <= 1) settings.Ordered = true;
    return settings;
}

ZqAutofarmSettings ZqAutofarmSettings::Load(const SettingsText::Getter& get, std::string_view key) {
    if (!get) return Parse({});
    return Parse(get(key).value_or(std::string()));
}

void ZqAutofarmSettings::Save(const SettingsText::Setter& set, std::string_view key) const {
    if (set) set(key, Serialize());
}

}  // namespace zq
