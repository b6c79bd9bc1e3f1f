#include <gtest/gtest.h>

#include "Engine/Render/Shader.h"
#include "View/Map/Environment/MapFoliage.h"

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

}  // namespace
}  // namespace zq
