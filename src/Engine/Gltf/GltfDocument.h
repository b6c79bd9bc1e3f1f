#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Base/Json.h"
#include "Engine/Animation/AnimationClip.h"
#include "Engine/Core/Color.h"
#include "Engine/Render/MeshData.h"
#include "Engine/Render/Texture.h"
#include "Platform/Files.h"

namespace zq {

/// A model file is not sound glTF 2.0, or needs something that we lack. The message begins with the file's name.
class GltfError : public DataError {
public:
    using DataError::DataError;
};

/// Where a model comes from.
struct GltfSource {
    Path File;
    /// The buffers and images that the model names must lie below this folder; by default the model's own.
    Path Root;
    /// Reads the model and the files that it names, on a worker; throws when it cannot.
    std::function<Bytes(const Path&)> Read = Files::ReadBytes;
};

/// A PNG or JPEG picture of a model.
struct GltfImage {
    /// Its place in the model's list of pictures.
    size_t Index = 0;
    /// As the model gives it; may be empty.
    std::string Name;
    /// Empty unless the picture is a file of its own.
    Path File;
    /// The picture lies in the model's binary data, and not in a file or a "data:" address.
    bool InBuffer = false;
    /// Empty when the file could not be read.
    Bytes Encoded;
    /// Some material draws it.
    bool Used = false;
    /// It holds data and not colours. A picture used both ways counts as colours.
    bool Linear = true;
    TextureSampling Sampling;
};

enum class GltfAlpha : uint8_t { Opaque, Mask, Blend };

struct GltfMaterial {
    struct Map {
        /// The material property that takes it, named as in the file: "baseColorTexture" and so on.
        std::string_view Property;
        size_t Image = 0;
        int UvSet = 0;
    };

    std::string Name;
    Color BaseColor = Color::White;
    Color Emission = Color::Black;
    float Metallic = 1;
    float Roughness = 1;
    /// How strongly the normal map bends the surface, and how much of the occlusion map darkens it.
    float NormalScale = 1;
    float OcclusionStrength = 1;
    GltfAlpha Alpha = GltfAlpha::Opaque;
    float AlphaCutoff = 0.5f;
    bool DoubleSided = false;
    bool Unlit = false;
    std::vector<Map> Maps;
};

/// A mesh with one submesh for each primitive.
struct GltfMesh {
    std::string Name;
    MeshData Data;
    /// For each submesh; none stands for the default material.
    std::vector<std::optional<size_t>> Materials;
    /// The nodes that the bind poses belong to; empty for a rigid mesh.
    std::vector<size_t> Joints;
    /// Coarser forms of the mesh with its skin, materials and submeshes, and what `MeshLevels` needs of them.
    std::vector<MeshData> Coarser;
    float ModelHeight = 0;
    std::vector<float> LevelShares;
};

struct GltfNode {
    std::string Name;
    Pose Local;
    /// Comes before this node in the list; none at the top of the scene.
    std::optional<size_t> Parent;
    std::optional<size_t> Mesh;
};

/// The main scene of a glTF 2.0 file as plain values, in the engine's axes. Every index in it has been checked.
struct GltfDocument {
    /// Depth first.
    std::vector<GltfNode> Nodes;
    std::vector<GltfMesh> Meshes;
    std::vector<GltfMaterial> Materials;
    std::vector<GltfImage> Images;
    std::vector<std::shared_ptr<const AnimationClip>> Clips;
    /// The file's own description, for its extras.
    Json Description;

    /// Reads a ".glb" or ".gltf" file on any thread. Throws GltfError.
    static GltfDocument Read(const GltfSource& source);
};

}  // namespace zq
