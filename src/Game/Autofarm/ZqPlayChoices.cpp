/*
 * Turns the shared choices into semicolon-separated items and takes them back one item at a time.
 * Numbers are applied as they are read, while the bar texts wait in `Reading` until `ReadBars`
 * parses them. They wait as views, so the saved text must outlive that step.
 */
#include "Game/Autofarm/ZqPlayChoices.h"

#include <algorithm>

namespace zq {

// Saved values pass through here too, so a stored hp=95 is read as 90.
void ZqPlayChoices::SetPct(int kind, int value) {
    (kind == 0 ? HpPct : kind == 1 ? FpPct : SpPct) = std::clamp(value, 0, 90);
}

std::string ZqPlayChoices::WriteShared(std::string_view afterAttack) const {
    std::string text = std::string("v=3;n=") + (NormalAttack ? "1" : "0") + ";a=" + Bars.BarText(ZqFarmBars::Attack);
    // The inserted text must bring its own leading semicolon, as none is added here.
    text += afterAttack;
    text += ";b=" + Bars.BarText(ZqFarmBars::Buff) + ";d=" + Bars.BarText(ZqFarmBars::Debuff);
    text += ";hp=" + std::to_string(HpPct) + ";fp=" + std::to_string(FpPct) + ";sp=" + std::to_string(SpPct);
    return text;
}

bool ZqPlayChoices::ReadShared(std::string_view key, std::string_view value, std::optional<int32_t> number,
                               Reading& reading) {
    // The position of a key is its bar number, and below its potion kind, so the order matters.
    constexpr std::string_view BarKeys[] = {"a", "b", "d"};
    constexpr std::string_view PctKeys[] = {"hp", "fp", "sp"};
    for (size_t bar = 0; bar < std::size(BarKeys); ++bar) {
        if (key == BarKeys[bar]) {
            reading.Bars[bar] = value;
            return true;
        }
    }
    for (size_t kind = 0; kind < std::size(PctKeys); ++kind) {
        if (key == PctKeys[kind]) {
            if (number) SetPct(static_cast<int>(kind), *number);
            return true;
        }
    }
    if (key == "v") {
        if (number) reading.Version = std::max(1, *number);
        return true;
    }
    if (key == "n") {
        if (number) NormalAttack = *number != 0;
        return true;
    }
    return false;
}

void ZqPlayChoices::ReadBars(const Reading& reading) {
    for (int bar = 0; bar < ZqFarmBars::Count; ++bar) {
        Bars.ParseBar(bar, reading.Bars[static_cast<size_t>(bar)]);
    }
}

}  // namespace zq
