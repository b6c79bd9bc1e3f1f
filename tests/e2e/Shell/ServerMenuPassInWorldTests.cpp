#include <gtest/gtest.h>

#include "App/Features/PassFeature.h"
#include "App/Features/ServerMenuFeature.h"
#include "Base/Format.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/Label.h"
#include "Game/Text/ZqLang.h"
#include "Hand.h"
#include "PlayRoad.h"
#include "ServerMenuRoad.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Input/ZqServerMenuKeys.h"
#include "UI/ServerMenu/ZqServerMenuWindow.h"

namespace zq {
namespace {

using Tab = ZqServerMenuWindow::Tab;

class ServerMenuPassInWorld : public testing::TestWithParam<MenuScreen> {};

/// The battle pass of the running client against the server, by the mouse: the state comes unasked and the client
/// asks for the reward table; a free reward is taken by its Take button; the season pass is bought by two presses
/// and paid in credits, which opens the premium reward; Take all empties what is due; the console's points raise the
/// level. The server holds every take and the tab repaints from its answers.
TEST_P(ServerMenuPassInWorld, AFreeRewardThePassAndTakeAllAreTakenFromTheTab) {
    const MenuScreen& screen = GetParam();
    ZqServerMenuKeys::Reset();
    LocalServer server;
    PlayRoad road(server, "passer" + screen.Lang, screen.Size, {"-zqLang", screen.Lang});
    const std::string tag = screen.Size + "-" + screen.Lang;
    Hand hand;
    const auto holder = [&server](ZqGameApp& app) {
        const uint32_t avatar = app.Session()->AvatarSerial;
        return server.With([avatar](ServerContext&, ServerFeatures& features) {
            ZoneClient* client = features.Clients.ByAvatar(avatar);
            return client ? features.Pass.HolderOf(*client) : BattlePassFeature::Holder{};
        });
    };
    const auto credits = [&server](ZqGameApp& app) {
        const uint32_t avatar = app.Session()->AvatarSerial;
        return server.With([avatar](ServerContext&, ServerFeatures& features) {
            ZoneClient* client = features.Clients.ByAvatar(avatar);
            return client ? features.Credits.Balance(*client) : 0u;
        });
    };
    const auto page = [](ZqGameApp* client) -> ZqPassPage& { return MenuOf(*client)->PassPage(); };
    bool prepared = false;
    road.Then("the hand's steps", [&](ZqGameApp& app) {
        if (!prepared) {
            ZqHud* hud = app.Hud.get();
            const ZqPass& pass = FeatureOf<PassFeature>(*app.OfLogin()).Pass;
            if (!hud || !hud->Visible() || !pass.Known) return false;
            prepared = true;
            ZqGameApp* client = &app;
            hand.Tap(Key::Home);
            hand.Do([client] { return MenuOf(*client) && MenuOf(*client)->Open(); });
            hand.Click([client]() -> const Element* { return MenuOf(*client)->TabButton(Tab::Pass)->Rect.Get(); });
            // A state that came within ten seconds of the start asks for no table; the shown tab's refresh does.
            hand.Do([client] {
                const ZqPass& pass = FeatureOf<PassFeature>(*client->OfLogin()).Pass;
                return pass.TableReady(pass.Current.Id);
            });
            hand.Do([client, &page] { return MenuOf(*client)->Current() == Tab::Pass && !page(client).Rows.empty(); });
            hand.Wait(3);
            hand.Do([tag] { return PlayRoad::Shot(Format("servermenu-pass-{0}.png", tag)), true; });
            // The free reward of level 1.
            hand.Click([client, &page]() -> const Element* { return page(client).Rows[0].Free.Take->Rect.Get(); });
            hand.Do([&holder, client] { return (holder(*client).Current.Claimed[0] & 1) != 0; });
            hand.Do([client, &page] { return page(client).Rows[0].Free.Shown == ZqPass::Cell::Claimed; });
            // The season pass: the first press asks, the second buys.
            const auto ticket = [client, &page]() -> const Element* { return page(client).Ticket->Rect.Get(); };
            const auto asking = [client, &page] {
                const ZqPass& pass = FeatureOf<PassFeature>(*client->OfLogin()).Pass;
                return page(client).Ticket->Label->Text() == ZqLang::F(907252, "Confirm: %u credits", pass.TicketPrice);
            };
            hand.Click(ticket);
            hand.Do(asking);
            hand.Wait(2);
            hand.Do([tag] { return PlayRoad::Shot(Format("servermenu-pass-confirm-{0}.png", tag)), true; });
            hand.Click(ticket);
            // The second press buys while the first one's question stands, once the claim gate lets it out: within
            // half a second of the free reward's take it is held back, and on a busy machine the hand can come back
            // after the question lapsed, when the press only asks again. A player then presses again, and so does
            // the hand.
            hand.Do([&hand, &holder, &road, client, ticket] {
                if (holder(*client).PremiumOpen) return true;
                if (!road.Log.Has("(90,34) claim branch 254"))
                    hand.First([&ticket](Hand& again) { again.Click(ticket); });
                return false;
            });
            hand.Do([client, &page] {
                return page(client).Rows[0].Prem && page(client).Rows[0].Prem->Shown == ZqPass::Cell::Claimable;
            });
            hand.Do([&credits, client] {
                return credits(*client) == CreditsFeature::Start - BattlePassFeature::TicketPrice;
            });
            // Claims go out half a second apart at the most, and the pass was bought just now.
            hand.Do([client, since = -1.0]() mutable {
                const double now = client->App.Clock.Real;
                if (since < 0) since = now;
                return now - since >= PassFeature::ClaimGap;
            });
            hand.Click([client, &page]() -> const Element* { return page(client).All->Rect.Get(); });
            hand.Do([client] {
                const ZqPass& pass = FeatureOf<PassFeature>(*client->OfLogin()).Pass;
                return pass.Claimable(int(client->Login()->Combat.Level)) == 0;
            });
            hand.Do([client, &page] { return !page(client).All->Enabled; });
            hand.Do([&server, client] {
                return ConsoleFor(server, *client, "/pass points {0} 100").starts_with("pass points");
            });
            hand.Do([client, &page] { return page(client).Rows[2].Free.Shown == ZqPass::Cell::Claimable; });
            hand.Wait(3);
            hand.Do([tag] { return PlayRoad::Shot(Format("servermenu-pass-taken-{0}.png", tag)), true; });
            return false;
        }
        return hand.Frame(*CanvasSystem::Current().Input());
    });
    EXPECT_EQ(road.Play(), "") << hand.Steps.size() << " steps of the hand left\n" << road.Log.Text();
    // The exact requests: the first query with no table held, then the claims.
    EXPECT_TRUE(road.Log.Has("(90,34) claim branch 0 level 1 season 0"));
    EXPECT_TRUE(road.Log.Has("(90,34) claim branch 254 level 0 season 0"));
    EXPECT_TRUE(road.Log.Has("(90,34) claim branch 255 level 0 season 0"));
    EXPECT_TRUE(road.Log.Has("(90,35) event 3 result 0 branch 254"));
    EXPECT_TRUE(road.Log.Has("(90,36) season 7"));
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
    ZqServerMenuKeys::Reset();
}

INSTANTIATE_TEST_SUITE_P(Screens, ServerMenuPassInWorld, MenuScreens(), MenuScreenName);

}  // namespace
}  // namespace zq
