#pragma once

#include <compare>
#include <cstdint>
#include <vector>

#include "content/Toolkit/Maths.h"

namespace zq::content {

/// How a paint takes light; only the physically based maps tell the finishes apart.
enum class Finish : std::uint8_t { Matte, Metal, Glow };

/// A colour of a model, as 0xRRGGBB.
struct Paint {
    std::uint32_t Hex = 0xFFFFFF;
    Finish Look = Finish::Matte;

    auto operator<=>(const Paint&) const = default;
};

struct Vertex {
    vec3 Position{};
    vec3 Normal = Up;
    vec2 Uv{};
    vec2 LightUv{};
    Paint Colour{};
    float Shade = 1;  ///< From the dark end of the paint's gradient (0) to its light end (1).
    std::uint8_t Bone = 0;
    std::uint8_t SecondBone = 0;
    float SecondWeight = 0;
};

/// Triangles, counter-clockwise from the front, in the right-handed axes of model files.
struct Mesh {
    std::vector<Vertex> Vertices;
    std::vector<std::uint32_t> Indices;

    bool Empty() const { return Indices.empty(); }
    std::size_t Triangles() const { return Indices.size() / 3; }

    /// The transform must not mirror or shear.
    void Append(const Mesh& other, const mat4& transform = mat4(1));

    /// Adds a sheet of `columns` vertices a row. Its front is where columns run rightwards and rows upwards.
    void AddSheet(const std::vector<Vertex>& vertices, std::uint32_t columns);
};

}  // namespace zq::content
