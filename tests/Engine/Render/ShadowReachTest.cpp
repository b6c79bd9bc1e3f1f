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

// Of a wide floor, only the part under a caster can be shaded, wherever the sun stands; the hull holds every point
// that the caster's shadow and the filter reach, and little more.
TEST(ShadowReach, TheShadedHullOfAReceiverHoldsTheShadowAndLittleElse) {
    const Bounds floor{{0, 0, 0}, {10, 0.1f, 10}};
    const Bounds caster{{0, 2, 0}, Vec3(0.5f)};
    struct SunCase {
        const char* Name;
        Quat Sun;
        Vec2 ShadowCenter;  // where, half way through the floor, the middle of the caster's shadow falls
    };
    const SunCase cases[] = {
        {"from straight above", Euler(90, 0, 0), {0, 0}},
        {"slanting along x", LookRotation(glm::normalize(Vec3(1, -1, 0))), {2, 0}},
        {"slanting along both", LookRotation(glm::normalize(Vec3(-1, -2, 1))), {-1, 1}},
    };
    for (const SunCase& test : cases) {
        ShadowReach reach;
        reach.Clear(test.Sun);
        reach.AddCascade({0, 0, 0, 30 * 30}, 0.25f);
        reach.AddCaster(caster);
        ASSERT_TRUE(reach.MayShade(floor)) << test.Name;
        std::vector<Vec3> hull;
        ASSERT_TRUE(reach.ShadedHull(floor, hull)) << test.Name;
        Bounds around{hull.front(), Vec3(0)};
        for (const Vec3& point : hull)
            around.Encapsulate(point);
        const Vec3 shadow(test.ShadowCenter.x, 0, test.ShadowCenter.y);
        for (const Vec3& corner : {Vec3(-0.5f, 0, -0.5f), Vec3(0.5f, 0, 0.5f), Vec3(-0.5f, 0, 0.5f)}) {
            EXPECT_TRUE(around.Contains(shadow + corner)) << test.Name << ": the shadow's corner " << corner.x;
        }
        EXPECT_LE(around.Max().y, floor.Max().y + 1e-4f) << test.Name << ": within the floor";
        EXPECT_LT(around.Size().x * around.Size().z, 16) << test.Name << ": of a floor of 400";
    }

    ShadowReach reach;
    reach.Clear(Euler(90, 0, 0));
    reach.AddCascade({0, 0, 0, 30 * 30}, 0.25f);
    reach.AddCaster(caster);
    std::vector<Vec3> hull{Vec3(1)};
    EXPECT_FALSE(reach.ShadedHull({{4, 0, 0}, {1, 0.1f, 1}}, hull)) << "the floor beside it";
    EXPECT_TRUE(hull.empty());
}

}  // namespace
}  // namespace zq
