/*
 * Describes each solid as a stack of rings with equal numbers of points, which Skin places with
 * the current transform, joins with triangles and appends to one growing mesh. A ring shrunk to a
 * single spot closes an end. The order of rings, and of points within them, decides which way the
 * faces look. Paint, bones, sides and shading are state that the solids read when they are added,
 * so set them beforehand; a later change leaves finished vertices alone.
 */
#include "content/Toolkit/Sculptor.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Base/Random.h"

namespace zq::content {
namespace {

using Triangle = std::array<std::uint32_t, 3>;

constexpr float Tiny = 1e-5f;

/// Right-handed axes whose y is `direction` and whose x stays as near to `across` as it can.
glm::mat3 AxesAlong(vec3 direction, vec3 across) {
    const vec3 y = glm::normalize(direction);
    // Within about 18 degrees of parallel the cross product would become unreliable, so the
    // components rotate: for a direction along x, an across of 1, 0, 0 becomes 0, 1, 0.
    if (std::abs(glm::dot(y, across)) > 0.95f) {
        across = vec3(across.z, across.x, across.y);
    }
    const vec3 z = glm::normalize(glm::cross(across, y));
    return {glm::cross(y, z), y, z};
}

// The length is twice the triangle's area, so it also serves to detect triangles that have
// collapsed.
vec3 AreaNormal(const std::vector<vec3>& points, const Triangle& corners) {
    return glm::cross(points[corners[1]] - points[corners[0]], points[corners[2]] - points[corners[0]]);
}

/// Joins rings of `sides` points each. A ring that has shrunk to a tip counts as its first point only.
std::vector<Triangle> JoinRings(const std::vector<vec3>& points, std::uint32_t sides) {
    const auto corner = [&](std::uint32_t ring, std::uint32_t side) {
        // Opposite points of a ring coincide only when it has shrunk. Using one point for the
        // whole tip lets the triangles around it share a normal under smooth shading.
        const bool tip = glm::distance(points[ring], points[ring + sides / 2]) < Tiny;
        return tip ? ring : ring + side % sides;
    };
    std::vector<Triangle> triangles;
    for (std::uint32_t low = 0; low + sides < points.size(); low += sides) {
        const std::uint32_t high = low + sides;
        for (std::uint32_t i = 0; i < sides; ++i) {
            triangles.push_back({corner(low, i), corner(low, i + 1), corner(high, i + 1)});
            triangles.push_back({corner(low, i), corner(high, i + 1), corner(high, i)});
        }
    }
    // Next to a tip, one triangle of each pair repeats a corner, and rings laid on top of each
    // other enclose nothing. Dropping these keeps zero-length normals out of the normalising that
    // follows.
    std::erase_if(triangles, [&](const Triangle& corners) { return glm::length(AreaNormal(points, corners)) < Tiny; });
    return triangles;
}

std::vector<vec3> SharedNormals(const std::vector<vec3>& points, const std::vector<Triangle>& triangles) {
    // The tiny upward start leaves a direction to normalise even where the normals of the faces
    // around a point cancel out.
    std::vector<vec3> normals(points.size(), Up * Tiny);
    for (const Triangle& corners : triangles) {
        for (const std::uint32_t corner : corners) {
            // Normalising first gives a small triangle the same say as a large one.
            normals[corner] += glm::normalize(AreaNormal(points, corners));
        }
    }
    return normals;
}

}  // namespace

Sculptor& Sculptor::With(Paint paint) {
    _paint = paint;
    return *this;
}

Sculptor& Sculptor::On(int bone) {
    // With both bones equal, MakeVertex gives the second one no weight, so the heights passed here
    // have no effect.
    return Across(bone, bone, 0, 1);
}

Sculptor& Sculptor::Across(int lower, int upper, float from, float to) {
    _lowerBone = lower;
    _upperBone = upper;
    // These are compared with heights after the placement has been applied, not with those passed
    // to a solid.
    _blendHeights = {from, to};
    return *this;
}

Sculptor& Sculptor::Smooth(int sides) {
    // At a detail of 0.25, 8 sides would round to 2 and are raised to 3. A request for fewer than
    // 3 is kept as it is.
    _sides = std::max(std::min(sides, 3), static_cast<int>(std::lround(static_cast<float>(sides) * _detail)));
    _smooth = true;
    return *this;
}

Sculptor& Sculptor::Faceted(int sides) {
    _sides = sides;
    _smooth = false;
    return *this;
}

Sculptor& Sculptor::Ball(vec3 centre, vec3 radii) {
    return Skin(BallRings(radii), centre, _smooth);
}

Sculptor& Sculptor::Lump(vec3 centre, vec3 radii, std::uint32_t seed) {
    Random random(seed);
    std::vector<Ring> rings = BallRings(radii);
    // The first and last rings are left alone, because their points must go on coinciding to count
    // as tips.
    for (std::size_t ring = 1; ring + 1 < rings.size(); ++ring) {
        for (vec3& point : rings[ring]) {
            // The rings are still centred on the origin here, so scaling a point moves it straight
            // out from or in towards the middle of the lump.
            point *= random.Range(0.86f, 1.14f);
        }
    }
    return Skin(std::move(rings), centre, _smooth);
}

Sculptor& Sculptor::Rod(vec3 from, vec3 to, float fromRadius, float toRadius) {
    const glm::mat3 axes = AxesAlong(to - from, {1, 0, 0});
    const Ring start = Circle(from, axes, fromRadius);
    // A radius of 0 makes a cone: the cap at that end has no area and drops out.
    const Ring end = Circle(to, axes, toRadius);
    // Each rim is listed twice, which keeps the ends flat under smooth shading.
    return Skin({Circle(from, axes, 0), start, start, end, end, Circle(to, axes, 0)}, {}, _smooth);
}

Sculptor& Sculptor::Tube(std::vector<Knot> knots) {
    // Each end gets two more knots. For a radius of 1 they lie about 0.6 out with a radius of
    // 0.72, and about 0.9 out with a radius of 0, which approximates a dome.
    const auto cap = [](const Knot& end, const Knot& inner, float reach, float width) {
        return Knot{end.At + glm::normalize(end.At - inner.At) * (end.Radius * reach + 0.001f), end.Radius * width};
    };
    // The end knots are copied because the insertions below move the vector's contents. At least
    // two knots are needed, and neighbours at the ends must not coincide.
    const Knot first = knots[0];
    const Knot second = knots[1];
    const Knot last = knots.back();
    const Knot beforeLast = knots[knots.size() - 2];
    knots.insert(knots.begin(), {cap(first, second, 0.9f, 0), cap(first, second, 0.6f, 0.72f)});
    knots.insert(knots.end(), {cap(last, beforeLast, 0.6f, 0.72f), cap(last, beforeLast, 0.9f, 0)});

    std::vector<Ring> rings;
    glm::mat3 axes(1);
    for (std::size_t i = 0; i < knots.size(); ++i) {
        // Each ring faces along the line between its neighbours, which splits the angle at a bend.
        // Passing on the previous x axis keeps the rings from twisting against each other along
        // the tube.
        axes = AxesAlong(knots[std::min(i + 1, knots.size() - 1)].At - knots[i > 0 ? i - 1 : 0].At, axes[0]);
        rings.push_back(Circle(knots[i].At, axes, knots[i].Radius));
    }
    return Skin(std::move(rings), {}, _smooth);
}

Sculptor& Sculptor::Lathe(vec3 base, const std::vector<vec2>& profile, float depth) {
    const glm::mat3 axes(vec3(1, 0, 0), Up, vec3(0, 0, depth));
    std::vector<Ring> rings;
    for (const vec2& step : profile) {
        // The profile is built around the origin, and Skin adds the base afterwards.
        rings.push_back(Circle(Up * step.y, axes, step.x));
    }
    return Skin(std::move(rings), base, _smooth);
}

Sculptor& Sculptor::Hoop(vec3 centre, float radius, float thickness, float depth) {
    const float inner = radius - thickness;
    const float outer = radius + thickness;
    // The profile runs down the inside, out, up and back to where it began, so the cross-section
    // is a closed diamond and needs no caps.
    return Lathe(centre, {{inner, 0}, {radius, -thickness}, {outer, 0}, {radius, thickness}, {inner, 0}}, depth);
}

Sculptor& Sculptor::Box(vec3 centre, vec3 size, float bevel) {
    const vec3 half = size / 2.0f;
    // An inset equal to the bevel pulls the outline in, and 0 lets it reach full size. A box of
    // size 2 with a bevel of 0.2 has its bottom ring at height -1 reaching 0.8 sideways, and the
    // next at -0.8 reaching 1. Without a bevel those rings coincide and the faces between them
    // vanish.
    const auto ring = [&](float y, float inset) {
        const float x = half.x - bevel;
        const float z = half.z - bevel;
        const float cut = bevel - inset;
        return Ring{{-x, y, z + cut}, {x, y, z + cut},   {x + cut, y, z},   {x + cut, y, -z},
                    {x, y, -z - cut}, {-x, y, -z - cut}, {-x - cut, y, -z}, {-x - cut, y, z}};
    };
    return Skin({Ring(8, -Up * half.y), ring(-half.y, bevel), ring(bevel - half.y, 0), ring(half.y - bevel, 0),
                 ring(half.y, bevel), Ring(8, Up * half.y)},
                centre, false);
}

Sculptor& Sculptor::Slab(vec3 origin, const std::vector<vec2>& outline, float thickness) {
    const float half = thickness / 2;
    // The middle is the average of the corners. Both caps are fans of triangles around it, which
    // is why the outline must be visible from there.
    vec2 middle{};
    Ring back;
    Ring front;
    for (const vec2& point : outline) {
        middle += point / static_cast<float>(outline.size());
        back.emplace_back(point, -half);
        front.emplace_back(point, half);
    }
    return Skin({Ring(outline.size(), vec3(middle, -half)), back, front, Ring(outline.size(), vec3(middle, half))},
                origin, false);
}

// A radius of 0 puts all the points on the centre, which JoinRings treats as a tip. The axes may
// carry a scale, which turns the circle into an ellipse.
Sculptor::Ring Sculptor::Circle(vec3 centre, const glm::mat3& axes, float radius) const {
    Ring ring;
    for (int side = 0; side < _sides; ++side) {
        // Half a step round, so that a flat side faces forward.
        ring.push_back(centre + axes * OnCircle(Fraction(2 * side + 1, 2 * _sides), radius));
    }
    return ring;
}

std::vector<Sculptor::Ring> Sculptor::BallRings(vec3 radii) const {
    const glm::mat3 axes(vec3(radii.x, 0, 0), Up, vec3(0, 0, radii.z));
    // The bands follow the roundness: 8 sides give 5 bands, and 3 sides would give 2 but get 3.
    const int bands = std::max(3, _sides * 2 / 3);
    std::vector<Ring> rings;
    for (int band = 0; band <= bands; ++band) {
        const float angle = Pi * Fraction(band, bands);
        // The poles get a radius of exactly 0, since the sine of a rounded Pi need not be zero.
        const bool pole = band == 0 || band == bands;
        rings.push_back(Circle(-Up * radii.y * std::cos(angle), axes, pole ? 0 : std::sin(angle)));
    }
    return rings;
}

Sculptor& Sculptor::Skin(std::vector<Ring> rings, vec3 offset, bool smooth) {
    std::vector<vec3> points;
    // The range starts inside out, so the first point sets both ends.
    vec2 heights(std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest());
    for (Ring& ring : rings) {
        // A mirrored placement would turn the faces inside out; reversing the points of each ring
        // turns them back.
        if (glm::determinant(_transform) < 0) {
            std::ranges::reverse(ring);
        }
        for (const vec3& point : ring) {
            points.emplace_back(_transform * vec4(point + offset, 1));
            heights = {std::min(heights.x, points.back().y), std::max(heights.y, points.back().y)};
        }
    }

    // The first ring's size is taken for all of them, so rings of different lengths must not be
    // mixed.
    const std::vector<Triangle> triangles = JoinRings(points, static_cast<std::uint32_t>(rings[0].size()));
    // Normals are worked out from points already placed, so they need no separate correction for
    // uneven scaling.
    const std::vector<vec3> normals = SharedNormals(points, triangles);
    constexpr std::uint32_t Unused = ~0u;
    std::vector<std::uint32_t> vertexOf(points.size(), Unused);
    for (const Triangle& corners : triangles) {
        for (const std::uint32_t corner : corners) {
            // Smooth solids reuse one vertex per point. Flat ones add a vertex for each corner of
            // each triangle, so that neighbouring faces keep their own normals.
            if (!smooth || vertexOf[corner] == Unused) {
                vertexOf[corner] = static_cast<std::uint32_t>(_mesh.Vertices.size());
                const vec3 normal = smooth ? normals[corner] : AreaNormal(points, corners);
                _mesh.Vertices.push_back(MakeVertex(points[corner], glm::normalize(normal), heights));
            }
            _mesh.Indices.push_back(vertexOf[corner]);
        }
    }
    return *this;
}

Vertex Sculptor::MakeVertex(vec3 position, vec3 normal, vec2 heights) const {
    // The lower bound on the divisor keeps a solid without height from dividing by zero; its rise
    // is then 0. The shade takes 70 percent from the rise and 30 from how far the normal looks up:
    // a sideways normal at the very top gives 0.7 + 0.15 = 0.85.
    const float rise = (position.y - heights.x) / std::max(heights.y - heights.x, Tiny);
    return {.Position = position,
            .Normal = normal,
            .Colour = _paint,
            .Shade = glm::mix(rise, 0.5f + 0.5f * normal.y, 0.3f),
            .Bone = static_cast<std::uint8_t>(_lowerBone),
            .SecondBone = static_cast<std::uint8_t>(_upperBone),
            .SecondWeight = _lowerBone == _upperBone ? 0 : Ease(_blendHeights.x, _blendHeights.y, position.y)};
}

}  // namespace zq::content
