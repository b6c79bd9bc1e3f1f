#pragma once

namespace zq {

struct ServerFeatures;

/// The console's moves of the daily tasks and the event chains, and the badges that it hands out.
void AddDailyCommands(ServerFeatures& features);

}  // namespace zq
