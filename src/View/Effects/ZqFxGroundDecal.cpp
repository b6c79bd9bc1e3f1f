/*
 * Drapes flat grids over the terrain below a node. Init gives each mesh renderer of the instance a
 * grid of its own and fits it at once; after that LateUpdate runs Conform every frame. Conform
 * measures the footprint of all parts, has Sample refill the height table when the old one no
 * longer covers it, and moves every vertex to the height HeightAt reads from that table. The table
 * belongs to the node, not to a part, so all parts share one set of samples.
 */
#include "View/Effects/ZqFxGroundDecal.h"

#include <algorithm>
#include <cmath>

#include "View/Map/MapGround.h"

namespace zq {

// Probes from the reference height, not from the point's own y. The normal is only there because
// the call wants one. The hook can be replaced; an empty one makes Sample treat the ground as
// flat.
std::function<std::optional<float>(Vec3, float)> ZqFxGroundDecal::Ground = [](Vec3 point, float refY) {
    Vec3 normal;
    return MapGround::VisualGroundWorld({point.x, refY, point.z}, ProbeUp, ProbeDown, normal);
};

// Makes 17 vertices a side for 16 cells, spanning -0.5 to 0.5 with UVs from 0 to 1: column 4 lies
// at x -0.25 with u 0.25. The literal 16 is Grid - 1 and must change with it, here and in Conform.
MeshPtr ZqFxGroundDecal::BuildGrid() {
    MeshData data;
    data.Positions.reserve(Grid * Grid);
    for (int i = 0; i < Grid; ++i) {
        for (int j = 0; j < Grid; ++j) {
            data.Positions.push_back({float(j) / 16 - 0.5f, 0, float(i) / 16 - 0.5f});
            data.Uv0.push_back({float(j) / 16, float(i) / 16});
            data.Colors.push_back(Vec4(1));
        }
    }
    std::vector<uint32_t> indices;
    indices.reserve(16 * 16 * 6);
    for (int i = 0; i < Grid - 1; ++i) {
        for (int j = 0; j < Grid - 1; ++j) {
            // The four corners of a cell; the first cell has 0, 1, 17 and 18. Both triangles share
            // the diagonal a-e and wind the same way.
            const uint32_t a = i * Grid + j, b = a + 1, c = a + Grid, e = c + 1;
            indices.insert(indices.end(), {a, e, b, a, c, e});
        }
    }
    data.Submeshes = {std::move(indices)};
    return Mesh::Create("fx ground decal", std::move(data));
}

// Full up to MaskInner, nothing from MaskOuter on, and linear between: 0.4675 gives 0.5.
float ZqFxGroundDecal::CircleMask(float r) {
    return std::clamp((MaskOuter - r) / (MaskOuter - MaskInner), 0.0f, 1.0f);
}

// A raised cosine: 1 at the centre, 0.5 at 0.25 and 0 at 0.5. It is cut there because the cosine
// would climb again.
float ZqFxGroundDecal::LightFalloff(float r) {
    return r < LightPeak ? 0.5f + 0.5f * std::cos(2 * Pi * r) : 0;
}

void ZqFxGroundDecal::Init(NodeHandle inst, float mode) {
    Mode = mode;
    if (inst) {
        for (const Handle<MeshRenderer>& renderer : inst->GetAllInChildren<MeshRenderer>(Search::All)) {
            // Each renderer needs its own mesh, since Conform rewrites the vertices to suit that
            // part's transform.
            Part part{.T = &renderer->GetNode(), .Renderer = renderer, .Mesh = BuildGrid()};
            part.V = part.Mesh->Data().Positions;
            renderer->SharedMesh = part.Mesh;
            _parts.push_back(std::move(part));
        }
    }
    Conform();
}

void ZqFxGroundDecal::Conform() {
    if (_parts.empty()) return;
    const Vec3 p = GetNode().Position();
    // The largest distance along x or z from the node to any corner, so turned or offset parts are
    // covered. A part scaled by 4 gives 2, or about 2.83 when turned by 45 degrees.
    float half = 0;
    for (const Part& part : _parts) {
        if (!part.T) continue;
        for (const Vec3& corner :
             {Vec3(-0.5f, 0, -0.5f), Vec3(0.5f, 0, -0.5f), Vec3(-0.5f, 0, 0.5f), Vec3(0.5f, 0, 0.5f)}) {
            const Vec3 w = part.T->TransformPoint(corner);
            half = std::max({half, std::abs(w.x - p.x), std::abs(w.z - p.z)});
        }
    }
    // HeightAt divides by the sampled size, so a footprint shrunk to nothing is left alone.
    if (half <= 1e-4f) return;
    // Sampling takes 5 % more than needed, so a footprint of 2 stores 2.1 and can grow that far
    // before new probes are made. Shrinking causes none.
    if (!_have || std::abs(p.x - _hc.x) > 0.05f || std::abs(p.z - _hc.z) > 0.05f || std::abs(p.y - _hRef) > 0.05f ||
        half > _hHalf + 0.001f)
        Sample(p, p.y, half * 1.05f);
    for (Part& part : _parts) {
        if (!part.T || !part.Mesh) continue;
        const Mat4& toWorld = part.T->LocalToWorld();
        const Mat4 toLocal = part.T->WorldToLocal();
        for (int i = 0; i < Grid; ++i) {
            for (int j = 0; j < Grid; ++j) {
                const Vec3 w = MultiplyPoint(toWorld, {float(j) / 16 - 0.5f, 0, float(i) / 16 - 0.5f});
                // Heights are in world units, so a vertex goes out to the world, gets its height
                // there and comes back. This cancels any tilt or scale of the part.
                part.V[i * Grid + j] = MultiplyPoint(toLocal, {w.x, HeightAt(w.x, w.z) + Lift, w.z});
            }
        }
        std::ranges::copy(part.V, part.Mesh->Edit().Positions.begin());
    }
}

// Spreads 11 by 11 probes over the square; 10 is Samples - 1. Rows run along z and columns along
// x, and HeightAt must read them the same way.
void ZqFxGroundDecal::Sample(Vec3 centre, float refY, float half) {
    for (int i = 0; i < Samples; ++i) {
        for (int j = 0; j < Samples; ++j) {
            const Vec3 point{centre.x - half + 2 * half * float(j) / 10, refY,
                             centre.z - half + 2 * half * float(i) / 10};
            std::optional<float> height;
            // A failing probe counts as flat ground at the reference height.
            try {
                if (Ground) height = Ground(point, refY);
            } catch (const std::exception&) {
                height.reset();
            }
            _h[i * Samples + j] = height.value_or(refY);
        }
    }
    _hRef = refY;
    _hc = centre;
    _hHalf = half;
    _have = true;
    ++Resamples;
}

// Blends the four samples around the point; points outside the square take the height of its edge.
float ZqFxGroundDecal::HeightAt(float x, float z) const {
    if (!_have) return _hRef;
    const float u = std::clamp((x - (_hc.x - _hHalf)) / (2 * _hHalf), 0.0f, 1.0f) * 10;
    const float v = std::clamp((z - (_hc.z - _hHalf)) / (2 * _hHalf), 0.0f, 1.0f) * 10;
    // At the far edge u is 10; cell 9 with a fraction of 1 still reads sample 10 and nothing
    // beyond the table.
    const int column = std::min(int(u), 9), row = std::min(int(v), 9);
    const float fu = std::clamp(u - float(column), 0.0f, 1.0f), fv = std::clamp(v - float(row), 0.0f, 1.0f);
    const auto at = [&](int r, int c) { return _h[r * Samples + c]; };
    const float near = at(row, column) + (at(row, column + 1) - at(row, column)) * fu;
    const float far = at(row + 1, column) + (at(row + 1, column + 1) - at(row + 1, column)) * fu;
    return near + (far - near) * fv;
}

void ZqFxGroundDecal::OnDestroy() {
    // The grids die with their last holder; the renderers let go of theirs with their nodes.
    _parts.clear();
}

}  // namespace zq
