/*
 * Builds the loot meshes out of simple solids whose texture coordinates point into one cell of the
 * atlas. Sphere and Gem are profiles handed to Lathe, Box and Rock send their faces to Flat, and
 * Torus lays out its own grid. All of them end in Add, which stores a vertex, and Tri, which
 * stores indices in the list of the chosen submesh. Build comes last and scales the collected
 * shape to its final size. The hash and noise functions here also supply the patterns of the atlas
 * cells.
 */
#include <cmath>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>

#include "View/Assets/Ground/ZqLootMeshes.h"

namespace zq {
namespace {

using MB = ZqLootMeshes::MB;

// Side of a cell in texture coordinates once its padding is taken off. CellRect works out the
// corner from CellPx, CellPad and AtlasSize, so these constants have to change together with them.
constexpr float InnerCell = 54.0f / 256;
constexpr float HalfInner = 27.0f / 256;

Vec3 Point(const Mat4& m, Vec3 p) {
    return Vec3(m * Vec4(p, 1));
}

// The inverse transpose keeps normals perpendicular under uneven scaling: with x scaled by 2, (1,
// 1, 0) becomes (0.5, 1, 0). The length is not restored, as Add does that. The matrix must be
// invertible, so no axis may be scaled to zero.
Vec3 NormalThrough(const Mat4& m, Vec3 n) {
    return glm::transpose(glm::inverse(glm::mat3(m))) * n;
}

Vec3 Unit(Vec3 v) {
    const float length = glm::length(v);
    return length > 1e-5f ? v / length : Vec3(0);
}

Vec2 Unit(Vec2 v) {
    const float length = glm::length(v);
    return length > 1e-5f ? v / length : Vec2(0);
}

float Frac(float w) {
    return w - std::floor(w);
}

float Lerp(float a, float b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

// A profile point is a radius and a height. The optional modifier gets the angle in radians and
// the index of the point, and scales the radius only.
Vec3 RingAt(std::span<const Vec2> prof, int i, float degrees, const Mat4& m, const ZqLootMeshes::RadiusMod& rmod) {
    const float theta = degrees * DegToRad;
    const float k = rmod ? rmod(theta, i) : 1.0f;
    const float r = prof[size_t(i)].x * k;
    return Point(m, {r * std::cos(theta), prof[size_t(i)].y, r * std::sin(theta)});
}

}  // namespace

// Applied to a point, the order is scale, roll about z, pitch about x, yaw about y, then the move.
// With euler (90, 90, 0) the point (0, 1, 0) goes to (0, 0, 1) and on to (1, 0, 0).
Mat4 ZqLootMeshes::TRS(Vec3 t, Vec3 euler, Vec3 s) {
    Mat4 m = glm::translate(Mat4(1), t);
    m = glm::rotate(m, euler.y * DegToRad, Vec3(0, 1, 0));
    m = glm::rotate(m, euler.x * DegToRad, Vec3(1, 0, 0));
    m = glm::rotate(m, euler.z * DegToRad, Vec3(0, 0, 1));
    return glm::scale(m, s);
}

Mat4 ZqLootMeshes::T(float x, float y, float z) {
    return glm::translate(Mat4(1), Vec3(x, y, z));
}

// Unsigned arithmetic, so overflow wraps instead of being undefined. The last 24 bits fit a float
// exactly, which keeps the result below 1. Equal input gives an equal result on every run, and
// with it the same rocks and textures.
float ZqLootMeshes::Hash01(int32_t x) {
    uint32_t h = uint32_t(x) * 0x9E3779B1u;
    h ^= h >> 15;
    h *= 0x85EBCA77u;
    h ^= h >> 13;
    h *= 0xC2B2AE3Du;
    return float((h ^ (h >> 16)) & 0xFFFFFFu) / float(1 << 24);
}

Rect ZqLootMeshes::CellRect(int cell) {
    return {float((cell % 4) * CellPx + CellPad) / AtlasSize, float((cell / 4) * CellPx + CellPad) / AtlasSize,
            InnerCell, InnerCell};
}

// Blends the hashed values of the four surrounding lattice points. Floor rather than a plain cast
// keeps the pattern continuous below zero, which the atlas needs when it samples just outside a
// cell.
float ZqLootMeshes::Noise(float x, float y, int32_t seed) {
    const auto ix = int32_t(std::floor(x));
    const auto iy = int32_t(std::floor(y));
    const float fx = x - float(ix);
    const float fy = y - float(iy);
    // Smoothstep weight, flat at both ends so that no creases show along the lattice lines: 0.25
    // becomes 0.156.
    const float ux = fx * fx * (3 - 2 * fx);
    const float uy = fy * fy * (3 - 2 * fy);
    const auto lattice = [seed](int32_t a, int32_t b) {
        return Hash01(int32_t((uint32_t(a) * 73856093u) ^ (uint32_t(b) * 19349663u) ^ (uint32_t(seed) * 83492791u)));
    };
    const float lower = Lerp(lattice(ix, iy), lattice(ix + 1, iy), ux);
    const float upper = Lerp(lattice(ix, iy + 1), lattice(ix + 1, iy + 1), ux);
    return Lerp(lower, upper, uy);
}

// The weights add up to 1, so the result stays in the range of Noise, from 0 to 1.
float ZqLootMeshes::Fbm(float x, float y, int32_t seed) {
    return 0.55f * Noise(x, y, seed) + 0.3f * Noise(2.1f * x, 2.1f * y, seed + 1) +
           0.15f * Noise(4.3f * x, 4.3f * y, seed + 2);
}

// Keeps the three arrays the same length and returns the index that Tri expects.
int MB::Add(Vec3 p, Vec3 n, Vec2 uv) {
    V.push_back(p);
    N.push_back(Unit(n));
    UV.push_back(uv);
    return int(V.size()) - 1;
}

// Callers need not care about winding: the triangle is turned to agree with the normals of its
// corners, which must therefore be added first and point outwards.
void MB::Tri(int sub, int a, int b, int c) {
    const auto at = [this](int i) { return V[size_t(i)]; };
    const Vec3 f = glm::cross(at(b) - at(a), at(c) - at(a));
    // Leaves out slivers, whose face direction would be meaningless. The test is on lengths before
    // Build scales the mesh.
    if (glm::dot(f, f) < 1e-12f) return;
    const Vec3 s = N[size_t(a)] + N[size_t(b)] + N[size_t(c)];
    if (glm::dot(f, s) < 0) std::swap(b, c);
    T[size_t(sub)].insert(T[size_t(sub)].end(), {a, b, c});
}

// Gives the triangle three vertices of its own, so its edges stay hard. The normal is turned away
// from `inside`, which has to lie behind the face.
void MB::Flat(int sub, int cell, Vec3 a, Vec3 b, Vec3 c, Vec3 inside, float uvScale) {
    Vec3 n = glm::cross(b - a, c - a);
    if (glm::dot(n, n) < 1e-12f) return;
    n = Unit(n);
    if (glm::dot((a + b + c) / 3.0f - inside, n) < 0) n = -n;
    const Rect rect = CellRect(cell);
    const auto planar = [&](Vec3 p) {
        const Vec3 k = glm::abs(n);
        // Projects along the axis the face looks at most, which stretches the texture least.
        Vec2 w = k.x > k.y && k.x > k.z ? Vec2(p.z, p.y) : k.y > k.z ? Vec2(p.x, p.z) : Vec2(p.x, p.y);
        w = w * uvScale + 0.5f;
        // An atlas cell cannot repeat by itself, so the coordinate is wrapped by hand. With a
        // scale of 0.35, -1.5 lands at 0.975 but -1.4 at 0.01.
        const Vec2 t = glm::clamp(Vec2(Frac(w.x), Frac(w.y)), 0.0f, 1.0f);
        return Vec2(rect.X + rect.Width * t.x, rect.Y + rect.Height * t.y);
    };
    Vec2 ua = planar(a);
    Vec2 ub = planar(b);
    Vec2 uc = planar(c);
    // Corners more than half a cell apart were probably split by that wrap, and the whole cell
    // would be squeezed in backwards between them. Such a triangle, or one that is simply large,
    // gets a fixed layout instead.
    if (std::abs(ua.x - ub.x) > HalfInner || std::abs(ua.x - uc.x) > HalfInner || std::abs(ua.y - ub.y) > HalfInner ||
        std::abs(ua.y - uc.y) > HalfInner) {
        const auto fixed = [&](float x, float y) { return Vec2(rect.X + rect.Width * x, rect.Y + rect.Height * y); };
        ua = fixed(0.1f, 0.1f);
        ub = fixed(0.9f, 0.2f);
        uc = fixed(0.5f, 0.9f);
    }
    const int ia = Add(a, n, ua);
    const int ib = Add(b, n, ub);
    const int ic = Add(c, n, uc);
    Tri(sub, ia, ib, ic);
}

// Turns a profile around the y axis from a0 to a1 degrees. For smooth shapes the profile should
// run from bottom to top, because the side facing outwards follows from its direction. Fewer than
// two points or no segments add nothing.
void MB::Lathe(int sub, int cell, std::span<const Vec2> prof, int seg, const Mat4& m, bool smooth, float a0, float a1,
               const RadiusMod& rmod, float vRepeat) {
    const int n = int(prof.size());
    if (n < 2 || seg < 1) return;
    const auto angle = [&](int s) { return a0 + (a1 - a0) * float(s) / float(seg); };
    std::vector<Vec2> segmentNormal(size_t(n - 1));
    std::vector<float> len(size_t(n), 0);
    for (int i = 0; i + 1 < n; ++i) {
        const Vec2 d = prof[size_t(i + 1)] - prof[size_t(i)];
        // The step turned by a right angle: going straight up, (0, 1), gives (1, 0), away from the
        // axis. A repeated point gives zero, which marks the segment as not usable.
        segmentNormal[size_t(i)] = glm::dot(d, d) < 1e-10f ? Vec2(0) : glm::normalize(Vec2(d.y, -d.x));
        len[size_t(i + 1)] = len[size_t(i)] + glm::length(d);
    }
    const auto usable = [&](int i) { return segmentNormal[size_t(i)] != Vec2(0); };
    if (!smooth) {
        const Vec3 inside = Point(m, {0, (prof.front().y + prof.back().y) / 2, 0});
        for (int c = 0; c < seg; ++c) {
            for (int j = 0; j + 1 < n; ++j) {
                if (!usable(j)) continue;
                const Vec3 p00 = RingAt(prof, j, angle(c), m, rmod);
                const Vec3 p01 = RingAt(prof, j, angle(c + 1), m, rmod);
                const Vec3 p10 = RingAt(prof, j + 1, angle(c), m, rmod);
                const Vec3 p11 = RingAt(prof, j + 1, angle(c + 1), m, rmod);
                // On the axis both ring points coincide, so only the other triangle of the quad is
                // drawn.
                if (glm::dot(p00 - p01, p00 - p01) > 1e-10f) Flat(sub, cell, p00, p01, p11, inside, 0.35f);
                if (glm::dot(p10 - p11, p10 - p11) > 1e-10f) Flat(sub, cell, p00, p11, p10, inside, 0.35f);
            }
        }
        return;
    }
    const float total = std::max(len.back(), 1e-5f);
    const Rect rect = CellRect(cell);
    std::vector<std::vector<int>> grid(size_t(n), std::vector<int>(size_t(seg + 1)));
    for (int j = 0; j < n; ++j) {
        // Averages the slopes on both sides. Repeating a profile point makes a sharp edge: the
        // empty segment between the two copies adds nothing, so each copy keeps the slope of its
        // own side.
        Vec2 normal =
            (j > 0 ? segmentNormal[size_t(j - 1)] : Vec2(0)) + (j < n - 1 ? segmentNormal[size_t(j)] : Vec2(0));
        if (glm::dot(normal, normal) < 1e-8f) {
            // A point between two collapsed segments borrows the nearest slope on either side.
            bool found = false;
            for (int k = 0; !found; ++k) {
                if (j + k <= n - 2 && usable(j + k)) {
                    normal = segmentNormal[size_t(j + k)];
                    found = true;
                } else if (j - 1 - k >= 0 && usable(j - 1 - k)) {
                    normal = segmentNormal[size_t(j - 1 - k)];
                    found = true;
                }
                if (k + 2 >= n) break;
            }
            if (!found) normal = {1, 0};
        }
        // On the axis the whole ring is one point, so its normal has to run along the axis;
        // otherwise each copy would lean its own way and the tip would shade unevenly.
        if (prof[size_t(j)].x < 1e-5f) normal = normal.y < 0 ? Vec2(0, -1) : Vec2(0, 1);
        normal = Unit(normal);
        float x = len[size_t(j)] / total * vRepeat;
        // The period is a touch above 1 so that the end of a profile with one repeat stays at 1
        // rather than jumping back to 0. At 1.5 the result is about 0.5.
        x = std::clamp(x - std::floor(x / 1.0001f) * 1.0001f, 0.0f, 1.0001f);
        // One column more than there are segments: a full turn ends where it began, but the last
        // column needs the right edge of the cell as its u.
        for (int s = 0; s <= seg; ++s) {
            const float theta = angle(s) * DegToRad;
            const Vec3 local(normal.x * std::cos(theta), normal.y, normal.x * std::sin(theta));
            const Vec2 uv(rect.X + rect.Width * float(s) / float(seg), rect.Y + rect.Height * x);
            grid[size_t(j)][size_t(s)] = Add(RingAt(prof, j, angle(s), m, rmod), NormalThrough(m, local), uv);
        }
    }
    for (int i = 0; i + 1 < n; ++i) {
        if (!usable(i)) continue;
        const bool lowerOff = prof[size_t(i)].x > 1e-5f;
        const bool upperOff = prof[size_t(i + 1)].x > 1e-5f;
        for (int s = 0; s < seg; ++s) {
            const int a = grid[size_t(i)][size_t(s)];
            const int b = grid[size_t(i)][size_t(s + 1)];
            const int c = grid[size_t(i + 1)][size_t(s)];
            const int d = grid[size_t(i + 1)][size_t(s + 1)];
            // A quad normally gives two triangles. Where the lower ring lies on the axis a and b
            // coincide, and where the upper one does c and d do, so one is enough. If both lie
            // there, Tri discards what is left.
            if (lowerOff) Tri(sub, a, b, d);
            if (upperOff || !lowerOff) Tri(sub, a, d, c);
        }
    }
}

// Radius 1, from the south pole up, as Lathe wants it. segV must be at least 2, since with 1 both
// points lie on the axis and nothing is drawn.
void MB::Sphere(int sub, int cell, int segU, int segV, const Mat4& m) {
    std::vector<Vec2> prof;
    for (int i = 0; i <= segV; ++i) {
        const float phi = Pi * float(i) / float(segV) - Pi / 2;
        prof.emplace_back(i == 0 || i == segV ? 0.0f : std::cos(phi), std::sin(phi));
    }
    Lathe(sub, cell, prof, segU, m);
}

void MB::Gem(int sub, int cell, const Mat4& m, int facets) {
    // From the tip below, out to a short upright girdle of radius 1, then in to a flat top of
    // radius 0.6 that closes at the axis.
    static constexpr std::array<Vec2, 5> Cut{Vec2(0, -0.86f), Vec2(1, 0), Vec2(1, 0.1f), Vec2(0.6f, 0.5f),
                                             Vec2(0, 0.5f)};
    Lathe(sub, cell, Cut, facets, m, false);
}

// The ring lies in the xz plane, R is its radius and r that of the tube. A partial arc is left
// open at its ends. Both segment counts must be at least 1, as they are divisors.
void MB::Torus(int sub, int cell, float R, float r, int segU, int segV, const Mat4& m, float a0, float a1) {
    const Rect rect = CellRect(cell);
    std::vector<std::vector<int>> grid(size_t(segU + 1), std::vector<int>(size_t(segV + 1)));
    for (int i = 0; i <= segU; ++i) {
        const float u = (a0 + (a1 - a0) * float(i) / float(segU)) * DegToRad;
        for (int j = 0; j <= segV; ++j) {
            const float phi = 2 * Pi * float(j) / float(segV);
            const Vec3 nl(std::cos(phi) * std::cos(u), std::sin(phi), std::cos(phi) * std::sin(u));
            const Vec3 p = Vec3(R * std::cos(u), 0, R * std::sin(u)) + r * nl;
            const Vec2 uv(rect.X + InnerCell * float(i) / float(segU), rect.Y + InnerCell * float(j) / float(segV));
            grid[size_t(i)][size_t(j)] = Add(Point(m, p), NormalThrough(m, nl), uv);
        }
    }
    for (int i = 0; i < segU; ++i) {
        for (int j = 0; j < segV; ++j) {
            const auto g = [&](int x, int y) { return grid[size_t(x)][size_t(y)]; };
            Tri(sub, g(i, j), g(i + 1, j), g(i + 1, j + 1));
            Tri(sub, g(i, j), g(i + 1, j + 1), g(i, j + 1));
        }
    }
}

void MB::Box(int sub, int cell, Vec3 size, const Mat4& m, float uvScale) {
    std::array<Vec3, 8> corner{};
    for (int k = 0; k < 8; ++k) {
        // Bit 0 of the index picks the x side, bit 1 the y side, and 4 and up the far z side:
        // corner 5 is +x, -y, +z. The face table relies on this.
        const Vec3 local((k & 1) ? size.x / 2 : -size.x / 2, (k & 2) ? size.y / 2 : -size.y / 2,
                         k < 4 ? -size.z / 2 : size.z / 2);
        corner[size_t(k)] = Point(m, local);
    }
    // Corners go around the edge of each face, so that 0-1-2 and 0-2-3 cover it without overlap.
    static constexpr int Faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                        {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    const Vec3 inside = Point(m, Vec3(0));
    for (const auto& f : Faces) {
        const auto at = [&](int i) { return corner[size_t(f[i])]; };
        Flat(sub, cell, at(0), at(1), at(2), inside, uvScale);
        Flat(sub, cell, at(0), at(2), at(3), inside, uvScale);
    }
}

// An icosahedron split once, giving 42 corners and 80 faces, with each corner pushed in or out.
// The seed and the index of a corner decide how far, so reordering the tables would change the
// shape of every rock.
void MB::Rock(int sub, int cell, int32_t seed, const Mat4& m, float flatBottom) {
    constexpr float t = 1.618034f;
    std::vector<Vec3> v = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                           {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    for (Vec3& p : v) {
        p = glm::normalize(p);
    }
    std::vector<glm::ivec3> faces = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                     {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                     {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                     {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    std::unordered_map<uint64_t, int> midpoints;
    const auto middle = [&](int x, int y) {
        // The smaller index goes first, so both faces on an edge find the same midpoint. Two
        // separate ones would be displaced differently and leave a crack.
        const uint64_t key = (uint64_t(std::min(x, y)) << 32) + uint64_t(std::max(x, y));
        if (const auto found = midpoints.find(key); found != midpoints.end()) return found->second;
        v.push_back(Unit((v[size_t(x)] + v[size_t(y)]) / 2.0f));
        midpoints.emplace(key, int(v.size()) - 1);
        return int(v.size()) - 1;
    };
    std::vector<glm::ivec3> split;
    for (const glm::ivec3& f : faces) {
        const int ab = middle(f.x, f.y);
        const int bc = middle(f.y, f.z);
        const int ca = middle(f.z, f.x);
        split.insert(split.end(), {{f.x, ab, ca}, {f.y, bc, ab}, {f.z, ca, bc}, {ab, bc, ca}});
    }
    for (size_t i = 0; i < v.size(); ++i) {
        v[i] *= Lerp(0.78f, 1.12f, Hash01(int32_t(uint32_t(seed) * 131u + uint32_t(i) * 7919u)));
        // Squashes what lies below the limit to 15 percent of its depth: with a limit of -0.5,
        // -0.9 becomes -0.56.
        if (v[i].y < flatBottom) v[i].y = flatBottom + (v[i].y - flatBottom) * 0.15f;
    }
    const Vec3 inside = Point(m, Vec3(0));
    for (const glm::ivec3& f : split) {
        Flat(sub, cell, Point(m, v[size_t(f.x)]), Point(m, v[size_t(f.y)]), Point(m, v[size_t(f.z)]), inside, 0.6f);
    }
}

// Scales evenly so that the longest side equals `size`, with the origin at the middle of the
// underside. A 2 by 4 by 1 box at size 1 is scaled by 0.25 and reaches from y 0 to 1. An empty
// builder throws from `at`.
MeshPtr MB::Build(std::string_view name, float size) {
    Vec3 low = V.at(0);
    Vec3 high = V.at(0);
    for (const Vec3& p : V) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    const Vec3 extent = high - low;
    const float largest = std::max({extent.x, extent.y, extent.z});
    const float scale = size / std::max(largest, 1e-4f);
    const Vec3 base((low.x + high.x) / 2, low.y, (low.z + high.z) / 2);
    MeshData data;
    data.Positions.reserve(V.size());
    for (const Vec3& p : V) {
        data.Positions.push_back(scale * (p - base));
    }
    data.Normals = N;
    data.Uv0 = UV;
    // Empty lists are passed on too, so a submesh keeps the number it was built with.
    for (const auto& list : T) {
        data.Submeshes.emplace_back(list.begin(), list.end());
    }
    // The engine picks 16- or 32-bit indices by the vertex count and measures the bounds itself.
    return Mesh::Create("zq loot " + std::string(name), std::move(data));
}

}  // namespace zq
