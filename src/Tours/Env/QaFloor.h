#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Engine/Core/Math.h"
#include "Game/Navigation/ZqWalls.h"

namespace zq {

struct MapEntry;

/// Where visual QA puts its characters: on the walkable floor of the loaded map, along a straight stretch of it, and
/// back and forth there. Server points (y up, server units); the map's colliders are asked through the ground
/// queries. Main thread.
namespace QaFloor {

/// The smallest normal y of a floor.
inline constexpr float FloorNormal = 0.6f;
/// Half the height of the floor search around a point.
inline constexpr float SnapWindow = 150;
/// The ray that finds the ground when nothing lies near the point: its start height and length.
inline constexpr float RayTop = 8000, RayLength = 20000;
/// A run line's step, the search window of each step and the largest rise or fall between two points.
inline constexpr float LineStep = 5, StepWindow = 20, MostRise = 8;
inline constexpr int LineDirections = 8;
/// Fewer points than this make no run line.
inline constexpr int FewestPoints = 5;

/// The start point, then one point every 5 units along one horizontal direction, each on the floor there.
using RunLine = std::vector<Vec3>;

/// The height of the lowest floor within `window` units above and below the point.
std::optional<float> LowestFloor(Vec3 point, float window);
/// Puts the point's y on the floor at its x and z; false, with the point unchanged, when there is none.
bool SnapToFloor(Vec3& point);
/// The longest straight run line of the eight directions from `start`, at most `maxLen` units; none below 5 points.
/// With walls, a step through a wall's front ends its direction.
std::optional<RunLine> WalkLine(Vec3 start, const ZqWalls* walls, float maxLen);
/// Where `dist` units of travel along the line take one who turns at its end, and the segment's way there.
Vec3 PingPong(const RunLine& line, float dist, Vec3& facing);
/// "(x,y,z)", each rounded to a whole number.
std::string Fmt(Vec3 point);

/// The collision walls of one map at a time, loaded once per map and kept, a failed load included.
class WallCache {
public:
    /// The walls of the entry's map, or none; no entry answers none and keeps what is cached.
    const ZqWalls* Of(const MapEntry* entry, const Path& clientRoot);

    int Map = -1;
    int Loads = 0;

private:
    std::optional<ZqWalls> _walls;
};

}  // namespace QaFloor
}  // namespace zq
