/*
 * Turns the autofarm choices into one settings text and back. Parse accepts the current form,
 * whose bars come through the shared reading, and the older one with a separate code list per bar.
 * An attack series from an old text may stay unordered until NormalizeOrder is given the hot bar.
 */
#include "Game/Autofarm/ZqAutofarmSettings.h"

#include <algorithm>
#include <optional>

namespace zq {

// A value that is not a step counts as the ten below it: 37 goes up to 40 and down to 20. The ends
// hold, so 90 stays 90 going up.
int ZqAutofarmSettings::Step(int value, int dir) {
    const auto found = std::ranges::find(PctSteps, value);
    const int index =
        found != PctSteps.end() ? static_cast<int>(found - PctSteps.begin()) : std::clamp(value / 10, 0, 9);
    return PctSteps[static_cast<size_t>(std::clamp(index + dir, 0, 9))];
}

void ZqAutofarmSettings::NormalizeOrder(const std::vector<uint16_t>* barOrder) {
    if (barOrder == nullptr || Ordered) return;
    std::vector<uint16_t> series;
    // Codes on the hot bar come first, the rest follow in their old order: a series of 5, 7, 9
    // with a bar of 9, 5 becomes 9, 5, 7. Fill comes last because it resets the list that Sfs()
    // refers to.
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
    return WriteShared(Ordered ? "" : ";ord=0") + ";pick=" + flag(Pickup) + ";only=" + flag(OnlyAttackers) +
           ";siege=" + flag(Siege);
}

ZqAutofarmSettings ZqAutofarmSettings::Parse(std::string_view text) {
    ZqAutofarmSettings settings;
    if (text.empty()) return settings;
    Reading reading;
    std::optional<bool> ord;
    std::array<std::vector<uint16_t>, 3> lists;
    for (const auto& [key, value] : SettingsText::Items(text)) {
        // Here a value that is no number reads as 0.
        const int number = SettingsText::Number(value).value_or(0);
        if (settings.ReadShared(key, value, number, reading)) continue;
        if (key == "pick")
            settings.Pickup = number != 0;
        else if (key == "only")
            settings.OnlyAttackers = number != 0;
        else if (key == "siege")
            settings.Siege = number != 0;
        else if (key == "ord")
            ord = number != 0;
        else if (key == "sf")
            ParseCodes(value, lists[0]);
        else if (key == "buf")
            ParseCodes(value, lists[1]);
        else if (key == "dbf")
            ParseCodes(value, lists[2]);
    }
    // The form is decided only after all items are read, so the version may stand anywhere in the
    // text. The lists are used for old texts alone, their index being the bar number.
    const bool current = reading.Version >= 3;
    if (current) {
        settings.ReadBars(reading);
    } else {
        for (int bar = 0; bar < ZqFarmBars::Count; ++bar)
            settings.Bars.Fill(bar, lists[static_cast<size_t>(bar)]);
    }
    // An explicit ord wins; without one a current text counts as ordered and an old one does not.
    // A series of at most one code has nothing to order.
    settings.Ordered = ord.value_or(current);
    if (settings.Sfs().size() <= 1) settings.Ordered = true;
    return settings;
}

ZqAutofarmSettings ZqAutofarmSettings::Load(const SettingsText::Getter& get, std::string_view key) {
    return LoadSettings<ZqAutofarmSettings>(get, key);
}

void ZqAutofarmSettings::Save(const SettingsText::Setter& set, std::string_view key) const {
    SaveSettings(set, key, Serialize());
}

}  // namespace zq
