// The trees of the sample game carry their leaves over the default camera, which a crown keeps out as a wall does: a
// lower crown beside a way would pull the camera in close behind the player walking under it.
#include <algorithm>
#include <limits>

#include <gtest/gtest.h>

#include "content/Maps/Scenery/Props.h"
#include "content/Maps/Theme.h"

namespace zq::content {
namespace {

TEST(TreeCrowns, EveryTreeCarriesItsLeavesOverTheDefaultCameraEvenAtItsSmallestScale) {
    // The least scale that a map scatters a tree at, and the height of the default camera over the ground (a boom of
    // 60 at pitch 40 over the highest focus, 17.5) with a little room for its near plane; server units.
    constexpr float SmallestScale = 0.8f;
    constexpr float CameraHeight = 17.5f + 60 * 0.643f + 2;
    for (const char* kind : {"oak", "blossom_tree", "fir", "palm"}) {
        const Model model = MakeProp(PropNamed(kind), Theme{});
        float lowest = std::numeric_limits<float>::infinity();
        for (const Surface& surface : model.Surfaces) {
            if (model.Materials.at(std::size_t(surface.Material)).Name != "leaves") continue;
            for (const Vertex& vertex : surface.Shape.Vertices)
                lowest = std::min(lowest, vertex.Position.y);
        }
        ASSERT_LT(lowest, std::numeric_limits<float>::infinity()) << kind << " has leaves";
        EXPECT_GT(lowest * SmallestScale, CameraHeight) << kind;
    }
}

}  // namespace
}  // namespace zq::content
