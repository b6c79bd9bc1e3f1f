#include <gtest/gtest.h>

#include "Engine/Render/Primitives.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Shader.h"
#include "Support/Engine/TestEngine.h"
#include "View/Map/Environment/MapFoliage.h"
#include "View/Map/Environment/ZqEnvironment.h"
#include "View/Map/Environment/ZqShadows.h"

namespace zq {
namespace {

TEST(MapFoliage, GivesLeavesTrunksAndGrassTheirWind) {
    const MaterialPtr bark = Material::Create(BuiltinShader::Gltf, "bark");
    bark->SetFloat("_Cull", 1);
    const MaterialPtr trunk = MapFoliage::FoliageMaterial(*bark, false, true, {0, 0.5f, 0.6f}, {300, 80}, false, false);
    ASSERT_TRUE(trunk);
    EXPECT_EQ(trunk->Name, "bark (ZQ trunk)");
    EXPECT_EQ(trunk->GetFloat("_Leaf"), 0);
    EXPECT_EQ(trunk->GetFloat("_Cutout"), 0);
    EXPECT_EQ(trunk->GetFloat("_UseVC"), 1);
    EXPECT_FLOAT_EQ(trunk->GetFloat("_WindAmp"), 0.6f);
    EXPECT_FLOAT_EQ(trunk->GetFloat("_WindSpeed"), 1.8f);
    EXPECT_EQ(trunk->GetFloat("_FadeEnd"), 0);
    EXPECT_EQ(trunk->GetFloat("_Cull"), 1) << "a trunk keeps its own culling";
    EXPECT_EQ(trunk->Queue, RenderQueue::AlphaTest);

    const MaterialPtr blade = Material::Create(BuiltinShader::Gltf, "grass");
    const MaterialPtr grass = MapFoliage::FoliageMaterial(*blade, true, false, {0, 0.5f, 0.8f}, {20, 10}, true, false);
    EXPECT_EQ(grass->Name, "grass (ZQ leaves)");
    EXPECT_EQ(grass->GetFloat("_Cutout"), 1);
    EXPECT_FLOAT_EQ(grass->GetFloat("_Cutoff"), 0.4f);
    EXPECT_FLOAT_EQ(grass->GetFloat("_WindSpeed"), 0.8f) << "never slower than 0.8";
    EXPECT_EQ(grass->GetFloat("_FadeStart"), 55);
    EXPECT_EQ(grass->GetFloat("_FadeEnd"), 85);
    EXPECT_EQ(grass->GetFloat("_Cull"), 0) << "leaves are seen from both sides";

    const MaterialPtr prop = MapFoliage::FoliageMaterial(*bark, false, false, Vec3(0), {5, 5}, false, true);
    EXPECT_EQ(prop->GetFloat("_Cutout"), 1);
}

// An object that the map does not make sway is dressed as a still prop: its solid parts as trunks, its leaves whose
// picture is clear or solid alone as cut-out props, while leaves with soft edges keep their own blend. The dressed
// parts wear the foliage materials and cast the sun's shadow in the Improved look, and their own materials elsewhere,
// where they cast only when the map-object switch says so.
TEST(MapFoliage, DressesObjectsThatStandStillAsTrunksAndCutOutProps) {
    HeadlessEngine engine;
    ZqEnvironment::Set(EnvOptions{}, false);
    ASSERT_TRUE(ZqEnvironment::Improved());
    // Leaves on the left half of the picture, with an edge of this alpha on the right.
    const auto leaves = [](uint8_t edge) {
        Image image(8, 8, Color32{90, 140, 60, 255});
        for (int y = 0; y < 8; ++y) {
            for (int x = 4; x < 8; ++x)
                image.At(x, y).A = edge;
        }
        return Texture::Create("leaves", TextureData::FromImage(image, true, false));
    };
    const auto part = [&](std::string name, TexturePtr picture) {
        const MaterialPtr own = Material::Create(BuiltinShader::Gltf, name);
        if (picture) {
            own->SetTexture("baseColorTexture", picture);
            own->Queue = RenderQueue::AlphaTest;
        }
        const Handle<MeshRenderer> renderer =
            engine.GetScene().Create(name)->Add<MeshRenderer>(Primitives::Cube(), own);
        renderer->Shadows = ShadowCasting::Off;
        return renderer;
    };
    const NodeHandle copy = engine.GetScene().Create("ruin");
    const Handle<MeshRenderer> wall = part("wall", nullptr);
    const Handle<MeshRenderer> hedge = part("hedge", leaves(0));
    const Handle<MeshRenderer> fern = part("fern", leaves(128));
    const MaterialPtr fernOwn = fern->FirstMaterial();
    for (const Handle<MeshRenderer>& renderer : {wall, hedge, fern})
        renderer->GetNode().SetParent(copy);

    MapFoliage foliage;
    foliage.PrepareEntity({.entity = 3, .glb = "Map/Test/obj/ruin.glb"}, *copy, {{0, Vec3(0, 0.5f, 0.6f)}});
    EXPECT_EQ(wall->FirstMaterial()->Name, "wall (ZQ trunk)");
    EXPECT_EQ(wall->FirstMaterial()->GetFloat("_Cutout"), 0);
    EXPECT_EQ(wall->FirstMaterial()->GetFloat("_WindAmp"), 0) << "it stands still";
    EXPECT_EQ(hedge->FirstMaterial()->Name, "hedge (ZQ trunk)");
    EXPECT_EQ(hedge->FirstMaterial()->GetFloat("_Leaf"), 0);
    EXPECT_EQ(hedge->FirstMaterial()->GetFloat("_Cutout"), 1);
    EXPECT_TRUE(hedge->FirstMaterial()->Keywords.Has("_ZQ_CUTOUT"));
    EXPECT_EQ(fern->FirstMaterial(), fernOwn) << "soft leaves keep their blend";
    EXPECT_EQ(foliage.Props, 2);
    EXPECT_EQ(foliage.Foliage + foliage.Grass, 0);
    EXPECT_EQ(foliage.SoftAlphaProps, 1);

    const auto casting = [&] {
        return std::tuple(wall->Shadows == ShadowCasting::On, hedge->Shadows == ShadowCasting::On,
                          fern->Shadows == ShadowCasting::On);
    };
    EXPECT_EQ(casting(), std::tuple(true, true, false)) << "the dressed parts cast in the Improved look";
    EXPECT_TRUE(wall->StillShadow && hedge->StillShadow);
    foliage.ApplyMode(false);
    EXPECT_EQ(wall->FirstMaterial()->Name, "wall");
    EXPECT_EQ(casting(), std::tuple(false, false, false));
    ZqShadows::MapEntitiesCast = true;
    foliage.ApplyMode(false);
    ZqShadows::MapEntitiesCast = false;
    EXPECT_EQ(casting(), std::tuple(true, true, false)) << "the switch lets them cast in the other looks";
    foliage.ApplyMode(true);
    EXPECT_EQ(wall->FirstMaterial()->Name, "wall (ZQ trunk)");
    EXPECT_EQ(casting(), std::tuple(true, true, false));

    // A second ruin of the same model shares the soft leaves: still one material left with its blend.
    const NodeHandle again = engine.GetScene().Create("ruin");
    engine.GetScene().Create("fern")->Add<MeshRenderer>(Primitives::Cube(), fernOwn)->GetNode().SetParent(again);
    foliage.PrepareEntity({.entity = 3, .glb = "Map/Test/obj/ruin.glb"}, *again, {{0, Vec3(0, 0.5f, 0.6f)}});
    EXPECT_EQ(foliage.SoftAlphaProps, 1);
}

}  // namespace
}  // namespace zq
