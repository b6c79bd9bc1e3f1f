#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Base/Json.h"
#include "Game/Tables/TableRecords.h"
#include "Platform/Files.h"

namespace zq {

// The description file of a map, as the converter writes it: its extent, its grid of ground chunks, its placed
// objects, skies, lightmaps, marker boxes and classic surface materials. Positions are in server units; the
// arrays of positions and rotations are in the axes of the model files (z is minus server z).

struct MapBounds {
    std::vector<float> min;
    std::vector<float> max;
};

struct MapChunkInfo {
    std::string file;
    int x = 0;
    int z = 0;
    int tris = 0;
};

struct MapEntityInfo {
    int entity = 0;
    std::string glb;
    std::string kind;
    std::vector<float> pos;
    std::vector<float> rotation;
    float scale = 1;
};

struct MapDummyInfo {
    std::string name;
    std::vector<float> center;
    std::vector<float> local_min;
    std::vector<float> local_max;
    std::vector<float> matrix;
};

struct MapLayerInfo {
    std::string texture;
    std::string argb;
    std::string flags;
    std::string flag_names;
    int surface = 0;
    int alpha_type = 0;
    int ani_tex_frames = 0;
    std::vector<int> params;
    std::vector<std::string> frame_textures;
};

struct MapMaterialInfo {
    std::string name;
    std::string flags;
    std::string flag_names;
    std::string detail_texture;
    int index = -1;
    int detail_surface = -1;
    float detail_scale = 0;
    std::vector<MapLayerInfo> layers;
};

struct MapInfo {
    static constexpr float DefaultChunkSize = 4096;

    std::string name;
    MapBounds bounds_d3d;
    float chunk_size = DefaultChunkSize;
    std::vector<MapChunkInfo> chunks;
    std::vector<MapEntityInfo> entities;
    std::vector<std::string> skies;
    std::vector<std::string> lightmaps;
    std::vector<MapDummyInfo> dummies;
    std::vector<MapMaterialInfo> materials;

    /// The edge of a cell, with the default for a size that is not above 0.
    float CellSize() const { return chunk_size > 0 ? chunk_size : DefaultChunkSize; }
    /// An entity is placed only with a model and a whole position.
    static bool IsPlaced(const MapEntityInfo& entity) { return !entity.glb.empty() && entity.pos.size() >= 3; }

    /// Throws JsonError for text that is not JSON.
    static MapInfo Parse(std::string_view text);
    /// Finds the description of a map under the shared roots, else under `assetsRoot`; none when there is none.
    /// Read and parse errors pass to the caller.
    static std::optional<MapInfo> Read(const Path& assetsRoot, const MapEntry* entry);
};

void ReadJson(const Json& json, MapBounds& bounds);
void ReadJson(const Json& json, MapChunkInfo& chunk);
void ReadJson(const Json& json, MapEntityInfo& entity);
void ReadJson(const Json& json, MapDummyInfo& dummy);
void ReadJson(const Json& json, MapLayerInfo& layer);
void ReadJson(const Json& json, MapMaterialInfo& material);
void ReadJson(const Json& json, MapInfo& info);

}  // namespace zq
