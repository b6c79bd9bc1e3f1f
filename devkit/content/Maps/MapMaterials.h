#pragma once

#include <map>
#include <mutex>
#include <span>

#include "content/Maps/MapPlan.h"
#include "content/Toolkit/Model.h"
#include "content/Toolkit/Workshop.h"

namespace zq::content {

/// The tiling surfaces that every map paints in its own colours.
enum class Stuff { Cobbles, Water, Fall, Lava, Veil };

/// Writes a map's textures and lightmaps, and keeps the records by which the client knows how to draw each material.
/// Chunks may use it from several threads.
class MapMaterials {
public:
    MapMaterials(Workshop& shop, const MapPlan& plan);

    /// Writes a lightmap. Numbers must be used without gaps.
    Texture AddLightmap(int number, const Image& image);

    /// Writes a texture that only this map has, as a lit material of the same name.
    Material AddLit(const std::string& name, const Image& image, Texture lightmap, bool isGround);

    /// `variant` tells apart uses of the same stuff under different lightmaps.
    Material Use(Stuff stuff, std::optional<Texture> lightmap = {}, std::string_view variant = {});

    Json Records() const;
    Json LightmapPaths() const;

    /// For the material library: the category of each texture by its path.
    Json Categories() const;

private:
    Workshop& _shop;
    const MapPlan& _plan;
    mutable std::mutex _mutex;
    std::map<std::string, Json> _records;
    std::map<std::string, std::string_view> _categories;
    std::map<int, std::string> _lightmaps;
};

/// Writes the one material of the library, and maps the paving of every map to it.
void WriteMaterialLibrary(Workshop& shop, const Json& categories);

}  // namespace zq::content
