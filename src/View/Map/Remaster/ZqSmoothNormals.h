#pragma once

#include <future>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Render/Mesh.h"

namespace zq {

/// Normals shared by the faces around a position, within a crease angle, so that hard edges stay hard. Pure.
namespace ZqSmoothNormals {

std::vector<Vec3> Compute(std::span<const Vec3> v, std::span<const uint32_t> tris, float angleDeg, float weld);
/// The triangles of every submesh, one after another.
std::vector<uint32_t> AllTriangles(const Mesh& mesh);

}  // namespace ZqSmoothNormals

/// Smooths the normals of map meshes on the workers and puts the results in on the main thread. The remaster
/// look owns one.
class MapSmoothing {
public:
    static inline float SmoothAngle = 55;
    static constexpr float Weld = 0.001f;

    int SmoothedMeshes = 0;

    void QueueSmooth(const MeshPtr& mesh);
    /// Puts in the normals of the finished jobs whose mesh is still there and still of the same size.
    void ApplySmoothJobs();
    void Clear();
    size_t Pending() const { return _jobs.size(); }

private:
    struct Job {
        std::weak_ptr<Mesh> Target;
        std::future<std::vector<Vec3>> Normals;
    };

    std::set<uint64_t> _smoothed;
    std::vector<Job> _jobs;
};

}  // namespace zq
