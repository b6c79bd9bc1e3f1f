/*
 * Plays an animus's whole life, from buying its stone to sending it home, through the client's
 * windows and a local server, for the screens in NpcScreens. The test is a chain of road steps: a
 * step returns false to be asked again, and true once its condition has held and its input is
 * queued on the shared Hand. A played step follows to carry that input out, so effects are looked
 * for only after it. Later steps rest on two serials that earlier ones store, the stone's and the
 * monster's. The checks set the client's models, the window texts and the server's own counts
 * against each other.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/AnimusFeature.h"
#include "App/Features/PlayWindows.h"
#include "Base/Format.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Game/Animus/ZqAnimusData.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Items/InvItem.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/World/WorldModel.h"
#include "Hand.h"
#include "NpcVisit.h"
#include "PlayRoad.h"
#include "PlayableKit.h"
#include "Pointing.h"
#include "UI/Windows/Animus/ZqWindows6.h"
#include "UI/Windows/Inventory/InventoryWindow.h"
#include "server/Core/ServerFeatures.h"

namespace zq {
namespace {

// Holds no state of its own; the parameter brings the window size, the language and the tag that
// goes into the screenshot names.
class AnimusInWorld : public testing::TestWithParam<NpcScreen> {};

// Counts the lines of the combat log that equal the table's text of that id. Whole lines are
// compared, so a line with anything added to the text does not count.
int Said(const CombatModel& combat, int text) {
    return static_cast<int>(std::count(combat.System.begin(), combat.System.end(), ZqStep3Data::Text(text)));
}

/// The own animus in the world, null while there is none.
EntityRef OwnAnimus(ZqGameApp& app) {
    // The kind alone would also match an animus that follows someone else, so the master's serial
    // decides. The first match is returned.
    for (const EntityRef& e : app.Login()->Model.Entities())
        if (e->Kind == ObjKind::Animus && e->MasterSerial == app.Login()->Model.SelfSerial) return e;
    return nullptr;
}

/// A Rivo sets an animus stone from the bag into the animus storage, opens the recall window with its key, summons
/// the animus with a right click on its row, sees it beside him and its control panel, gives it a command from the
/// panel's slide-out strip, selects a monster and sends the animus at it with its key: the animus fights it, the
/// monster strikes back, and the kill takes the animus to its next level on its panel. Another right click sends it
/// home.
TEST_P(AnimusInWorld, ASummonerCallsHisAnimusCommandsItAndSendsItHome) {
    const NpcScreen& screen = GetParam();
    LocalServer server(AsPlayed);
    // The first four characters of the size go into the name: a size of 1280x720 gives anim1280.
    // The character played is Marta, whom the server commands below name.
    PlayRoad road(server, "anim" + screen.Size.substr(0, 4), screen.Size, {"-zqLang", screen.Lang, "-zqRace", "2"});
    Hand hand;
    int zone = -1;
    uint16_t stone = 0;
    // Feeds the queued input to the canvas frame by frame; the result of Frame decides when the
    // step is over.
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    // The reference in the return type is needed: a lambda with a deduced type would return a copy
    // of the feature.
    const auto feature = [](ZqGameApp& app) -> AnimusFeature& { return FeatureOf<AnimusFeature>(*app.OfLogin()); };
    const auto windows = [feature](ZqGameApp& app) { return feature(app).Windows6(); };
    const auto outOnServer = [&] { return server.Command("/animus Marta"); };
    uint32_t monster = 0;
    // What a polled step last saw. It is printed if the road stops, as a condition that stays
    // false does not say which part of it was missing.
    std::string waiting;
    // Looks the monster up by serial on each call instead of keeping the entity, so that it turns
    // null when the kill takes the monster out of the model; the level step waits for that.
    const auto foe = [&](ZqGameApp& app) { return app.Login()->Model.TryGet(ObjKind::Monster, monster); };
    // The stone is bought from the force mentor with the starting money.
    Purchase bought{.Item = ItemCoded(server, "iabrk01")};
    road.Then("the force mentor's stone", [&](ZqGameApp& app) {
        zone = app.Login()->Session.Base.ZoneIndex;
        return true;
    });
    BuyFromTheMerchant(road, bought, hand);
    road.Then("it is in the bag; open the bag",
              [&](ZqGameApp& app) {
                  const HeldItem held = InBag(app, bought.Item);
                  if (!held) return false;
                  // From here on the stone is known by its serial, which it keeps when its use
                  // moves it from the bag to the animus storage.
                  stone = held->Serial;
                  // The key toggles the bag, so it is tapped only while the bag is closed;
                  // otherwise it would shut it.
                  if (!FeatureOf<PlayWindows>(*app.OfLogin()).EnsureWindows()->InventoryVisible()) hand.Tap(Key::I);
                  return true;
              })
        .Then("bag opened", played)
        .Then("the stone is used with a right click",
              [&](ZqGameApp& app) {
                  InventoryWindow* inventory = FeatureOf<PlayWindows>(*app.OfLogin()).Inventory();
                  if (!inventory || !inventory->BagSlotRect(0)) return false;
                  const int slot = app.Login()->Step3.Items.Find(stone)->Slot;
                  // The slot's rectangle is looked up when the click is played, not now. The 1
                  // asks for the right button.
                  hand.Click([inventory, slot] { return inventory->BagSlotRect(slot); }, 1);
                  return true;
              })
        .Then("used", played)
        .Then("the stone lies with the animus at its full points; the bag closes and the animus key opens the list",
              [&](ZqGameApp& app) {
                  const HeldItem item = app.Login()->Step3.Items.Find(stone);
                  // A stone that has moved but still has a zero Upt is waited for, so the check of
                  // its points does not run too early.
                  if (!item || item->Storage != ZqAnimusFlow::StorageAnimus || item->Upt == 0) return false;
                  // On an animus stone Dur holds the experience, from which the level's row is
                  // found; the kill further down brings it to 160.
                  const ZqAnimusData::Level* row = ZqAnimusData::LevelOf(item->Index, item->Dur);
                  // Upt packs two values, fp in the upper 16 bits and hp in the lower. With fp 100
                  // and hp 200 it would be 100 * 65536 + 200 = 6553800.
                  EXPECT_TRUE(row && item->Upt == (uint32_t(row->fp) << 16 | uint32_t(row->hp)));
                  hand.Tap(Key::I);
                  hand.Tap(Key::N);
                  return true;
              })
        .Then("keys", played)
        .Then("the recall window lists the stone; a right click on its row summons",
              [&](ZqGameApp& app) {
                  ZqWindows6* w = windows(app);
                  // The lists must be equal, so a second row, or a row with another serial, keeps
                  // the step waiting.
                  if (!w || !w->RecallVisible() || w->RecallSerials() != std::vector<int>{stone}) return false;
                  const ZqWindows6::EntryTexts row = w->EntryOf(0);
                  EXPECT_EQ(row.Level, "Lv 1");
                  EXPECT_NE(row.Name.find(screen.Lang == "uk" ? "Камінь" : "Stone"), std::string::npos) << row.Name;
                  EXPECT_FALSE(w->MobVisible());
                  PlayRoad::Shot("animus-list-" + screen.Tag() + ".png");
                  hand.Click([w] { return w->Row(0)->Back; }, 1);
                  return true;
              })
        .Then("clicked", played)
        .Then("the animus stands in the world beside its summoner and its panel shows",
              [&](ZqGameApp& app) {
                  const ZqAnimusState& s = *feature(app).State;
                  const EntityRef animus = OwnAnimus(app);
                  ZqWindows6* w = windows(app);
                  // The state, the object's serial, the entity and the panel are waited for
                  // together, so the checks below do not run between two updates.
                  if (!s.Held() || s.ObjectSerial == 0 || !animus || !w->MobVisible()) return false;
                  EXPECT_EQ(animus->Serial, s.ObjectSerial);
                  EXPECT_EQ(outOnServer(), Format("out {0}", s.ObjectSerial));
                  // Exactly one line is asked for, so a summons that is announced twice fails as
                  // well.
                  EXPECT_EQ(Said(app.Login()->Combat, 398), 1);
                  EXPECT_EQ(w->MobTexts()[0], "1");
                  EXPECT_EQ(w->EntryOf(0).Back, Color::FromBytes(160, 80, 80, 128)) << "the summoned row is marked";
                  // The pointer only rests on the toggle; the strip has to come out without a
                  // click.
                  hand.Hover([w] { return w->Toggle(); });
                  return true;
              })
        .Then("hovered", played)
        .Then("the strip slides out under the pointer",
              [&](ZqGameApp& app) {
                  // Below 1 the strip is still on its way, and the button clicked in the next step
                  // lies on it.
                  if (windows(app)->StripOut() < 1) return false;
                  PlayRoad::Shot("animus-out-" + screen.Tag() + ".png");
                  return true;
              })
        .Then("the attack mode button is pressed",
              [&](ZqGameApp& app) {
                  ZqWindows6* w = windows(app);
                  // The button's index is not the mode's number: button 1 leads to mode 0, which
                  // the next check waits for.
                  hand.Click([w] { return w->CommandButton(1); });
                  return true;
              })
        .Then("pressed", played)
        .Then("the server takes the command and says the mode; the list is put away and a monster comes",
              [&](ZqGameApp& app) {
                  const int heard = server.With([](ServerContext&, ServerFeatures& f) { return f.Summons.Commands; });
                  // The mode is read together with the command counts of client and server, so a
                  // mode that already stood at 0 cannot pass for a command that was sent.
                  if (feature(app).State->Mode != 0 || feature(app).AnimusCommands() < 1 || heard < 1) return false;
                  EXPECT_GE(Said(app.Login()->Combat, 639), 1);
                  // A monster of level 8, which lasts a few blows, ahead of the avatar, across from the animus, which
                  // stands a step behind him.
                  const Point3 at = server.With([](ServerContext& context, ServerFeatures&) {
                      return context.Clients->ByName("Marta")->Character->Pos;
                  });
                  // The spawn point lies 45 units off on x and on z at the same height, about 64
                  // units away in a straight line.
                  const std::string spawned =
                      server.Command(Format("/monster spawn 00F00 {0} {1} {2} {3}", app.Login()->Session.Base.MapIndex,
                                            at[0] - 45, at[1], at[2] - 45));
                  // The reply is one leading character and then the serial, so the first character
                  // is dropped before the number is read.
                  monster = static_cast<uint32_t>(std::stoul(spawned.substr(1)));
                  hand.Tap(Key::N);
                  return true;
              })
        .Then("put away", played)
        .Then("the monster is in view; clicked",
              [&](ZqGameApp& app) {
                  const EntityRef e = foe(app);
                  waiting = Format("monster {0} on screen {1}", bool(e), e && OnScreen(app, e));
                  if (windows(app)->RecallVisible() || !e || !OnScreen(app, e)) return false;
                  // The point on the screen is worked out again when the click is played, as the
                  // monster may have moved by then.
                  hand.ClickPoint([&app, e] { return OnScreen(app, e); });
                  return true;
              })
        .Then("clicked", played)
        .Then("the monster is the target; the animus key sends the animus at it",
              [&](ZqGameApp& app) {
                  if (app.Login()->Combat.Target != foe(app)) return false;
                  hand.Tap(Key::V);
                  return true;
              })
        .Then("pressed", played)
        .Then("the animus fights the monster, which strikes back",
              [&](ZqGameApp& app) {
                  const ZqAnimusState& s = *feature(app).State;
                  const EntityRef e = foe(app), animus = OwnAnimus(app);
                  waiting = Format("monster {0} animus {1} taken {2} hit {3} hp {4}", bool(e), bool(animus),
                                   Said(app.Login()->Combat, 641), e ? e->LastHitTime : 0.0f, s.Hp);
                  if (!e || !animus || Said(app.Login()->Combat, 641) < 1 || e->LastHitTime <= 0) return false;
                  const ZqAnimusData::Level* row = ZqAnimusData::LevelOf(s.Kind, s.Exp);
                  // Points below the row's full hp show that the monster struck back; the time of
                  // its last hit, tested above, shows that it was struck itself.
                  if (!row || s.Hp >= row->hp || !OnScreen(app, e)) return false;
                  PlayRoad::Shot("animus-fights-" + screen.Tag() + ".png");
                  return true;
              })
        .Then("the kill takes it to its next level; the list opens again",
              [&](ZqGameApp& app) {
                  const ZqAnimusState& s = *feature(app).State;
                  ZqWindows6* w = windows(app);
                  const EntityRef animus = OwnAnimus(app);
                  waiting = Format("monster {0} level {1} shown {2} exp {3}", bool(foe(app)),
                                   animus ? animus->AnimusLevel : 0, w->MobTexts()[0], s.Exp);
                  // The monster must be gone, and both the entity and the panel must show level 2,
                  // before the totals are compared.
                  if (foe(app) || !animus || animus->AnimusLevel != 2 || w->MobTexts()[0] != "2") return false;
                  EXPECT_EQ(s.Exp, 160u) << "what the kill taught it";
                  // The stone carries the same experience as the animus state, so a kill counted
                  // in only one of them fails here.
                  EXPECT_EQ(app.Login()->Step3.Items.Find(stone)->Dur, 160u);
                  EXPECT_EQ(server.With([](ServerContext&, ServerFeatures& f) { return f.Summons.Kills; }), 1);
                  PlayRoad::Shot("animus-level-" + screen.Tag() + ".png");
                  hand.Tap(Key::N);
                  return true;
              })
        .Then("opened", played)
        .Then("a right click on the row sends the animus home",
              [&](ZqGameApp& app) {
                  ZqWindows6* w = windows(app);
                  if (!w->RecallVisible()) return false;
                  // The same right click that summoned the animus recalls it while it is out.
                  hand.Click([w] { return w->Row(0)->Back; }, 1);
                  return true;
              })
        .Then("clicked again", played)
        .Then("the animus is gone from the world, the panel and the server",
              [&](ZqGameApp& app) {
                  const ZqAnimusState& s = *feature(app).State;
                  if (s.Held() || OwnAnimus(app) || windows(app)->MobVisible()) return false;
                  EXPECT_EQ(outOnServer(), "none out");
                  EXPECT_EQ(feature(app).AnimusReturns(), 1);
                  EXPECT_EQ(Said(app.Login()->Combat, 399), 1);
                  PlayRoad::Shot("animus-home-" + screen.Tag() + ".png");
                  hand.Click([w = windows(app)] { return w->CloseButton(); });
                  return true;
              })
        .Then("closed", played)
        .Then("the list is closed", [&](ZqGameApp& app) { return !windows(app)->RecallVisible(); });
    // An empty string means that the road reached its end. EXPECT lets the server's violations be
    // reported even when it did not.
    EXPECT_EQ(road.Play(), "") << waiting << "\n" << road.Log.Text();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

INSTANTIATE_TEST_SUITE_P(Screens, AnimusInWorld, NpcScreens, NpcScreenName);

}  // namespace
}  // namespace zq
