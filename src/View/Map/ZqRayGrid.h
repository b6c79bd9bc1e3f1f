#pragma once

#include <memory>
#include <span>
#include <vector>

#include "Engine/Physics/RaycastBatch.h"

namespace zq {

/// A square of rays cast straight down from one height, one per texel of a map about the camera, laid a few rows at
/// a time and cast on the physics workers, for the jobs that build such maps over several frames. Owned by its job;
/// going away waits for the workers, who read the rays. Main thread.
class ZqRayGrid {
public:
    struct Square {
        /// The corner of the least x and z.
        float X0 = 0;
        float Z0 = 0;
        int Res = 1;
        float Cell = 1;
        float Top = 0;
    };

    ZqRayGrid(Square square, float length, size_t hitsPerRay);
    ~ZqRayGrid();
    ZqRayGrid(const ZqRayGrid&) = delete;
    ZqRayGrid& operator=(const ZqRayGrid&) = delete;

    /// Lays up to `rows` more rows, and casts them all once the last is laid; true from then on.
    bool Lay(int rows);
    /// Whether the hits are in; with `wait`, waits for them.
    bool Ready(bool wait);
    /// The hits of texel (i, j) at index j * Res + i, nearest first.
    std::span<const RaycastHit> Hits(size_t texel);
    /// Lets go of the rays and the hits.
    void Release();

private:
    Square _square;
    float _length;
    size_t _hitsPerRay;
    int _row = 0;
    std::vector<Ray> _rays;
    std::unique_ptr<RaycastBatch> _batch;
};

}  // namespace zq
