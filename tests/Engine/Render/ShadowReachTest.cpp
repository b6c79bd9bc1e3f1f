#include <vector>

#include <gtest/gtest.h>

#include "Engine/Render/Camera.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Pipeline/DrawCollector.h"
#include "Engine/Render/Pipeline/ShadowReach.h"
#include "Engine/Render/Primitives.h"
#include "Engine/Scene/Scene.h"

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

// However its object is scaled, turned or sheared, a vertex that its shader moves as far as its material's reach, in
// any direction, stays in the box widened for it.
TEST(ShadowReach, ABoxWidenedByAMaterialsReachHoldsEveryVertexThatItsShaderMoves) {
    struct Case {
        const char* Name;
        Mat4 ToWorld;
    };
    const Case cases[] = {
        {"unmoved", Mat4(1)},
        {"scaled", Trs({4, 0, 1}, NoRotation, Vec3(2))},
        {"stretched and turned", Trs({0, 2, 0}, Euler(0, 30, 0), {1, 2, 3})},
        // A parent stretched upright over a child turned on its side: no column of the matrix is as long as it moves
        // a vertex upright.
        {"sheared", Trs({0, 0, 0}, NoRotation, {1, 3, 1}) * Trs({0, 0, 0}, Euler(0, 0, 45), Vec3(1))},
    };
    constexpr float Reach = 0.5f;
    const MaterialPtr paint = Material::Create(Shader::Get(BuiltinShader::Unlit));
    paint->VertexReach = Reach;
    const Bounds mesh{{0, 1, 0}, {1, 1, 0.5f}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        const Drawable object{.ToWorld = &test.ToWorld};
        const DrawItem item{&object, paint.get(), 0, 0, 0};
        const Bounds reached = ReachedBounds(item, mesh.Transformed(test.ToWorld));
        int outside = 0;
        for (const Vec3& corner : mesh.Corners()) {
            for (int i = 0; i < 27; ++i) {
                const Vec3 way(i % 3 - 1, i / 3 % 3 - 1, i / 9 - 1);
                if (way == Vec3(0)) continue;
                const Vec3 moved = MultiplyPoint(test.ToWorld, corner + glm::normalize(way) * Reach);
                outside += glm::any(glm::greaterThan(glm::abs(moved - reached.Center), reached.Extents + 1e-4f));
            }
        }
        EXPECT_EQ(outside, 0);
    }
}

// The copies of an instanced draw stand six units to the right of a view that reaches 1.5 to each side, and their
// shader moves a vertex by up to two units of the mesh: a copy that its scale stretches along x to twice the size
// brings its moved vertices into view, whichever copy it is.
TEST(ShadowReach, AnInstancedDrawIsWidenedByTheLargestStretchOfItsCopies) {
    struct Case {
        const char* Name;
        std::vector<Vec3> Scales;
        bool Seen;
    };
    const Case cases[] = {
        {"one copy", {Vec3(1)}, false},
        {"the wide copy first", {{2, 1, 1}, Vec3(1)}, true},
        {"the wide copy last", {Vec3(1), Vec3(1), {2, 1, 1}}, true},
        {"a copy stretched only upright", {Vec3(1), {1, 2, 1}}, false},
    };
    const MaterialPtr paint = Material::Create(Shader::Get(BuiltinShader::Unlit));
    paint->VertexReach = 2;
    CameraSettings settings;
    settings.Orthographic = true;
    settings.OrthographicSize = 1.5f;
    const CameraView view = CameraView::Of(settings, Vec3(0), NoRotation, 1);
    Scene scene;
    const RenderSettings renderSettings;
    RenderStats stats;
    DrawCollector collector(renderSettings, stats);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        std::vector<Mat4> copies;
        for (const Vec3& scale : test.Scales)
            copies.push_back(Trs({6, 0, 5}, NoRotation, scale));
        collector.AddImmediate(Primitives::Cube(), copies, true, paint, {});
        collector.Collect(scene, settings, view);
        EXPECT_EQ(collector.Opaque().size(), test.Seen ? 1u : 0u);
        collector.EndFrame();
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
