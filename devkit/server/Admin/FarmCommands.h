#pragma once

namespace zq {

struct ServerFeatures;

/// The console's hold on the autofarm and the training: their daily limit, the end of a session, and a start
/// answered "not ready".
void AddFarmCommands(ServerFeatures& features);

}  // namespace zq
