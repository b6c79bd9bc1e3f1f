/*
 * Checks what GltfDocument::Read makes of good files and the text of the GltfError it throws for
 * bad ones. Most tests describe a file as JSON over a GlbBuilder's data, pack it into bytes and
 * pass it through ReadBytes, inside ErrorOf where a message is expected; the last reads from disk.
 * Expected values are in the scene's axes, mirrored in x, so signs and corner order differ from
 * the file's.
 */
#include <gmock/gmock.h>

#include "Engine/Gltf/GlbBuilder.h"
#include "Engine/Gltf/GltfDocument.h"
#include "Support/TempDir.h"

namespace zq {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// Whatever path is asked for, the hook answers with the same bytes, so the path counts only for
// messages.
GltfDocument ReadBytes(const Bytes& file) {
    return GltfDocument::Read({.File = "models/test.glb", .Read = [&](const Path&) { return file; }});
}

// Answers an empty string when nothing is thrown, so a file that loads against expectation fails
// the check of its message. Only GltfError is caught; any other exception escapes and fails the
// test.
template <class Read>
std::string ErrorOf(Read read) {
    try {
        read();
    } catch (const GltfError& error) {
        return error.what();
    }
    return "";
}

TEST(GltfDocument, MirrorsEverythingIntoTheScenesAxes) {
    const GltfDocument document = ReadBytes(SkinnedTriangle::Data().Build(SkinnedTriangle::Members));
    ASSERT_EQ(document.Nodes.size(), 3u);
    EXPECT_EQ(document.Nodes[0].Local.Position, Vec3(-1, 2, 3));
    // Quat takes w first. A mirror in x keeps a rotation's w and x and negates its y and z.
    EXPECT_EQ(document.Nodes[0].Local.Rotation, Quat(0.5f, 0.5f, -0.5f, -0.5f));
    EXPECT_EQ(document.Nodes[1].Parent, 0u);
    EXPECT_EQ(document.Description["nodes"][1]["extras"].Int("mark"), 7);

    const MeshData& mesh = document.Meshes.at(0).Data;
    EXPECT_EQ(mesh.Positions[1], Vec3(-1, 0, 0));
    // Mirroring turns a triangle's face round, so its last two corners are swapped to turn it
    // back.
    EXPECT_THAT(mesh.Submeshes.at(0), ElementsAre(0, 2, 1));
    EXPECT_EQ(mesh.Normals.at(0), Vec3(0, 0, 1));
    EXPECT_EQ(mesh.Uv0.at(2), Vec2(0, 0.75f));
    EXPECT_EQ(mesh.Skin.at(0).Bones, glm::u8vec4(0));
    EXPECT_EQ(mesh.Skin.at(2).Weights, Vec4(0.25f, 0.75f, 0, 0));
    // The point and its image are both mirrored: in the file's axes (1, 0, 0) goes to (4, 6, 6).
    // That holds only if the bind matrix is mirrored on both sides.
    EXPECT_EQ(MultiplyPoint(mesh.BindPoses.at(1), {-1, 0, 0}), Vec3(-4, 6, 6));

    const AnimationClip& clip = *document.Clips.at(0);
    EXPECT_EQ(clip.Length, 2);
    EXPECT_EQ(clip.Tracks.at(0).Node, "arm");
    EXPECT_EQ(clip.Tracks[0].Position.Values.at(1), Vec3(-4, 6, 0));
    EXPECT_NEAR(clip.Tracks[0].Rotation.Values.at(1).y, -0.6f, 1e-6f);
}

TEST(GltfDocument, JoinsPrimitivesIntoSubmeshes) {
    GlbBuilder glb;
    glb.Accessor("VEC3", {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0});
    glb.Accessor("VEC3", {1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0});
    const GltfDocument document = ReadBytes(glb.Build(R"(
        "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0}], "materials": [{}],
        "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "mode": 5},
                                   {"attributes": {"POSITION": 0}, "mode": 6, "material": 0},
                                   {"attributes": {"POSITION": 0, "COLOR_0": 1}, "mode": 5}]}])"));

    const GltfMesh& mesh = document.Meshes.at(0);
    EXPECT_NO_THROW(mesh.Data.Validate());
    EXPECT_EQ(mesh.Data.Positions.size(), 8u) << "equal attributes share their vertices";
    // The strip (mode 5) stands for 0 1 2 and 1 3 2, the fan (mode 6) for 0 1 2 and 0 2 3;
    // mirroring swaps the last two of each. The third primitive has colours besides, so it gets
    // vertices of its own, from 4 on.
    EXPECT_THAT(mesh.Data.Submeshes, ElementsAre(ElementsAre(0, 2, 1, 1, 2, 3), ElementsAre(0, 2, 1, 0, 3, 2),
                                                 ElementsAre(4, 6, 5, 5, 6, 7)));
    EXPECT_THAT(mesh.Materials, ElementsAre(std::nullopt, 0u, std::nullopt));
    // Vertex 3 comes from primitives without colours and is filled with white, as the mesh keeps
    // one colour array for all of them. Vertex 4 has the file's red, with an alpha of 1 added.
    EXPECT_EQ(mesh.Data.Colors.at(3), Vec4(1));
    EXPECT_EQ(mesh.Data.Colors.at(4), Vec4(1, 0, 0, 1));
}

TEST(GltfDocument, AppliesStrideNormalisationAndSparseChanges) {
    GlbBuilder glb;
    // Three corners of three bytes, each followed by a 77 that the stride must skip, then the
    // sparse index 2 and its new value.
    glb.View<uint8_t>({255, 0, 0, 77, 0, 255, 0, 77, 0, 0, 255, 77}).View<uint8_t>({2}).View<uint8_t>({0, 51, 0});
    Json root = MiniJson::Parse(glb.Describe(R"("scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0}],
        "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}])"));
    root.Set("accessors", MiniJson::Parse(R"([{"bufferView": 0, "componentType": 5121, "normalized": true,
        "type": "VEC3", "count": 3, "sparse": {"count": 1, "indices": {"bufferView": 1, "componentType": 5121},
        "values": {"bufferView": 2}}}])"));
    // Only the corners' view is 12 bytes long, so the stride goes to that one alone.
    const std::string text =
        ReplaceAll(MiniJson::Write(root), R"("byteLength":12)", R"("byteLength":12,"byteStride":4)");

    // 255 becomes 1 and 51 becomes 51 / 255 = 0.2. Corner 2 was (0, 0, 1) until the sparse value
    // replaced it.
    EXPECT_THAT(ReadBytes(glb.Pack(text)).Meshes.at(0).Data.Positions,
                ElementsAre(Vec3(-1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0.2f, 0)));
}

TEST(GltfDocument, RefusesEachFaultWithTheFilesName) {
    const struct {
        // Broken replaces Sound in the good JSON. A Sound that no longer occurs there leaves the
        // file good, and its row then fails on an empty error.
        std::string_view Sound, Broken, Reason;
    } faults[] = {
        {R"("type":"VEC3","count":3)", R"("type":"VEC3","count":4)", "runs past its buffer view"},
        {R"("type":"VEC3","count":3)", R"("type":"VEC3","count":4000000000)", "far more data"},
        {R"("type":"VEC3","count":3)", R"("type":"VEC3","count":-1)", "not a whole number"},
        {R"("type":"VEC2","count":3)", R"("type":"VEC2","count":2)", "TEXCOORD_0 has 2 entries"},
        {R"("byteOffset":0,)", R"("byteOffset":9999,)", "runs past its buffer"},
        {R"("byteOffset":0,)", R"("byteOffset":0,"byteStride":4,)", "stride"},
        {R"("POSITION":0)", R"("POSITION":99)", "accessors entry 99 does not exist"},
        {R"("POSITION":0)", R"("POSITION":1)", "not of type VEC3"},
        {R"("bufferView":4,)", R"("bufferView":2,)", "lies beyond the 3 vertices"},
        {R"("joints":[0,1])", R"("joints":[0])", "names joint 1"},
        {R"("joints":[0,1])", R"("joints":[0,1,2])", "fewer bind matrices"},
        {R"("nodes":[0,2])", R"("nodes":[2])", "not in the scene"},
        {R"("children":[1])", R"("children":[0])", "appears twice"},
        {R"("output":7)", R"("output":0)", "differ in number"},
        {R"("indices":4)", R"("indices":4,"material":0)", "material 0 does not exist"},
        {R"("skins")", R"("images":[{"uri":"%2e%2e/secret.png"}],"skins")", "outside the content folder"},
        {R"("skins")", R"("images":[{"uri":"/etc/secret.png"}],"skins")", "outside the content folder"},
    };
    const GlbBuilder glb = SkinnedTriangle::Data();
    for (const auto& fault : faults) {
        const Bytes file = glb.Pack(ReplaceAll(glb.Describe(SkinnedTriangle::Members), fault.Sound, fault.Broken));
        const std::string error = ErrorOf([&] { ReadBytes(file); });
        EXPECT_THAT(error, HasSubstr(std::string(fault.Reason))) << fault.Broken;
        EXPECT_TRUE(error.starts_with("test.glb: ")) << error;
    }

    const Bytes whole = glb.Build(SkinnedTriangle::Members);
    // Each cut, the empty file included, must end in a GltfError. Steps of 7 let the cuts fall at
    // every offset within a four-byte word.
    for (size_t length = 0; length < whole.size(); length += 7) {
        EXPECT_THROW(ReadBytes(ToBytes(ByteView(whole).first(length))), GltfError) << length;
    }
}

TEST(GltfDocument, ReadsTheCoarserFormsOfAMeshWithItsSkinAndRefusesBrokenOnes) {
    const GlbBuilder glb = LevelledTriangle::Data();
    const GltfDocument document = ReadBytes(glb.Build(LevelledTriangle::Members()));
    ASSERT_EQ(document.Meshes.size(), 1u) << "no node draws the coarser form";
    const GltfMesh& mesh = document.Meshes[0];
    EXPECT_EQ(mesh.ModelHeight, 2);
    EXPECT_THAT(mesh.LevelShares, ElementsAre(0.3f, 0.1f));
    ASSERT_EQ(mesh.Coarser.size(), 1u);
    const MeshData& coarser = mesh.Coarser[0];
    EXPECT_EQ(coarser.Positions[1], 2.0f * mesh.Data.Positions[1]);
    EXPECT_EQ(coarser.Skin.size(), 3u);
    EXPECT_EQ(coarser.Skin[2].Weights, mesh.Data.Skin[2].Weights);
    EXPECT_EQ(coarser.BindPoses, mesh.Data.BindPoses);

    // Shares count the mesh itself, so one coarser form needs two. The last row has four coarser
    // forms, which makes five levels.
    const struct {
        std::string Levels, Reason;
    } faults[] = {
        {R"({"height": 2, "shares": [0.1, 0.3], "meshes": [1]})", "not falling"},
        {R"({"height": 2, "shares": [0.3, "x"], "meshes": [1]})", "not falling"},
        {R"({"height": 2, "shares": [0.3], "meshes": [1]})", "not one share a level"},
        {R"({"shares": [0.3, 0.1], "meshes": [1]})", "no model height"},
        {R"({"height": 2, "shares": [0.3, 0.1], "meshes": [0]})", "its own level"},
        {R"({"height": 2, "shares": [0.3, 0.1], "meshes": [7]})", "meshes entry 7 does not exist"},
        {R"({"height": 2, "shares": [4, 3, 2, 1, 0], "meshes": [1, 1, 1, 1]})", "more than 4 levels"},
    };
    for (const auto& fault : faults) {
        const std::string error = ErrorOf([&] { ReadBytes(glb.Build(LevelledTriangle::Members(fault.Levels))); });
        EXPECT_THAT(error, HasSubstr(fault.Reason)) << fault.Levels;
    }
    // A coarser form must take the same materials, one a primitive.
    const std::string members = LevelledTriangle::Members();
    // The last mesh is the coarser form, so the extra primitive goes there and the first mesh
    // keeps its one.
    const size_t second = members.rfind(R"("primitives": [)") + std::string_view(R"("primitives": [)").size();
    const std::string twice = std::string(members).insert(second, R"({"attributes": {"POSITION": 9}, "indices": 4}, )");
    EXPECT_THAT(ErrorOf([&] { ReadBytes(glb.Build(twice)); }), HasSubstr("other primitives"));
    // And the same skin: a form without joints would be drawn with bones it has no bind poses for.
    std::string rigid = members;
    const std::string_view joints = R"(, "JOINTS_0": 2, "WEIGHTS_0": 3)";
    // Again the last occurrence, the coarser form's. If the text were not found, erase would throw
    // instead of leaving a good file.
    rigid.erase(rigid.rfind(joints), joints.size());
    EXPECT_THAT(ErrorOf([&] { ReadBytes(glb.Build(rigid)); }), HasSubstr("other bones"));

    // Four levels, the mesh itself among them, are as many as a mesh may have.
    const std::string most = LevelledTriangle::Members(R"({"height": 2, "shares": [3, 2, 1, 0], "meshes": [1, 1, 1]})");
    EXPECT_EQ(ReadBytes(glb.Build(most)).Meshes[0].Coarser.size(), 3u);
}

TEST(GltfDocument, FindsPicturesAnywhereBelowTheRoot) {
    const TempDir content;
    content.Write("Textures/old wall.png", "picture");
    // A uri starts from the model's own folder: ../ leaves Map but stays below the root, which is
    // allowed, and %20 is read as a space.
    const Path file = content.Write("Map/town.glb", GlbBuilder().Build(R"("scenes": [{}],
        "images": [{"uri": "../Textures/old%20wall.png"}, {"uri": "gone.png"}])"));

    const GltfDocument document = GltfDocument::Read({.File = file, .Root = content.Root()});
    EXPECT_EQ(AsText(document.Images.at(0).Encoded), "picture");
    // A missing picture is no error: its entry stays, without bytes, and the others keep their
    // indices.
    EXPECT_TRUE(document.Images.at(1).Encoded.empty());
}

}  // namespace
}  // namespace zq
