// The ground that the walls keep people off round a house reaches past all of it, the eaves and the jutting upper
// floor included, with room left for the camera: someone pressed against a house stands where the camera still fits
// between her and the house, instead of under the eaves with the camera inside her head. A market stall's awning hangs
// low enough to be stepped onto, so its footprint covers all of it too.
#include <algorithm>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "content/Maps/Scenery/Buildings.h"
#include "content/Maps/Theme.h"

namespace zq::content {
namespace {

TEST(HouseFootprint, EveryHouseKeepsPeopleFurtherFromItThanTheCameraNeeds) {
    // The radius of the camera's sphere, in server units.
    constexpr float CameraRadius = 2;
    struct Case {
        const char* kind;
        float room;  ///< How far inside its footprint every part of it stands.
    };
    for (const auto& [kind, room] : {Case{"cottage", CameraRadius}, Case{"inn", CameraRadius}, Case{"stall", 0}}) {
        const Building house = MakeBuilding(kind, Theme{});
        ASSERT_FALSE(house.Solids.empty()) << kind;
        ASSERT_FALSE(house.Shape.Vertices.empty()) << kind;
        float closest = std::numeric_limits<float>::infinity();
        for (const Vertex& vertex : house.Shape.Vertices) {
            const vec2 point(vertex.Position.x, vertex.Position.z);
            float depth = -std::numeric_limits<float>::infinity();
            for (const Area& solid : house.Solids)
                depth = std::max(depth, solid.Depth(point));
            closest = std::min(closest, depth);
        }
        EXPECT_GE(closest, room) << kind << ": some of it stands this near the edge of its footprint, or out";
    }
}

// On the airship's deck the cabin stands astern: someone who walks up to it with her back to it stops beyond its eaves
// with room for the camera, as at a house, where under the eaves the camera found room nowhere but over her head.
TEST(HouseFootprint, TheAirshipsDeckEndsBeyondTheCabinsEaves) {
    constexpr float CameraRadius = 2;
    const Building ship = MakeBuilding("airship", Theme{});
    // The cabin and its roof: what stands on the deck astern, within the roof's width, below the balloon and before
    // the hull's stern.
    constexpr float RoofHalfWidth = 31, DeckTop = 1, RoofTop = 40, Astern = -80, Stern = -140;
    int parts = 0;
    float closest = std::numeric_limits<float>::infinity();
    for (const Vertex& vertex : ship.Shape.Vertices) {
        const vec3 at = vertex.Position;
        if (at.y < DeckTop || at.y > RoofTop || at.z > Astern || at.z < Stern || std::abs(at.x) > RoofHalfWidth)
            continue;
        ++parts;
        float depth = -std::numeric_limits<float>::infinity();
        for (const Area& solid : ship.Solids)
            depth = std::max(depth, solid.Depth({at.x, at.z}));
        closest = std::min(closest, depth);
    }
    ASSERT_GT(parts, 0);
    EXPECT_GE(closest, CameraRadius) << "the cabin stands this near the edge of the deck's walls astern, or out";
}

}  // namespace
}  // namespace zq::content
