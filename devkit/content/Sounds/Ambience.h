#pragma once

#include "Base/Json.h"
#include "content/Maps/Terrain.h"

namespace zq::content {

/// The sounds of the ambience, in the order in which `MapAmbience` names them.
enum class AmbientSound : int { Town, Stream, Birds };

/// The ambience of one map for "sounds.json": "names", the files of the three sounds, and "entities", their places
/// on the ground: a looping bed at each plaza, beds along each pool and river, birds now and then over each hunting
/// field. Places and distances are in server units.
Json MapAmbience(const MapPlan& plan, const Terrain& terrain, const Json& sounds);

}  // namespace zq::content
