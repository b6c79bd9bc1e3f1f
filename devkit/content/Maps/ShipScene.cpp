#include "content/Maps/ShipScene.h"

#include "content/Toolkit/Rig.h"

namespace zq::content {
namespace {

/// The client's default timing, in seconds of the scene.
constexpr int DockedAt = 42;
constexpr int LeavesAt = 43;
constexpr int GoneAt = LeavesAt + 108;

constexpr float ShipScale = 0.45f;
constexpr float FlightDistance = 1500;
constexpr float FlightHeight = 520;

/// How far from its berth the ship is: -1 as it comes into view, 1 as it goes out of it.
float VoyageAt(int second) {
    const float part =
        second < LeavesAt ? Fraction(second - DockedAt, DockedAt) : Fraction(second - LeavesAt, GoneAt - LeavesAt);
    return part * std::abs(part);
}

/// The scene's files keep the height in the third place.
Json FlightKeys(vec3 berth, vec3 heading) {
    Json keys = Json::Array();
    for (int second = 0; second <= GoneAt; ++second) {
        const float voyage = VoyageAt(second);
        const vec3 at =
            berth + heading * FlightDistance * voyage + Up * FlightHeight * std::pow(std::abs(voyage), 0.55f);
        for (const float value : {static_cast<float>(second * FramesPerSecond), at.x, at.z, at.y}) {
            keys.Add(value);
        }
    }
    return keys;
}

}  // namespace

Json ShipVisit(const MapPlan& plan, const Terrain& terrain) {
    const Json& berth = plan.Source["berth"];
    if (berth.IsNull()) {
        return {};
    }
    const Spot spot = ReadSpot(berth);
    const vec3 heading = OnCircle(spot.Facing / 360, 1);
    // The scene is the server's frame turned half round, so the model's +Z has to point astern here.
    const Json upright =
        Json::Array({-heading.z, heading.x, 0, 0, 0, 0, 1, 0, -heading.x, -heading.z, 0, 0, 0, 0, 0, 1});
    const Json node =
        Json::Object({{"name", "ship"}, {"matrix", upright}, {"pos_keys", FlightKeys(terrain.Locate(spot), heading)}});
    const Json ship = Json::Object({{"name", "airship"},
                                    {"glb", ShipModelPath},
                                    {"dummy", "ship"},
                                    {"scale", ShipScale},
                                    {"chain", Json::Array({node})}});
    // The horn sounds as the ship comes in over the berth and again as it casts off.
    Json sounds = Json::Array();
    for (const int second : {DockedAt - 8, LeavesAt + 2}) {
        sounds.Add(Json::Object(
            {{"frame", second * FramesPerSecond}, {"dummy", "ship"}, {"file", "Snd/Ship/horn.wav"}, {"dist", 160}}));
    }
    return Json::Object({{"folder", plan.Code},
                         {"port", berth.Int("port")},
                         {"total_frame", GoneAt * FramesPerSecond},
                         {"objects", Json::Array({ship})},
                         {"sounds", std::move(sounds)}});
}

Json ShipSceneFile(Json visits) {
    struct Call {
        int Minute;
        int Direction;
        int Sailing;
    };
    constexpr Call RoundTrip[] = {{0, 1, 1}, {5, 1, 0}, {15, 0, 1}, {20, 0, 0}};
    constexpr int TripMinutes = 30;
    constexpr int MinutesPerHour = 60;
    Json schedule = Json::Array();
    for (int start = 0; start < 24 * MinutesPerHour; start += TripMinutes) {
        for (const Call& call : RoundTrip) {
            for (const int value :
                 {start / MinutesPerHour, start % MinutesPerHour + call.Minute, call.Direction, call.Sailing}) {
                schedule.Add(value);
            }
        }
    }
    return Json::Object({{"fps", FramesPerSecond}, {"schedule", schedule}, {"maps", std::move(visits)}});
}

}  // namespace zq::content
