#include "Game/Navigation/WallGrid.h"

#include <numeric>

#include <glm/common.hpp>

namespace zq {
namespace {

constexpr double WallMargin = 1;

/// How many cells, and how many entries in them, a grid may have: ample for a real map, and in proportion to its file.
int64_t Allowance(std::span<const WallGrid::Extent> walls) {
    return 65536 + 128 * std::ssize(walls);
}

WallGrid::Extent BoundsOf(std::span<const WallGrid::Extent> walls) {
    WallGrid::Extent bounds = walls.front();
    for (const WallGrid::Extent& wall : walls) {
        bounds.Min = glm::min(bounds.Min, wall.Min);
        bounds.Max = glm::max(bounds.Max, wall.Max);
    }
    return bounds;
}

template <class Visit>
void ForEachCell(const WallGrid::CellRange& range, Visit visit) {
    for (int row = range.First.y; row <= range.Last.y; ++row) {
        for (int column = range.First.x; column <= range.Last.x; ++column) {
            visit(column, row);
        }
    }
}

}  // namespace

WallGrid::WallGrid(std::span<const Extent> walls) {
    if (walls.empty()) return;

    // A file chooses the coordinates. One stray vertex must cost neither all the memory nor the map's walls,
    // so the cells grow until the grid fits.
    const Extent bounds = BoundsOf(walls);
    while (!TryLayOut(bounds, walls)) {
        _cell *= 2;
    }
    Fill(walls);
}

WallGrid::CellRange WallGrid::CellsOf(const Extent& extent) const {
    const auto cellOf = [this](glm::dvec2 point) {
        return glm::ivec2(glm::clamp(glm::floor((point - _origin) / _cell), glm::dvec2(0), glm::dvec2(_size - 1)));
    };
    return {cellOf(extent.Min), cellOf(extent.Max)};
}

WallGrid::CellRange WallGrid::CellsNear(const Extent& wall) const {
    return CellsOf({wall.Min - WallMargin, wall.Max + WallMargin});
}

bool WallGrid::TryLayOut(const Extent& bounds, std::span<const Extent> walls) {
    _origin = _cell * glm::floor(bounds.Min / _cell) - _cell;
    const glm::dvec2 size = glm::floor((bounds.Max - _origin) / _cell) + 3.0;
    if (size.x * size.y > static_cast<double>(Allowance(walls))) return false;

    _size = size;
    int64_t entries = 0;
    for (const Extent& wall : walls) {
        const CellRange range = CellsNear(wall);
        entries += int64_t{range.Last.x - range.First.x + 1} * (range.Last.y - range.First.y + 1);
    }
    return entries <= Allowance(walls);
}

void WallGrid::Fill(std::span<const Extent> walls) {
    _start.assign(CellNumber(0, _size.y) + 1, 0);
    for (const Extent& wall : walls) {
        ForEachCell(CellsNear(wall), [&](int column, int row) { ++_start[CellNumber(column, row)]; });
    }

    // The running sums are each cell's end; filling backwards moves them to its start and keeps the walls in order.
    std::partial_sum(_start.begin(), _start.end(), _start.begin());
    _items.resize(_start.back());
    for (auto wall = static_cast<uint32_t>(walls.size()); wall-- > 0;) {
        ForEachCell(CellsNear(walls[wall]),
                    [&](int column, int row) { _items[--_start[CellNumber(column, row)]] = wall; });
    }
}

}  // namespace zq
