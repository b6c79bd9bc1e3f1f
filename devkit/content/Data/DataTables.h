#pragma once

#include "content/Toolkit/Workshop.h"

namespace zq::content {

/// Writes the game's tables, texts and key maps from the readable files of "data/", and the store table, whose
/// rows come from the townsfolk that the maps place and the roles that "data/roles.json" describes.
void GenerateDataTables(Workshop& shop);

/// The store table: one row for every store number from 0 to the highest that a map uses, so that a store is found
/// at its own position. Numbers that no map uses get an empty row.
Json StoreTable(const Json& roles, const std::vector<Json>& maps);

}  // namespace zq::content
