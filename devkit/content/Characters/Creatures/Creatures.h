#pragma once

#include "content/Toolkit/Workshop.h"

namespace zq::content {

/// Writes the monsters of "characters/monsters.json" with their table and the table of collision widths.
void GenerateMonsters(Workshop& shop);

/// Writes the animus and field structures of "characters/helpers.json".
void GenerateHelpers(Workshop& shop);

/// For each monster, a record of the effect table with its "index", "name" and "attack_clips".
Json MonsterClipRecords(const Workshop& shop);

}  // namespace zq::content
