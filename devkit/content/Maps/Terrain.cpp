/*
 * Shapes a map's ground from its plan and paints it. The constructor samples heights, then slopes,
 * then distances and noises into grids, and the queries read those grids instead of measuring the
 * plan's shapes again. Heights are built in layers, each blended over what the earlier ones left,
 * so their order decides what wins where they overlap.
 */
#include "content/Maps/Terrain.h"

#include "content/Toolkit/Image.h"
#include "content/Toolkit/Noise.h"

namespace zq::content {
namespace {

constexpr float SurveyStep = 4;
constexpr float FarAway = 1000;
constexpr float BankHeight = 5;
constexpr float PoolDepth = 7;

/// The levels' heights, each weighted by its nearness.
float BroadHeight(const MapPlan& plan, vec2 point) {
    float sum = 0;
    float weights = 0;
    for (const Level& level : plan.Levels) {
        // The added 60 keeps the weight finite at a level's own centre: a level 40 away weighs
        // eight times as much as one 140 away (100 against 200, cubed). Outcrops weigh nothing, so
        // a plan needs at least one other level, or the result is 0 / 0.
        const float distance = glm::distance(point, Flat(level.At)) + 60;
        const float weight = level.Outcrop ? 0 : 1 / (distance * distance * distance);
        sum += weight * level.At.y;
        weights += weight;
    }
    return sum / weights;
}

float ShapeLand(const MapPlan& plan, uint32_t seed, vec2 point) {
    float height = BroadHeight(plan, point) + plan.Relief * (2 * FractalNoise(point / 230.0f, 3, seed) - 1);
    for (const Pool& pool : plan.Pools) {
        height = glm::mix(height, pool.Surface + BankHeight, Ease(130, 35, pool.Shape.DistanceTo(point)));
    }
    const float crags = FractalNoise(point / 130.0f, 3, seed + 10);
    // With crags at 0.5 the hills stand at exactly Rim, in full up to 30 from the border and gone
    // by RimWidth. Higher crags also shorten the depth, so taller hills reach further in.
    height +=
        plan.Rim * (0.35f + 1.3f * crags) * Ease(Terrain::RimWidth, 30, plan.Bounds.Depth(point) + 70 * (0.5f - crags));

    // Levels come after noise and rim so that their ground stays even, and pool beds come after
    // levels so that no level fills a pool.
    for (const Level& level : plan.Levels) {
        const vec2 offset = point - Flat(level.At);
        const float share = Ease(level.Radius + level.Blend, level.Radius, glm::length(offset));
        height = glm::mix(height, level.At.y + glm::dot(offset, level.Tilt), share);
    }
    const float bays = 16 * (SmoothNoise(point / 45.0f, seed + 20) - 0.5f);
    for (const Pool& pool : plan.Pools) {
        height = glm::mix(height, pool.Surface - PoolDepth, Ease(12, -12, pool.Shape.DistanceTo(point) + bays));
    }
    return height;
}

vec3 SlopeNormal(const Grid<float>& heights, vec2 point) {
    // Ground that rises 16 per Step along x gives (-32, 32, 0), a normal at 45 degrees; 2 * Step
    // is the distance between the two samples.
    const auto drop = [&](vec2 step) { return heights.At(point - step) - heights.At(point + step); };
    return glm::normalize(vec3(drop({Terrain::Step, 0}), 2 * Terrain::Step, drop({0, Terrain::Step})));
}

}  // namespace

// The grids fill in the order in which the header declares them, and the later two read the
// heights, so the members must keep that order.
Terrain::Terrain(const MapPlan& plan)
    : _plan(plan),
      _seed(plan.Seed()),
      _heights(plan.Bounds, Step, [&](vec2 point) { return ShapeLand(plan, _seed, point); }),
      _normals(plan.Bounds, Step, [&](vec2 point) { return SlopeNormal(_heights, point); }),
      _survey(plan.Bounds, SurveyStep, [&](vec2 point) { return Survey(point); }) {}

vec4 Terrain::Survey(vec2 point) const {
    vec2 distances(FarAway);
    for (const Course& path : _plan.Paths) {
        distances.x = std::min(distances.x, path.DistanceTo(point));
    }
    for (const Plaza& plaza : _plan.Plazas) {
        // A plaza that stands a full Step or more above the ground leaves no bare soil beneath it.
        if (plaza.At.y < HeightAt(Flat(plaza.At)) + Step) {
            distances.x = std::min(distances.x, glm::distance(point, Flat(plaza.At)) - plaza.Radius - 4);
        }
    }
    for (const Pool& pool : _plan.Pools) {
        distances.y = std::min(distances.y, pool.Shape.DistanceTo(point));
    }
    return {distances, FractalNoise(point / 110.0f, 3, _seed + 30), SmoothNoise(point / 17.0f, _seed + 40)};
}

float Terrain::RoomAt(vec2 point) const {
    const vec4 survey = _survey.At(point);
    return std::min(survey.x, survey.y - 10);
}

vec3 Terrain::ColourAt(vec2 point) const {
    const Theme& theme = _plan.Colours;
    const vec4 survey = _survey.At(point);
    const float dabs = SmoothNoise(point / 3.5f, _seed) - 0.5f;
    const float ragged = dabs * 0.5f + survey.w - 0.5f;

    const float lushness = Ease(0.35f, 0.65f, survey.z) * 0.7f + Ease(0.52f, 0.56f, survey.z + 0.14f * ragged) * 0.3f;
    vec3 colour = glm::mix(Rgb(theme.Grass.Hex), Rgb(theme.LushGrass.Hex), lushness);

    // Grass gives way to soil around 0: a point 12 from a pool and far from paths has 1, before
    // the noise frays the edge.
    const float bare = std::min(survey.x, survey.y - 11) + 6 * ragged;
    colour *= 1 - 0.08f * Ease(5, 1, bare);
    const vec3 soil = Rgb(theme.Soil.Hex) * (1 + 0.06f * ragged - 0.07f * Ease(-4, 0, bare));
    colour = glm::mix(colour, soil, Ease(0.9f, -0.9f, bare));
    colour *= 1 - 0.22f * Ease(4, -10, survey.y);

    // Rock begins at slopes of about 40 degrees and is full at about 42. Painted after the soil,
    // it covers steep stretches of path too.
    const float rocky = Ease(0.77f, 0.74f, _normals.At(point).y + 0.1f * ragged);
    if (rocky > 0) {
        const float strata = SmoothNoise({HeightAt(point) / 11 + survey.w, survey.z * 4}, _seed);
        colour = glm::mix(colour, Rgb(theme.Rock.Hex) * (0.84f + 0.26f * Ease(0.3f, 0.7f, strata)), rocky);
    }
    return colour * (1 + 0.05f * dabs);
}

Mesh Terrain::Shape(Area area) const {
    const Grid<Vertex> vertices(area, Step, [&](vec2 point) {
        const vec2 uv = (point - area.Min) / area.Size();
        return Vertex{FlipZ(Raised(point, HeightAt(point))), FlipZ(NormalAt(point)), uv, uv};
    });
    Mesh mesh;
    mesh.AddSheet(vertices.Values(), static_cast<uint32_t>(vertices.Points().x));
    return mesh;
}

}  // namespace zq::content
