/*
 * Finds how a model should lie on the ground by trying turns and keeping the one with the least
 * height. Flat for a box tries the quarter turns of Candidates; Flat for points adds one turn from
 * the principal axes that Eigen3 finds. Both measure each try with an upright box and hand the
 * winner to PoseOf, which works out the offset onto the ground. GroundY stands apart and picks the
 * height of that ground.
 */
#include "View/Assets/Ground/ZqGroundPlacement.h"

#include <cmath>
#include <limits>
#include <vector>

#include <glm/gtc/quaternion.hpp>

namespace zq::ZqGroundPlacement {
namespace {

using Matrix = std::array<std::array<float, 3>, 3>;

// Needs at least one point, as the first one seeds both corners.
Bounds Enclose(std::span<const Vec3> points) {
    Vec3 low = points[0];
    Vec3 high = points[0];
    for (const Vec3& p : points) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    return Bounds::FromMinMax(low, high);
}

// A turned box with centre (1, 5, 2) and half-height 2 has its bottom at 3, so the offset is (-1,
// -3, -2) and the placed centre is at height 2.
Pose PoseOf(Quat q, const Bounds& turned) {
    return {.Rotation = q,
            .Offset = {-turned.Center.x, -(turned.Center.y - turned.Extents.y), -turned.Center.z},
            .Placed = {{0, turned.Extents.y, 0}, turned.Extents}};
}

// A vector too short to have a direction becomes zero; the cross product in Flat is then zero too,
// and the extra turn is dropped.
Vec3 Unit(Vec3 v) {
    const float length = glm::length(v);
    return length > 1e-5f ? v / length : Vec3(0);
}

}  // namespace

const std::array<Quat, 3>& Candidates() {
    static const std::array<Quat, 3> candidates{Quat(1, 0, 0, 0), glm::angleAxis(glm::radians(90.0f), Vec3(1, 0, 0)),
                                                glm::angleAxis(glm::radians(90.0f), Vec3(0, 0, 1))};
    return candidates;
}

// The result is again aligned to the axes, so for turns other than quarter turns it is larger than
// the box itself.
Bounds Rotate(const Bounds& box, Quat q) {
    std::array<Vec3, 9> points;
    points[0] = q * box.Center;
    const std::array<Vec3, 8> corners = box.Corners();
    for (size_t i = 0; i < 8; ++i)
        points[i + 1] = q * corners[i];
    return Enclose(points);
}

Pose Flat(const Bounds& model) {
    float best = std::numeric_limits<float>::max();
    Pose taken;
    for (const Quat& q : Candidates()) {
        const Bounds turned = Rotate(model, q);
        const float height = 2 * turned.Extents.y;
        // The margin lets the earlier candidate win a near tie, so a cube is left unturned.
        if (height < best - 0.001f) {
            taken = PoseOf(q, turned);
            best = height;
        }
    }
    return taken;
}

Pose Flat(std::span<const Vec3> points) {
    // Too few points give an all-zero quaternion, which is no rotation; a caller must pass four or
    // more, as Points in ZqGroundVisual does.
    if (points.size() <= 3) return {.Rotation = Quat(0, 0, 0, 0)};
    Vec3 mean(0);
    for (const Vec3& p : points)
        mean += p;
    mean /= float(points.size());
    // The sums are not divided by the count, since scaling the matrix leaves its axes as they are.
    Matrix scatter{};
    for (const Vec3& p : points) {
        const Vec3 d = p - mean;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j)
                scatter[size_t(i)][size_t(j)] += d[i] * d[j];
        }
    }
    Vec3 values;
    Matrix vectors;
    Eigen3(scatter, values, vectors);
    int hi = 0;
    int lo = 0;
    for (int i = 1; i < 3; ++i) {
        if (values[i] > values[hi]) hi = i;
        if (values[i] < values[lo]) lo = i;
    }
    std::vector<Quat> tries(Candidates().begin(), Candidates().end());
    // Equal indices mean no axis stands out, as with a cloud spread evenly, and the quarter turns
    // alone are tried.
    if (hi != lo) {
        const auto column = [&](int c) {
            return Vec3(vectors[0][size_t(c)], vectors[1][size_t(c)], vectors[2][size_t(c)]);
        };
        const Vec3 n = Unit(column(lo));
        const Vec3 a = Unit(column(hi));
        Vec3 f = glm::cross(a, n);
        if (glm::dot(f, f) > 1e-6f) {
            f = glm::normalize(f);
            // The turn whose forward is f and up is n; its inverse lays n upright.
            const Vec3 right = glm::cross(n, f);
            const Quat turn = glm::quat_cast(glm::mat3(right, n, f));
            tries.push_back(glm::inverse(turn));
        }
    }
    float best = std::numeric_limits<float>::max();
    Pose taken;
    std::vector<Vec3> turned(points.size());
    for (const Quat& q : tries) {
        for (size_t i = 0; i < points.size(); ++i)
            turned[i] = q * points[i];
        const Bounds box = Enclose(turned);
        const float height = 2 * box.Extents.y;
        if (height < best - 0.001f) {
            taken = PoseOf(q, box);
            best = height;
        }
    }
    return taken;
}

// Jacobi's method: each step turns one pair of axes so that their shared off-diagonal entry
// becomes zero, and `vectors` gathers the turns. The values come out unsorted, in the order of the
// columns, which is why Flat searches for the largest and smallest.
void Eigen3(Matrix& a, Vec3& values, Matrix& vectors) {
    vectors = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    constexpr std::array<std::pair<int, int>, 3> Pairs{{{0, 1}, {0, 2}, {1, 2}}};
    for (int sweep = 0; sweep < 32; ++sweep) {
        const float off = std::abs(a[0][1]) + std::abs(a[0][2]) + std::abs(a[1][2]);
        if (off < 1e-9f) break;
        for (const auto [p, q] : Pairs) {
            const size_t P = size_t(p);
            const size_t Q = size_t(q);
            if (std::abs(a[P][Q]) < 1e-12f) continue;
            const float theta = (a[Q][Q] - a[P][P]) / (2 * a[P][Q]);
            // The smaller of the two possible turns, at most 45 degrees; equal diagonal entries
            // give theta 0, t 1 and exactly 45.
            const float t = (theta < 0 ? -1.0f : 1.0f) / (std::abs(theta) + std::sqrt(theta * theta + 1));
            const float c = 1 / std::sqrt(t * t + 1);
            const float s = t * c;
            for (size_t k = 0; k < 3; ++k) {
                const float kp = a[k][P];
                const float kq = a[k][Q];
                a[k][P] = c * kp - s * kq;
                a[k][Q] = s * kp + c * kq;
            }
            for (size_t k = 0; k < 3; ++k) {
                const float pk = a[P][k];
                const float qk = a[Q][k];
                a[P][k] = c * pk - s * qk;
                a[Q][k] = s * pk + c * qk;
            }
            for (size_t k = 0; k < 3; ++k) {
                const float vp = vectors[k][P];
                const float vq = vectors[k][Q];
                vectors[k][P] = c * vp - s * vq;
                vectors[k][Q] = s * vp + c * vq;
            }
        }
    }
    values = {a[0][0], a[1][1], a[2][2]};
}

// Falls back to the packet's own height when there is no lookup, no answer or an answer that is no
// number.
float GroundY(Vec3 packet, const std::function<std::optional<float>(Vec3)>& ground) {
    if (!ground) return packet.y;
    const std::optional<float> y = ground(packet);
    return y && !std::isnan(*y) ? *y : packet.y;
}

}  // namespace zq::ZqGroundPlacement
