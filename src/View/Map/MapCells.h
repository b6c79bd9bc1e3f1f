#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Scene/Node.h"
#include "View/Map/MapInfo.h"

namespace zq {

/// One square of the map's grid: at most one ground chunk and the placed objects that stand in it.
struct MapCell {
    int X = 0;
    int Z = 0;
    float MinX = 0, MaxX = 0, MinZ = 0, MaxZ = 0;
    const MapChunkInfo* ChunkInfo = nullptr;
    NodeHandle Chunk;
    NodeHandle Ents;
    std::vector<const MapEntityInfo*> Entities;
    bool Loading = false;
    bool Loaded = false;
    /// A cell whose load failed waits until then (unscaled seconds) before it is tried again.
    double RetryAt = 0;
    int Failures = 0;

    bool HasContent() const { return ChunkInfo || !Entities.empty(); }
};

/// The arithmetic of the grid. Positions are server units; distances are measured across the ground only.
namespace MapGrid {

inline int64_t CellKey(int x, int z) {
    return int64_t(uint64_t(uint32_t(x)) << 32 | uint64_t(uint32_t(z)));
}

/// The converter numbers chunk rows along minus server z.
inline int ChunkCellZ(int fileZ) {
    return ~fileZ;
}

inline float RectDist(float minX, float maxX, float minZ, float maxZ, Vec3 p) {
    const float dx = std::max({minX - p.x, p.x - maxX, 0.0f});
    const float dz = std::max({minZ - p.z, p.z - maxZ, 0.0f});
    return std::sqrt(dx * dx + dz * dz);
}

inline float RectDist(const MapCell& cell, Vec3 p) {
    return RectDist(cell.MinX, cell.MaxX, cell.MinZ, cell.MaxZ, p);
}

/// The cell of an entity, from its position in the model files' axes.
inline std::pair<int, int> EntityCell(const MapEntityInfo& entity, float size) {
    return {int(std::floor(entity.pos[0] / size)), int(std::floor(entity.pos[2] / size))};
}

}  // namespace MapGrid
}  // namespace zq
