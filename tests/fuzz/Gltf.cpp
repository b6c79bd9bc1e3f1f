// Fuzzes: engine
// The model reader refuses a file with GltfError, or gives a document whose indices can be followed blindly and
// whose pictures decode or are refused.

#include <cstdlib>

#include "Engine/Animation/Skeleton.h"
#include "Engine/Gltf/GlbBuilder.h"
#include "Engine/Gltf/GltfDocument.h"

namespace zq {
namespace {

void Require(bool holds) {
    if (!holds) std::abort();
}

void FollowEveryIndex(const GltfDocument& document) {
    Skeleton skeleton;
    for (size_t index = 0; const GltfNode& node : document.Nodes) {
        Require(!node.Parent || *node.Parent < index);
        Require(!node.Mesh || *node.Mesh < document.Meshes.size());
        skeleton.AddBone(node.Name, node.Local);
        ++index;
    }
    for (const GltfMesh& mesh : document.Meshes) {
        mesh.Data.Validate();
        Require(mesh.Joints.size() == mesh.Data.BindPoses.size());
        Require(std::ranges::all_of(mesh.Joints, [&](size_t joint) { return joint < document.Nodes.size(); }));
        Require(std::ranges::all_of(mesh.Materials, [&](auto used) { return used < document.Materials.size(); }));
    }
    for (const GltfImage& image : document.Images) {
        try {
            Image::Decode(image.Encoded);
        } catch (const std::runtime_error&) {
        }
    }
    std::vector<Pose> pose(document.Nodes.size());
    for (const auto& clip : document.Clips) {
        ClipBinding binding(*clip, skeleton);
        for (const float share : {0.0f, 0.7f, 0.3f, 1.0f}) {
            binding.Sample(clip->Length * share, pose);
        }
    }
}

void Read(const Bytes& model) {
    const auto onlyTheModel = [&](const Path& path) {
        Require(Files::IsInside("/content", path));
        return model;
    };
    try {
        FollowEveryIndex(GltfDocument::Read({.File = "/content/model.glb", .Read = onlyTheModel}));
    } catch (const GltfError&) {
    }
}

/// Random bytes seldom get past the JSON, so they are also taken as changes to the digits of a sound model.
Bytes SoundModelChangedBy(ByteView changes) {
    static const GlbBuilder glb = SkinnedTriangle::Data();
    static const std::string sound = glb.Describe(SkinnedTriangle::Members);
    std::string text = sound;
    for (ByteReader in(changes.first(std::min<size_t>(changes.size(), 12))); in.Remaining() >= 3;) {
        const size_t digit = text.find_first_of("0123456789", in.U16() % text.size());
        if (digit != std::string::npos) text.replace(digit, 1, std::to_string(in.U8() % 16));
    }
    return glb.Pack(text);
}

}  // namespace
}  // namespace zq

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zq::Read(zq::ToBytes({data, size}));
    zq::Read(zq::SoundModelChangedBy({data, size}));
    return 0;
}
