/*
 * Creates one material for each pair of shader and keyword set in a table, hangs each on its own
 * small quad in front of a lit offscreen camera, and takes a single picture of them together. The
 * result is read from the log and not from the pixels: the picture only makes the device build and
 * draw the variants. A variant that the converters begin to make needs a row in the table to be
 * covered here.
 */
#include <gtest/gtest.h>

#include "Engine/Render/Primitives.h"
#include "Engine/Render/Shader.h"
#include "Support/Engine/TestEngine.h"
#include "Support/LogCapture.h"

namespace zq {
namespace {

/// Every map shader, in every variant that the converters make, builds on the device and draws.
TEST(MapShaders, BuildInEveryVariantTheConvertersUse) {
    // Declared before the engine, so that a line logged while the engine or a material is made
    // counts as well.
    const ConsoleCapture console;
    OffscreenEngine engine({64, 64});
    engine.AddCamera({0, 0, -3});
    engine.AddSun();
    const struct {
        std::string_view Shader;
        std::vector<std::string_view> Keywords;
    } variants[] = {
        {"ZQ/Lightmapped", {}},
        {"ZQ/Lightmapped", {"_LIGHTMAP_ON_UV1", "_ALPHATEST_ON"}},
        {"ZQ/Lightmapped", {"_LIGHTMAP_ON_UV1", "_ZQ_SNOW", "SUN_SHADOWS"}},
        {"ZQ/Lightmapped", {"_LIGHTMAP_ON_UV1", "SUN_SHADOWS", "SUN_SHADOW_ONE_TAP"}},
        {"ZQ/Lightmapped", {"_LIGHTMAP_ON_UV1", "_ZQ_SNOW", "_ZQ_PLAIN_DETAIL", "SUN_SHADOWS", "SUN_SHADOW_ONE_TAP"}},
        {"ZQ/Layered", {}},
        {"ZQ/Layered", {"_ZQ_MULTI", "_ZQ_MOVING", "_ZQ_DETAIL"}},
        {"ZQ/Layered", {"_ZQ_BUMP", "_ZQ_UNLIT", "_SURFACE_TYPE_TRANSPARENT"}},
        {"ZQ/Layered", {"_ZQ_SPLAT", "_ZQ_LIVE"}},
        {"ZQ/Layered", {"_ZQ_MULTI", "_ZQ_MANY_LAYERS"}},
        {"ZQ/Layered", {"_ZQ_SPLAT", "_ZQ_MANY_LAYERS"}},
        {"ZQ/Layered", {"_ZQ_MULTI", "_ZQ_SNOW", "SUN_SHADOWS"}},
        {"ZQ/Layered", {"_ZQ_SPLAT", "SUN_SHADOWS", "SUN_SHADOW_ONE_TAP"}},
        {"ZQ/Layered", {"_ZQ_DETAIL", "_ZQ_SNOW", "_ZQ_PLAIN_DETAIL", "SUN_SHADOWS", "SUN_SHADOW_ONE_TAP"}},
        {"ZQ/Layered", {"_ZQ_MULTI", "_ZQ_DETAIL", "_ZQ_PLAIN_DETAIL"}},
        {"ZQ/Water", {}},
        {"ZQ/Sky", {}},
        {"ZQ/Clouds", {}},
        {"ZQ/Foliage", {}},
        {"ZQ/Foliage", {"_ZQ_CUTOUT"}},
        {"ZQ/Foliage", {"_ZQ_SNOW", "SUN_SHADOWS"}},
        {"ZQ/Foliage", {"_ZQ_CUTOUT", "SUN_SHADOWS", "SUN_SHADOW_ONE_TAP"}},
        {"ZQ/Foliage", {"_ZQ_CUTOUT", "_ZQ_SNOW", "_ZQ_PLAIN_DETAIL", "SUN_SHADOWS", "SUN_SHADOW_ONE_TAP"}},
        {"ZQ/Particle", {}},
        {"ZQ/Footprint", {}},
        {"ZQ/Ornament", {}},
    };
    float x = -1.5f;
    // A row's keywords are set before its quad is drawn, so the draw asks for exactly that
    // variant. The first row stands at x = -1.5, the second at -1.25.
    for (const auto& variant : variants) {
        const MaterialPtr material = Material::Create(variant.Shader);
        for (const std::string_view keyword : variant.Keywords)
            material->Keywords.Set(keyword);
        engine.AddMesh(Primitives::Quad(), material, {.Position = {x, 0, 0}, .Scale = Vec3(0.25f)});
        x += 0.25f;
    }
    engine.Shot();
    // One line with "shader" in it fails the test, and the whole log is printed to show which
    // variant it was.
    EXPECT_EQ(console.Count("shader"), 0) << console.Text();
}

}  // namespace
}  // namespace zq
