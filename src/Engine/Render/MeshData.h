#pragma once

#include <cstdint>
#include <vector>

#include <glm/gtc/type_precision.hpp>

#include "Engine/Core/Geometry.h"

namespace zq {

/// The bones that move one vertex. The weights add up to 1.
struct BoneWeights {
    glm::u8vec4 Bones{0};
    Vec4 Weights{1, 0, 0, 0};
};

/// Triangles in memory. A plain value: any thread may work on its own.
/// Every stream but `Positions` is either empty or has one entry a vertex.
struct MeshData {
    static constexpr size_t MaxBones = 256;

    std::vector<Vec3> Positions;
    std::vector<Vec3> Normals;
    /// (0, 0) is the bottom left of a texture.
    std::vector<Vec2> Uv0;
    std::vector<Vec2> Uv1;
    /// Shaders get these as they stand; white when there are none.
    std::vector<Vec4> Colors;
    std::vector<BoneWeights> Skin;
    /// For each bone, from the mesh's space to the bone's.
    std::vector<Mat4> BindPoses;
    /// One list of triangles for each material slot. Front faces run clockwise.
    std::vector<std::vector<uint32_t>> Submeshes;

    /// Throws std::runtime_error when a stream has the wrong length, or an index or a bone is out of range.
    void Validate() const;
    /// Area-weighted normals from the triangles.
    void ComputeNormals();
    /// Empties every stream and submesh but keeps the submesh count and the memory, to be filled again.
    void Clear();
    size_t TriangleCount() const;
};

}  // namespace zq
