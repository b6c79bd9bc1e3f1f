/*
 * Builds the table of a map's ambient sounds from its plan: a list of sound files, and entities
 * that point into that list by number and carry flags, two distances and a place. `MapAmbience`
 * walks the plazas, the pools and the hunting fields in turn, and hands each place to `Entity`,
 * adding what only that kind of sound needs.
 */
#include "content/Sounds/Ambience.h"

#include <algorithm>

namespace zq::content {
namespace {

constexpr int Spherical = 1;
constexpr int Looping = 4;
/// A river is heard from a few of its points, so that the beds do not pile up along it.
constexpr std::size_t BedsPerPool = 4;
constexpr float BirdSeconds = 3.5f;

Json Place(vec3 at) {
    return Json::ArrayOf(std::vector<float>{at.x, at.y, at.z});
}

Json Entity(AmbientSound sound, int flags, float min, float max, vec3 at) {
    return Json::Object({{"name", static_cast<int>(sound)},
                         {"flags", flags},
                         {"min_dist", min},
                         {"max_dist", max},
                         {"pos", Place(at)}});
}

}  // namespace

Json MapAmbience(const MapPlan& plan, const Terrain& terrain, const Json& sounds) {
    Json names = Json::Array();
    for (const char* key : {"town", "stream", "birds"}) {
        // The keys must stay in the order of `AmbientSound`, because an entity keeps only the
        // enum's number.
        names.Add(Json::Object({{"file", sounds[key].Str("file")}}));
    }
    Json entities = Json::Array();
    for (const Plaza& plaza : plan.Plazas) {
        entities.Add(
            Entity(AmbientSound::Town, Spherical | Looping, plaza.Radius * 0.6f, plaza.Radius * 2.5f, plaza.At));
    }
    for (const Pool& pool : plan.Pools) {
        if (pool.Lava) continue;
        const std::vector<vec2>& points = pool.Shape.Points;
        // The stride is rounded down, so four is an aim and not a limit: 40 points give a step of
        // 10 and four beds, 7 points a step of 1 and seven beds. With fewer than four points the
        // division gives 0, and the minimum of 1 keeps the loop moving.
        const std::size_t step = std::max<std::size_t>(1, points.size() / BedsPerPool);
        for (std::size_t at = 0; at < points.size(); at += step) {
            const float reach = pool.Shape.Radius * 3;
            Json bed = Entity(AmbientSound::Stream, Looping, 0, reach * 1.6f, Raised(points[at], pool.Surface));
            bed.Set("box_scale", Json::ArrayOf(std::vector<float>{reach, 60, reach}));
            bed.Set("box_inner", 0.35f);
            entities.Add(bed);
        }
    }
    for (const Json& field : plan.Source["fields"].Items()) {
        const vec2 at{field["at"][0].ToFloat(), field["at"][1].ToFloat()};
        const float radius = field.Float("radius", 50);
        // Birds do not loop, so they carry `event_time_s` instead.
        Json birds = Entity(AmbientSound::Birds, Spherical, radius, radius * 3, Raised(at, terrain.HeightAt(at) + 40));
        birds.Set("event_time_s", BirdSeconds);
        entities.Add(birds);
    }
    return Json::Object({{"names", names}, {"entities", entities}});
}

}  // namespace zq::content
