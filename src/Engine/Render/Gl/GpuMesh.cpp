/*
 * Keeps a mesh's vertex streams one after another in one buffer and the indices of its submeshes
 * in a second, with a vertex array that remembers the layout. Sync uploads both when the mesh's
 * revision has changed and notes a range of the index buffer for each submesh. The draw methods
 * look that range up, and answer 0 for a submesh that is not there, as when the mesh was never
 * synced or failed its validation.
 */
#include "Engine/Render/Gl/GpuMesh.h"

#include <GLES3/gl3.h>

#include "Base/Console.h"

namespace zq {
namespace {

constexpr GLuint MatrixColumns = 4;

// While a buffer is bound, GL takes its pointer arguments as byte offsets into it.
const void* Offset(size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

template <class T>
size_t BytesOf(const std::vector<T>& stream) {
    return stream.size() * sizeof(T);
}

/// Appends the streams to the bound vertex buffer, one after the other.
class StreamWriter {
public:
    template <class T>
    void Append(const std::vector<T>& stream) {
        // The new stream starts where the last one ended: after 100 elements of 12 bytes, _start
        // is 1200 for the next.
        _start = std::exchange(_end, _end + BytesOf(stream));
        _stride = sizeof(T);
        if (!stream.empty()) glBufferSubData(GL_ARRAY_BUFFER, GLintptr(_start), BytesOf(stream), stream.data());
    }

    /// Points an attribute into the last stream.
    void Describe(VertexAttribute attribute, GLint size, GLenum type = GL_FLOAT, size_t member = 0) const {
        // The shader then reads the constant value of the attribute. Disabling matters on a second
        // upload, when an earlier revision may have had the stream.
        if (_start == _end) return glDisableVertexAttribArray(GLuint(attribute));
        glEnableVertexAttribArray(GLuint(attribute));
        // This also ties the attribute to the buffer now bound to GL_ARRAY_BUFFER.
        glVertexAttribPointer(GLuint(attribute), size, type, GL_FALSE, _stride, Offset(_start + member));
    }

    template <class T>
    void Add(VertexAttribute attribute, const std::vector<T>& stream) {
        Append(stream);
        Describe(attribute, T::length());
    }

private:
    size_t _start = 0;
    size_t _end = 0;
    GLsizei _stride = 0;
};

}  // namespace

// These constants belong to the context and not to a vertex array, so they serve all meshes.
// Attributes not set here keep GL's default of (0, 0, 0, 1).
void GpuMesh::SetMissingStreamValues() {
    glVertexAttrib3f(GLuint(VertexAttribute::Normal), 0, 1, 0);
    glVertexAttrib4f(GLuint(VertexAttribute::Color), 1, 1, 1, 1);
}

void GpuMesh::Sync(const Mesh& mesh) {
    if (_vertexArray && _revision == mesh.Revision()) return;
    // A mesh uploaded a second time is expected to change again.
    const GLenum usage = _vertexArray ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    if (!_vertexArray) {
        _vertexArray = GlObject(GlObject::Kind::VertexArray);
        _vertices = GlObject(GlObject::Kind::Buffer);
        _indices = GlObject(GlObject::Kind::Buffer);
    }
    // Noted before the validation, so that a broken mesh is not checked again until its revision
    // changes. With its ranges cleared it draws nothing meanwhile.
    _revision = mesh.Revision();
    _submeshes.clear();
    if (!RunGuarded(mesh.Name, [&] { mesh.Data().Validate(); })) return;

    // Bound before the uploads, because the vertex array records the attribute layout and the
    // index buffer binding.
    glBindVertexArray(_vertexArray.Name());
    UploadVertices(mesh.Data(), usage);
    UploadIndices(mesh, usage);
}

void GpuMesh::UploadVertices(const MeshData& data, uint32_t usage) {
    // Has to count each stream that the writer appends below, or the last ones would not fit the
    // buffer.
    const size_t bytes = BytesOf(data.Positions) + BytesOf(data.Normals) + BytesOf(data.Uv0) + BytesOf(data.Uv1) +
                         BytesOf(data.Colors) + BytesOf(data.Skin);
    glBindBuffer(GL_ARRAY_BUFFER, _vertices.Name());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), nullptr, usage);

    StreamWriter writer;
    writer.Add(VertexAttribute::Position, data.Positions);
    writer.Add(VertexAttribute::Normal, data.Normals);
    writer.Add(VertexAttribute::Uv0, data.Uv0);
    writer.Add(VertexAttribute::Uv1, data.Uv1);
    writer.Add(VertexAttribute::Color, data.Colors);
    writer.Append(data.Skin);
    // The bytes are not normalised: bone 7 reaches the shader as 7.0. Both attributes step through
    // the same stream by the size of a BoneWeights.
    writer.Describe(VertexAttribute::Bones, 4, GL_UNSIGNED_BYTE, offsetof(BoneWeights, Bones));
    writer.Describe(VertexAttribute::Weights, 4, GL_FLOAT, offsetof(BoneWeights, Weights));
}

void GpuMesh::UploadIndices(const Mesh& mesh, uint32_t usage) {
    // Shared by all meshes to save allocations, so uploads must not run on two threads at once.
    static std::vector<uint16_t> narrowed;
    const bool wide = mesh.HasWideIndices();
    const size_t indexBytes = wide ? sizeof(uint32_t) : sizeof(uint16_t);
    _indexType = wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indices.Name());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.Data().TriangleCount() * 3 * indexBytes), nullptr, usage);

    size_t offset = 0;
    for (const std::vector<uint32_t>& indices : mesh.Data().Submeshes) {
        // The offset is in bytes, the count in indices: submeshes of 6 and 9 narrow indices give
        // {0, 6} and {12, 9}. An empty one gets a range too, so that the numbers of the later ones
        // hold.
        _submeshes.push_back({offset, indices.size()});
        if (indices.empty()) continue;
        if (!wide) narrowed.assign(indices.begin(), indices.end());
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, GLintptr(offset), GLsizeiptr(indices.size() * indexBytes),
                        wide ? static_cast<const void*>(indices.data()) : narrowed.data());
        offset += indices.size() * indexBytes;
    }
}

size_t GpuMesh::Draw(size_t submesh) const {
    if (submesh >= _submeshes.size()) return 0;
    const Range& range = _submeshes[submesh];
    glBindVertexArray(_vertexArray.Name());
    glDrawElements(GL_TRIANGLES, GLsizei(range.Count), _indexType, Offset(range.FirstByte));
    return range.Count / 3;
}

size_t GpuMesh::DrawPart(size_t submesh, size_t firstIndex, size_t count) const {
    if (submesh >= _submeshes.size()) return 0;
    const Range& range = _submeshes[submesh];
    // Tested first, since the subtraction below would wrap round. Of 30 indices, a part from 24
    // asking for 12 gets 6, so two triangles.
    if (firstIndex >= range.Count) return 0;
    count = std::min(count, range.Count - firstIndex);
    const size_t indexBytes = _indexType == GL_UNSIGNED_INT ? sizeof(uint32_t) : sizeof(uint16_t);
    glBindVertexArray(_vertexArray.Name());
    glDrawElements(GL_TRIANGLES, GLsizei(count), _indexType, Offset(range.FirstByte + firstIndex * indexBytes));
    return count / 3;
}

size_t GpuMesh::DrawInstanced(size_t submesh, const GlObject& instances, size_t first, size_t count) const {
    if (submesh >= _submeshes.size()) return 0;
    const Range& range = _submeshes[submesh];
    const auto firstColumn = GLuint(VertexAttribute::InstanceMatrix);
    glBindVertexArray(_vertexArray.Name());
    glBindBuffer(GL_ARRAY_BUFFER, instances.Name());
    for (GLuint column = 0; column < MatrixColumns; ++column) {
        glEnableVertexAttribArray(firstColumn + column);
        // The start goes into the pointer, as the draw call takes no first instance. With 64-byte
        // matrices, column 2 from instance 10 on starts at 10 * 64 + 2 * 16 = 672.
        glVertexAttribPointer(firstColumn + column, 4, GL_FLOAT, GL_FALSE, sizeof(Mat4),
                              Offset(first * sizeof(Mat4) + column * sizeof(Vec4)));
        glVertexAttribDivisor(firstColumn + column, 1);
    }
    glDrawElementsInstanced(GL_TRIANGLES, GLsizei(range.Count), _indexType, Offset(range.FirstByte), GLsizei(count));
    for (GLuint column = 0; column < MatrixColumns; ++column) {
        // Draw and DrawPart use the same vertex array and must not fetch from the instance buffer.
        glDisableVertexAttribArray(firstColumn + column);
    }
    return range.Count / 3 * count;
}

}  // namespace zq
