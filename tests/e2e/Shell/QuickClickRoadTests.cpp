#include <cmath>

#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/AuctionFeature.h"
#include "App/Features/ExchangeWindowFeature.h"
#include "App/Features/MailFeature.h"
#include "App/Play/PointerInput.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/InputField.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Tables/ZqTables.h"
#include "Hand.h"
#include "NpcVisit.h"
#include "PlayRoad.h"
#include "Pointing.h"
#include "UI/Hud/ZqGameMenu.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Windows/Auction/ZqAuctionWindows.h"
#include "UI/Windows/Exchange/ZqExchangeWindow.h"
#include "UI/Windows/Mail/ZqMailWindows.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

constexpr int BrowseCode = 20;

float Flat(glm::vec3 a, glm::vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

/// The nearest NPC whose store offers the menu code, or null.
EntityRef NpcOffering(ZqGameApp& app, int code) {
    EntityRef found;
    const glm::vec3 at = app.Local()->Pos;
    for (const EntityRef& entity : app.Login()->Model.Entities()) {
        const StoreEntry* store = entity->Kind == ObjKind::Npc ? ZqTables::Store(entity->StoreIndex) : nullptr;
        if (!store || std::ranges::find(store->menu, code) == store->menu.end()) continue;
        if (!found || Flat(entity->Pos, at) < Flat(found->Pos, at)) found = entity;
    }
    return found;
}

/// How far from the avatar the ground under a point of the screen lies, in server units; 0 where a click there
/// would take no step: on a character, or off the ground.
float GroundUnder(ZqGameApp& app, Vec2 at) {
    const ZqWorldView* world = app.World();
    glm::vec3 ground{0};
    if (!world || world->Picker.PickObject(at.x, at.y) || !world->Picker.PickGround(at.x, at.y, ground)) return 0;
    return Flat(ground, app.Local()->Pos);
}

/// Where the avatar stood and how many ground moves it had made when a quick click was given.
struct Stand {
    glm::vec3 Pos{0};
    int Moves = 0;

    static Stand Of(ZqGameApp& app) { return {app.Local()->Pos, app.Pointer.GroundMoves}; }
    /// A dozen frames after the window opened, the avatar is where it was, and has not been sent anywhere.
    void Check(ZqGameApp& app, const char* what) const {
        EXPECT_LT(Flat(app.Local()->Pos, Pos), 0.5f) << what << ": the click went through to the ground";
        EXPECT_EQ(app.Pointer.GroundMoves, Moves) << what;
        EXPECT_FALSE(app.Local()->Moving()) << what;
    }
};

class QuickClickRoad : public testing::TestWithParam<const char*> {};

/// A fast hand's clicks, press and release in one frame, on buttons that hide their window as they open another: the
/// mailbox's Write (the mailbox opened from the game menu, the camera drawn back so that ground lies under it), the
/// exchange NPC's Exchange and the broker's Browse. Each opens its window and leaves the avatar where it stood, and the
/// service window stays open as the player stays by the NPC. In the write window, a name typed and a click into the
/// title within one frame leave the name in its field and what follows in the title.
TEST_P(QuickClickRoad, AClickWithinOneFrameOnAWindowsButtonStaysWithTheWindow) {
    const std::string size = GetParam();
    LocalServer server;
    PlayRoad road(server, "quick" + size.substr(0, 4), size);
    Hand hand;
    Stand stand;
    EntityRef npc;
    int code = -1;
    int frames = 0;
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    const auto mail = [](ZqGameApp& app) { return FeatureOf<MailFeature>(*app.OfLogin()).MailWindows(); };
    const auto exchange = [](ZqGameApp& app) { return FeatureOf<ExchangeWindowFeature>(*app.OfLogin()).Window(); };
    const auto auction = [](ZqGameApp& app) { return FeatureOf<AuctionFeature>(*app.OfLogin()).Windows(); };
    // Half a second for a step on the ground to show, then the check.
    const auto settled = [&frames](ZqGameApp&) { return ++frames > 30 ? (frames = 0, true) : false; };
    // The window that the click opens, given five seconds; the check after says whether it came.
    double since = -1;
    const auto opened = [&since](std::function<bool(ZqGameApp&)> open) {
        return [&since, open](ZqGameApp& app) {
            if (since < 0) since = app.App.Clock.Real;
            if (!open(app) && app.App.Clock.Real - since < 5) return false;
            since = -1;
            return true;
        };
    };
    // The dialog of the NPC is up after the walk there: its button of `code` gets the quick click.
    const auto quickDialogButton = [&](ZqGameApp& app, double& since) {
        HudNpcDialog* dialog = app.Hud->NpcDialog.get();
        if (FeatureOf<NpcFeature>(*app.OfLogin()).Talking != npc || !dialog || !dialog->DialogOpen() ||
            app.Local()->Moving()) {
            ClickNpcAgainWhenIdle(app, hand, npc, since);
            return false;
        }
        const auto button = std::ranges::find(dialog->DialogButtons, code);
        EXPECT_NE(button, dialog->DialogButtons.end());
        const int k = static_cast<int>(button - dialog->DialogButtons.begin());
        stand = Stand::Of(app);
        hand.QuickClick([dialog, k] { return &dialog->Window->Rect("menu_button", k); });
        return true;
    };

    // The mailbox is opened as a player opens it, from the game menu of the bar.
    road.Then("the game menu's Mail opens the mailbox",
              [&](ZqGameApp& app) {
                  ZqHud* hud = app.Hud.get();
                  if (!road.Log.Has("(58,3) mail list") || !hud || !hud->Visible()) return false;
                  hand.Click([hud] { return hud->Root()->FindDeep("btn_game_system"); });
                  hand.Do([hud] { return hud->GameMenu->Visible(); });
                  hand.Click([hud]() -> const Element* {
                      const Element* popup = hud->Root()->FindDeep("GameSystemPopup");
                      return popup ? popup->FindDeep("Mail") : nullptr;
                  });
                  return true;
              })
        .Then("clicked", played)
        .Then("the wheel draws the camera back until Write stands over the ground a step away",
              [&, turns = 0](ZqGameApp& app) mutable {
                  ZqMailWindows* windows = mail(app);
                  if (!windows || !windows->ListOpen()) return false;
                  // Close by the feet a click on the ground is too short a step to be taken, and one through the
                  // window would not show; drawn back, the camera puts ground farther off under the button, as a
                  // player's camera often stands.
                  if (GroundUnder(app, windows->ListButton("write_button")->ScreenRect().Center()) >
                      2 * PointerInput::NearestGroundMove)
                      return true;
                  if (++turns % 4 == 0) CanvasSystem::Current().Input()->Wheel({0, -1});
                  if (turns < 200) return false;
                  ADD_FAILURE() << "the ground under Write never came a step away from the avatar";
                  return true;
              })
        .Then("Write is clicked quickly",
              [&](ZqGameApp& app) {
                  ZqMailWindows* windows = mail(app);
                  if (!windows || !windows->ListOpen()) return false;
                  stand = Stand::Of(app);
                  hand.QuickClick([windows] { return windows->ListButton("write_button"); });
                  return true;
              })
        .Then("clicked", played)
        .Then("the write window opens", opened([&](ZqGameApp& app) { return mail(app)->WriteOpen(); }))
        .Then("a while after", settled)
        .Then("the write window is open and the avatar stayed; the receiver's field is clicked",
              [&](ZqGameApp& app) {
                  stand.Check(app, "Write");
                  ZqMailWindows* windows = mail(app);
                  EXPECT_TRUE(windows->WriteOpen());
                  if (!windows->WriteOpen()) return true;
                  hand.Click([windows] { return &windows->WriteField("receiver")->GetElement(); });
                  // Within one frame: the name, a click into the title, and the title.
                  hand.Steps.push_back([windows](InputSystem& in) {
                      in.Type("Bob");
                      in.MoveMouse(windows->WriteField("mail_title")->GetElement().ScreenRect().Center());
                      in.PressMouse(0);
                      in.ReleaseMouse(0);
                      in.Type("Hello");
                      return true;
                  });
                  hand.Wait(2);
                  return true;
              })
        .Then("typed and clicked within one frame", played)
        .Then("each field holds what was typed into it",
              [&](ZqGameApp& app) {
                  ZqMailWindows* windows = mail(app);
                  if (!windows->WriteOpen()) return true;
                  EXPECT_EQ(windows->WriteField("receiver")->Text(), "Bob");
                  EXPECT_EQ(windows->WriteField("mail_title")->Text(), "Hello");
                  PlayRoad::Shot("quick-write-" + size + ".png");
                  return true;
              })
        .Then("the mailbox closes",
              [&](ZqGameApp& app) {
                  app.App.Close.CloseAll();
                  return true;
              })
        .Then("the exchange NPC is clicked",
              [&](ZqGameApp& app) {
                  if (mail(app)->AnyOpen()) return false;
                  npc = NearestNpcWith(app, NpcAction::Exchange);
                  if (!npc) return false;
                  code = MenuCode(*ZqTables::Store(npc->StoreIndex), NpcAction::Exchange);
                  hand.ClickPoint([&app, &npc] { return OnScreen(app, npc); });
                  return true;
              })
        .Then("clicked", played)
        .Then("his dialog's Exchange is clicked quickly",
              [&, since = -1.0](ZqGameApp& app) mutable { return quickDialogButton(app, since); })
        .Then("clicked", played)
        .Then("the exchange opens", opened([&](ZqGameApp& app) { return exchange(app) && exchange(app)->Open(); }))
        .Then("a while after", settled)
        .Then("the exchange is open and the avatar stayed by the NPC",
              [&](ZqGameApp& app) {
                  stand.Check(app, "Exchange");
                  EXPECT_TRUE(exchange(app) && exchange(app)->Open()) << "closed: the avatar walked away from the NPC";
                  app.App.Close.CloseAll();
                  return true;
              })
        .Then("the broker is clicked",
              [&](ZqGameApp& app) {
                  if (exchange(app) && exchange(app)->Open()) return false;
                  npc = NpcOffering(app, BrowseCode);
                  if (!npc) return false;
                  code = BrowseCode;
                  hand.ClickPoint([&app, &npc] { return OnScreen(app, npc); });
                  return true;
              })
        .Then("clicked", played)
        .Then("his dialog's Browse is clicked quickly",
              [&, since = -1.0](ZqGameApp& app) mutable { return quickDialogButton(app, since); })
        .Then("clicked", played)
        .Then("the buy window opens", opened([&](ZqGameApp& app) { return auction(app) && auction(app)->BuyOpen(); }))
        .Then("a while after", settled)
        .Then("the auction's buy window is open and the avatar stayed", [&](ZqGameApp& app) {
            stand.Check(app, "Browse");
            EXPECT_TRUE(auction(app) && auction(app)->BuyOpen());
            PlayRoad::Shot("quick-browse-" + size + ".png");
            return true;
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

INSTANTIATE_TEST_SUITE_P(Sizes, QuickClickRoad, testing::Values("1280x720", "1024x640"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).substr(0, 4);
                         });

}  // namespace
}  // namespace zq
