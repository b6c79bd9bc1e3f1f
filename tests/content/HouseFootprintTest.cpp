// The ground that the walls keep people off round a house reaches past all of it, the eaves and the jutting upper
// floor included, with room left for the camera: someone pressed against a house stands where the camera still fits
// between her and the house, instead of under the eaves with the camera inside her head. A market stall's awning hangs
// low enough to be stepped onto, so its footprint covers all of it too.
#include <algorithm>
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

}  // namespace
}  // namespace zq::content
