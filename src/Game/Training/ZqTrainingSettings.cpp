/*
 * Writes a character's dummy-training choices as text, reads them back and answers which skills
 * they name. Parse offers each item to the shared reader first and sets the codes of an `sf` list
 * aside, because the version is sure to be known only after the last item. The version then
 * decides whether the bars come from the shared reading or from that list.
 */
#include "Game/Training/ZqTrainingSettings.h"

#include <algorithm>
#include <array>

namespace zq {

std::vector<uint16_t> ZqTrainingSettings::Sfs() const {
    std::vector<uint16_t> codes;
    // The bars are numbered attacks 0, buffs 1 and debuffs 2, so counting up from 0 would put the
    // attacks first.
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
    return WriteShared();
}

ZqTrainingSettings ZqTrainingSettings::Parse(std::string_view text, const std::function<int(uint16_t)>& barOf) {
    ZqTrainingSettings settings;
    if (text.empty()) return settings;
    Reading reading;
    std::vector<uint16_t> list;
    for (const auto& [key, value] : SettingsText::Items(text)) {
        // Unlike the autofarm's, a value that is no number leaves the field alone.
        if (!settings.ReadShared(key, value, SettingsText::Number(value), reading) && key == "sf")
            SettingsText::AppendCodes(value, list);
    }
    if (reading.Version >= 3) {
        settings.ReadBars(reading);
    } else if (!list.empty()) {
        // Sorting by bar first lets Fill take a bar's codes in one call, in list order. A code
        // placed at -1 or past the last bar is dropped.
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
    return LoadSettings<ZqTrainingSettings>(get, key);
}

void ZqTrainingSettings::Save(const SettingsText::Setter& set, std::string_view key) const {
    SaveSettings(set, key, Serialize());
}

}  // namespace zq
