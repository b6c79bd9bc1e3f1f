/*
 * Grows a mesh by copying in another one or by joining rows of vertices into triangles, shifting
 * new indices past the vertices already there.
 */
#include "content/Toolkit/Mesh.h"

namespace zq::content {

void Mesh::Append(const Mesh& other, const mat4& transform) {
    const auto first = static_cast<std::uint32_t>(Vertices.size());
    for (Vertex vertex : other.Vertices) {
        vertex.Position = transform * vec4(vertex.Position, 1);
        // Normalizing takes out a uniform scale; the mat3 leaves out the translation.
        vertex.Normal = glm::normalize(glm::mat3(transform) * vertex.Normal);
        Vertices.push_back(vertex);
    }
    for (const std::uint32_t index : other.Indices) {
        Indices.push_back(first + index);
    }
}

void Mesh::AddSheet(const std::vector<Vertex>& vertices, std::uint32_t columns) {
    const auto first = static_cast<std::uint32_t>(Vertices.size());
    Vertices.insert(Vertices.end(), vertices.begin(), vertices.end());
    for (std::uint32_t i = 0; i + columns < vertices.size(); ++i) {
        // Skips the last column, which has no right neighbour. With 3 columns and 6 vertices, i =
        // 0 gives (0, 1, 4) and (0, 4, 3), the diagonal that Grid::At interpolates across.
        // `columns` must not be 0.
        if (i % columns + 1 < columns) {
            const std::uint32_t low = first + i;
            const std::uint32_t high = low + columns;
            Indices.insert(Indices.end(), {low, low + 1, high + 1, low, high + 1, high});
        }
    }
}

}  // namespace zq::content
