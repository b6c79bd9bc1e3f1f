/*
 * Turns the JSON description of a map into a MapInfo. Read finds the file and passes its text to
 * Parse, which fills the structure through the ReadJson overloads, one for each record type, with
 * the overload for MapInfo reading lists of the others. Values are stored much as they stand;
 * apart from the entity scale, checks are left to the users of the data.
 */
#include "View/Map/MapInfo.h"

#include "Game/Services/ZqFs.h"
#include "View/Assets/GltfCache.h"

namespace zq {

void ReadJson(const Json& json, MapBounds& bounds) {
    json.Read("min", bounds.min);
    json.Read("max", bounds.max);
}

void ReadJson(const Json& json, MapChunkInfo& chunk) {
    json.Read("file", chunk.file);
    json.Read("x", chunk.x);
    json.Read("z", chunk.z);
    json.Read("tris", chunk.tris);
}

// The lengths of `pos` and `rotation` are not checked here: IsPlaced tests the first, and PoseOf
// in MapEntities.cpp falls back when the second has not four numbers.
void ReadJson(const Json& json, MapEntityInfo& entity) {
    json.Read("entity", entity.entity);
    json.Read("glb", entity.glb);
    json.Read("kind", entity.kind);
    json.Read("pos", entity.pos);
    json.Read("rotation", entity.rotation);
    json.Read("scale", entity.scale);
    // The negated test catches NaN as well as 0 and negative numbers: a scale of -2 becomes 1, not
    // 2.
    if (!(entity.scale > 0)) entity.scale = 1;
}

void ReadJson(const Json& json, MapDummyInfo& dummy) {
    json.Read("name", dummy.name);
    json.Read("center", dummy.center);
    json.Read("local_min", dummy.local_min);
    json.Read("local_max", dummy.local_max);
    json.Read("matrix", dummy.matrix);
}

// `argb` and `flags` stay text here; whoever uses them has to convert them.
void ReadJson(const Json& json, MapLayerInfo& layer) {
    json.Read("texture", layer.texture);
    json.Read("argb", layer.argb);
    json.Read("flags", layer.flags);
    json.Read("flag_names", layer.flag_names);
    json.Read("surface", layer.surface);
    json.Read("alpha_type", layer.alpha_type);
    json.Read("ani_tex_frames", layer.ani_tex_frames);
    json.Read("params", layer.params);
    json.Read("frame_textures", layer.frame_textures);
}

void ReadJson(const Json& json, MapMaterialInfo& material) {
    json.Read("name", material.name);
    json.Read("flags", material.flags);
    json.Read("flag_names", material.flag_names);
    json.Read("detail_texture", material.detail_texture);
    json.Read("index", material.index);
    json.Read("detail_surface", material.detail_surface);
    json.Read("detail_scale", material.detail_scale);
    json.Read("layers", material.layers);
}

// `chunk_size` is kept as read, even at 0 or below, so take the cell edge from CellSize.
void ReadJson(const Json& json, MapInfo& info) {
    json.Read("name", info.name);
    json.Read("bounds_d3d", info.bounds_d3d);
    json.Read("chunk_size", info.chunk_size);
    json.Read("chunks", info.chunks);
    json.Read("entities", info.entities);
    json.Read("skies", info.skies);
    json.Read("lightmaps", info.lightmaps);
    json.Read("dummies", info.dummies);
    json.Read("materials", info.materials);
}

MapInfo MapInfo::Parse(std::string_view text) {
    MapInfo info;
    MiniJson::Parse(text).ReadInto(info);
    return info;
}

std::optional<MapInfo> MapInfo::Read(const Path& assetsRoot, const MapEntry* entry) {
    // No entry, or one without a path, is an ordinary case of a map without a description and
    // touches no file.
    if (!entry || entry->json.empty()) return std::nullopt;
    // The shared roots come first, so a file found there wins over one of the same path under
    // `assetsRoot`.
    Path path = GltfCache::Resolve(entry->json);
    if (path.empty() || !ZqFs::Exists(path)) {
        // The table's path is content too: it must not climb out of the assets root.
        path = Files::Confine(assetsRoot, entry->json).value_or(Path());
    }
    // A path that Confine refused is empty by now and ends here like a file that does not exist.
    // An empty result thus means not found, while a file that is there but broken throws.
    if (path.empty() || !ZqFs::Exists(path)) return std::nullopt;
    return Parse(ZqFs::ReadAllText(path));
}

}  // namespace zq
