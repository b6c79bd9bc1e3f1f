/*
 * Gathers downward rays row by row over several `Lay` calls, then casts them as one batch. `Ready`
 * polls or waits for that batch, `Hits` reads it and `Release` drops it; the batch's existence
 * marks laying as finished.
 */
#include "View/Map/ZqRayGrid.h"

#include <algorithm>

#include "Engine/Physics/Physics.h"

namespace zq {

namespace {
/// Every layer but the pick boxes.
constexpr LayerMask CastLayers = 0xBFFFFFFF;
}  // namespace

ZqRayGrid::ZqRayGrid(Square square, float length, size_t hitsPerRay)
    : _square(square), _length(length), _hitsPerRay(hitsPerRay) {}

ZqRayGrid::~ZqRayGrid() {
    if (_batch) _batch->Complete();
}

bool ZqRayGrid::Lay(int rows) {
    if (_batch) return true;
    const int res = _square.Res;
    if (_rays.empty()) _rays.reserve(size_t(res) * size_t(res));
    // `_row` carries over between calls: with `Res` 64 and 20 rows a call, it reaches 20, 40, 60
    // and 64, and the fourth call starts the cast.
    for (const int end = std::min(res, _row + rows); _row < end; ++_row) {
        for (int i = 0; i < res; ++i) {
            // The half steps aim at texel centres: with `X0` 10 and `Cell` 2, the first ray falls
            // at x = 11.
            _rays.push_back({{_square.X0 + (float(i) + 0.5f) * _square.Cell, _square.Top,
                              _square.Z0 + (float(_row) + 0.5f) * _square.Cell},
                             {0, -1, 0}});
        }
    }
    if (_row < res) return false;
    _batch = std::make_unique<RaycastBatch>(Physics::Current(), std::move(_rays), _length, _hitsPerRay,
                                            QueryFilter{.Layers = CastLayers});
    _rays = {};
    return true;
}

bool ZqRayGrid::Ready(bool wait) {
    if (!_batch) return false;
    if (!wait && !_batch->IsDone()) return false;
    _batch->Complete();
    return true;
}

std::span<const RaycastHit> ZqRayGrid::Hits(size_t texel) {
    return _batch ? _batch->Hits(texel) : std::span<const RaycastHit>();
}

void ZqRayGrid::Release() {
    if (_batch) _batch->Complete();
    _batch.reset();
    _rays = {};
}

}  // namespace zq
