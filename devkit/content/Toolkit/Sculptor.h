#pragma once

#include <utility>
#include <vector>

#include "content/Toolkit/Mesh.h"

namespace zq::content {

/// A point on the spine of a tube, with the tube's radius there.
struct Knot {
    vec3 At;
    float Radius;
};

/// Builds a mesh from simple solids. Paint, bone and roundness stay as set until they are set again.
class Sculptor {
public:
    /// Below 1, smooth round solids get that share of the sides that they ask for, for the coarser
    /// levels of detail of a model, and at least three; faceted ones keep theirs, since their sides are their shape.
    explicit Sculptor(float detail = 1) : _detail(detail) { Smooth(8); }

    /// Keeps a placement in force for as long as it lives.
    class [[nodiscard]] Frame {
    public:
        Frame(Sculptor& owner, const mat4& placement)
            : _owner(owner), _outer(std::exchange(owner._transform, owner._transform * placement)) {}
        Frame(const Frame&) = delete;
        Frame& operator=(const Frame&) = delete;
        ~Frame() { _owner._transform = _outer; }

    private:
        Sculptor& _owner;
        mat4 _outer;
    };

    Frame Place(vec3 position, vec3 degrees = {}, vec3 scale = vec3(1)) {
        return {*this, Placement(position, degrees, scale)};
    }

    /// Lets one description serve both sides of a body; `side` is one of `BothSides`.
    Frame Mirror(float side) { return Place({}, {}, {side, 1, 1}); }

    Sculptor& With(Paint paint);
    Sculptor& On(int bone);

    /// Follows `lower` below the height `from`, `upper` above `to`, and both between.
    Sculptor& Across(int lower, int upper, float from, float to);

    /// Round solids get this many sides and smooth shading.
    Sculptor& Smooth(int sides);

    /// Round solids get this many flat sides.
    Sculptor& Faceted(int sides);

    Sculptor& Ball(vec3 centre, vec3 radii);
    Sculptor& Ball(vec3 centre, float radius) { return Ball(centre, vec3(radius)); }

    /// A ball with random bumps: stones, leaves, clouds.
    Sculptor& Lump(vec3 centre, vec3 radii, std::uint32_t seed);

    /// A cylinder or cone with flat ends.
    Sculptor& Rod(vec3 from, vec3 to, float fromRadius, float toRadius);

    /// A bent limb with rounded ends.
    Sculptor& Tube(std::vector<Knot> knots);

    /// Spins (radius, height) pairs, listed from the bottom up, about the vertical; `depth` scales it along z.
    Sculptor& Lathe(vec3 base, const std::vector<vec2>& profile, float depth = 1);

    /// A hoop that lies flat.
    Sculptor& Hoop(vec3 centre, float radius, float thickness, float depth = 1);

    /// A box whose edges are cut back by `bevel`.
    Sculptor& Box(vec3 centre, vec3 size, float bevel = 0);

    /// A counter-clockwise outline in x and y, drawn out along z. All of it must be visible from its middle.
    Sculptor& Slab(vec3 origin, const std::vector<vec2>& outline, float thickness);

    /// A finished mesh, as it is painted.
    void Add(const Mesh& mesh) { _mesh.Append(mesh, _transform); }

    Mesh Take() { return std::exchange(_mesh, {}); }

private:
    using Ring = std::vector<vec3>;

    Ring Circle(vec3 centre, const glm::mat3& axes, float radius) const;
    std::vector<Ring> BallRings(vec3 radii) const;
    Sculptor& Skin(std::vector<Ring> rings, vec3 offset, bool smooth);
    Vertex MakeVertex(vec3 position, vec3 normal, vec2 heights) const;

    Mesh _mesh;
    mat4 _transform{1};
    Paint _paint;
    int _lowerBone = 0;
    int _upperBone = 0;
    vec2 _blendHeights{0, 1};
    float _detail;
    int _sides = 0;
    bool _smooth = true;
};

}  // namespace zq::content
