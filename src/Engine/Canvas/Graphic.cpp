/*
 * Turns polygons given in an element's space into tinted triangles in screen pixels and appends
 * them to the element's mesh. A quad is passed on as a four-cornered polygon; each polygon is
 * placed on the screen, cut to the clip rect if there is one, and split into a fan. Effects work
 * on what the mesh already holds, so they must be applied after the graphic has added its own
 * triangles. Changing a graphic's settings draws nothing itself: it marks the mesh of the owning
 * element.
 */
#include "Engine/Canvas/Graphic.h"

#include <array>

#include "Engine/Canvas/Element.h"

namespace zq {
namespace {

struct Corner {
    Vec2 Position;
    Vec2 Uv;
};

// At most a convex polygon of eight corners cut by four edges: each cut adds one.
using Corners = std::array<Corner, 16>;

// Keeps the part of the polygon on the inner side of one edge of the clip rect.
size_t CutEdge(const Corners& in, size_t count, Corners& out, int axis, float limit, bool keepBelow) {
    size_t kept = 0;
    // One pass can write two corners, the kept one and the crossing, so the loop stops while there
    // is still room for both.
    for (size_t i = 0; i < count && kept + 2 <= out.size(); ++i) {
        const Corner& a = in[i];
        const Corner& b = in[(i + 1) % count];
        const float da = keepBelow ? limit - a.Position[axis] : a.Position[axis] - limit;
        const float db = keepBelow ? limit - b.Position[axis] : b.Position[axis] - limit;
        if (da >= 0) out[kept++] = a;
        if ((da >= 0) != (db >= 0)) {
            // The signs differ here, so the divisor is not zero. With the limit at 0 and the
            // larger side kept, an edge from -10 to 30 gives t = -10 / -40 = 0.25, which lands on
            // 0; the texture coordinate is cut at the same share.
            const float t = da / (da - db);
            out[kept++] = {glm::mix(a.Position, b.Position, t), glm::mix(a.Uv, b.Uv, t)};
        }
    }
    return kept;
}

}  // namespace

void ElementMesh::Clear() {
    Vertices.clear();
    Indices.clear();
    Picture.reset();
    Glyphs.reset();
    CustomMaterial.reset();
}

void MeshBuilder::Quad(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, Color tint, OverlaySource source) {
    // The corners go around the rectangle, as the fan in `Polygon` needs; listed crosswise, its
    // two triangles would overlap.
    const std::array<Vec2, 4> points{min, Vec2(min.x, max.y), max, Vec2(max.x, min.y)};
    const std::array<Vec2, 4> uvs{uvMin, Vec2(uvMin.x, uvMax.y), uvMax, Vec2(uvMax.x, uvMin.y)};
    Polygon(points, uvs, tint, source);
}

void MeshBuilder::Polygon(std::span<const Vec2> points, std::span<const Vec2> uvs, Color tint, OverlaySource source) {
    if (points.size() < 3 || points.size() > 8 || uvs.size() != points.size()) return;
    Corners corners;
    size_t count = points.size();
    Vec2 low(INFINITY);
    Vec2 high(-INFINITY);
    for (size_t i = 0; i < count; ++i) {
        corners[i] = {_place.ToScreen.Apply(points[i]), uvs[i]};
        low = glm::min(low, corners[i].Position);
        high = glm::max(high, corners[i].Position);
    }
    if (_place.Clip) {
        const Rect& clip = *_place.Clip;
        // A polygon that merely touches the clip rect's edge has nothing to show and is dropped
        // too.
        if (high.x <= clip.X || high.y <= clip.Y || low.x >= clip.Max().x || low.y >= clip.Max().y) return;
        if (low.x < clip.X || low.y < clip.Y || high.x > clip.Max().x || high.y > clip.Max().y) {
            Corners cut;
            // Each pass reads what the one before wrote. Their number is even, so the result ends
            // in `corners`, which is read below.
            count = CutEdge(corners, count, cut, 0, clip.X, false);
            count = CutEdge(cut, count, corners, 0, clip.Max().x, true);
            count = CutEdge(corners, count, cut, 1, clip.Y, false);
            count = CutEdge(cut, count, corners, 1, clip.Max().y, true);
            // The bounds of a turned polygon can overlap the clip rect while the polygon itself
            // misses it.
            if (count < 3) return;
        }
    }
    Color32 color = tint.WithAlpha(tint.A * _place.Alpha).ToBytes();
    const auto base = uint32_t(_mesh.Vertices.size());
    for (size_t i = 0; i < count; ++i) {
        _mesh.Vertices.push_back({corners[i].Position, corners[i].Uv, color, source});
    }
    // Five corners give the triangles 0-1-2, 0-2-3 and 0-3-4, counted from `base` because the mesh
    // may already hold other polygons.
    for (uint32_t i = 1; i + 1 < count; ++i) {
        _mesh.Indices.insert(_mesh.Indices.end(), {base, base + i, base + i + 1});
    }
}

void MeshBuilder::ApplyEffects(std::span<const GraphicEffect> effects) {
    if (effects.empty() || _mesh.Indices.empty()) return;
    const std::vector<OverlayVertex> own = _mesh.Vertices;
    const std::vector<uint32_t> ownIndices = _mesh.Indices;
    std::vector<OverlayVertex> vertices;
    std::vector<uint32_t> indices;
    const auto copy = [&](Vec2 offset, Color tint) {
        const auto base = uint32_t(vertices.size());
        for (OverlayVertex vertex : own) {
            vertex.Position += offset;
            // The copy takes the effect's colour but keeps the vertex's own fade: a
            // half-transparent vertex under a tint of alpha 0.5 comes out at about 0.25.
            const float alpha = float(vertex.Tint.A) / 255 * tint.A;
            vertex.Tint = tint.WithAlpha(alpha).ToBytes();
            vertices.push_back(vertex);
        }
        for (const uint32_t index : ownIndices)
            indices.push_back(base + index);
    };
    // One unit right and up as seen on the screen, so that the effect's distance scales and turns
    // with the element.
    const Vec2 right = _place.ToScreen.ApplyVector({1, 0});
    const Vec2 up = _place.ToScreen.ApplyVector({0, 1});
    for (const GraphicEffect& effect : effects) {
        const Vec2 x = right * effect.Distance.x;
        const Vec2 y = up * effect.Distance.y;
        if (effect.Type == GraphicEffect::Shadow) {
            copy(x - y, effect.Tint);
        } else {
            for (const Vec2& offset : {x + y, x - y, -x + y, -x - y})
                copy(offset, effect.Tint);
        }
    }
    // Added last, its triangles come after those of the effects and so lie in front of them.
    copy(Vec2(0), Color::White);
    // The last copy is the graphic itself: put its own colours back.
    std::copy(own.begin(), own.end(), vertices.end() - ptrdiff_t(own.size()));
    _mesh.Vertices = std::move(vertices);
    _mesh.Indices = std::move(indices);
}

void Graphic::SetEffects(std::vector<GraphicEffect> effects) {
    _effects = std::move(effects);
    Changed();
}

void Graphic::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    Changed();
}

void Graphic::Changed() {
    // A graphic can be set up before it has an owner; there is no mesh to mark then.
    if (_owner) _owner->MarkMesh();
}

}  // namespace zq
