/*
 * Follows a model's pictures as HD files replace them and as the swap is undone. Files are read
 * ahead and made into textures first, then a MapHd puts them into the model's materials and
 * records each change, so that undoing can bring back the picture it replaced. The loaded textures
 * sit in a static store that outlives a test unless it is released.
 */
#include <gtest/gtest.h>

#include "Engine/Render/Primitives.h"
#include "Engine/Render/Renderer.h"
#include "Support/Engine/TestEngine.h"
#include "Support/TempDir.h"
#include "View/Assets/GltfCache.h"
#include "View/Assets/ZqMapTextures.h"
#include "View/Map/MapHd.h"

namespace zq {
namespace {

const PropertyId BaseColor("baseColorTexture");

/// A model of one renderer whose picture "bark" has an HD file beside the content.
class MapHdTest : public testing::Test {
protected:
    MapHdTest() {
        // The HD file lies in out_hd under the model's path without its extension, followed by the
        // texture's name: tree.glb and "bark" give tree/bark.png.
        _folder.Write("out_hd/Map/T/obj/tree/bark.png", Image(8, 8, Color32{120, 80, 40, 255}).EncodePng());
        _folder.Write("out/Map/T/obj/tree.glb", std::string_view("-"));
        GltfCache::UseRoots({_folder / "out"});
        _bark->Name = "bark";
        _material->SetTexture(BaseColor, _bark);
        _tree->Add<MeshRenderer>(Primitives::Cube(), _material);
    }
    ~MapHdTest() override {
        // Runs before the members are destroyed, so the stored textures go while the engine still
        // exists.
        ZqMapTextures::ReleaseAll();
        GltfCache::UseRoots({});
    }

    TempDir _folder;
    // Declared before the node, whose initializer creates it in this engine's scene.
    HeadlessEngine _engine;
    NodeHandle _tree = _engine.GetScene().Create("tree");
    TexturePtr _bark = Texture::FromImage("bark", Image(2, 2, Color32{60, 40, 20, 255}));
    MaterialPtr _material = Material::Create(BuiltinShader::Gltf, "bark");
};

TEST_F(MapHdTest, SwapsAModelsPicturesOnceAndPutsThemBackAtUnload) {
    ASSERT_TRUE(ZqMapTextures::Active());
    _engine.Finish(MapHd::PrefetchEntityHd(_tree, "Map/T/obj/tree.glb"));
    EXPECT_TRUE(ZqMapTextures::Has("Map/T/obj/tree/bark.png")) << "read ahead and made before the swap";

    MapHd hd;
    // The extension is in capitals here and must still be cut off to find the tree folder.
    EXPECT_EQ(hd.ApplyHdTextures(*_tree, "Map/T/obj/tree.GLB"), 1);
    const TexturePtr swapped = _material->GetTexture(BaseColor);
    EXPECT_NE(swapped, _bark);
    EXPECT_EQ(swapped->Width(), 8);
    EXPECT_EQ(hd.ApplyHdTextures(*_tree, "Map/T/obj/tree.glb"), 0) << "an HD picture is not swapped again";
    EXPECT_EQ(hd.Recorded(), 1u);
    EXPECT_EQ(hd.ApplyHdTextures(*_tree, "Map/T/obj/tree.gltf"), 0);
    hd.UndoHdSwaps();
    EXPECT_EQ(_material->GetTexture(BaseColor), _bark);
    EXPECT_EQ(hd.HdTexturesApplied, 0);

    // A picture that something else put in after the swap stays.
    hd.ApplyHdTextures(*_tree, "Map/T/obj/tree.glb");
    const TexturePtr other = Texture::FromImage("other", Image(1, 1, Color32{}));
    _material->SetTexture(BaseColor, other);
    hd.UndoHdSwaps();
    EXPECT_EQ(_material->GetTexture(BaseColor), other);
}

TEST_F(MapHdTest, LoadsEachListedFileOnceAndSkipsWhatHasNone) {
    // The second entry differs from the first only in case and must not load again; the third has
    // no file and must not count.
    MapHd::HdList list = {
        {"Map/T/obj/tree/bark.png", _bark}, {"map/t/obj/tree/BARK.png", nullptr}, {"Map/T/obj/tree/none.png", nullptr}};
    _engine.Finish(MapHd::UploadHd(std::move(list)));
    EXPECT_TRUE(ZqMapTextures::Has("Map/T/obj/tree/bark.png"));
    EXPECT_EQ(ZqMapTextures::Loaded(), 1);
}

}  // namespace
}  // namespace zq
