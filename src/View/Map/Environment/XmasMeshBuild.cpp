/*
 * Appends simple solids to shared vertex arrays and one index list, then hands copies of them to a
 * mesh. The shapes go through V for their vertices and note Next() beforehand, so their indices
 * are offset past what is already there and shapes can be added in any order. Triangles are wound
 * so that the cross product of their first two edges points outwards.
 */
#include "View/Map/Environment/XmasMeshBuild.h"

#include "View/Map/Environment/ZqXmasDress.h"

namespace zq {
namespace {

// A vector too short to have a direction gives zero instead of a division by almost nothing.
Vec3 Unit(Vec3 v) {
    const float length = glm::length(v);
    return length >= 1e-5f ? v / length : Vec3(0);
}

}  // namespace

// The four vertex arrays grow together here, so one index means the same vertex in each of them.
void XmasMeshBuild::V(Vec3 p, Vec3 n, Color c, float kind, float phase, float speed) {
    _v.push_back(p);
    _n.push_back(n);
    _c.emplace_back(c.R, c.G, c.B, kind);
    _uv.emplace_back(phase, speed);
}

// Both counts divide and must be above zero. With 8 segments and 4 rings it adds 45 vertices and
// 64 triangles.
void XmasMeshBuild::Sphere(int seg, int rings, Vec3 c, float r, Color col, float kind, float phase, float speed) {
    const uint32_t first = Next();
    for (int i = 0; i <= rings; ++i) {
        const float theta = Pi * float(i) / float(rings);
        // The first column is repeated at the full turn, so the index arithmetic below needs no
        // wrap.
        for (int j = 0; j <= seg; ++j) {
            const float phi = 2 * Pi * float(j) / float(seg);
            const Vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            V(c + n * r, n, col, kind, phase, speed);
        }
    }
    for (int i = 0; i < rings; ++i) {
        for (int j = 0; j < seg; ++j) {
            const uint32_t a = first + uint32_t(i * (seg + 1) + j);
            // One ring holds seg + 1 vertices, so b lies directly below a.
            const uint32_t b = a + uint32_t(seg) + 1;
            _t.insert(_t.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
    }
}

void XmasMeshBuild::Cylinder(int seg, Vec3 bottom, float radius, float height, Color col, float kind) {
    const Vec3 up(0, 1, 0);
    const uint32_t first = Next();
    for (int j = 0; j <= seg; ++j) {
        const float phi = 2 * Pi * float(j) / float(seg);
        const Vec3 d(std::cos(phi), 0, std::sin(phi));
        V(bottom + d * radius, d, col, kind, 0, 0);
        V(bottom + d * radius + up * height, d, col, kind, 0, 0);
    }
    for (int j = 0; j < seg; ++j) {
        // Bottom and top vertices alternate: k and k + 1 are one edge of the tube, k + 2 and k + 3
        // the next.
        const uint32_t k = first + uint32_t(2 * j);
        _t.insert(_t.end(), {k, k + 1, k + 2, k + 1, k + 3, k + 2});
    }
    // The lid repeats the upper rim with normals pointing up; sharing the tube's vertices would
    // shade the edge as if it were round.
    const uint32_t centre = Next();
    V(bottom + up * height, up, col, kind, 0, 0);
    for (int j = 0; j <= seg; ++j) {
        const float phi = 2 * Pi * float(j) / float(seg);
        V(bottom + Vec3(std::cos(phi), 0, std::sin(phi)) * radius + up * height, up, col, kind, 0, 0);
    }
    for (int j = 0; j < seg; ++j)
        _t.insert(_t.end(), {centre, centre + uint32_t(j) + 2, centre + uint32_t(j) + 1});
}

void XmasMeshBuild::Star(Vec3 c, float rOut, float rIn, float depth, Color col) {
    const float kind = ZqXmasDress::KStar;
    Vec3 outline[10];
    for (int k = 0; k < 10; ++k) {
        // The quarter turn puts the first outer point straight up; even corners are outer points,
        // odd ones the notches between.
        const float angle = 2 * Pi * float(k) / 10 + Pi / 2;
        const float r = k % 2 == 0 ? rOut : rIn;
        outline[k] = {r * std::cos(angle), r * std::sin(angle), 0};
    }
    for (const float s : {1.0f, -1.0f}) {
        // The tip stands 0.9 of the depth from the middle and the rim 0.5, so a depth of 0.1 gives
        // 0.09 and 0.05.
        const Vec3 apex = c + Vec3(0, 0, 0.9f * s * depth);
        for (int k = 0; k < 10; ++k) {
            const Vec3 a = c + outline[k] + Vec3(0, 0, s * depth / 2);
            const Vec3 b = c + outline[(k + 1) % 10] + Vec3(0, 0, s * depth / 2);
            Vec3 n = Unit(glm::cross(b - apex, a - apex));
            if (glm::dot(n, Vec3(0, 0, s)) < 0) n = -n;
            // Facets share no vertices, which keeps their shading flat.
            const uint32_t q = Next();
            V(apex, n, col, kind, 0, 0);
            V(a, n, col, kind, 0, 0);
            V(b, n, col, kind, 0, 0);
            if (s > 0) {
                _t.insert(_t.end(), {q, q + 1, q + 2});
            } else {
                // The back face is a mirror image, so its corners go the other way round to face
                // outwards.
                _t.insert(_t.end(), {q, q + 2, q + 1});
            }
        }
    }
    const Vec3 half(0, 0, depth / 2);
    for (int k = 0; k < 10; ++k) {
        const Vec3 a = c + outline[k];
        const Vec3 b = c + outline[(k + 1) % 10];
        Vec3 n = Unit(glm::cross(b - a, Vec3(0, 0, 1)));
        // The normal is turned away from the star's centre, whichever way the cross product came
        // out.
        if (glm::dot(n, (a + b) / 2.0f - c) < 0) n = -n;
        const uint32_t q = Next();
        V(a + half, n, col, kind, 0, 0);
        V(b + half, n, col, kind, 0, 0);
        V(a - half, n, col, kind, 0, 0);
        V(b - half, n, col, kind, 0, 0);
        _t.insert(_t.end(), {q, q + 2, q + 1, q + 1, q + 2, q + 3});
    }
}

// Copies the arrays, so the builder keeps its content and can be added to or turned into a mesh
// again.
MeshPtr XmasMeshBuild::ToMesh(const std::string& name) const {
    MeshData data;
    data.Positions = _v;
    data.Normals = _n;
    data.Colors = _c;
    data.Uv0 = _uv;
    data.Submeshes = {_t};
    return Mesh::Create(name, std::move(data));
}

}  // namespace zq
