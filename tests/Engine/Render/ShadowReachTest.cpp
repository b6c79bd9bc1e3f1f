#include <gtest/gtest.h>

#include "Engine/Render/Pipeline/ShadowReach.h"

namespace zq {
namespace {

struct ReachCase {
    const char* Name;
    Bounds Receiver;
    bool Expected;
};

// The sun shines straight down on a caster one unit wide, two above the ground; the cascade reaches 0.25 around a
// point and holds everything within 20 of the origin.
const ReachCase ReachCases[] = {
    {"the ground under it", {{0, 0, 0}, {5, 0.1f, 5}}, true},
    {"the caster itself", {{0, 2, 0}, Vec3(0.5f)}, true},
    {"a roof above it", {{0, 6, 0}, {5, 0.1f, 5}}, false},
    {"the ground beside it", {{4, 0, 0}, {1, 0.1f, 1}}, false},
    {"the ground just within the filter's reach", {{1.7f, 0, 0}, {1, 0.1f, 1}}, true},
    {"the ground just beyond the filter's reach", {{1.8f, 0, 0}, {1, 0.1f, 1}}, false},
    {"the ground under it, outside the cascade", {{0, -30, 0}, {1, 0.1f, 1}}, false},
};

TEST(ShadowReach, OnlyWhatLiesBehindACasterAsTheSunSeesItCanBeShaded) {
    ShadowReach reach;
    reach.Clear(Euler(90, 0, 0));
    reach.AddCascade({0, 0, 0, 20 * 20}, 0.25f);
    reach.AddCaster({{0, 2, 0}, Vec3(0.5f)});
    ASSERT_TRUE(reach.HasCasters());
    for (const ReachCase& test : ReachCases) {
        EXPECT_EQ(reach.MayShade(test.Receiver), test.Expected) << test.Name;
    }
}

TEST(ShadowReach, ACascadeShadesOnlyWithItsOwnCastersAndInItsOwnSphere) {
    ShadowReach reach;
    reach.Clear(Euler(90, 0, 0));
    const Bounds ground{{0, 0, 0}, {1, 0.1f, 1}};
    EXPECT_FALSE(reach.MayShade(ground)) << "no cascades";
    reach.AddCascade({0, 0, 0, 10 * 10}, 0.1f);
    EXPECT_FALSE(reach.HasCasters());
    EXPECT_FALSE(reach.MayShade(ground)) << "a cascade without casters";

    // A caster of a far cascade shades nothing near, where the near cascade holds no caster.
    reach.AddCascade({100, 0, 0, 10 * 10}, 0.1f);
    reach.AddCaster({{0, 2, 0}, Vec3(0.5f)});
    EXPECT_TRUE(reach.HasCasters());
    EXPECT_FALSE(reach.MayShade(ground));
    reach.AddCaster({{100, 2, 0}, Vec3(0.5f)});
    EXPECT_TRUE(reach.MayShade({{100, 0, 0}, {1, 0.1f, 1}}));

    reach.Clear(Euler(90, 0, 0));
    EXPECT_FALSE(reach.HasCasters());
    EXPECT_FALSE(reach.MayShade({{100, 0, 0}, {1, 0.1f, 1}})) << "cleared";
}

}  // namespace
}  // namespace zq
