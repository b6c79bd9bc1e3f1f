#pragma once

#include "server/Admin/AdminCommands.h"
#include "server/Core/ServerContext.h"

namespace zq {

struct ServerFeatures;
struct ZoneClient;

/// The console's commands for players, places and the server itself, and the tools that try the client: any frame
/// to a player, slow answers, a dropped connection.
class AdminFeature {
public:
    AdminFeature(ServerContext& context, ServerFeatures& features);

private:
    void AddWorldCommands();
    void AddToolCommands();
    void AddMonsterCommands();
    void AddPlayerCommands();
    std::string GmAs(AdminCommands::Words words);
    /// A player in the world by the index that the client knows as its zone index.
    ZoneClient& ByIndex(AdminCommands::Words words, size_t at);
    ZoneClient& ByName(const std::string& name);
    /// Lays items by their table code on the ground where the player stands.
    std::string DropNear(ZoneClient& client, const std::string& code, int amount);

    ServerContext& _context;
    ServerFeatures& _features;
};

}  // namespace zq
