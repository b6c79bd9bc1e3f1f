#pragma once

#include <string>
#include <vector>

#include "Engine/Core/Color.h"
#include "Engine/Render/Mesh.h"

namespace zq {

/// The ornaments of one dressed tree as one mesh under construction: balls, caps, bulbs and a star. Every vertex
/// carries its linear colour with the kind of ornament in alpha, and the twinkle's phase and speed in its first
/// texture coordinates.
class XmasMeshBuild {
public:
    void V(Vec3 p, Vec3 n, Color c, float kind, float phase, float speed);
    void Sphere(int seg, int rings, Vec3 c, float r, Color col, float kind, float phase, float speed);
    /// An open tube standing on `bottom`, with a lid.
    void Cylinder(int seg, Vec3 bottom, float radius, float height, Color col, float kind);
    /// A five-pointed star in the x-y plane, `depth` thick, with a point on each face.
    void Star(Vec3 c, float rOut, float rIn, float depth, Color col);
    MeshPtr ToMesh(const std::string& name) const;

    size_t VertexCount() const { return _v.size(); }

private:
    uint32_t Next() const { return uint32_t(_v.size()); }

    std::vector<Vec3> _v;
    std::vector<Vec3> _n;
    std::vector<Vec4> _c;
    std::vector<Vec2> _uv;
    std::vector<uint32_t> _t;
};

}  // namespace zq
