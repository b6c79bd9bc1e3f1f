#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "UI/Windows/Quests/ZqQuestWindows.h"

namespace zq {

/// Services of the quest windows with a still clock, plain texts and no sound, race, dark hole, bars or touch
/// buttons, for tests to override in part.
inline ZqQuestWindows::Services QuietQuestServices() {
    return {.Now = [] { return 0.0; },
            .Random = [] { return 0; },
            .Text = [](int32_t) { return std::string(); },
            .ItemIcon = [](const ItemDef*) { return SpritePtr(); },
            .ItemTip = [](const ItemDef*) { return std::string(); },
            .ShowTip = [](std::string_view, const std::string&, const Element&) {},
            .HideTip = [](std::string_view) {},
            .Play = [](int) {},
            .RaceInfo = [] { return static_cast<const ZqRaceInfo*>(nullptr); },
            .DarkHole = [] { return static_cast<const ZqDarkHole*>(nullptr); },
            .Touch = [] { return false; },
            .RaceSex = [] { return uint8_t(0); },
            .Level = [] { return 1; },
            .DataText = [](std::string_view text) { return std::string(text); },
            .BarsTop = [] { return 1e9f; },
            .TouchTopLeft = [] { return std::optional<Rect>(); },
            .TouchHandleSide = [] { return 0.0f; }};
}

}  // namespace zq
