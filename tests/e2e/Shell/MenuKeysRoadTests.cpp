// The game menu and the digit keys as a player uses them in the running client against the local server: every
// entry of the menu acts, its Macro entry opens and closes the macro window, and while the digits use the quick
// slots a digit uses its slot and nothing else.
#include <algorithm>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/MacroFeature.h"
#include "App/Play/KeyActions.h"
#include "App/Play/KeyLog.h"
#include "Base/Format.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Game/Combat/CombatModel.h"
#include "Hand.h"
#include "PlayRoad.h"
#include "PlayableKit.h"
#include "Pointing.h"
#include "UI/Hud/HudLogin.h"
#include "UI/Hud/ZqGameMenu.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Windows/Macro/ZqMacroWindow.h"

namespace zq {
namespace {

bool MacroShown(ZqGameApp& app) {
    const ZqMacroWindow* window = FeatureOf<MacroFeature>(*app.OfLogin()).Window();
    return window && window->MacroVisible();
}

/// The icon of the game menu's entry `name`, while the menu is open.
std::function<const Element*()> MenuEntry(ZqHud* hud, std::string name) {
    return [hud, name]() -> const Element* {
        const Element* popup = hud->Root()->FindDeep("GameSystemPopup");
        return popup ? popup->FindDeep(name) : nullptr;
    };
}

/// A step of the hand that waits up to 60 frames for `shown` and, past them, fails and ends the run: a click that
/// does nothing is told at once rather than at the end of the road's patience.
std::function<bool()> Within60Frames(ZqGameApp* client, std::function<bool()> shown, std::string what) {
    return [client, shown = std::move(shown), what = std::move(what), frames = 0]() mutable {
        if (shown()) return true;
        if (++frames < 60) return false;
        ADD_FAILURE() << what;
        client->App.Quit(1);
        return false;
    };
}

bool Noted(ZqGameApp& app, std::string_view note) {
    return std::ranges::find(app.Keys.Entries(), note) != app.Keys.Entries().end();
}

/// With the whole client every entry of the game menu opens something, none is dimmed; the Macro entry shows the
/// macro window and, chosen again, hides it.
TEST(MenuKeysRoad, EveryGameMenuEntryActsAndMacroOpensAndClosesTheMacroWindow) {
    for (const std::string size : {"1280x720", "1024x640"}) {
        SCOPED_TRACE(size);
        LocalServer server;
        PlayRoad road(server, "menumacro", size);
        Hand hand;
        bool prepared = false;
        road.Then("the hand's steps", [&](ZqGameApp& app) {
            if (!prepared) {
                ZqHud* hud = app.Hud.get();
                if (!hud || !hud->Visible()) return false;
                prepared = true;
                ZqGameApp* client = &app;
                hand.Click([hud] { return hud->Root()->FindDeep("btn_game_system"); });
                hand.Do([hud] {
                    if (!hud->GameMenu->Visible()) return false;
                    const HudLogin& login = hud->Login();
                    for (const ZqGameMenu::Item& item : hud->GameMenu->Items())
                        EXPECT_TRUE(login.GameMenuHas(item.Name)) << item.Name << " is dimmed";
                    return true;
                });
                hand.Click(MenuEntry(hud, "Macro"));
                hand.Do(Within60Frames(client, [client] { return MacroShown(*client); }, "Macro opened no window"));
                hand.Do([client] {
                    EXPECT_EQ(client->Keys.LastKeyAction(), "Menu:Macro");
                    return true;
                });
                // The menu again over the open window, for the picture of both.
                hand.Click([hud] { return hud->Root()->FindDeep("btn_game_system"); });
                hand.Do([hud] { return hud->GameMenu->Visible(); });
                hand.Hover(MenuEntry(hud, "Macro"));
                hand.Wait(3);
                hand.Do([size] { return PlayRoad::Shot(Format("gamemenu-macro-{0}.png", size)), true; });
                hand.Click(MenuEntry(hud, "Macro"));
                hand.Do(Within60Frames(
                    client, [client] { return !MacroShown(*client); }, "Macro again left the window open"));
                return false;
            }
            return hand.Frame(*CanvasSystem::Current().Input());
        });
        EXPECT_EQ(road.Play(), "") << hand.Steps.size() << " steps of the hand left\n" << road.Log.Text();
    }
}

/// A monster kept on the digit 1 and then let go: while the digits use the quick slots (\), pressing 1 uses quick
/// slot 1 and brings the kept monster back as well.
TEST(MenuKeysRoad, ADigitUsesItsQuickSlotAndSelectsItsKeptTargetWhileTheDigitsHoldTheSlots) {
    LocalServer server(AsPlayed);
    PlayRoad road(server, "beltdigit", "1280x720");
    Hand hand;
    uint32_t prey = 0;
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    ToTheHerd(road, server);
    road.Then("a monster clicked, kept with Ctrl+1 and let go with Esc",
              [&](ZqGameApp& app) {
                  if (!ClickNearestTakeable(app, hand, prey)) return false;
                  hand.Do([&app, &prey] {
                      const EntityRef target = app.Login()->Combat.Target;
                      return target && target->Serial == prey;
                  });
                  hand.Steps.push_back([](InputSystem& in) {
                      in.PressKey(Key::LeftCtrl);
                      in.PressKey(Key::Digit1);
                      return true;
                  });
                  hand.Steps.push_back([](InputSystem& in) {
                      in.ReleaseKey(Key::Digit1);
                      in.ReleaseKey(Key::LeftCtrl);
                      return true;
                  });
                  hand.Wait(2);
                  hand.Do([&app] { return Noted(app, "Ctrl+1"); });
                  hand.Tap(Key::Escape);
                  hand.Do([&app] { return !app.Login()->Combat.Target; });
                  hand.Tap(Key::Backslash);
                  hand.Do([&app] { return app.KeysStep.NumberKeysUseSlots; });
                  hand.Tap(Key::Digit1);
                  return true;
              })
        .Then("the keys pressed", played)
        .Then("slot 1 used and the kept monster the target again", [&](ZqGameApp& app) {
            if (!Noted(app, "Slot1")) return false;
            const EntityRef target = app.Login()->Combat.Target;
            if (!target) return false;
            EXPECT_EQ(target->Serial, prey);
            EXPECT_TRUE(Noted(app, "Target1"));
            return true;
        });
    EXPECT_EQ(road.Play(), "") << hand.Steps.size() << " steps of the hand left\n"
                               << road.Log.Text() << server.LogText();
}

}  // namespace
}  // namespace zq
