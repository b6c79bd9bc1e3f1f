#include <algorithm>

#include <gtest/gtest.h>

#include "Engine/Render/Gl/GlContext.h"
#include "Engine/Render/GraphicsStates.h"
#include "Engine/Render/Primitives.h"
#include "Support/Engine/TestEngine.h"

namespace zq {
namespace {

/// A transparent surface that shows the opaque scene behind it with its channels turned round, and how far away
/// that scene is.
const Shader& SeeThrough() {
    static const Shader shader(R"(
    #pragma shader Test/SeeThrough
    #pragma queue 3000
    #pragma property float _SrcBlend 1
    #pragma property float _DstBlend 0
    #include "Engine/Render/Shaders/Mesh.glsl"
    #include "Engine/Render/Shaders/SceneCopies.glsl"
    #ifdef VERTEX
    void main() { gl_Position = WorldToClip(WorldVertex().position); }
    #else
    void main() {
        vec3 behind = SceneColor(ScreenUv()).gbr;
        outColor = vec4(behind.rg, SceneDepth(ScreenUv()) / 100.0, 1);
    }
    #endif
)");
    return shader;
}

TEST(SceneInputs, TransparentSurfacesReadTheOpaqueColourAndDepth) {
    OffscreenEngine engine({32, 32});
    const Handle<Camera> camera = engine.AddCamera();
    camera->Far = 100;
    engine.AddMesh(Primitives::Quad(), UnlitMaterial({0, 0, 1}), {.Position = {0, 0, 45}, .Scale = Vec3(100)});
    engine.AddMesh(Primitives::Quad(), Material::Create(SeeThrough()), {.Scale = Vec3(2)});

    const Color32 seen = engine.Shot().At(16, 16);
    EXPECT_EQ(seen.R, 0) << "blue behind, turned to green: " << testing::PrintToString(seen);
    EXPECT_EQ(seen.G, 255);
    EXPECT_NEAR(seen.B, 255 * LinearToSrgb(0.5f), 3) << "50 ahead of the camera";

    camera->AllowSceneCopies = false;
    engine.GetGraphics().Lighting.Fog.Tint = {0, 1, 0};
    EXPECT_EQ(engine.Shot().At(16, 16), (Color32{255, 0, 255})) << "the fog's colour and the far plane instead";
}

TEST(SceneInputs, AProbeReflectsTheSceneOnceItIsDrawn) {
    OffscreenEngine engine({32, 32});
    engine.AddCamera();
    engine.GetGraphics().Lighting.Ambient = AmbientLight::Flat(Color::Black);
    // A red wall behind the camera, which only a reflection shows.
    const Handle<MeshRenderer> wall =
        engine.AddMesh(Primitives::Quad(), UnlitMaterial({1, 0, 0}),
                       {.Position = {0, 0, -10}, .Rotation = Euler(0, 180, 0), .Scale = Vec3(40)});
    const MaterialPtr mirror = LitMaterial(Color::White);
    mirror->SetFloat("_Metallic", 1);
    mirror->SetFloat("_Smoothness", 1);
    engine.AddMesh(Primitives::Sphere(), mirror, {.Scale = Vec3(2)});
    const Handle<ReflectionProbe> probe = engine.GetScene().Create("probe")->Add<ReflectionProbe>();

    // A software renderer reads a copy of the picture, made in the frame that the picture comes in.
    const int copiesEach = GlContext::Current()->IsSoftware() ? 1 : 0;
    const auto copies = [&] { return engine.GetGraphics().Stats().ReflectionCopies; };
    EXPECT_LT(Brightness(engine.Shot().At(16, 16)), 5) << "nothing to reflect yet";
    EXPECT_FALSE(probe->Cube());
    probe->Refresh();
    const Color32 reflected = engine.Shot("reflection").At(16, 16);
    ASSERT_TRUE(probe->Cube());
    EXPECT_GT(reflected.R, 150) << testing::PrintToString(reflected);
    EXPECT_LT(reflected.G, 30);
    EXPECT_EQ(copies(), copiesEach);
    engine.Frames(1);
    EXPECT_EQ(copies(), 0) << "the same picture";

    // Drawn a face a frame, the new picture serves once its six faces are there, and the old one until then.
    wall->Materials = {UnlitMaterial({0, 1, 0})};
    probe->FacesPerFrame = 1;
    EXPECT_FALSE(probe->IsRefreshing());
    probe->Refresh();
    EXPECT_TRUE(probe->IsRefreshing()) << "asked for";
    for (int frame = 1; frame < 6; ++frame) {
        const Color32 seen = engine.Shot().At(16, 16);
        EXPECT_GT(seen.R, 150) << "frame " << frame << " " << testing::PrintToString(seen);
        EXPECT_TRUE(probe->IsRefreshing()) << "frame " << frame;
        EXPECT_EQ(copies(), 0) << "frame " << frame;
    }
    const Color32 greened = engine.Shot().At(16, 16);
    EXPECT_FALSE(probe->IsRefreshing()) << "all six faces drawn";
    EXPECT_GT(greened.G, 150) << testing::PrintToString(greened);
    EXPECT_LT(greened.R, 30);
    EXPECT_EQ(copies(), copiesEach) << "once for the new picture";

    // What is below the node that it leaves out is not in the picture.
    probe->LeftOut = &wall->GetNode();
    probe->Refresh();
    for (int frame = 0; frame < 6; ++frame)
        engine.Step();
    EXPECT_LT(Brightness(engine.Shot().At(16, 16)), 5);
}

TEST(SceneInputs, AFigureOnASoftwareRendererLeavesOutTheAmbientStandInWhileAProbeReflects) {
    OffscreenEngine engine({32, 32});
    engine.AddCamera()->Background = Color::Black;
    const auto trace = std::make_shared<GraphicsStateList>();
    engine.GetGraphics().Trace = trace;
    // Only the mirrored surroundings light a white metal mirror: the ambient light is red, and the green wall behind
    // the camera shows once the probe has a picture of it.
    engine.GetGraphics().Lighting.Ambient = AmbientLight::Flat({1, 0, 0, 1});
    engine.AddMesh(Primitives::Quad(), UnlitMaterial({0, 1, 0}),
                   {.Position = {0, 0, -10}, .Rotation = Euler(0, 180, 0), .Scale = Vec3(40)});
    const MaterialPtr mirror = Material::Create(Shader::Get(BuiltinShader::Gltf));
    mirror->SetFloat("metallicFactor", 1);
    mirror->SetFloat("roughnessFactor", 0);
    engine.AddMesh(Primitives::Sphere(), mirror, {.Scale = Vec3(2)});
    const auto marked = [&] {
        return std::ranges::count_if(trace->All(), [](const GraphicsState& state) {
            return state.Shader == BuiltinShader::Gltf &&
                   std::ranges::find(state.Keywords, BuiltinKeyword::ReflectionProbe) != state.Keywords.end();
        });
    };

    const Color32 ambient = engine.Shot().At(16, 16);
    EXPECT_GT(ambient.R, 150) << "no probe: the ambient light stands in " << testing::PrintToString(ambient);
    EXPECT_LT(ambient.G, 30);
    EXPECT_EQ(marked(), 0);

    const Handle<ReflectionProbe> probe = engine.GetScene().Create("probe")->Add<ReflectionProbe>();
    probe->Refresh();
    const Color32 reflected = engine.Shot().At(16, 16);
    ASSERT_TRUE(probe->Cube());
    EXPECT_GT(reflected.G, 150) << "the probe's picture " << testing::PrintToString(reflected);
    EXPECT_LT(reflected.R, 30);
    EXPECT_EQ(marked(), GlContext::Current()->IsSoftware() ? 1 : 0) << "the variant without the stand-in";

    // A probe that goes away takes its picture along, and the ambient light serves again.
    probe->GetNode().Destroy();
    const Color32 again = engine.Shot().At(16, 16);
    EXPECT_GT(again.R, 150) << testing::PrintToString(again);
    EXPECT_LT(again.G, 30);
}

}  // namespace
}  // namespace zq
