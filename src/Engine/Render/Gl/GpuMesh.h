#pragma once

#include <cstdint>
#include <vector>

#include "Engine/Render/Gl/GlContext.h"
#include "Engine/Render/Mesh.h"

namespace zq {

/// The locations that Mesh.glsl declares. A matrix takes four.
enum class VertexAttribute : uint32_t { Position, Normal, Uv0, Uv1, Color, Bones, Weights, InstanceMatrix };

/// A mesh's vertices and indices on the device.
class GpuMesh {
public:
    /// What shaders read from a stream that the mesh lacks. Once for each context.
    static void SetMissingStreamValues();

    /// Uploads the mesh unless this revision is there already.
    void Sync(const Mesh& mesh);

    /// Both answer the number of triangles.
    size_t Draw(size_t submesh) const;
    /// `count` of the submesh's indices from `firstIndex` on.
    size_t DrawPart(size_t submesh, size_t firstIndex, size_t count) const;
    /// `instances` is a buffer of matrices.
    size_t DrawInstanced(size_t submesh, const GlObject& instances, size_t first, size_t count) const;

private:
    struct Range {
        size_t FirstByte;
        size_t Count;
    };

    void UploadVertices(const MeshData& data, uint32_t usage);
    void UploadIndices(const Mesh& mesh, uint32_t usage);

    GlObject _vertexArray;
    GlObject _vertices;
    GlObject _indices;
    std::vector<Range> _submeshes;
    uint32_t _indexType = 0;
    uint32_t _revision = 0;
};

}  // namespace zq
