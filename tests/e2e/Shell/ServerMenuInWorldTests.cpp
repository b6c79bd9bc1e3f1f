#include <gtest/gtest.h>

#include "App/Features/ServerMenuFeature.h"
#include "Base/Format.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Hand.h"
#include "Platform/Settings.h"
#include "PlayRoad.h"
#include "ServerMenuRoad.h"
#include "UI/Hud/ZqGameMenu.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Input/ZqServerMenuKeys.h"
#include "UI/Kit/ZqBrandWidgets.h"
#include "UI/ServerMenu/ZqServerMenuWindow.h"

namespace zq {
namespace {

bool MenuOpen(ZqGameApp& app) {
    const ZqServerMenuWindow* menu = MenuOf(app);
    return menu && menu->Open();
}

/// The server menu of the running client, by the keyboard and the mouse at both screen sizes: its key opens and
/// closes it, the game menu's entry opens it, Esc closes it; the footer's Change button takes a new key, which then
/// opens the menu while the old one no longer does.
TEST(ServerMenuInWorld, TheKeyAndTheGameMenuOpenItAndANewKeyTakesOver) {
    for (const std::string_view size : {"1280x720", "1024x640"}) {
        SCOPED_TRACE(size);
        ZqServerMenuKeys::Reset();
        LocalServer server;
        PlayRoad road(server, "menuer", std::string(size));
        Hand hand;
        bool prepared = false;
        road.Then("the hand's steps", [&](ZqGameApp& app) {
            if (!prepared) {
                ZqHud* hud = app.Hud.get();
                if (!hud || !hud->Visible()) return false;
                prepared = true;
                ZqGameApp* client = &app;
                hand.Tap(Key::Home);
                hand.Do([client] { return MenuOpen(*client); });
                hand.Wait(3);
                hand.Do([size] { return PlayRoad::Shot(Format("servermenu-{0}.png", size)), true; });
                hand.Tap(Key::Home);
                hand.Do([client] { return !MenuOpen(*client); });
                hand.Click([hud] { return hud->Root()->FindDeep("btn_game_system"); });
                // The entry's tip names the menu's own key.
                hand.Do([hud] {
                    for (const ZqGameMenu::Item& item : hud->GameMenu->Items()) {
                        if (item.Name == "ServerMenu")
                            return hud->GameMenu->Tip(item).find("Home") != std::string::npos;
                    }
                    return false;
                });
                hand.Click([hud]() -> const Element* {
                    const Element* popup = hud->Root()->FindDeep("GameSystemPopup");
                    return popup ? popup->FindDeep("ServerMenu") : nullptr;
                });
                hand.Do([client] { return MenuOpen(*client); });
                // Esc closes what the close registry has seen open, from the frame after the opening.
                hand.Wait(2);
                hand.Tap(Key::Escape);
                hand.Do([client] { return !MenuOpen(*client); });
                // A new key from the footer; the Esc that ends a second capture closes nothing.
                hand.Tap(Key::Home);
                hand.Do([client] { return MenuOpen(*client); });
                hand.Click([client]() -> const Element* { return MenuOf(*client)->ChangeButton(false)->Rect.Get(); });
                hand.Do([client] { return MenuOf(*client)->Rebinding(); });
                hand.Tap(Key::End);
                hand.Do([] {
                    return ZqServerMenuKeys::Current() == Key::End &&
                           Settings::Current().GetString(ZqServerMenuKeys::Pref, "") == "End";
                });
                hand.Click([client]() -> const Element* { return MenuOf(*client)->ChangeButton(false)->Rect.Get(); });
                hand.Tap(Key::Escape);
                hand.Wait(2);
                hand.Do([client] { return MenuOpen(*client) && !MenuOf(*client)->Rebinding(); });
                hand.Tap(Key::End);
                hand.Do([client] { return !MenuOpen(*client); });
                hand.Tap(Key::Home);
                hand.Wait(3);
                hand.Do([client] { return !MenuOpen(*client); });
                hand.Tap(Key::End);
                hand.Do([client] { return MenuOpen(*client); });
                return false;
            }
            return hand.Frame(*CanvasSystem::Current().Input());
        });
        EXPECT_EQ(road.Play(), "") << hand.Steps.size() << " steps of the hand left";
        ZqServerMenuKeys::Reset();
    }
}

}  // namespace
}  // namespace zq
