/*
 * Runs GltfImport::Load to its end on an engine and checks the textures, materials, meshes and
 * instances that come out. The files are built in memory and handed over by FromMemory;
 * engine.Finish drives the load across frames, since a hook may put parts of it off. Later tests
 * instantiate the import and step the engine to see its clips, bones and detail levels at work.
 */
#include <gtest/gtest.h>

#include "Engine/Animation/Animation.h"
#include "Engine/Gltf/GlbBuilder.h"
#include "Engine/Gltf/GltfImport.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"
#include "Support/Engine/TestEngine.h"

namespace zq {
namespace {

/// A square with a picture, on both UV sets, with vertex colours.
Bytes PicturedSquare() {
    GlbBuilder glb;
    glb.Accessor("VEC3", {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});
    glb.Accessor("VEC2", {0, 1, 1, 1, 1, 0, 0, 0});
    glb.Accessor("VEC4", {1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1, 1, 1, 1, 1});
    glb.Accessor<uint16_t>("SCALAR", {0, 2, 1, 0, 3, 2}, GlbBuilder::UnsignedShort);
    // Each accessor above brought a view of its own, 0 to 3, so the picture is bufferView 4.
    // Another accessor before this line would shift that number.
    glb.View(Image(2, 2, {200, 100, 50}).EncodePng());
    return glb.Build(R"(
        "scenes": [{"nodes": [0]}], "nodes": [{"name": "square", "mesh": 0}],
        "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "TEXCOORD_0": 1, "TEXCOORD_1": 1, "COLOR_0": 2},
                                    "indices": 3, "material": 0}]}],
        "images": [{"name": "paint", "bufferView": 4, "mimeType": "image/png"}], "textures": [{"source": 0}],
        "materials": [{"name": "painted", "pbrMetallicRoughness": {"baseColorTexture": {"index": 0}},
                       "normalTexture": {"index": 0, "scale": 0.5},
                       "occlusionTexture": {"index": 0, "strength": 0.25, "texCoord": 1}}])");
}

// The hook holds its own copy of the bytes: a load goes on over several frames, and callers pass
// temporaries that are gone by then.
GltfSource FromMemory(const Bytes& file) {
    return {.File = "model.glb", .Read = [file](const Path&) { return file; }};
}

TEST(GltfImport, PutsWorkOffByItsOwnHookOrTheDefaultOne) {
    HeadlessEngine engine;
    const Bytes file = PicturedSquare();
    // The frames in which each hook was asked; a yes moves the rest of the load to a later frame.
    std::vector<int64_t> byDefault;
    std::vector<int64_t> byOwn;
    const auto load = [&](GltfSettings settings) { engine.Finish(GltfImport::Load(FromMemory(file), settings)); };
    // The default hook is shared by all loads and refers to locals of this test, so it must be
    // cleared again before they go.
    GltfImport::SetDefaultDeferral([&](float ms) {
        EXPECT_GE(ms, 0);
        byDefault.push_back(engine.Time().Frame);
        return true;
    });
    load({});
    EXPECT_EQ(byDefault.size(), 2u) << "the mesh and the picture";
    // The first yes ended that frame's work, so the second question came in a later one.
    EXPECT_GT(byDefault.back(), byDefault.front());

    // A hook in the settings takes the place of the default one. It is asked just as often when it
    // says no.
    load({.ShouldDefer = [&](float) {
        byOwn.push_back(engine.Time().Frame);
        return false;
    }});
    EXPECT_EQ(byOwn.size(), 2u);
    GltfImport::SetDefaultDeferral({});
    load({});
    // Still the 2 of the first load: neither the load with its own hook nor the one after clearing
    // added to it.
    EXPECT_EQ(byDefault.size(), 2u) << "asked only while set";
}

TEST(GltfImport, LetsAHookSupplyAPictureAndKeepsBothUvSetsAndColours) {
    HeadlessEngine engine;
    const TexturePtr supplied = Texture::FromImage("", Image(4, 4));
    std::string offered;
    const auto import =
        engine.Finish(GltfImport::Load(FromMemory(PicturedSquare()), {.ReplaceImage = [&](const GltfImage& image) {
                                           offered = image.Name;
                                           // The hook gets the encoded bytes as well, so it could
                                           // decode the picture itself.
                                           EXPECT_FALSE(image.Encoded.empty());
                                           return supplied;
                                       }}));
    EXPECT_EQ(offered, "paint");
    ASSERT_EQ(import->Textures().size(), 1u);
    // The very texture the hook returned is used, and it takes the picture's name from the file,
    // having had none.
    EXPECT_EQ(import->Textures()[0], supplied);
    EXPECT_EQ(supplied->Name, "paint");
    ASSERT_EQ(import->Materials().size(), 1u);
    EXPECT_EQ(import->Materials()[0]->Name, "painted");
    const Material& painted = *import->Materials()[0];
    EXPECT_EQ(painted.GetTexture("baseColorTexture"), supplied);
    // A texture's extra values are stored under the texture's name, an underscore and the glTF
    // field.
    EXPECT_EQ(painted.GetFloat("normalTexture_scale"), 0.5f);
    EXPECT_EQ(painted.GetFloat("occlusionTexture_strength"), 0.25f);
    EXPECT_EQ(painted.GetFloat("occlusionTexture_texCoord"), 1);
    // Each map it has is compiled in, and only those.
    EXPECT_TRUE(painted.Keywords.Has("_NORMALMAP"));
    EXPECT_TRUE(painted.Keywords.Has("_OCCLUSION_MAP"));
    EXPECT_FALSE(painted.Keywords.Has("_FINISH_MAP"));
    EXPECT_FALSE(painted.Keywords.Has("_EMISSIVE_MAP"));

    ASSERT_EQ(import->Meshes().size(), 1u);
    const MeshData& mesh = import->Meshes()[0]->Data();
    // Both sets name accessor 1 in the file, so they must come out equal, with v turned over in
    // both.
    EXPECT_EQ(mesh.Uv1, mesh.Uv0);
    // Corner 3 has (0, 0) in the file, where v runs down: 1 - 0 = 1.
    EXPECT_EQ(mesh.Uv0.at(3), Vec2(0, 1)) << "v runs up the picture";
    EXPECT_EQ(mesh.Colors.at(1), Vec4(0, 1, 0, 1));
}

TEST(GltfImport, AnInstancePlaysItsFirstClipOnItsOwnBones) {
    HeadlessEngine engine;
    const auto import =
        engine.Finish(GltfImport::Load(FromMemory(SkinnedTriangle::Data().Build(SkinnedTriangle::Members))));
    const NodeHandle parent = engine.GetScene().Create("world");
    const NodeHandle first = import->Instantiate(*parent, "first");
    const NodeHandle second = import->Instantiate(*parent, "second");
    const Handle<Animation> animation = first->Get<Animation>();
    ASSERT_TRUE(animation);
    EXPECT_EQ(animation->DefaultClip, "wave");

    const Handle<SkinnedMeshRenderer> skin = second->GetInChildren<SkinnedMeshRenderer>();
    ASSERT_TRUE(skin);
    ASSERT_EQ(skin->Bones.size(), 2u);
    // The bone is the second instance's own node. Bones shared with the first would let one
    // instance's pose move the other.
    EXPECT_EQ(skin->Bones[1], second->Find("arm"));
    engine.Frames(60);
    // Sixty frames are one second of a clip two seconds long, so x is half way to the -4 of its
    // second key. It moves about 0.03 a frame, which leaves the tolerance some three frames.
    EXPECT_NEAR(first->Find("arm")->LocalPosition().x, -2, 0.1f) << "half way through the clip, mirrored";
    EXPECT_EQ(first->Find("arm")->LocalPosition(), second->Find("arm")->LocalPosition());
}

TEST(GltfImport, AMeshBringsItsCoarserFormsWhichAnInstanceBendsWithTheSameBones) {
    HeadlessEngine engine;
    const auto import =
        engine.Finish(GltfImport::Load(FromMemory(LevelledTriangle::Data().Build(LevelledTriangle::Members()))));
    // The coarser form is reached through its mesh's levels and is not listed as a mesh of its
    // own.
    ASSERT_EQ(import->Meshes().size(), 1u);
    const MeshLevels* levels = import->Meshes()[0]->Levels();
    ASSERT_NE(levels, nullptr);
    EXPECT_EQ(levels->ModelHeight, 2);
    EXPECT_EQ(levels->Shares, (std::vector<float>{0.3f, 0.1f}));
    ASSERT_EQ(levels->Coarser.size(), 1u);
    // The coarser triangle is twice as large, which lets a test tell the two forms apart.
    EXPECT_EQ(levels->Coarser[0]->LocalBounds().Extents, 2.0f * import->Meshes()[0]->LocalBounds().Extents);

    // Far away, the instance draws the coarser form, posed by its own bones.
    const NodeHandle root = import->Instantiate(*engine.GetScene().Create("world"), "far");
    root->SetPosition({0, 0, 100});
    engine.AddCamera({0, 0, 0}, {0, 0, 1});
    engine.Frames(1);
    // One count for each level, finest first: the one instance is drawn at the second level.
    EXPECT_EQ(engine.GetGraphics().Stats().DetailLevels, (std::array<int, MaxMeshLevels>{0, 1, 0, 0}));
    root->SetPosition({0, 0, -1});
    engine.Frames(1);
    // The level is chosen anew as the instance moves, so coming near brings the full mesh back.
    EXPECT_EQ(engine.GetGraphics().Stats().DetailLevels, (std::array<int, MaxMeshLevels>{1, 0, 0, 0}));
}

}  // namespace
}  // namespace zq
