#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "Base/Bytes.h"
#include "Game/Navigation/WallGrid.h"
#include "Platform/Files.h"

namespace zq {

/// The collision walls of one map, in server units. A wall is a vertical quad that blocks from its front only:
/// one that runs from `a` along +X faces -Z.
/// Owned by whoever loaded it; one object must not be traced from two threads at once.
class ZqWalls {
public:
    /// Traces run this far above the points they are given.
    static constexpr float TraceLift = 16;

    /// The foot of a wall and its height.
    struct Segment {
        glm::vec3 A;
        glm::vec3 B;
        float Height;
    };

    struct Wall {
        glm::vec3 a;
        glm::vec3 b;
        glm::vec3 n;  ///< Horizontal unit normal, towards the front.
        float d;      ///< Offset of the wall's plane along `n`.
        float h;
        float ymin;
        float ymax;
    };

    /// The result of a trace; all zero when nothing blocks.
    struct Hit {
        bool Blocked = false;
        glm::vec3 Point{};  ///< Where to stop, a little before the wall.
        float Dist = 0;     ///< From the start to the crossing.
        glm::vec3 WallA{};
        glm::vec3 WallB{};
    };

    /// The wall file of a map folder under the client data, whatever the case of the names.
    static std::optional<Path> FindEbp(const Path& clientRoot, std::string_view folder);
    /// Throws when the file cannot be read, and a DataError when it is cut short or of another version.
    static ZqWalls Load(const Path& path);
    /// Bytes that are no wall file give no walls.
    static ZqWalls Parse(ByteView bytes);
    static ZqWalls FromSegments(const std::vector<Segment>& segments);

    /// The nearest crossing decides: from a wall's front it blocks, from its back it cancels those behind it.
    /// Allocates nothing.
    Hit Trace(glm::vec3 from, glm::vec3 to) const;

    int Count() const { return static_cast<int>(_walls.size()); }

    std::string Source;  ///< The file's path, or "segments".

private:
    void BeginTrace() const;

    std::vector<Wall> _walls;
    WallGrid _grid;
    // A wall lies in many cells; the stamps keep it to one test per trace.
    mutable std::vector<uint32_t> _stamp;
    mutable uint32_t _gen = 0;
};

}  // namespace zq
