#pragma once

#include "server/Admin/AdminCommands.h"

namespace zq {

struct ServerFeatures;
struct ZoneClient;

/// The player in the world whose index the console line gives at `at`; throws for none.
ZoneClient& InWorld(ServerFeatures& features, AdminCommands::Words words, size_t at);

/// The console's pushes of what the in-world screen shows beyond chat and blows: party and trade questions from
/// another player, effects and a potion's effect on a player.
void AddHudPushCommands(ServerFeatures& features);

}  // namespace zq
