#pragma once

#include "content/Toolkit/Workshop.h"

namespace zq::content {

/// Writes the skeletons, body parts, armour and held items of players, and "items.json", which lists them.
///
/// In each body part's table, item `race-sex * 16 + look` is a default look and item 80 the armour set.
void GeneratePlayers(Workshop& shop);

/// Writes every body's clips with their index.
void GeneratePlayerClips(Workshop& shop);

/// The effect table's clip entries, by skeleton name, for the clips whose names contain `word` and that have events.
Json PlayerClipEntries(const Workshop& shop, std::string_view word);

}  // namespace zq::content
