/*
 * Claims a finished daily task and a finished chain stage from their tabs in a running client,
 * while the console of a local server supplies the progress. One step of the road does everything:
 * its first successful pass queues the whole list of gestures and waits, and the later passes play
 * that list. After each claim the server's board is checked first and the client's tab second, so
 * a repaint is only awaited once the server holds the claim.
 */
#include <gtest/gtest.h>

#include "App/Features/ServerEventsFeature.h"
#include "App/Features/ServerMenuFeature.h"
#include "Base/Format.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/Label.h"
#include "Hand.h"
#include "PlayRoad.h"
#include "ServerMenuRoad.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Input/ZqServerMenuKeys.h"
#include "UI/ServerMenu/ZqServerMenuWindow.h"

namespace zq {
namespace {

using Tab = ZqServerMenuWindow::Tab;

class ServerTasksInWorld : public testing::TestWithParam<MenuScreen> {};

/// The daily tasks and the event chains of the running client against the server, by the keyboard and the mouse:
/// the first states come unasked, the console finishes a task and a stage, and their Take buttons claim them; the
/// server holds the claims and the tabs repaint from its answers.
TEST_P(ServerTasksInWorld, ATaskAndAStageDoneOnTheServerAreTakenFromTheirTabs) {
    const MenuScreen& screen = GetParam();
    ZqServerMenuKeys::Reset();
    LocalServer server;
    PlayRoad road(server, "tasker", screen.Size, {"-zqLang", screen.Lang});
    const std::string tag = screen.Size + "-" + screen.Lang;
    Hand hand;
    // Guards the queue: the step runs again and again, and the gestures must be added just once.
    bool prepared = false;
    // Returns a copy of the board taken inside `With`, or an empty board when the server has no
    // client for this avatar.
    const auto board = [&server](ZqGameApp& app) {
        const uint32_t avatar = app.Session()->AvatarSerial;
        return server.With([avatar](ServerContext&, ServerFeatures& features) {
            ZoneClient* client = features.Clients.ByAvatar(avatar);
            return client ? features.Daily.BoardOf(*client) : DailyEventsFeature::Board{};
        });
    };
    road.Then("the hand's steps", [&](ZqGameApp& app) {
        if (!prepared) {
            ZqHud* hud = app.Hud.get();
            const ServerEventsFeature& events = FeatureOf<ServerEventsFeature>(*app.OfLogin());
            // Both states must have reached the client before the hand moves; nothing here asks
            // for them.
            if (!hud || !hud->Visible() || !events.Daily.Known || !events.Chains.Known) return false;
            prepared = true;
            ZqGameApp* client = &app;
            hand.Tap(Key::Home);
            hand.Do([client] { return MenuOf(*client) && MenuOf(*client)->Open(); });
            hand.Click([client]() -> const Element* { return MenuOf(*client)->TabButton(Tab::Daily)->Rect.Get(); });
            hand.Do([client] { return MenuOf(*client)->Current() == Tab::Daily; });
            // The console counts tasks from 1 and the lists from 0, so task 4 is `Rows[3]` and
            // `Tasks[3]`. A reply of "no client" fails the prefix test.
            hand.Do([&server, client] {
                return ConsoleFor(server, *client, "/daily progress {0} 4 1").starts_with("task 4");
            });
            hand.Do([client] {
                const auto& take = MenuOf(*client)->DailyPage().Rows[3].Take;
                return take && take->Enabled && take->Visible();
            });
            hand.Wait(3);
            // The comma drops the result of the shot and yields true, so the hand goes on whatever
            // the shot returns.
            hand.Do([tag] { return PlayRoad::Shot(Format("servermenu-daily-{0}.png", tag)), true; });
            hand.Click([client]() -> const Element* { return MenuOf(*client)->DailyPage().Rows[3].Take->Rect.Get(); });
            hand.Do([&board, client] { return board(*client).Tasks[3].State == 3; });
            hand.Do([client] { return !MenuOf(*client)->DailyPage().Rows[3].Take->Visible(); });

            hand.Click([client]() -> const Element* { return MenuOf(*client)->TabButton(Tab::Events)->Rect.Get(); });
            // The rows are awaited before the console makes progress, as the gestures below index
            // into them.
            hand.Do([client] { return MenuOf(*client)->EventsPage().Rows.size() == 3; });
            hand.Do([&server, client] {
                return ConsoleFor(server, *client, "/chain progress {0} 1 1 20").starts_with("chain");
            });
            hand.Do([client] {
                const auto& rows = MenuOf(*client)->EventsPage().Rows;
                return !rows.empty() && rows[0].Take->Visible();
            });
            hand.Wait(3);
            hand.Do([tag] { return PlayRoad::Shot(Format("servermenu-events-{0}.png", tag)), true; });
            hand.Click([client]() -> const Element* { return MenuOf(*client)->EventsPage().Rows[0].Take->Rect.Get(); });
            // One copy of the board serves both tests: taking the first stage puts it in state 3,
            // and the second stage must be in state 1 at the same moment.
            hand.Do([&board, client] {
                const auto held = board(*client);
                return held.Chains[0].Stages[0].State == 3 && held.Chains[0].Stages[1].State == 1;
            });
            // The expected label is built by the same `StateText`, so the comparison holds in
            // English and in Ukrainian.
            hand.Do([client] {
                const auto& rows = MenuOf(*client)->EventsPage().Rows;
                return !rows[0].Take->Visible() &&
                       rows[0].State->Text() == ZqChain::StateText(ZqChain::Stage{.State = 3});
            });
            // False keeps the road on this step; with `prepared` set, the next pass goes straight
            // to the hand.
            return false;
        }
        return hand.Frame(*CanvasSystem::Current().Input());
    });
    // The number of steps left tells how far the hand got when the road did not finish.
    EXPECT_EQ(road.Play(), "") << hand.Steps.size() << " steps of the hand left";
    // The log shows that the claims were sent as requests, with the slot counted from 1: row 3 of
    // the tab is slot 4.
    EXPECT_TRUE(road.Log.Has("(90,30) claim slot 4"));
    EXPECT_TRUE(road.Log.Has("(90,39) claim chain 1 stage 1"));
    ZqServerMenuKeys::Reset();
}

INSTANTIATE_TEST_SUITE_P(Screens, ServerTasksInWorld, MenuScreens(), MenuScreenName);

}  // namespace
}  // namespace zq
