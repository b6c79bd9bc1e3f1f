#pragma once

#include "content/Maps/MapPlan.h"

namespace zq::content {

/// The shape and the colour of a map's ground, in the server's axes. The plan must outlive it.
class Terrain {
public:
    /// The edge of a square of the ground mesh.
    static constexpr float Step = 16;

    /// How far in from the map's border the enclosing hills reach.
    static constexpr float RimWidth = 210;

    explicit Terrain(const MapPlan& plan);

    const Grid<float>& Heights() const { return _heights; }
    float HeightAt(vec2 point) const { return _heights.At(point); }
    vec3 NormalAt(vec2 point) const { return glm::normalize(_normals.At(point)); }
    vec3 Locate(const Spot& spot) const { return Raised(spot.At, spot.Height.value_or(HeightAt(spot.At))); }

    /// The distance to the nearest path, plaza or pool.
    float RoomAt(vec2 point) const;

    vec3 ColourAt(vec2 point) const;

    /// The ground of an area in the axes of model files, with both sets of coordinates spanning the area.
    Mesh Shape(Area area) const;

private:
    /// Distances to the nearest path or plaza and to the nearest pool, and two broad noises.
    vec4 Survey(vec2 point) const;

    const MapPlan& _plan;
    uint32_t _seed;
    Grid<float> _heights;
    Grid<vec3> _normals;
    Grid<vec4> _survey;
};

}  // namespace zq::content
