/*
 * Scatters sample points over a tree model, in the model's own space, and smooths and reads a grid
 * of radii stored band after band of height, with s sectors to a band. FoliagePoints places
 * samples on leaf triangles and drops those that ReadAlpha and Alpha show to be transparent, while
 * ConePoints works from mesh bounds alone. Sector gives the angular column of a point. A grid with
 * gaps has to go through FillEnvelope before EnvAt interpolates in it, because a gap holds zero or
 * less and would be blended in as a radius.
 */
#include <algorithm>
#include <unordered_map>

#include "Engine/Render/Renderer.h"
#include "Engine/Render/Texture.h"
#include "View/Map/Environment/XmasDressDetail.h"
#include "View/Map/Environment/ZqXmasDress.h"

// Where a tree's foliage is: points sampled on its leaves or on a cone fitted into it, and the envelope of radii
// that the garland follows.
namespace zq::ZqXmasDress {
namespace {

using Detail::Clamp01;
using Detail::Draw;
using Detail::WrapAngle;

/// Leaves are drawn from this render queue on: alpha-tested or see-through.
constexpr int LeafQueue = 2449;
/// The side of the picture whose alpha tells leaf from gap.
constexpr int AlphaSide = 128;

}  // namespace

// A model without leaf submeshes gives an empty result. A leaf submesh adds at most 9000 points,
// fewer where the alpha test drops samples.
std::vector<Vec3> FoliagePoints(Node& model, Random& rnd) {
    std::vector<Vec3> points;
    const Mat4 toModel = model.WorldToLocal();
    for (const Handle<MeshRenderer>& renderer : model.GetAllInChildren<MeshRenderer>(Search::All)) {
        if (!renderer->SharedMesh) continue;
        const MeshData& data = renderer->SharedMesh->Data();
        // Positions and texture coordinates are read with the same index below, so their counts
        // must agree.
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
                // An index past the last vertex is brought back to that vertex, so the reads below
                // stay inside the arrays.
                return std::min<size_t>(indices[3 * t + size_t(k)], data.Positions.size() - 1);
            };
            std::vector<float> cumulative(triangles);
            float total = 0;
            for (size_t t = 0; t < triangles; ++t) {
                const Vec3 a = MultiplyPoint(m, data.Positions[corner(t, 0)]);
                const Vec3 b = MultiplyPoint(m, data.Positions[corner(t, 1)]);
                const Vec3 c = MultiplyPoint(m, data.Positions[corner(t, 2)]);
                total += glm::length(glm::cross(b - a, c - a)) / 2;
                // The running sum of areas lets one draw pick a triangle in proportion to its
                // size. With areas 1 and 3 the sums are 1 and 4, and a draw of 2.5 lands in the
                // second triangle.
                cumulative[t] = total;
            }
            for (int sample = 0; sample < 9000; ++sample) {
                const float a = Draw(rnd) * total;
                const auto at = std::ranges::lower_bound(cumulative, a);
                const size_t t = at == cumulative.end() ? triangles - 1 : size_t(at - cumulative.begin());
                float b1 = Draw(rnd);
                float b2 = Draw(rnd);
                // Two free draws cover a parallelogram; folding its far half back spreads the
                // samples evenly over the triangle. Draws of 0.8 and 0.6 become 0.2 and 0.4.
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
                    // A dropped sample is not drawn again, so a sparse leaf texture yields fewer
                    // points.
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

// Gives 4000 points around the model's vertical axis, or none when no renderer has a mesh.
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
            // The first corner starts both ends of the range; without this the origin would count
            // as part of the model.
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
    // The lowest 15 percent of the height stays free. A model from 0 to 10 high and 4 wide both
    // ways gets a bottom of 1.5, a span of 8.5 and a base radius of 1.7.
    const float bottom = low.y + 0.15f * (high.y - low.y);
    const float span = high.y - bottom;
    const float r0 = 0.85f * std::min(high.x - low.x, high.z - low.z) / 2;
    points.reserve(4000);
    for (int i = 0; i < 4000; ++i) {
        const float m = Draw(rnd);
        const float ang = Draw(rnd) * 2 * Pi;
        const float k = Draw(rnd);
        // The radius shrinks evenly to nothing at the top, and k keeps the points in the outer 30
        // percent of it. Halfway up with k at 0, a base of 1.7 gives 1.7 * 0.5 * 0.7 = 0.595.
        const float r = r0 * (1 - m) * (0.7f + 0.3f * k);
        points.emplace_back(r * std::cos(ang), bottom + span * Clamp01(m), r * std::sin(ang));
    }
    return points;
}

int Sector(Vec3 p, int s) {
    const float angle = WrapAngle(std::atan2(p.z, p.x));
    // With 12 sectors a quarter turn falls into sector 3. The clamp catches an angle that rounds
    // up to a whole turn.
    return std::clamp(int(angle * float(s) / (2 * Pi)), 0, s - 1);
}

// Works in three passes: the mean radius of each band, then means for the bands without values,
// then the cells. The means are finished before a cell changes, so the smoothing does not feed on
// itself.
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
        // Bands filled earlier in this loop count as known here, which still gives a straight
        // line: between 1 at band 0 and 4 at band 3, band 1 becomes 2 and band 2 becomes 3.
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
            // Above the last known band the radius halves from band to band, so the envelope
            // tapers off.
            row[size_t(band)] = row[size_t(below)] * 0.5f;
        } else {
            // Only band 0 of a grid without values gets here; the bands above then find it below
            // them.
            row[size_t(band)] = 1;
        }
    }
    for (int band = 0; band < h; ++band) {
        for (int sector = 0; sector < s; ++sector) {
            float& value = env[size_t(band * s + sector)];
            // A filled cell moves 35 percent towards its band's mean, so 2 with a mean of 1
            // becomes 1.65. An empty cell takes the mean itself.
            value = value > 0 ? value + (row[size_t(band)] - value) * 0.35f : row[size_t(band)];
        }
    }
}

// Blends the four nearest cells. The angle wraps round, while the height hn, from 0 to 1, stops at
// the centres of the first and last bands.
float EnvAt(const Envelope& env, int h, int s, float hn, float ang) {
    // The half shifts from cell edges to cell centres. With 8 sectors an angle of 0 gives -0.5,
    // which wraps to 7.5, midway between sectors 7 and 0.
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
    // Reached when rounding uses up the list or the weights add up to nothing.
    return Palette[0];
}

// Returns null, with w and h untouched, when the material has neither texture; the caller then
// keeps its samples untested.
const std::vector<float>* ReadAlpha(const zq::Material& m, int& w, int& h) {
    TexturePtr texture = m.Has("baseColorTexture") ? m.GetTexture("baseColorTexture") : nullptr;
    if (!texture && m.Has("_BaseMap")) texture = m.GetTexture("_BaseMap");
    if (!texture) return nullptr;
    w = h = AlphaSide;
    // Reading pixels back is costly, so a texture is read once and kept under its id for the life
    // of the process. The returned pointer survives later insertions, since an unordered_map does
    // not move its elements.
    static std::unordered_map<uint64_t, std::vector<float>> cache;
    auto found = cache.find(texture->Id());
    if (found == cache.end()) {
        const Image picture = texture->ReadPixels(AlphaSide, AlphaSide);
        // Texels that the picture does not supply stay opaque.
        std::vector<float> alpha(size_t(AlphaSide * AlphaSide), 1);
        for (size_t k = 0; k < alpha.size() && k < picture.Pixels.size(); ++k)
            alpha[k] = float(picture.Pixels[k].A) / 255;
        found = cache.emplace(texture->Id(), std::move(alpha)).first;
    }
    return &found->second;
}

// Reads the nearest texel with the texture repeating: a u of -0.25 becomes 0.75, which is column
// 96 of 128.
float Alpha(const std::vector<float>& a, int w, int h, Vec2 uv) {
    const float u = uv.x - std::floor(uv.x);
    const float v = uv.y - std::floor(uv.y);
    const int x = std::clamp(int(u * float(w)), 0, w - 1);
    const int y = std::clamp(int(v * float(h)), 0, h - 1);
    return a[size_t(x + y * w)];
}

}  // namespace zq::ZqXmasDress
