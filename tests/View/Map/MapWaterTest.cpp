#include <gtest/gtest.h>

#include "Support/Engine/TestEngine.h"
#include "View/Map/Environment/MapWater.h"

namespace zq {
namespace {

/// The water's tile is the process's, and also the sky's and the snow's noise: a renderer made after the one that
/// first drew it must draw the same tile, not a blank one.
TEST(MapWater, TheWaterTileDrawsAgainOnALaterRenderer) {
    const TexturePtr& tile = MapWater::WaterNormal();
    Image first(0, 0);
    {
        OffscreenEngine engine({16, 16});
        tile->Upload();
        first = tile->ReadPixels();
    }
    OffscreenEngine engine({16, 16});
    const Image again = tile->ReadPixels();
    ASSERT_EQ(again.Pixels.size(), first.Pixels.size());
    EXPECT_NE(first.Pixels.front(), (Color32{0, 0, 0, 0}));
    EXPECT_TRUE(again.Pixels == first.Pixels);
}

}  // namespace
}  // namespace zq
