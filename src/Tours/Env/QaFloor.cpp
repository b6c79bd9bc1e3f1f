/*
 * Finds walkable floor under server points, lays straight lines of floor points and moves along
 * them to and fro. Heights come from the map's colliders, which work in scaled scene units, so
 * LowestFloor converts on the way in and out. SnapToFloor builds on LowestFloor, WalkLine steps
 * from a given start, and PingPong relies on the fixed step between WalkLine's points. The wall
 * cache supplies the walls that WalkLine can take.
 */
#include "Tours/Env/QaFloor.h"

#include <cmath>
#include <numbers>

#include "Base/Console.h"
#include "Base/Format.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Tables/TableRecords.h"
#include "View/Map/MapGround.h"

namespace zq::QaFloor {

std::optional<float> LowestFloor(Vec3 point, float window) {
    const Vec3 top = ZqCoords::ToVantor(point) + Vec3(0, window * ZqCoords::Scale, 0);
    std::optional<float> lowest;
    // The column's hits are a shared list: read them all before anything else asks the ground.
    for (const RaycastHit& hit : MapGround::ColumnHits(top, 2 * window * ZqCoords::Scale, MapGround::CollisionMask)) {
        // A normal y below 0.6 means a slope steeper than about 53 degrees.
        if (hit.Normal.y < FloorNormal || MapGround::IsNoCollision(hit)) continue;
        const float height = hit.Point.y * ZqCoords::InvScale;
        if (!lowest || height < *lowest) lowest = height;
    }
    return lowest;
}

bool SnapToFloor(Vec3& point) {
    // The physics queries see every collider moved or made before them, so a map just loaded is hit at once.
    if (const std::optional<float> floor = LowestFloor(point, SnapWindow)) {
        point.y = *floor;
        return true;
    }
    // Nothing lay within 150 units of the point, so a long ray finds some ground first. The second
    // search around that height then applies the floor rules and again takes the lowest hit.
    const std::optional<float> ground = MapGround::GroundAt({point.x, RayTop, point.z}, 0, RayLength);
    if (!ground) return false;
    const std::optional<float> floor = LowestFloor({point.x, *ground, point.z}, SnapWindow);
    if (!floor) return false;
    point.y = *floor;
    return true;
}

std::optional<RunLine> WalkLine(Vec3 start, const ZqWalls* walls, float maxLen) {
    RunLine best;
    for (int k = 0; k < LineDirections; ++k) {
        const double angle = k * std::numbers::pi / 4;
        const Vec3 way(float(std::cos(angle)), 0, float(std::sin(angle)));
        RunLine line{start};
        for (float d = LineStep; d <= maxLen; d += LineStep) {
            const Vec3 previous = line.back();
            // Each point is measured from the start rather than added to the last one, so the
            // horizontal spacing stays at 5 units. PingPong depends on that.
            const Vec3 q = start + way * d;
            float height = 0;
            Vec3 normal{0};
            // The search centres on the previous point's height, so the line can follow a slope.
            // The first gap, steep spot, rise or fall over 8 units, or wall ends the direction.
            if (!MapGround::GroundNear(q, previous.y, height, normal, StepWindow)) break;
            if (normal.y < FloorNormal || std::abs(height - previous.y) > MostRise) break;
            const Vec3 next(q.x, height, q.z);
            if (walls && walls->Trace(previous, next).Blocked) break;
            line.push_back(next);
        }
        // With equal lengths the earlier direction stays.
        if (line.size() > best.size()) best = std::move(line);
    }
    if (int(best.size()) < FewestPoints) return std::nullopt;
    return best;
}

Vec3 PingPong(const RunLine& line, float dist, Vec3& facing) {
    facing = Vec3(0);
    if (line.empty()) return Vec3(0);
    if (line.size() == 1) return line.front();
    const int n = int(line.size());
    const double length = (n - 1) * double(LineStep), period = 2 * length;
    // The distance wraps into one round trip, negative distances included, and is then folded at
    // the far end. Five points give a length of 20 and a period of 40: 10 and 30 both yield u = 2,
    // the third point, but 30 faces back.
    const double t = std::clamp(dist - period * std::floor(dist / period), 0.0, period);
    const double u = (length - std::abs(t - length)) / LineStep;
    // At the far end u equals n - 1; the clamp keeps i on the last segment and f becomes 1.
    const int i = std::clamp(int(u), 0, n - 2);
    const float f = float(std::clamp(u - i, 0.0, 1.0));
    const Vec3 step = line[size_t(i) + 1] - line[size_t(i)];
    facing = t <= length ? step : -step;
    return line[size_t(i)] + step * f;
}

std::string Fmt(Vec3 point) {
    return Format("({0:0},{1:0},{2:0})", point.x, point.y, point.z);
}

const ZqWalls* WallCache::Of(const MapEntry* entry, const Path& clientRoot) {
    if (!entry) return nullptr;
    if (entry->index == Map) return _walls ? &*_walls : nullptr;
    // The index is stored before loading, so a missing file or a failed load is not tried again on
    // the next call for this map. Asking for another map drops the old walls, which ends the life
    // of pointers returned earlier.
    Map = entry->index;
    _walls.reset();
    try {
        if (const std::optional<Path> file = ZqWalls::FindEbp(clientRoot, entry->folder)) {
            ++Loads;
            _walls = ZqWalls::Load(*file);
        }
    } catch (const std::exception& error) {
        Console::Warning("[zq] qa walls: {0}", error.what());
    }
    return _walls ? &*_walls : nullptr;
}

}  // namespace zq::QaFloor
