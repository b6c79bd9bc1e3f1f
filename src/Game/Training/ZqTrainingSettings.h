#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Game/Autofarm/ZqPlayChoices.h"

namespace zq {

/// What the player chose for training at a dummy, for one character on one server, saved as one short text.
/// Its bar 0 holds attacks, bar 1 self-buffs and bar 2 debuffs, by the training kinds.
class ZqTrainingSettings : public ZqPlayChoices {
public:
    ZqTrainingSettings() : ZqPlayChoices(false, 0, 30, 0) {}

    static std::string PrefKey(std::string_view server, uint32_t charSerial) {
        return SettingsText::Key("training", server, charSerial);
    }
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
