#pragma once

#include "content/Maps/Furnishing.h"
#include "content/Toolkit/Workshop.h"

namespace zq::content {

/// What the tables of all maps need to know about the scene of one.
struct SceneFacts {
    Json Environment;      ///< Its entry of "map_env.json".
    Json EntityMaterials;  ///< The alpha types of its props' materials, by model, where its plan lists them.
    Json BigMap;           ///< Its entry of "minimap.json".
    Json Categories;       ///< Its textures, for the material library.
};

/// Writes what the client draws of a map: description, chunks, textures, lightmaps, props, sky and big-map picture.
SceneFacts WriteScene(Workshop& shop, const MapPlan& plan, const Terrain& terrain, const Furnishing& furnishing);

}  // namespace zq::content
