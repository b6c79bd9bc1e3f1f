#pragma once

namespace zq {

struct ServerFeatures;

/// The console's pushes of what the in-world screen shows beyond chat and blows: party and trade questions from
/// another player, effects and a potion's effect on a player.
void AddHudPushCommands(ServerFeatures& features);

}  // namespace zq
