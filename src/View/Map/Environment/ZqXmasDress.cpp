#include "View/Map/Environment/ZqXmasDress.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>

#include "Engine/Render/Renderer.h"
#include "Engine/Render/Shader.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/Scene.h"
#include "View/Assets/ZqObj.h"
#include "View/Map/Environment/XmasMeshBuild.h"

namespace zq::ZqXmasDress {
namespace {

constexpr int Bands = 18;
constexpr int Sectors = 16;
constexpr int AlphaSide = 128;
constexpr int LeafQueue = 2449;
const Vec3 Up(0, 1, 0);

struct State {
    bool Looked = false;
    const Shader* OrnamentShader = nullptr;
    MaterialPtr Ornaments;
    std::unordered_map<uint64_t, std::vector<float>> AlphaCache;
};

State& Shared() {
    static State state;
    return state;
}

float Draw(Random& rnd) {
    return float(rnd.NextDouble());
}

float Clamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

Color Linear(Color gamma) {
    const Vec4 linear = gamma.ToLinear();
    return {linear.x, linear.y, linear.z, gamma.A};
}

float WrapAngle(float angle) {
    const float turn = 2 * Pi;
    angle = std::fmod(angle, turn);
    return angle < 0 ? angle + turn : angle;
}

/// The hanging geometry of the dress, once the foliage is known: its points sorted by height.
Result Hang(Node& model, std::vector<Vec3>& points, float inv, Random& rnd, int32_t seed) {
    Result result;
    const size_t n = points.size();
    // Ties go by position, so that every client sorts alike.
    std::ranges::sort(points, [](Vec3 a, Vec3 b) { return std::tie(a.y, a.x, a.z) < std::tie(b.y, b.x, b.z); });
    const float y0 = points[size_t(float(n) * 0.01f)].y;
    const float y1 = points[std::min(n - 1, size_t(float(n) * 0.997f))].y;
    const float span = std::max(0.001f, y1 - y0);
    result.Height = span / inv;

    std::vector<std::vector<Vec3>> cells(Bands * Sectors);
    for (const Vec3& p : points) {
        const int band = std::clamp(int((p.y - y0) / span * Bands), 0, Bands - 1);
        cells[size_t(band * Sectors + Sector(p, Sectors))].push_back(p);
    }
    Envelope env(Bands * Sectors, -1);
    for (size_t k = 0; k < cells.size(); ++k) {
        std::vector<Vec3>& cell = cells[k];
        if (cell.size() <= 2) continue;
        std::ranges::sort(cell, [](Vec3 a, Vec3 b) { return std::tuple(R(a), a.y, a.x) < std::tuple(R(b), b.y, b.x); });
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
            candidates.push_back({p, std::pow(Draw(rnd), 1 / std::max(R(p), 0.05f)), candidates.size()});
        }
    }
    std::ranges::sort(candidates, [](const Candidate& a, const Candidate& b) {
        return a.Key != b.Key ? a.Key > b.Key : a.Order < b.Order;
    });

    XmasMeshBuild mesh;
    std::vector<Vec3> anchors;
    for (const Candidate& candidate : candidates) {
        if (result.Balls >= BallCount) break;
        const Vec3 p = candidate.Point;
        if (std::ranges::any_of(anchors, [&](Vec3 a) { return glm::distance(a, p) < BallSpacing * inv; })) continue;
        anchors.push_back(p);
        const float r = (BallRadiusMin + (BallRadiusMax - BallRadiusMin) * Clamp01(Draw(rnd))) * inv;
        const Vec3 out = p.x * p.x + p.z * p.z > 1e-6f ? glm::normalize(Vec3(p.x, 0, p.z)) : Vec3(0, 0, 1);
        const PaletteEntry pick = Pick(rnd);
        const Vec3 centre = p - out * (0.35f * r) - Up * (0.4f * r);
        mesh.Sphere(12, 8, centre, r, Linear(pick.Colour), pick.Metal ? KMetal : KBall, 0, 0);
        mesh.Cylinder(6, centre + Up * (0.92f * r), 0.22f * r, 0.22f * r, Linear(CapColor), KMetal);
        ++result.Balls;
    }

    // The garland winds up the envelope, sagging three times a turn between the branches it rests on.
    const float phase0 = Draw(rnd) * 2 * Pi;
    float run = 0;
    Vec3 previous(0);
    for (int i = 0; i <= 3000; ++i) {
        const float t = float(i) / 3000;
        const float hn = 0.05f + 0.81f * t;
        const float ang = phase0 + t * GarlandTurns * 2 * Pi;
        const float rad = EnvAt(env, Bands, Sectors, hn, ang) * 0.97f;
        const Vec3 point(rad * std::cos(ang), y0 + span * hn - 0.06f * inv * std::abs(std::sin(3 * ang)),
                         rad * std::sin(ang));
        if (i > 0) run += glm::distance(point, previous);
        previous = point;
        if (i > 0 && run < BulbSpacing * inv) continue;
        run = 0;
        const Color colour = Linear(BulbColors[size_t(rnd.Range(0, 3))]);
        const float phase = Draw(rnd);
        const float speed = 0.12f + 0.14f * Clamp01(Draw(rnd));
        mesh.Sphere(6, 4, point, BulbRadius * inv, colour, KBulb, phase, speed);
        ++result.Bulbs;
    }

    Vec2 top(0);
    const size_t highest = std::min<size_t>(12, n);
    for (size_t k = n - highest; k < n; ++k)
        top += Vec2(points[k].x, points[k].z);
    top /= float(highest);
    const float rOut = StarRadius * inv;
    const Vec3 crown(top.x, y1, top.y);
    mesh.Star(crown + Up * (0.85f * rOut), rOut, 0.42f * rOut, 0.2f * rOut, Linear(StarColor));
    mesh.Cylinder(6, crown - Up * (0.1f * rOut), 0.08f * rOut, 0.55f * rOut, Linear(CapColor), KMetal);

    result.Go = model.GetScene().Create("ZQ xmas dressing", NodeHandle(&model));
    const MeshPtr built = ZqObj::Own(result.Go, mesh.ToMesh("ZQ xmas dressing " + std::to_string(seed)));
    const Handle<MeshRenderer> renderer = result.Go->Add<MeshRenderer>(built, Material());
    renderer->Shadows = ShadowCasting::Off;
    renderer->ReceivesShadows = true;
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
    Random rnd{uint64_t(uint32_t(seed))};
    const float scale = std::abs(model->LossyScale().x);
    const float inv = scale > 1e-6f ? 1 / scale : 1;
    std::vector<Vec3> points = FoliagePoints(*model, rnd);
    const int found = int(points.size());
    if (points.size() < 50) points = ConePoints(*model, rnd);
    if (points.size() < 50) return std::nullopt;
    Result result = Hang(*model, points, inv, rnd, seed);
    result.FoliagePoints = found;
    return result;
}

std::vector<Vec3> FoliagePoints(Node& model, Random& rnd) {
    std::vector<Vec3> points;
    const Mat4 toModel = model.WorldToLocal();
    for (const Handle<MeshRenderer>& renderer : model.GetAllInChildren<MeshRenderer>(Search::All)) {
        if (!renderer->SharedMesh) continue;
        const MeshData& data = renderer->SharedMesh->Data();
        if (data.Positions.empty() || data.Positions.size() != data.Uv0.size()) continue;
        const Mat4 m = toModel * renderer->GetNode().LocalToWorld();
        const size_t subs = std::min(renderer->Materials.size(), data.Submeshes.size());
        for (size_t sub = 0; sub < subs; ++sub) {
            const MaterialPtr& material = renderer->Materials[sub];
            if (!material || material->Queue <= LeafQueue) continue;
            int w = 0;
            int h = 0;
            const std::vector<float>* alpha = ReadAlpha(*material, w, h);
            const std::vector<uint32_t>& indices = data.Submeshes[sub];
            const size_t triangles = indices.size() / 3;
            if (triangles == 0) continue;
            const auto corner = [&](size_t t, int k) {
                return std::min<size_t>(indices[3 * t + size_t(k)], data.Positions.size() - 1);
            };
            std::vector<float> cumulative(triangles);
            float total = 0;
            for (size_t t = 0; t < triangles; ++t) {
                const Vec3 a = MultiplyPoint(m, data.Positions[corner(t, 0)]);
                const Vec3 b = MultiplyPoint(m, data.Positions[corner(t, 1)]);
                const Vec3 c = MultiplyPoint(m, data.Positions[corner(t, 2)]);
                total += glm::length(glm::cross(b - a, c - a)) / 2;
                cumulative[t] = total;
            }
            for (int sample = 0; sample < 9000; ++sample) {
                const float a = Draw(rnd) * total;
                const auto at = std::ranges::lower_bound(cumulative, a);
                const size_t t = at == cumulative.end() ? triangles - 1 : size_t(at - cumulative.begin());
                float b1 = Draw(rnd);
                float b2 = Draw(rnd);
                if (b1 + b2 > 1) {
                    b1 = 1 - b1;
                    b2 = 1 - b2;
                }
                const size_t i0 = corner(t, 0);
                const size_t i1 = corner(t, 1);
                const size_t i2 = corner(t, 2);
                if (alpha) {
                    const Vec2 uv =
                        data.Uv0[i0] + (data.Uv0[i1] - data.Uv0[i0]) * b1 + (data.Uv0[i2] - data.Uv0[i0]) * b2;
                    if (Alpha(*alpha, w, h, uv) < 0.5f) continue;
                }
                const Vec3& p0 = data.Positions[i0];
                points.push_back(
                    MultiplyPoint(m, p0 + (data.Positions[i1] - p0) * b1 + (data.Positions[i2] - p0) * b2));
            }
        }
    }
    return points;
}

std::vector<Vec3> ConePoints(Node& model, Random& rnd) {
    const Mat4 toModel = model.WorldToLocal();
    std::optional<Bounds> box;
    Vec3 low(0);
    Vec3 high(0);
    for (const Handle<MeshRenderer>& renderer : model.GetAllInChildren<MeshRenderer>(Search::All)) {
        if (!renderer->SharedMesh) continue;
        const Bounds bounds = renderer->SharedMesh->LocalBounds();
        const Mat4 m = toModel * renderer->GetNode().LocalToWorld();
        const Vec3 c = bounds.Center;
        const Vec3 e = bounds.Extents;
        for (const Vec3& corner :
             {c - e, c + e, Vec3(c.x - e.x, c.y + e.y, c.z - e.z), Vec3(c.x + e.x, c.y - e.y, c.z + e.z)}) {
            const Vec3 p = MultiplyPoint(m, corner);
            if (!box) {
                box = Bounds{};
                low = high = p;
            }
            low = glm::min(low, p);
            high = glm::max(high, p);
        }
    }
    std::vector<Vec3> points;
    if (!box) return points;
    const float bottom = low.y + 0.15f * (high.y - low.y);
    const float span = high.y - bottom;
    const float r0 = 0.85f * std::min(high.x - low.x, high.z - low.z) / 2;
    points.reserve(4000);
    for (int i = 0; i < 4000; ++i) {
        const float m = Draw(rnd);
        const float ang = Draw(rnd) * 2 * Pi;
        const float k = Draw(rnd);
        const float r = r0 * (1 - m) * (0.7f + 0.3f * k);
        points.emplace_back(r * std::cos(ang), bottom + span * Clamp01(m), r * std::sin(ang));
    }
    return points;
}

int Sector(Vec3 p, int s) {
    const float angle = WrapAngle(std::atan2(p.z, p.x));
    return std::clamp(int(angle * float(s) / (2 * Pi)), 0, s - 1);
}

void FillEnvelope(Envelope& env, int h, int s) {
    std::vector<float> row(size_t(h), -1);
    for (int band = 0; band < h; ++band) {
        float sum = 0;
        int count = 0;
        for (int sector = 0; sector < s; ++sector) {
            const float value = env[size_t(band * s + sector)];
            if (value > 0) {
                sum += value;
                ++count;
            }
        }
        if (count > 0) row[size_t(band)] = sum / float(count);
    }
    for (int band = 0; band < h; ++band) {
        if (row[size_t(band)] > 0) continue;
        int below = band - 1;
        while (below >= 0 && row[size_t(below)] <= 0)
            --below;
        int above = band + 1;
        while (above < h && row[size_t(above)] <= 0)
            ++above;
        if (below >= 0 && above < h) {
            const float t = float(band - below) / float(above - below);
            row[size_t(band)] = row[size_t(below)] + (row[size_t(above)] - row[size_t(below)]) * t;
        } else if (above < h) {
            row[size_t(band)] = row[size_t(above)];
        } else if (below >= 0) {
            row[size_t(band)] = row[size_t(below)] * 0.5f;
        } else {
            row[size_t(band)] = 1;
        }
    }
    for (int band = 0; band < h; ++band) {
        for (int sector = 0; sector < s; ++sector) {
            float& value = env[size_t(band * s + sector)];
            value = value > 0 ? value + (row[size_t(band)] - value) * 0.35f : row[size_t(band)];
        }
    }
}

float EnvAt(const Envelope& env, int h, int s, float hn, float ang) {
    float sc = WrapAngle(ang) / (2 * Pi) * float(s) - 0.5f;
    if (sc < 0) sc += float(s);
    const float hc = std::clamp(hn * float(h) - 0.5f, 0.0f, float(h - 1));
    const int s0 = int(std::floor(sc)) % s;
    const int s1 = (s0 + 1) % s;
    const float fs = sc - std::floor(sc);
    const int h0 = int(std::floor(hc));
    const int h1 = std::min(h - 1, h0 + 1);
    const float fh = hc - float(h0);
    const auto at = [&](int band, int sector) { return env[size_t(band * s + sector)]; };
    const float lowBand = at(h0, s0) + (at(h0, s1) - at(h0, s0)) * fs;
    const float highBand = at(h1, s0) + (at(h1, s1) - at(h1, s0)) * fs;
    return lowBand + (highBand - lowBand) * fh;
}

PaletteEntry Pick(Random& rnd) {
    float sum = 0;
    for (const PaletteEntry& entry : Palette)
        sum += entry.Weight;
    float a = Draw(rnd) * sum;
    for (const PaletteEntry& entry : Palette) {
        if (entry.Weight > a) return entry;
        a -= entry.Weight;
    }
    return Palette[0];
}

const std::vector<float>* ReadAlpha(const zq::Material& m, int& w, int& h) {
    TexturePtr texture = m.Has("baseColorTexture") ? m.GetTexture("baseColorTexture") : nullptr;
    if (!texture && m.Has("_BaseMap")) texture = m.GetTexture("_BaseMap");
    if (!texture) return nullptr;
    w = h = AlphaSide;
    auto& cache = Shared().AlphaCache;
    auto found = cache.find(texture->Id());
    if (found == cache.end()) {
        const Image picture = texture->ReadPixels(AlphaSide, AlphaSide);
        std::vector<float> alpha(size_t(AlphaSide * AlphaSide), 1);
        for (size_t k = 0; k < alpha.size() && k < picture.Pixels.size(); ++k)
            alpha[k] = float(picture.Pixels[k].A) / 255;
        found = cache.emplace(texture->Id(), std::move(alpha)).first;
    }
    return &found->second;
}

float Alpha(const std::vector<float>& a, int w, int h, Vec2 uv) {
    const float u = uv.x - std::floor(uv.x);
    const float v = uv.y - std::floor(uv.y);
    const int x = std::clamp(int(u * float(w)), 0, w - 1);
    const int y = std::clamp(int(v * float(h)), 0, h - 1);
    return a[size_t(x + y * w)];
}

}  // namespace zq::ZqXmasDress
