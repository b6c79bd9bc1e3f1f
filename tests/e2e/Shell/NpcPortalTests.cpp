/*
 * Plays whole roads through the game against a local server and checks what the NPC dialog, the
 * shop window and the map-move prompt do as the avatar walks to and from merchants and portals. A
 * road is a chain of named steps run by Play: a step that returns false is run again on a later
 * frame, and one that returns true gives way to the next, so waiting is written as returning
 * false. Steps hand values on through locals captured by reference, which stay alive until Play
 * has returned. Checks inside a step look at the client, while those after Play read the road's
 * log and the server's counters.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "App/Features/NpcFeature.h"
#include "App/Features/PlayWindows.h"
#include "App/Features/PortalPrompts.h"
#include "Base/Text.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Tables/ZqTables.h"
#include "Game/World/WorldModel.h"
#include "Hand.h"
#include "NpcVisit.h"
#include "PlayRoad.h"
#include "Pointing.h"
#include "RoadWalks.h"
#include "UI/Hud/HudMenus.h"
#include "UI/Hud/HudNpcDialog.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Windows/ZqWindows.h"
#include "server/People/StoreFeature.h"
#include "server/World/PortalFeature.h"

namespace zq {
namespace {

// Leaves the height out, so ranges compare ground distance alone: (0, 5, 0) and (3, 9, 4) are 5
// apart.
float Flat(glm::vec3 a, glm::vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// Takes the first code of the store's own menu that leads to the shop, or -1. Unlike MenuCode, it
// does not go through the dialog's buttons. The result is sent as a menu choice later, so -1 has
// to be ruled out first.
int ShopCode(const StoreEntry& store) {
    for (const int32_t code : store.menu) {
        if (ZqNpcMenu::ActionOf(code) == NpcAction::Shop) return code;
    }
    return -1;
}

// A path search under way counts as not still, so a walk whose path is still being looked for is
// not taken for an arrival.
bool Still(const LocalPlayer& local) {
    return !local.Moving() && !local.Searching() && !local.CoarseSearching();
}

/// Clicking a merchant out of reach walks the avatar up to it and talks; its shop opens with the server's answer,
/// a purchase reaches the bag, and walking away closes the shop. Walking into a portal offers the map move, the
/// choice takes the avatar to the next map, and there no prompt comes while it stands where it arrived.
TEST(NpcPortal, AFarMerchantIsWalkedToAndItsShopClosesBehindThePlayer) {
    LocalServer server;
    PlayRoad road(server, "npcwalker", "1280x720");
    EntityRef npc;
    int shopCode = -1;
    // The distance at the moment of the click; it has to be kept, because the walk changes it
    // before the check at the end.
    double clickedFrom = 0;
    size_t held = 0;
    int homeMap = -1;
    std::string portalCode;
    road.Then("money for the shop",
              [&](ZqGameApp&) {
                  // Does not wait for the money here; the next step holds the road back until it
                  // shows in the client's model.
                  server.Command("/gm as Marta show me the money 100000");
                  return true;
              })
        .Then("find a merchant",
              [&](ZqGameApp& app) {
                  const glm::vec3 at = app.Local()->Pos;
                  for (const EntityRef& entity : app.Login()->Model.Entities()) {
                      const StoreEntry* store =
                          entity->Kind == ObjKind::Npc ? ZqTables::Store(entity->StoreIndex) : nullptr;
                      if (!store || ShopCode(*store) < 0) continue;
                      // npc outlives a single run of the step, so a repeated search starts from
                      // the merchant found before and replaces him only with one strictly nearer
                      // to the avatar.
                      if (!npc || Flat(entity->Pos, at) < Flat(npc->Pos, at)) npc = entity;
                  }
                  // Runs again while no merchant is known or Rizazi is 0. Past this line npc has a
                  // store whose shop code is not negative, which the later steps rely on without
                  // asking again.
                  if (!npc || app.Login()->Step3.Rizazi == 0) return false;
                  shopCode = ShopCode(*ZqTables::Store(npc->StoreIndex));
                  clickedFrom = Flat(npc->Pos, at);
                  // Kept for the portal part of the road, where a map index other than this one
                  // shows that the avatar has moved on.
                  homeMap = app.Session()->Base.MapIndex;
                  return app.App.Commands.Run(Command::ClickNpc, static_cast<int>(npc->Serial));
              })
        .Then("talk on arrival", [&](ZqGameApp& app) { return FeatureOf<NpcFeature>(*app.OfLogin()).Talking == npc; })
        .Then("choose the shop",
              [&](ZqGameApp& app) {
                  // The dialog must not have opened from afar: by the time the talk begins, the
                  // avatar has to stand within the talk range.
                  EXPECT_LE(Flat(app.Local()->Pos, npc->Pos), NpcFeature::NpcTalkRange);
                  return app.App.Commands.Run(Command::NpcMenu, shopCode);
              })
        .Then("the server opens the shop",
              [&](ZqGameApp& app) {
                  NpcFeature& talk = FeatureOf<NpcFeature>(*app.OfLogin());
                  // Stands before the wait below, so it is checked from the first run after the
                  // choice, even while the server's answer is still on its way.
                  EXPECT_FALSE(talk.Talking) << "the shop choice closes the dialog at once";
                  ZqWindows* windows = FeatureOf<PlayWindows>(*app.OfLogin()).Windows();
                  // Asks for exactly one opening, and for the window itself, since the count alone
                  // would not show that the player sees the shop.
                  if (talk.ShopOpens != 1 || !windows || !windows->IsOpen(ZqWindows::Kind::Shop)) return false;
                  PlayRoad::Shot("npc-shop-1280.png");
                  const StoreEntry* store = ZqTables::Store(npc->StoreIndex);
                  const StoreFeature::Good good = StoreFeature::GoodOf(*store, 0);
                  // Counted before the purchase is sent, so that the next step has a number to
                  // compare with: a bag of 5 items has to become one of 6.
                  held = app.Login()->Step3.Inventory.InStorage(StorageCode::Bag).size();
                  // Def is tested before it is read; without a good in the first place nothing is
                  // bought and the step runs again.
                  return good.Def && app.Login()->Step3.Store.Buy(npc->StoreIndex, 0, good.Table,
                                                                  static_cast<uint16_t>(good.Def->Index), 1);
              })
        .Then("the purchase reaches the bag",
              [&](ZqGameApp& app) {
                  if (app.Login()->Step3.Inventory.InStorage(StorageCode::Bag).size() != held + 1) return false;
                  // Away from the merchant, on the side of the nearest portal.
                  const glm::vec3 away = app.Local()->Pos + glm::vec3(45, 0, 45);
                  // 45 on both axes is about 63.6 on the ground, measured from where the avatar
                  // stands and not from the merchant. The next step checks that this really took
                  // it out of the window range.
                  app.Local()->MoveTo(away);
                  return true;
              })
        .Then("walking away closes the shop",
              [&](ZqGameApp& app) {
                  // Used without a null check, because an earlier step has already seen the shop
                  // open in these windows.
                  ZqWindows* windows = FeatureOf<PlayWindows>(*app.OfLogin()).Windows();
                  if (windows->IsOpen(ZqWindows::Kind::Shop)) return false;
                  // Runs only once the shop has closed, so a shop that closes too early, with the
                  // avatar still inside the range, fails here.
                  EXPECT_GE(Flat(app.Local()->Pos, npc->Pos), NpcFeature::NpcWindowRange);
                  EXPECT_FALSE(FeatureOf<NpcFeature>(*app.OfLogin()).ShopWatched());
                  // Lets this walk end before the next step orders another one.
                  return Still(*app.Local());
              })
        .Then("walk into a portal",
              [&](ZqGameApp& app) {
                  const ZqPortal* portal = WalkIntoPortal(app);
                  // Copied as text, because the road leaves this map before the last check prints
                  // the code.
                  if (portal) portalCode = portal->Code;
                  return portal != nullptr;
              })
        .Then("the map-move prompt shows",
              [&](ZqGameApp& app) { return !FeatureOf<PortalPrompts>(*app.OfMap()).Prompt.empty(); })
        .Then("choose its destination",
              [&](ZqGameApp& app) {
                  PortalPrompts& portals = FeatureOf<PortalPrompts>(*app.OfMap());
                  EXPECT_TRUE(app.Hud->Menus->MapMoveOpen()) << "the list is on the screen";
                  PlayRoad::Shot("portal-prompt-1280.png");
                  // The step before has seen the prompt filled, so front() has an entry. The
                  // command is given the portal's Index, not its place in the prompt.
                  return app.App.Commands.Run(Command::ChoosePortal, portals.Prompt.front().Index);
              })
        .Then("the next map",
              [&](ZqGameApp& app) {
                  // A new map index is not enough: the next step reads the features of the map, so
                  // the map has to be ready and the session back in the world.
                  if (app.Session()->Base.MapIndex == homeMap || !app.MapReady()) return false;
                  return app.Session()->State == SessionState::InWorld;
              })
        .Then("no prompt where it arrived", [&, frames = 0](ZqGameApp& app) mutable {
            // Checked on 61 runs in a row, as the counter has to pass 60, so a prompt that comes
            // up a little after the arrival is caught too.
            EXPECT_TRUE(FeatureOf<PortalPrompts>(*app.OfMap()).Prompt.empty());
            return ++frames > 60;
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text() << server.LogText();
    EXPECT_GT(clickedFrom, NpcFeature::ClickTalkRange) << "the merchant stood out of reach";
    // The counters are copied into a tuple inside With, so nothing points into the server's
    // features once it has returned.
    const auto [talks, opens, purchases] = server.With([](ServerContext&, ServerFeatures& features) {
        return std::tuple{features.Stores.Talks, features.Stores.ShopOpens, features.Stores.Purchases};
    });
    // One of each: the walk, the menu choice and the purchase must not reach the server twice.
    EXPECT_EQ(talks, 1);
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(purchases, 1);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
    EXPECT_NE(road.Log.Text().find("map move window (confirm)"), std::string::npos) << portalCode;
}

/// The cauldron's box in the square offers its way to a new character walking in, like every portal; choosing it
/// below the cauldron's level is answered with the level refusal in the chat, and she stays where she is.
TEST(NpcPortal, TheCauldronsPortalWalkedIntoBelowItsLevelTurnsTheCharacterAway) {
    LocalServer server;
    PlayRoad road(server, "cauldronwalk", "1024x640");
    int home = -1;
    road.Then("walk into the cauldron's box",
              [&](ZqGameApp& app) {
                  home = app.Session()->Base.MapIndex;
                  PortalPrompts& portals = FeatureOf<PortalPrompts>(*app.OfMap());
                  for (const ZqPortal& candidate : portals.Portals) {
                      const auto centre = portals.PortalCentre(candidate.Index);
                      // The code is matched as a part of the portal's code, whatever its case, and
                      // a portal without a centre is passed over, as there would be no point to
                      // walk to.
                      if (!ContainsIgnoreCase(candidate.Code, "DPGOTO_CAULDRON01") || !centre) continue;
                      app.Local()->MoveTo(*centre);
                      return true;
                  }
                  return false;
              })
        .Then("the prompt offers it",
              [&](ZqGameApp& app) {
                  PortalPrompts& portals = FeatureOf<PortalPrompts>(*app.OfMap());
                  if (portals.Prompt.empty()) return false;
                  // The road has a meaning only for a character below the level; otherwise the
                  // refusal awaited next would not be due.
                  EXPECT_LT(app.Login()->Combat.Level, PortalFeature::CauldronLevel);
                  return app.App.Commands.Run(Command::ChoosePortal, portals.Prompt.front().Index);
              })
        .Then("turned away", [&](ZqGameApp& app) {
            const std::deque<std::string>& lines = app.Login()->Combat.System;
            // The whole line has to match, so a change of the refusal's wording has to be made
            // here as well.
            const bool refused = std::ranges::find(lines, "Your level is too low for that portal.") != lines.end();
            // Leaving the world state counts as moving too, so a map change is noticed while it is
            // still under way.
            const bool moved = app.Session()->Base.MapIndex != home || app.Session()->State != SessionState::InWorld;
            EXPECT_FALSE(moved) << "taken through the cauldron below its level";
            // Ends on a move as well as on the refusal, so a wrong move is reported at once
            // instead of waiting for a line that may not come.
            return refused || moved;
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text() << server.LogText();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// Walking into a portal and on out of its box keeps the map-move prompt on the screen while the player is still by
/// the portal, asked once; it goes when the player has clearly walked away.
TEST(NpcPortal, ThePromptOfAPortalWalkedThroughStaysUntilThePlayerHasLeft) {
    LocalServer server;
    PlayRoad road(server, "portalwalker", "1280x720");
    int portal = -1;
    glm::vec3 start{}, rim{};
    road.Then("walk into a portal",
              [&](ZqGameApp& app) {
                  PortalPrompts& portals = FeatureOf<PortalPrompts>(*app.OfMap());
                  start = app.Local()->Pos;
                  for (const ZqPortal& candidate : portals.Portals) {
                      const auto centre = portals.PortalCentre(candidate.Index);
                      // The centre has to lie inside the box, because the search below starts
                      // there and walks outwards until it is out.
                      if (!candidate.Usable(app.Local()->RaceSex) || !centre || !candidate.Contains(*centre)) continue;
                      // Just out of the box on the side the player came from, where a step through it ends.
                      const glm::vec3 back = glm::normalize(glm::vec3(start.x - centre->x, 0, start.z - centre->z));
                      float out = 0;
                      // Goes out one unit at a time: a box that ends 12.5 from its centre on this
                      // side gives 13. The limit of 400 ends the search in any case.
                      while (candidate.Contains(*centre + back * out) && out < 400)
                          out += 1;
                      // A third of the leave reach past the edge: out of the box, yet near enough
                      // for the prompt to stay. If the reach were 30, an edge at 13 would put the
                      // rim 23 from the centre.
                      rim = *centre + back * (out + PortalPrompts::LeaveReach / 3);
                      // The player goes back to the start at the end, so it has to lie well beyond
                      // the reach. With the same numbers, a start nearer than 103 rules the portal
                      // out.
                      if (glm::distance(start, *centre) < out + 3 * PortalPrompts::LeaveReach) continue;
                      portal = candidate.Index;
                      app.Local()->MoveTo(*centre);
                      return true;
                  }
                  return false;
              })
        .Then("the prompt shows",
              [&](ZqGameApp& app) { return !FeatureOf<PortalPrompts>(*app.OfMap()).Prompt.empty(); })
        .Then("step back out of the box",
              [&](ZqGameApp& app) {
                  app.Local()->MoveTo(rim);
                  return true;
              })
        .Then("standing just outside",
              [&, frames = 0](ZqGameApp& app) mutable {
                  PortalPrompts& portals = FeatureOf<PortalPrompts>(*app.OfMap());
                  // Only frames in which the avatar stands within 3 units of the rim are counted,
                  // and 30 are needed, which gives a prompt that should stay the time to vanish if
                  // it is going to.
                  if (Still(*app.Local()) && glm::distance(app.Local()->Pos, rim) < 3) ++frames;
                  if (frames < 30) return false;
                  // At gives -1 where no portal holds the position; without this check, a prompt
                  // that is still up could simply mean that she never left the box.
                  EXPECT_EQ(ZqPortals::At(portals.Portals, app.Local()->Pos, app.Local()->RaceSex), -1)
                      << "out of the box";
                  EXPECT_FALSE(portals.Prompt.empty()) << "the prompt stays";
                  EXPECT_TRUE(app.Hud->Menus->MapMoveOpen()) << "and is on the screen";
                  // Still 1 after the step out, so the prompt is the first one kept and not one
                  // asked again.
                  EXPECT_EQ(portals.Prompts, 1) << "asked once";
                  PlayRoad::Shot("portal-prompt-kept-1280.png");
                  app.Local()->MoveTo(start);
                  return true;
              })
        .Then("walked away, the prompt goes", [&](ZqGameApp& app) {
            PortalPrompts& portals = FeatureOf<PortalPrompts>(*app.OfMap());
            if (!portals.Prompt.empty()) return false;
            // The prompt may go only beyond the leave reach, so this is checked on the very run
            // that first finds it gone. The portal's Index serves as its place in Portals.
            EXPECT_FALSE(
                portals.Portals[static_cast<size_t>(portal)].Near(app.Local()->Pos, PortalPrompts::LeaveReach));
            EXPECT_FALSE(app.Hud->Menus->MapMoveOpen());
            return true;
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text() << server.LogText();
    EXPECT_EQ(road.Log.Count("map move window"), 1) << road.Log.Text();
}

/// "Where to?" is put away with Esc by a player who does not mean to go: it stays shut while she stands in the portal,
/// however long, and asks again only once she has walked out and in again.
TEST(NpcPortal, APromptPutAwayWithEscStaysShutWhileThePlayerStandsInThePortal) {
    LocalServer server;
    PlayRoad road(server, "portalstay", "1024x640");
    Hand hand;
    int portal = -1;
    glm::vec3 start{}, centre{};
    // Below 0 means that the time has not been taken yet.
    double since = -1;
    road.Then("walk into a portal",
              [&](ZqGameApp& app) {
                  PortalPrompts& portals = FeatureOf<PortalPrompts>(*app.OfMap());
                  start = app.Local()->Pos;
                  for (const ZqPortal& candidate : portals.Portals) {
                      const auto middle = portals.PortalCentre(candidate.Index);
                      if (!candidate.Usable(app.Local()->RaceSex) || !middle || !candidate.Contains(*middle)) continue;
                      // A start within the portal's reach would not do, since walking back to it
                      // must count as having left.
                      if (candidate.Near(start, PortalPrompts::LeaveReach)) continue;
                      portal = candidate.Index;
                      centre = *middle;
                      app.Local()->MoveTo(centre);
                      return true;
                  }
                  return false;
              })
        .Then("asked where to; Esc pressed",
              [&](ZqGameApp& app) {
                  if (!app.Hud->Menus->MapMoveOpen()) return false;
                  // Tap only lines the key up; the next step plays it into the canvas input, frame
                  // by frame.
                  hand.Tap(Key::Escape);
                  return true;
              })
        .Then("pressed", [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); })
        .Then("the question is gone and stays gone while she stands in the portal",
              [&](ZqGameApp& app) {
                  PortalPrompts& portals = FeatureOf<PortalPrompts>(*app.OfMap());
                  // The clock starts on the first run of this step, after the key has been played,
                  // and later runs keep that time.
                  if (since < 0) since = app.App.Clock.Real;
                  if (app.Hud->Menus->MapMoveOpen() || !portals.Prompt.empty()) {
                      ADD_FAILURE() << "Esc left the question open, or it was asked again at once";
                      return true;
                  }
                  // Waits for both 3 seconds and the end of the walk, as the prompt can come while
                  // the avatar is still on its way to the centre.
                  if (app.App.Clock.Real - since < 3 || app.Local()->Moving()) return false;
                  // Shows that the prompt stayed away although she is in the portal, and not
                  // because she had walked out of it.
                  EXPECT_EQ(ZqPortals::At(portals.Portals, app.Local()->Pos, app.Local()->RaceSex), portal)
                      << "still in the portal";
                  EXPECT_EQ(portals.Prompts, 1);
                  PlayRoad::Shot("portal-prompt-put-away-1024.png");
                  app.Local()->MoveTo(start);
                  return true;
              })
        .Then("walked out of it",
              [&](ZqGameApp& app) {
                  const ZqPortal& way = FeatureOf<PortalPrompts>(*app.OfMap()).Portals[static_cast<size_t>(portal)];
                  // Leaving the box is not enough: she turns back only once she is beyond the
                  // leave reach, where a new question is due.
                  if (way.Near(app.Local()->Pos, PortalPrompts::LeaveReach)) return false;
                  app.Local()->MoveTo(centre);
                  return true;
              })
        .Then("and in again, she is asked again", [](ZqGameApp& app) {
            if (!app.Hud->Menus->MapMoveOpen()) return false;
            // One question for each time she walked in; the stay between them added none.
            EXPECT_EQ(FeatureOf<PortalPrompts>(*app.OfMap()).Prompts, 2);
            return true;
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
}

/// The race manager stands by a portal: his dialog, opened by a click, goes when the player walks into the portal,
/// so that its map-move list is the one question on the screen.
TEST(NpcPortal, APortalWalkedIntoFromTheRaceManagersDialogPutsTheDialogAway) {
    LocalServer server;
    PlayRoad road(server, "portaltalker", "1280x720");
    Hand hand;
    EntityRef npc;
    glm::vec3 door{};
    road.Then("click the race manager",
              [&](ZqGameApp& app) {
                  npc = NearestNpcWith(app, NpcAction::KillPoint);
                  if (!npc) return false;
                  PortalPrompts& portals = FeatureOf<PortalPrompts>(*app.OfMap());
                  // Starts high, so that the first usable portal with a centre takes its place;
                  // each later one has to be strictly nearer to the race manager.
                  float nearest = 1e9f;
                  for (const ZqPortal& portal : portals.Portals) {
                      const auto centre = portals.PortalCentre(portal.Index);
                      if (!portal.Usable(app.Local()->RaceSex) || !centre || Flat(*centre, npc->Pos) >= nearest)
                          continue;
                      nearest = Flat(*centre, npc->Pos);
                      door = *centre;
                  }
                  // Farther off, walking there would close the dialog anyway.
                  EXPECT_LT(nearest, HudNpcDialog::FarDistance) << "a portal within the dialog's reach";
                  // The point is worked out when the hand clicks, not now, so it follows him and
                  // the camera. Both captures refer to objects that outlive this step.
                  hand.ClickPoint([&app, &npc] { return OnScreen(app, npc); });
                  return true;
              })
        .Then("clicked", [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); })
        .Then("his dialog opens",
              [&](ZqGameApp& app) {
                  // Talking is the feature's state and DialogOpen is what the screen shows; the
                  // walk starts only when both agree, so there is a dialog to put away.
                  if (FeatureOf<NpcFeature>(*app.OfLogin()).Talking != npc || !app.Hud->NpcDialog->DialogOpen())
                      return false;
                  app.Local()->MoveTo(door);
                  return true;
              })
        .Then("the portal's list alone", [&](ZqGameApp& app) {
            // Once the prompt is there the dialog has to be gone in the same frame, so the two are
            // not accepted side by side even for a moment.
            if (FeatureOf<PortalPrompts>(*app.OfMap()).Prompt.empty()) return false;
            EXPECT_TRUE(app.Hud->Menus->MapMoveOpen());
            EXPECT_FALSE(app.Hud->NpcDialog->DialogOpen()) << "the dialog is put away";
            EXPECT_FALSE(FeatureOf<NpcFeature>(*app.OfLogin()).Talking);
            PlayRoad::Shot("portal-after-dialog-1280.png");
            return true;
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text() << server.LogText();
}

}  // namespace
}  // namespace zq
