/*
 * Hangs balls, a bulb garland and a star on a tree model, built as one mesh with one shared
 * material. Dress collects points of the foliage, or of a cone when there are too few, and Hang
 * sorts them into a grid of height bands and sectors, from which it takes the outline and the
 * places of the ornaments. Random choices come from one generator started with the seed, so the
 * order of the draws is part of the result: an added or moved draw changes the dress that a seed
 * gives.
 */
#include "View/Map/Environment/ZqXmasDress.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>

#include "Engine/Render/Renderer.h"
#include "Engine/Render/Shader.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/Scene.h"
#include "View/Assets/ZqObj.h"
#include "View/Map/Environment/XmasDressDetail.h"
#include "View/Map/Environment/XmasMeshBuild.h"

namespace zq::ZqXmasDress {
namespace {

using Detail::Clamp01;
using Detail::Draw;

// A cell's index is band * Sectors + sector, for the point grid and the envelope alike.
constexpr int Bands = 18;
constexpr int Sectors = 16;
const Vec3 Up(0, 1, 0);

struct State {
    // Tells a shader that was not found from one not yet looked for, so the search runs once.
    bool Looked = false;
    const Shader* OrnamentShader = nullptr;
    MaterialPtr Ornaments;
};

State& Shared() {
    static State state;
    return state;
}

Color Linear(Color gamma) {
    const Vec4 linear = gamma.ToLinear();
    // Alpha is no colour channel and carries over unchanged.
    return {linear.x, linear.y, linear.z, gamma.A};
}

/// The hanging geometry of the dress, once the foliage is known: its points sorted by height.
Result Hang(Node& model, std::vector<Vec3>& points, float inv, Random& rnd, int32_t seed) {
    Result result;
    const size_t n = points.size();
    // Ties go by position, so that every client sorts alike.
    std::ranges::sort(points, [](Vec3 a, Vec3 b) { return std::tie(a.y, a.x, a.z) < std::tie(b.y, b.x, b.z); });
    // Cuts off the lowest and highest few points, so that strays do not stretch the tree: of 1500
    // points, numbers 15 and 1495 set the ends. This needs the points sorted by height and at
    // least one of them.
    const float y0 = points[size_t(float(n) * 0.01f)].y;
    const float y1 = points[std::min(n - 1, size_t(float(n) * 0.997f))].y;
    const float span = std::max(0.001f, y1 - y0);
    // Dividing by the inverse scale turns model units into scene units: a span of 3 with inv 0.5
    // gives 6.
    result.Height = span / inv;

    std::vector<std::vector<Vec3>> cells(Bands * Sectors);
    for (const Vec3& p : points) {
        // Points beyond the two ends go into the first or last band, as does one exactly at y1,
        // which would come out as band 18.
        const int band = std::clamp(int((p.y - y0) / span * Bands), 0, Bands - 1);
        cells[size_t(band * Sectors + Sector(p, Sectors))].push_back(p);
    }
    Envelope env(Bands * Sectors, -1);
    for (size_t k = 0; k < cells.size(); ++k) {
        std::vector<Vec3>& cell = cells[k];
        // Cells with too few points keep the -1 they started with when FillEnvelope runs.
        if (cell.size() <= 2) continue;
        std::ranges::sort(cell, [](Vec3 a, Vec3 b) { return std::tuple(R(a), a.y, a.x) < std::tuple(R(b), b.y, b.x); });
        // The entry 85% along the order, not the last, so that a few extreme points do not set the
        // outline: number 17 of 0 to 20.
        env[k] = R(cell[size_t(float(cell.size() - 1) * 0.85f)]);
    }
    FillEnvelope(env, Bands, Sectors);

    struct Candidate {
        Vec3 Point;
        float Key;
        size_t Order;
    };
    std::vector<Candidate> candidates;
    for (int band = 1; band <= 15; ++band) {
        for (int sector = 0; sector < Sectors; ++sector) {
            const std::vector<Vec3>& cell = cells[size_t(band * Sectors + sector)];
            if (cell.size() <= 3) continue;
            const Vec3 p = cell[size_t(float(cell.size() - 1) * 0.75f)];
            // A weighted shuffle: the higher the weight R(p), the closer the key tends to 1 and
            // the earlier the candidate comes. A draw of 0.5 gives 0.5 at weight 1 but 0.25 at
            // weight 0.5. The floor of 0.05 prevents a division by zero.
            candidates.push_back({p, std::pow(Draw(rnd), 1 / std::max(R(p), 0.05f)), candidates.size()});
        }
    }
    std::ranges::sort(candidates, [](const Candidate& a, const Candidate& b) {
        // std::sort does not keep equal elements in order, so ties go by the order of creation.
        return a.Key != b.Key ? a.Key > b.Key : a.Order < b.Order;
    });

    XmasMeshBuild mesh;
    std::vector<Vec3> anchors;
    for (const Candidate& candidate : candidates) {
        if (result.Balls >= BallCount) break;
        const Vec3 p = candidate.Point;
        // Skipped before the draws below, so a candidate that is too close uses up no random
        // numbers.
        if (std::ranges::any_of(anchors, [&](Vec3 a) { return glm::distance(a, p) < BallSpacing * inv; })) continue;
        anchors.push_back(p);
        const float r = (BallRadiusMin + (BallRadiusMax - BallRadiusMin) * Clamp01(Draw(rnd))) * inv;
        // A point on the trunk's axis has no outward direction, and normalizing a zero vector
        // would give no usable number, so it gets a fixed one.
        const Vec3 out = p.x * p.x + p.z * p.z > 1e-6f ? glm::normalize(Vec3(p.x, 0, p.z)) : Vec3(0, 0, 1);
        const PaletteEntry pick = Pick(rnd);
        // Moved inwards and down from the branch point, so the ball hangs below it, partly in the
        // foliage.
        const Vec3 centre = p - out * (0.35f * r) - Up * (0.4f * r);
        mesh.Sphere(12, 8, centre, r, Linear(pick.Colour), pick.Metal ? KMetal : KBall, 0, 0);
        mesh.Cylinder(6, centre + Up * (0.92f * r), 0.22f * r, 0.22f * r, Linear(CapColor), KMetal);
        ++result.Balls;
    }

    // The garland winds up the envelope, sagging three times a turn between the branches it rests on.
    const float phase0 = Draw(rnd) * 2 * Pi;
    float run = 0;
    Vec3 previous(0);
    // Walks the curve in small steps and measures the way, since equal steps of t are not equally
    // long where the outline is wider.
    for (int i = 0; i <= 3000; ++i) {
        const float t = float(i) / 3000;
        const float hn = 0.05f + 0.81f * t;
        const float ang = phase0 + t * GarlandTurns * 2 * Pi;
        const float rad = EnvAt(env, Bands, Sectors, hn, ang) * 0.97f;
        const Vec3 point(rad * std::cos(ang), y0 + span * hn - 0.06f * inv * std::abs(std::sin(3 * ang)),
                         rad * std::sin(ang));
        if (i > 0) run += glm::distance(point, previous);
        previous = point;
        // The first point gets a bulb at once; later ones wait until the spacing has been covered.
        // The rest of a step is not carried over, so gaps are never shorter than the spacing.
        if (i > 0 && run < BulbSpacing * inv) continue;
        run = 0;
        const Color colour = Linear(BulbColors[size_t(rnd.Range(0, 3))]);
        const float phase = Draw(rnd);
        const float speed = 0.12f + 0.14f * Clamp01(Draw(rnd));
        mesh.Sphere(6, 4, point, BulbRadius * inv, colour, KBulb, phase, speed);
        ++result.Bulbs;
    }

    Vec2 top(0);
    // The mean of up to 12 top points places the star sideways, so one leaning twig does not pull
    // it off the middle; its height comes from y1.
    const size_t highest = std::min<size_t>(12, n);
    for (size_t k = n - highest; k < n; ++k)
        top += Vec2(points[k].x, points[k].z);
    top /= float(highest);
    const float rOut = StarRadius * inv;
    const Vec3 crown(top.x, y1, top.y);
    const Vec3 starCentre = crown + Up * (0.85f * rOut);
    mesh.Star(starCentre, rOut, 0.42f * rOut, 0.2f * rOut, Linear(StarColor));
    mesh.Cylinder(6, crown - Up * (0.1f * rOut), 0.08f * rOut, 0.55f * rOut, Linear(CapColor), KMetal);
    // The star's shape once more, on its own: the one ornament large enough to stand between the camera and the
    // player, so the one that gets a collider.
    XmasMeshBuild star;
    star.Star(starCentre, rOut, 0.42f * rOut, 0.2f * rOut, Linear(StarColor));

    result.Go = model.GetScene().Create("ZQ xmas dressing", NodeHandle(&model));
    const MeshPtr built = ZqObj::Own(result.Go, mesh.ToMesh("ZQ xmas dressing " + std::to_string(seed)));
    const Handle<MeshRenderer> renderer = result.Go->Add<MeshRenderer>(built, Material());
    renderer->Shadows = ShadowCasting::Off;
    renderer->ReceivesShadows = true;
    // Gets no renderer, as the star is already drawn with the mesh above; the node only carries
    // the shape.
    result.Star = model.GetScene().Create("ZQ xmas star", result.Go);
    result.StarShape = ZqObj::Own(result.Star, star.ToMesh("ZQ xmas star " + std::to_string(seed)));
    return result;
}

}  // namespace

const Shader* OrnamentShader() {
    State& state = Shared();
    if (!state.Looked) {
        state.Looked = true;
        state.OrnamentShader = Shader::Find(ShaderName);
    }
    return state.OrnamentShader;
}

// Null when the shader is not found, and then Dress and SetTwinkle do nothing. All dressed models
// share it, so SetTwinkle switches them together.
MaterialPtr Material() {
    State& state = Shared();
    if (!state.Ornaments && OrnamentShader()) {
        state.Ornaments = zq::Material::Create(*state.OrnamentShader, "ZQ xmas dressing");
        state.Ornaments->SetFloat("_Twinkle", 1);
        state.Ornaments->CastsShadows = false;
    }
    return state.Ornaments;
}

void SetTwinkle(bool on) {
    if (const MaterialPtr material = Material()) material->SetFloat("_Twinkle", on ? 1.0f : 0.0f);
}

std::optional<Result> Dress(NodeHandle model, int32_t seed) {
    if (!Material() || !model) return std::nullopt;
    // Through uint32_t first, so a negative seed is not sign-extended: -1 starts from 4294967295.
    Random rnd{uint64_t(uint32_t(seed))};
    const float scale = std::abs(model->LossyScale().x);
    // Sizes times inv are in model units, so ornaments look equally large on trees of any scale:
    // at scale 2 they are built at half size. Only x is read, and a scale near zero counts as 1.
    const float inv = scale > 1e-6f ? 1 / scale : 1;
    std::vector<Vec3> points = FoliagePoints(*model, rnd);
    // Counted before the cone may replace the points, so the result tells how much foliage was
    // really found.
    const int found = int(points.size());
    if (points.size() < 50) points = ConePoints(*model, rnd);
    // Nothing has been created yet, and Hang relies on the points not being empty.
    if (points.size() < 50) return std::nullopt;
    Result result = Hang(*model, points, inv, rnd, seed);
    result.FoliagePoints = found;
    return result;
}

}  // namespace zq::ZqXmasDress
