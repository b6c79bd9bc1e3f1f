/*
 * Registers the console commands that drive the farm feature. The handlers capture the shared
 * features by reference, so those must outlive the command table, and the text they return is the
 * answer to the command. Where a player is named, InWorld resolves the index first and throws when
 * nobody in the world has it, so nothing is changed then.
 */
#include "server/Admin/FarmCommands.h"

#include "server/Admin/HudPushCommands.h"
#include "server/Core/ServerFeatures.h"

namespace zq {

void AddFarmCommands(ServerFeatures& features) {
    using Args = AdminArguments;
    AdminCommands& commands = features.Commands;
    commands.Add("/farm limit", "INDEX SECONDS", [&features](auto words) {
        ZoneClient& client = InWorld(features, words, 0);
        const int seconds = Args::Int(words, 1);
        if (seconds < 0) throw std::invalid_argument("a limit is not negative");
        features.Farm.SetLimit(client, static_cast<uint32_t>(seconds));
        return Format("autofarm and training limit {0} s", seconds);
    });
    commands.Add("/farm stop", "INDEX REASON", [&features](auto words) {
        ZoneClient& client = InWorld(features, words, 0);
        features.Farm.StopFarm(client, static_cast<uint8_t>(Args::Int(words, 1)));
        return std::string("autofarm stopped");
    });
    commands.Add("/training stop", "INDEX REASON", [&features](auto words) {
        ZoneClient& client = InWorld(features, words, 0);
        features.Farm.StopTraining(client, static_cast<uint8_t>(Args::Int(words, 1)));
        return std::string("training stopped");
    });
    commands.Add("/farm notready", "", [&features](auto) {
        // Set on the shared feature and not on a player, so the command takes no index.
        features.Farm.NextNotReady = true;
        return std::string("the next start is not ready");
    });
}

}  // namespace zq
