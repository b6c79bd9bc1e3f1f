#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>

#include "Base/Task.h"
#include "Engine/Scene/Node.h"
#include "View/Map/MapGround.h"

namespace zq {

class Mesh;
class MapMaterials;
struct MapMaterialInfo;
class MapRemaster;
class MapWater;

/// Makes an instantiated chunk fit to be drawn and walked on: map materials, colliders, and the submeshes that
/// must not collide. Part of the map view; main thread only.
class MapChunks {
public:
    explicit MapChunks(MapMaterials& materials) : _materials(materials) {}

    /// Gives water surfaces their own material after the conversion; none leaves them converted.
    MapWater* Water = nullptr;
    /// Dresses every renderer of a prepared chunk for the look.
    MapRemaster* Remaster = nullptr;

    /// The submesh table of a mesh under these materials; empty when no submesh is marked.
    MapGround::SubmeshFlags NoCollisionSubmeshes(const Mesh* mesh, std::span<const MaterialPtr> materials) const;
    void PrepareChunk(Node& chunk);
    /// Keeps the chunk hidden while its collision is cooked on the workers, then prepares and shows it, unless
    /// `stillWanted` says by then that the map has moved on.
    Task<> PrepareChunkAsync(NodeHandle chunk, std::function<bool()> stillWanted);
    void PrepareSky(Node& sky);
    /// Forgets the colliders of a chunk that goes.
    static void ForgetColliders(Node& chunk);

    /// Map materials of this map that took the textures of a library material.
    int ModernMaterials = 0;

    /// Forgets which materials took the library's look; with the map's materials.
    void End() {
        _libraryDone.clear();
        ModernMaterials = 0;
    }

private:
    /// The material library's key of a record's first layer texture.
    std::string LibraryKey(const MapMaterialInfo& record) const;

    MapMaterials& _materials;
    std::unordered_set<uint64_t> _libraryDone;  // by material id, never reused
};

}  // namespace zq
