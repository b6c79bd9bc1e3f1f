#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "Base/Clock.h"

namespace zq {

struct WorldEntity;

/// The entity that was selected when a report was opened.
struct ZqBugTarget {
    std::string Kind;
    std::string Name;
    std::string Code;
    std::string Detail;
    std::string Map;
    uint32_t Serial = 0;
    glm::vec3 Pos{};
    float Distance = 0;

    /// Nothing without an entity.
    static std::optional<ZqBugTarget> From(const WorldEntity* entity, std::string_view mapCode, glm::vec3 selfPos);

    /// The target's lines of the automatic block.
    std::string Lines() const;
    /// One line, for the log.
    std::string Describe() const;
};

/// The facts that every report carries, as the controller found them when it was opened.
struct ZqBugAuto {
    std::string MapCode;
    std::string MapName;
    std::string ClientVersion;
    std::string LauncherVersion;
    std::string Graphics;
    std::string Screen;
    std::string Gpu;
    std::string Lang;
    std::string GraphicsShort;
    glm::vec3 Pos{};
    float CameraYaw = 0;
    float Fps = 0;
    std::optional<ZqBugTarget> Target;
    DateTime At = DateTime::UtcNow();

    /// The form's "where" field.
    std::string Where() const;
    /// The lines that follow the player's description.
    std::string Block() const;

    /// Numbers rounded to whole ones: "1 2 3", "(1 2 3)" and "1".
    static std::string Xyz(glm::vec3 point);
    static std::string Fmt(glm::vec3 point);
    static std::string N(float value);
};

}  // namespace zq
