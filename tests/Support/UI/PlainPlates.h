#pragma once

#include <optional>
#include <string>
#include <utility>

#include "UI/Hud/HudLogin.h"

namespace zq {

/// The emblem code of a guild that has none.
inline constexpr uint32_t NoEmblem = 0xFFFFFFFF;

/// Binds what the name plates ask of a login as in a world where nobody has a guild, a grade or an honour rank and
/// no camera is set: a HUD test binds what it shows over these, before the HUD binds the login.
inline void PlainPlates(HudLogin& login) {
    login.WorldCamera = [] { return nullptr; };
    login.Local = [] { return nullptr; };
    login.AvatarView = [] { return nullptr; };
    login.ViewOf = [](const WorldEntity&) { return nullptr; };
    login.OwnName = [] { return std::string(); };
    login.OwnRaceSex = [] { return 0; };
    login.AvatarSerial = [] { return 0u; };
    login.OwnGuild = [] { return std::string(); };
    login.OwnGradeIcon = [] { return -1; };
    login.OwnEmblem = [] { return std::pair(NoEmblem, NoEmblem); };
    login.HonorRankOf = [](const WorldEntity*) { return 255; };
    login.GuildOf = [](const WorldEntity&) { return 0u; };
    login.GuildNameOf = [](uint32_t) { return std::optional<std::string>(); };
    login.WantGuildInfo = [](uint32_t) {};
    login.GuildEmblemOf = [](uint32_t) { return std::pair(NoEmblem, NoEmblem); };
    login.EmblemLayer = [](CanvasImage&, int, uint32_t) {};
}

}  // namespace zq
