#include <gtest/gtest.h>

#include "App/Core/Features.h"
#include "Platform/Launch.h"
#include "Platform/Settings.h"
#include "PlayRoad.h"
#include "UI/Options/ZqOptions.h"

namespace zq {
namespace {

/// Stores the player's options where the next run of the client reads them.
void StoreOptions(std::string_view json) {
    Settings& settings = Settings::Current();
    settings.Open(Launch::Current().SettingsFolder() / "settings.json");
    settings.SetString(ZqOptions::Key, json);
    settings.FlushNow();
    settings.Close();
}

/// What the server holds of a player's chat blocks, as whisper, party and trade.
std::array<bool, 3> BlocksOnServer(LocalServer& server, const ZqGameApp& app) {
    const uint32_t avatar = app.Session()->AvatarSerial;
    return server.With([avatar](ServerContext&, ServerFeatures& features) {
        const ZoneClient* client = features.Clients.ByAvatar(avatar);
        return client ? std::array{client->WhispersBlocked, client->PartyAsksBlocked, client->TradeAsksBlocked}
                      : std::array{false, false, false};
    });
}

/// Blocks ticked in an earlier run reach the zone server as soon as the player is in the world, without the options
/// window being touched.
TEST(OptionsInWorld, StoredChatBlocksAreSentOnEnteringTheWorld) {
    LocalServer server;
    PlayRoad road(server, "blocker", "1024x640");
    StoreOptions(R"({"tellBlock":true,"tradeBlock":true})");
    std::array<bool, 3> held{};
    road.Then("the blocks on the server", [&](ZqGameApp& app) {
        held = BlocksOnServer(server, app);
        return held[0];
    });
    EXPECT_EQ(road.Play(), "");
    EXPECT_EQ(held, (std::array{true, false, true}));
}

}  // namespace
}  // namespace zq
