#pragma once

#include <memory>
#include <span>
#include <vector>

#include "Engine/Physics/Physics.h"

namespace zq {

/// Many rays, cast by the worker threads against the colliders as they were when the batch began. The scene may
/// change meanwhile, so the collider of a hit may be gone. Destroying a batch abandons it without waiting.
class RaycastBatch {
public:
    RaycastBatch(Physics& physics, std::vector<Ray> rays, float maxDistance, size_t hitsPerRay,
                 QueryFilter filter = {});
    RaycastBatch(const RaycastBatch&) = delete;
    RaycastBatch& operator=(const RaycastBatch&) = delete;
    ~RaycastBatch();

    bool IsDone() const;
    /// Joins in the work, and returns when all of it is done.
    void Complete();

    /// The nearest hits of one ray, nearest first. Completes the batch if need be.
    std::span<const RaycastHit> Hits(size_t ray);

private:
    class Work;

    std::shared_ptr<Work> _work;
};

}  // namespace zq
