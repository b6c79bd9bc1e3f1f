#pragma once

#include "content/Toolkit/Workshop.h"

namespace zq::content {

/// Writes the skeletons of the frames GOLIATH and CATAPULT, and for each the six parts
/// "Character/Unit/<frame>_<HEAD, UPPER, LOWER, ARMS, SHOULDER or BACK>.glb". Both weapons have clip number 0.
void GenerateBattleUnits(Workshop& shop);

/// The "events" list of "units.json".
Json BattleUnitEvents();

}  // namespace zq::content
