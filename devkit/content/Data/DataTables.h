#pragma once

#include "content/Toolkit/Workshop.h"

namespace zq::content {

/// Writes the game's tables, texts and key maps from the readable files of "data/". A few tables are made from
/// their source and the maps: the stores from the townsfolk that the maps place and the roles that "roles.json"
/// describes, the mining areas of "field.json" from the maps' mines, and the level limits of "charinfo.json".
/// The files of "client/" go to the client data as they stand.
void GenerateDataTables(Workshop& shop);

/// The limits of every level from a rule: each entry starts at "first" and rises by "growth" a level, up to "cap".
Json MasteryLimits(const Json& rule);

/// The mining areas of "field.json", by map index.
Json MiningAreas(const std::vector<Json>& maps);

/// The store table: one row for every store number from 0 to the highest that a map uses, so that a store is found
/// at its own position. Numbers that no map uses get an empty row.
Json StoreTable(const Json& roles, const std::vector<Json>& maps);

}  // namespace zq::content
