#pragma once

#include <vector>

#include "Base/Json.h"
#include "content/Sounds/Synth.h"
#include "content/Toolkit/Workshop.h"

namespace zq::content {

/// Writes the sound effects and the music that "sounds/sounds.json" describes, the table that maps sound ids and
/// music groups to those files, and the map areas that choose the music.
void GenerateSounds(Workshop& shop);

/// A piece of music from its description: chords that change every bar, a bass and a tune over them.
Samples ComposeTune(const Json& tune, const Json& voices);

/// The music areas of one map: a grid over its ground in which the squares near its plazas are "town".
Json MusicAreas(const Json& map, int fieldGroup, int townGroup);

}  // namespace zq::content
