#include <gtest/gtest.h>

#include "App/Core/Features.h"
#include "Base/Format.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Hand.h"
#include "Platform/Launch.h"
#include "Platform/Settings.h"
#include "PlayRoad.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Options/ZqOptionWindow.h"
#include "UI/Options/ZqOptions.h"
#include "UI/Options/ZqSlider.h"
#include "View/Characters/ZqPhysicsFx.h"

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

/// The options window of the running client, played by the mouse and the keyboard at both screen sizes: the screen's
/// options button opens it at the top, the whisper box reaches the server, a press on the brightness track sets the
/// step under it, the small title button opens the graphics page and its physics button steps the level, and the
/// window's key closes it.
TEST(OptionsInWorld, TheWindowOpensFromTheScreenAndItsRowsActOnTheGame) {
    for (const std::string_view size : {"1280x720", "1024x640"}) {
        SCOPED_TRACE(size);
        // The store outlives a run in this process; each run starts from the defaults, as a new player's does.
        ZqOptions::V = {};
        LocalServer server;
        PlayRoad road(server, "optioner", std::string(size));
        Hand hand;
        bool prepared = false;
        ZqOptionWindow* window = nullptr;
        PhysicsLevel physics = PhysicsLevel::Off;
        road.Then("the hand's steps", [&](ZqGameApp& app) {
            if (!prepared) {
                ZqHud* hud = app.Hud.get();
                window = app.OptionWindow.Window();
                if (!hud || !hud->Visible() || !window) return false;
                prepared = true;
                hand.Click([hud] { return hud->Root()->FindDeep("btn_options"); });
                hand.Do([window] { return window->Visible(); });
                hand.Wait(3);
                hand.Do([size] { return PlayRoad::Shot(Format("options-{0}.png", size)), true; });
                hand.Click([window] { return window->CheckOf("tellBlock"); });
                hand.Do([&] { return BlocksOnServer(server, app)[0]; });
                hand.Click([window]() -> const Element* {
                    ZqSlider* gamma = window->SliderOf("gamma");
                    return gamma ? &gamma->Track().Parent()->Child(2) : nullptr;  // its right arrow
                });
                hand.Do([] { return ZqOptions::V.gamma == 5; });
                hand.Click([window] { return window->Root()->FindDeep("graphics_button"); });
                hand.Do([window] { return window->AdvancedVisible(); });
                hand.Do([&physics] { return physics = ZqPhysicsFx::Level(), true; });
                hand.Click([window] { return window->PhysicsButton(); });
                hand.Wait(3);
                hand.Do([size] { return PlayRoad::Shot(Format("options-graphics-{0}.png", size)), true; });
                hand.Tap(Key::O);
                hand.Do([window] { return !window->Visible(); });
                return false;
            }
            return hand.Frame(*CanvasSystem::Current().Input());
        });
        EXPECT_EQ(road.Play(), "") << hand.Steps.size() << " steps of the hand left";
        EXPECT_NE(ZqPhysicsFx::Level(), physics) << "the physics button stepped the level";
        EXPECT_TRUE(ZqOptions::V.tellBlock);
    }
}

}  // namespace
}  // namespace zq
