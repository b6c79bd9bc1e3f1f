#pragma once

#include <string_view>

/// Collision widths and radii from "collision.json", in server units. What the file lacks is -1.
namespace zq::ZqWidths {

float Monster(int recIndex);
float Store(int storeIndex);
float Tower(int index);
/// Falls back to the usual width of 6.
float Player(int raceSex);

float MonsterRadius(int recIndex);
float StoreRadius(int storeIndex);
float TowerRadius(int index);
/// By monster code, tower code or "store:" and an index, in any case.
float Radius(std::string_view key);

}  // namespace zq::ZqWidths
