/*
 * Checks, shades, empties and counts the triangles of a plain mesh value, where each method walks
 * the submesh lists and only `Validate` reports broken data as a whole, at its first fault.
 */
#include "Engine/Render/MeshData.h"

#include <stdexcept>

#include <fmt/format.h>

namespace zq {

void MeshData::Validate() const {
    for (const size_t length : {Normals.size(), Uv0.size(), Uv1.size(), Colors.size(), Skin.size()}) {
        if (length != 0 && length != Positions.size()) {
            throw std::runtime_error(fmt::format("a stream has {} entries for {} vertices", length, Positions.size()));
        }
    }
    for (const auto& indices : Submeshes) {
        if (indices.size() % 3 != 0) throw std::runtime_error("a submesh ends within a triangle");
        // The maximum of an empty list is undefined, so the empty check must come first. With 4
        // vertices, index 3 passes and 4 throws.
        if (!indices.empty() && std::ranges::max(indices) >= Positions.size()) {
            throw std::runtime_error(fmt::format("an index lies beyond the {} vertices", Positions.size()));
        }
    }
    // Bone numbers are bytes, so 256 bones are the most that a vertex can name.
    if (BindPoses.size() > MaxBones) throw std::runtime_error(fmt::format("more than {} bones", MaxBones));
    for (const BoneWeights& vertex : Skin) {
        // Without bind poses even bone 0 is out of range, so a skin needs at least one.
        if (std::max({vertex.Bones.x, vertex.Bones.y, vertex.Bones.z, vertex.Bones.w}) >= BindPoses.size()) {
            throw std::runtime_error(fmt::format("a vertex names a bone beyond the {} bind poses", BindPoses.size()));
        }
    }
}

void MeshData::ComputeNormals() {
    Normals.assign(Positions.size(), Vec3(0));
    for (const auto& indices : Submeshes) {
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            const Vec3 first = Positions.at(indices[i]);
            // Left unnormalized: its length is twice the triangle's area (legs 2 and 3 at a right
            // angle give 6), which weights the sum below.
            const Vec3 face = glm::cross(Positions.at(indices[i + 1]) - first, Positions.at(indices[i + 2]) - first);
            for (size_t corner = i; corner < i + 3; ++corner) {
                Normals[indices[corner]] += face;
            }
        }
    }
    for (Vec3& normal : Normals) {
        const float length = glm::length(normal);
        // A vertex in no triangle, or whose faces cancel out, has no direction; dividing by zero
        // would give NaN.
        normal = length > 0 ? normal / length : Axis::Up;
    }
}

void MeshData::Clear() {
    Positions.clear();
    Normals.clear();
    Uv0.clear();
    Uv1.clear();
    Colors.clear();
    Skin.clear();
    BindPoses.clear();
    // Clearing `Submeshes` itself would destroy the inner lists and free their memory.
    for (auto& indices : Submeshes) {
        indices.clear();
    }
}

size_t MeshData::TriangleCount() const {
    size_t count = 0;
    for (const auto& indices : Submeshes) {
        // Whole triangles only: 7 indices count as 2.
        count += indices.size() / 3;
    }
    return count;
}

}  // namespace zq
