/*
 * Recomputes mesh normals so that vertices at nearly the same position share the faces around
 * them, except faces turned further than a crease angle. `QueueSmooth` copies a mesh's positions
 * and triangles and gives them to the thread pool; `ApplySmoothJobs` polls for finished results
 * and writes them into the meshes; `Clear` waits for whatever still runs and discards it. A mesh
 * id is accepted once until `Clear`.
 */
#include "View/Map/Remaster/ZqSmoothNormals.h"

#include <cmath>
#include <unordered_map>

#include "Base/ThreadPool.h"
#include "Engine/Core/Engine.h"

namespace zq {
namespace ZqSmoothNormals {
namespace {

struct Cell {
    int32_t X, Y, Z;
    bool operator==(const Cell&) const = default;
};

/// Spreads nearby cells apart; cells that share a hash are still told apart by their whole position.
struct CellHash {
    size_t operator()(const Cell& cell) const {
        // Widened to 64 bits before multiplying, because a 32-bit product would overflow for cells
        // far from the origin.
        return size_t(uint64_t(int64_t(cell.X) * 73856093) ^ uint64_t(int64_t(cell.Y) * 19349663) ^
                      uint64_t(int64_t(cell.Z) * 83492791));
    }
};

// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int32_t Round(float value) {
    return int32_t(std::nearbyint(value));
}

}  // namespace

std::vector<Vec3> Compute(std::span<const Vec3> v, std::span<const uint32_t> tris, float angleDeg, float weld) {
    const size_t n = v.size();
    const size_t t = tris.size() / 3;
    std::vector<Vec3> faces(t);
    std::vector<Vec3> sums(n, Vec3(0));
    for (size_t i = 0; i < t; ++i) {
        const uint32_t a = tris[3 * i];
        const uint32_t b = tris[3 * i + 1];
        const uint32_t c = tris[3 * i + 2];
        if (a >= n || b >= n || c >= n) continue;
        // Left unnormalised: the length is twice the triangle's area, so large faces weigh more in
        // the sums than slivers.
        faces[i] = glm::cross(v[b] - v[a], v[c] - v[a]);
        sums[a] += faces[i];
        sums[b] += faces[i];
        sums[c] += faces[i];
    }

    // Positions are grouped by grid cell. With a weld of 0.001 the scale is 1000, so x = 1.2341
    // and x = 1.2343 both round to 1234 and can share a group. The lower bound keeps a weld of 0
    // from dividing by zero.
    const float scale = 1 / std::max(weld, 0.000001f);
    std::unordered_map<Cell, size_t, CellHash> groups;
    std::vector<size_t> groupOf(n);
    for (size_t i = 0; i < n; ++i) {
        const Cell cell{Round(v[i].x * scale), Round(v[i].y * scale), Round(v[i].z * scale)};
        // A new cell takes the next free group number, while a known cell keeps the one it has, so
        // the numbers run without gaps and can index `corners`.
        groupOf[i] = groups.try_emplace(cell, groups.size()).first->second;
    }
    // The corners of each group, the last pushed first.
    std::vector<std::vector<size_t>> corners(groups.size());
    for (size_t j = 0; j < t; ++j) {
        for (size_t k = 0; k < 3; ++k) {
            const uint32_t vertex = tris[3 * j + k];
            if (vertex < n) corners[groupOf[vertex]].push_back(j);
        }
    }

    // Angles are compared by cosine, where smaller means further apart. At 55 degrees the limit is
    // about 0.574; a cube's neighbouring faces have a dot product of 0, so with separate vertices
    // per face its edges stay hard.
    const float cosT = std::cos(angleDeg * float(M_PI) / 180);
    std::vector<Vec3> normals(n);
    for (size_t j = 0; j < n; ++j) {
        const float length = glm::length(sums[j]);
        // A vertex that no face uses, or whose faces cancel out, has no direction to normalise and
        // points up instead.
        if (length < 1e-12f) {
            normals[j] = {0, 1, 0};
            continue;
        }
        const Vec3 own = sums[j] / length;
        Vec3 sum(0);
        int counted = 0;
        const std::vector<size_t>& list = corners[groupOf[j]];
        for (auto corner = list.rbegin(); corner != list.rend(); ++corner) {
            const Vec3 face = faces[*corner];
            const float faceLength = glm::length(face);
            if (faceLength < 1e-12f || glm::dot(face / faceLength, own) < cosT) continue;
            sum += face;
            ++counted;
        }
        // With no face inside the crease angle, or with faces that cancel out, the vertex keeps
        // the normal of its own triangles.
        if (counted == 0 || glm::dot(sum, sum) <= 1e-20f) {
            normals[j] = own;
        } else {
            const float total = glm::length(sum);
            normals[j] = total <= 0.00001f ? Vec3(0) : sum / total;
        }
    }
    return normals;
}

// Joining the submeshes lets faces of different submeshes smooth into each other where they meet.
std::vector<uint32_t> AllTriangles(const Mesh& mesh) {
    std::vector<uint32_t> all;
    for (const std::vector<uint32_t>& submesh : mesh.Data().Submeshes)
        all.insert(all.end(), submesh.begin(), submesh.end());
    return all;
}

}  // namespace ZqSmoothNormals

void MapSmoothing::QueueSmooth(const MeshPtr& mesh) {
    // The id is recorded before the checks below, so renderers that share a mesh queue it once,
    // and a mesh found empty is not looked at again until `Clear`.
    if (!mesh || !_smoothed.insert(mesh->Id()).second) return;
    // Copies, so that the worker never reads the mesh while the main thread may be changing it.
    std::vector<Vec3> positions = mesh->Data().Positions;
    std::vector<uint32_t> triangles = ZqSmoothNormals::AllTriangles(*mesh);
    if (positions.empty() || triangles.empty()) return;
    if (!Engine::Exists()) {
        mesh->Edit().Normals = ZqSmoothNormals::Compute(positions, triangles, SmoothAngle, Weld);
        ++SmoothedMeshes;
        return;
    }
    _jobs.push_back(
        {mesh, ThreadPool::Shared().Submit([positions = std::move(positions), triangles = std::move(triangles)] {
             return ZqSmoothNormals::Compute(positions, triangles, SmoothAngle, Weld);
         })});
}

void MapSmoothing::ApplySmoothJobs() {
    // Runs backwards, so erasing entry i moves only entries already visited.
    for (size_t i = _jobs.size(); i-- > 0;) {
        Job& job = _jobs[i];
        if (job.Normals.wait_for(std::chrono::seconds(0)) != std::future_status::ready) continue;
        try {
            std::vector<Vec3> normals = job.Normals.get();
            const MeshPtr mesh = job.Target.lock();
            if (mesh && normals.size() == mesh->VertexCount()) {
                mesh->Edit().Normals = std::move(normals);
                ++SmoothedMeshes;
            }
        } catch (const std::exception&) {
            // A job that failed leaves the mesh as it was.
        }
        _jobs.erase(_jobs.begin() + std::ptrdiff_t(i));
    }
}

void MapSmoothing::Clear() {
    for (Job& job : _jobs) {
        // Results are dropped, but the wait ensures that no smoothing job is still running once
        // this returns.
        if (job.Normals.valid()) job.Normals.wait();
    }
    _jobs.clear();
    _smoothed.clear();
    SmoothedMeshes = 0;
}

}  // namespace zq
