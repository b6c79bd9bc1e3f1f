/*
 * Builds the shared meshes from two generators, one laying flat faces around the origin and one
 * stacking rings of vertices from pole to pole. Both emit their triangles through the same cell
 * helper, which relies on the order in which vertices were added. Each mesh is made on the first
 * request and then shared.
 */
#include "Engine/Render/Primitives.h"

#include "Engine/Render/Mesh.h"

namespace zq::Primitives {
namespace {

constexpr float Radius = 0.5f;
constexpr uint32_t Segments = 24;
constexpr uint32_t RingsPerCap = 9;

/// `above` is the vertex over `corner`; the right-hand neighbour of each follows it.
void AddCell(MeshData& data, uint32_t corner, uint32_t above) {
    data.Submeshes.resize(1);
    data.Submeshes[0].insert(data.Submeshes[0].end(), {corner, above, above + 1, corner, above + 1, corner + 1});
}

void AddFace(MeshData& data, Vec3 normal, float distance) {
    const Quat facing = LookRotation(-normal);
    const auto first = uint32_t(data.Positions.size());
    for (const Vec2& uv : {Vec2(0, 0), Vec2(1, 0), Vec2(0, 1), Vec2(1, 1)}) {
        // Rounding clears the rotation's error from corners that are exactly -1, 0 or 1, so it
        // suits only normals along an axis.
        data.Positions.push_back(glm::round(facing * Vec3(uv * 2.0f - 1.0f, 0)) * Radius + normal * distance);
        data.Normals.push_back(normal);
        data.Uv0.push_back(uv);
    }
    AddCell(data, first, first + 2);
}

/// Two hemispheres with a cylinder of the given length between them.
MeshData Rounded(float length) {
    MeshData data;
    for (uint32_t ring = 0; ring < 2 * RingsPerCap; ++ring) {
        const bool upper = ring >= RingsPerCap;
        // The equator comes twice, so that a cylinder fits between: rings 0 to 8 run from -90 to 0
        // degrees, rings 9 to 17 from 0 to 90. At length 0 the cells between rings 8 and 9 have no
        // area.
        const float latitude = (float(ring - upper) / (RingsPerCap - 1) - 1) * Pi / 2;
        const Vec3 center(0, upper ? length / 2 : -length / 2, 0);
        // The last vertex repeats the first one's place with u = 1, so the texture does not run
        // backwards across the seam.
        for (uint32_t segment = 0; segment <= Segments; ++segment) {
            const float u = float(segment) / Segments;
            const Vec2 around = Vec2(std::cos(u * 2 * Pi), std::sin(u * 2 * Pi)) * std::cos(latitude);
            const Vec3 normal(around.x, std::sin(latitude), around.y);
            const auto vertex = uint32_t(data.Positions.size());
            data.Positions.push_back(center + normal * Radius);
            data.Normals.push_back(normal);
            data.Uv0.emplace_back(u, latitude / Pi + 0.5f);
            if (ring > 0 && segment < Segments) AddCell(data, vertex - Segments - 1, vertex);
        }
    }
    return data;
}

MeshData Faces(std::initializer_list<Vec3> normals, float distance) {
    MeshData data;
    for (const Vec3& normal : normals) {
        AddFace(data, normal, distance);
    }
    return data;
}

}  // namespace

const MeshPtr& Quad() {
    static const MeshPtr mesh = Mesh::Create("Quad", Faces({Axis::Back}, 0));
    return mesh;
}

const MeshPtr& Cube() {
    using namespace Axis;
    static const MeshPtr mesh = Mesh::Create("Cube", Faces({Back, Forward, Left, Right, Up, Down}, Radius));
    return mesh;
}

const MeshPtr& Sphere() {
    static const MeshPtr mesh = Mesh::Create("Sphere", Rounded(0));
    return mesh;
}

const MeshPtr& Capsule() {
    static const MeshPtr mesh = Mesh::Create("Capsule", Rounded(1));
    return mesh;
}

}  // namespace zq::Primitives
