#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec2.hpp>

namespace zq {

/// A uniform grid on the ground plane that tells which walls come near a rectangle.
class WallGrid {
public:
    /// A rectangle in server X and Z.
    struct Extent {
        glm::dvec2 Min;
        glm::dvec2 Max;
    };

    /// The cells from `First` to `Last`, both included.
    struct CellRange {
        glm::ivec2 First;
        glm::ivec2 Last;
    };

    WallGrid() = default;
    /// Lists each wall, by its position in `walls`, in the cells that it touches. The extents must be finite.
    explicit WallGrid(std::span<const Extent> walls);

    CellRange CellsOf(const Extent& extent) const;

    /// The walls of a run of cells, cell after cell; a wall may come several times.
    std::span<const uint32_t> WallsInRow(int row, int firstColumn, int lastColumn) const {
        const uint32_t begin = _start[CellNumber(firstColumn, row)];
        const uint32_t end = _start[CellNumber(lastColumn, row) + 1];
        return std::span(_items).subspan(begin, end - begin);
    }

private:
    size_t CellNumber(int column, int row) const { return static_cast<size_t>(column + row * _size.x); }
    bool TryLayOut(const Extent& bounds, std::span<const Extent> walls);
    void Fill(std::span<const Extent> walls);
    CellRange CellsNear(const Extent& wall) const;

    glm::dvec2 _origin{};
    double _cell = 64;
    glm::ivec2 _size{};
    std::vector<uint32_t> _start;  ///< Where each cell's walls begin in `_items`, and one entry for the end.
    std::vector<uint32_t> _items;
};

}  // namespace zq
