/*
 * Plays one long visit to the class NPC through the real windows, as a road of named steps that
 * are first queued and then run by road.Play() at the end. A step returns false to be asked again
 * on a later frame, so it checks for the awaited state before it queues a gesture. Gestures go
 * into the shared Hand, and the `played` step after them carries them out. Values found on the
 * way, such as the NPC and the first class, live in locals that the steps capture by reference, so
 * these must outlive Play.
 */
#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/CharInfoFeature.h"
#include "App/Features/FieldClass.h"
#include "App/Features/NpcFeature.h"
#include "App/Features/PlayWindows.h"
#include "App/Features/QuestFeature.h"
#include "App/Features/Step3Feature.h"
#include "Base/Format.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Game/Character/Step3Model.h"
#include "Game/Character/ZqCharInfo.h"
#include "Game/Npc/ZqNpcMenu.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Presentation/ZqEventQueue.h"
#include "Game/Tables/ItemDef.h"
#include "Game/Tables/ZqField.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/Placeholders.h"
#include "Hand.h"
#include "NpcVisit.h"
#include "PlayRoad.h"
#include "Pointing.h"
#include "UI/Windows/CharInfo/ZqCharInfoWindow.h"
#include "UI/Windows/Field/ZqClassWindows.h"
#include "UI/Windows/Inventory/InventoryWindow.h"
#include "UI/Windows/Quests/ZqQuestWindows.h"
#include "View/Characters/CharacterView.h"
#include "View/World/ZqWorldView.h"
#include "server/Core/ServerFeatures.h"

namespace zq {
namespace {

// Adds nothing to the base; it is there to carry the NpcScreen parameter, whose size and language
// shape each run.
class ClassChangeInWorld : public testing::TestWithParam<NpcScreen> {};

/// The newest message box, while it is open and says `text`.
bool BoxSays(int text) {
    // The shared pointer is copied, so the box stays alive through the checks even if a newer
    // message takes its place. The text is compared through the table by number, which makes the
    // check work in whatever language the run uses.
    const std::shared_ptr<ZqUiKit::MessageBox> box = ZqUiKit::LastMessage;
    return box && box->Open() && box->Text == ZqStep3Data::Text(text) && BoxOk();
}

/// The class NPC's menu opens the class window with the classes that follow the character's; one with a reward is
/// chosen and confirmed, the reward window offers its items, one is taken and confirmed, and the character's class,
/// its history and the bag then agree with the server's; the character window names the new class. A refine capsule
/// from the bag then puts the character back to its first class, which may be promoted again; the NPC's own reset, with
/// nothing left to reset, is refused.
TEST_P(ClassChangeInWorld, APromotionWithARewardUpdatesTheCharacterAndTheResetUndoesIt) {
    const NpcScreen& screen = GetParam();
    LocalServer server;
    // The first four characters of the size go into the name: 1280x720 gives class1280.
    PlayRoad road(server, "class" + screen.Size.substr(0, 4), screen.Size, {"-zqLang", screen.Lang});
    Hand hand;
    EntityRef npc;
    // -1 stands for "not known yet". The steps fill these in while the road plays, so reading them
    // during the queueing below would give -1.
    int code = -1, zone = -1, before = -1, chosen = -1;
    // Plays one frame of the queued gestures and returns true once the hand is done, which lets it
    // serve as a step by itself. The input is looked up anew on each frame.
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    // The return type is spelled out because a plain auto would drop the reference and try to hand
    // back a copy of the feature.
    const auto feature = [](ZqGameApp& app) -> FieldClass& { return FeatureOf<FieldClass>(*app.OfLogin()); };
    const auto windows = [feature](ZqGameApp& app) { return feature(app).Windows(); };
    const auto info = [](ZqGameApp& app) -> CharInfoFeature& { return FeatureOf<CharInfoFeature>(*app.OfLogin()); };
    // The information window's rows: the first class, then the class of now.
    constexpr int ClassRow = 5;
    road.Then("find the class NPC and click it",
              [&](ZqGameApp& app) {
                  zone = app.Login()->Session.Base.ZoneIndex;
                  before = FeatureOf<Step3Feature>(*app.OfLogin()).ClassIndex;
                  npc = NearestNpcWith(app, NpcAction::ClassChange);
                  // Nothing has been clicked up to here, so the step can be repeated until both
                  // the NPC and the character's class are known. A check placed after the click
                  // would queue another click on each repeat.
                  if (!npc || before < 0) return false;
                  code = MenuCode(*ZqTables::Store(npc->StoreIndex), NpcAction::ClassChange);
                  // The hand gets a function and not a point, so the NPC's place on the screen is
                  // worked out when the click is played.
                  hand.ClickPoint([&app, &npc] { return OnScreen(app, npc); });
                  return true;
              })
        .Then("clicked", played);
    // This call is made while the road is being built, when npc is still empty and code is still
    // -1. The step that it returns has to see the values that the first step stores later.
    road.Then("the dialog opens on arrival and its class button is pressed",
              PressDialogButtonAfterClick(hand, npc, code))
        .Then("pressed", played)
        .Then("the class window lists the next classes; one with a reward is chosen",
              [&](ZqGameApp& app) {
                  ZqClassWindows* w = windows(app);
                  if (!w || !w->ClassVisible()) return false;
                  const auto& list = w->ClassList();
                  EXPECT_EQ(list, ZqField::NextClasses(ZqField::ClassByIndex(before)));
                  // The loop stops at the first class with a reward, because `chosen` is then no
                  // longer negative. If entries 0 and 1 offer none and entry 2 does, chosen
                  // becomes 2, which is both the cell to click and the index into ClassList() in
                  // later steps.
                  for (size_t k = 0; k < list.size() && chosen < 0; ++k)
                      if (feature(app).Change.OffersReward(*list[k])) chosen = static_cast<int>(k);
                  EXPECT_GE(chosen, 0) << "a next class with a reward";
                  if (chosen < 0) return true;
                  hand.Click([w, k = chosen] { return w->ClassCellAt(k); });
                  return true;
              })
        .Then("chosen", played)
        .Then("its name shows; OK",
              [&](ZqGameApp& app) {
                  ZqClassWindows* w = windows(app);
                  // Waits until the window has taken the click; the name and the skills checked
                  // below belong to the selected class.
                  if (w->ClassSelected() != chosen) return false;
                  EXPECT_EQ(w->ClassName(), w->ClassList()[chosen]->Name());
                  EXPECT_GT(w->SkillsShown(), 0) << "the class's skills are listed";
                  PlayRoad::Shot("class-" + screen.Tag() + ".png");
                  hand.Click([w] { return w->ClassOkButton(); });
                  return true;
              })
        .Then("OK pressed", played)
        .Then("the question is confirmed",
              [&](ZqGameApp&) {
                  if (!BoxOk()) return false;
                  hand.Click([] { return BoxOk(); });
                  return true;
              })
        .Then("confirmed", played)
        .Then("the reward window offers the class's rewards; the first is taken",
              [&](ZqGameApp& app) {
                  ZqClassWindows* w = windows(app);
                  // The reward window follows the server's answer to the confirmed promotion, so
                  // it may take several frames to show.
                  if (!w->RewardVisible()) return false;
                  EXPECT_FALSE(w->ClassVisible());
                  hand.Click([w] { return w->RewardSlot(0); });
                  // The pointer leaves the slot, so that its tooltip does not stand over the window in the picture.
                  hand.Hover([w] { return w->RewardOkButton(); });
                  return true;
              })
        .Then("taken", played)
        .Then("OK",
              [&](ZqGameApp& app) {
                  ZqClassWindows* w = windows(app);
                  // Slot 0 was clicked in the step before; its index comes back here as the
                  // selection.
                  if (w->RewardSelected() != 0) return false;
                  PlayRoad::Shot("class-reward-" + screen.Tag() + ".png");
                  hand.Click([w] { return w->RewardOkButton(); });
                  return true;
              })
        .Then("OK pressed", played)
        .Then("the reward is confirmed",
              [&](ZqGameApp& app) {
                  // Both conditions are needed: the reward window has to be gone and the question
                  // up before OK is pressed.
                  if (windows(app)->RewardVisible() || !BoxOk()) return false;
                  hand.Click([] { return BoxOk(); });
                  return true;
              })
        .Then("confirmed", played)
        .Then("the class, its history and the bag with the reward agree with the server's",
              [&](ZqGameApp& app) {
                  const Step3Feature& step3 = FeatureOf<Step3Feature>(*app.OfLogin());
                  const ClassDef* next = windows(app)->ClassList()[chosen];
                  // The new class and the changed bag may reach the client on different frames.
                  // The step waits for both, and the expectations after them are then checked once
                  // against a settled state.
                  if (step3.ClassIndex != next->index) return false;
                  if (BagOfClient(app.Login()->Step3) != BagOnServer(server, zone)) return false;
                  // The first history entry holds the class that was left, which is the one noted
                  // before the click on the NPC.
                  EXPECT_EQ(step3.ClassHistory[0], before);
                  EXPECT_EQ(app.Login()->Step3.Abilities.ClassHistory, step3.ClassHistory);
                  // The class is kept in several places on the client: the feature's index, the
                  // abilities' history and the selected character's code. A change that updates
                  // just one of them fails here.
                  EXPECT_EQ(app.Login()->Session.Selected->ClassCode, next->code);
                  // The first entry of the rewards is the item shown in slot 0, the one that was
                  // clicked.
                  const ItemDef* reward = ZqClassChange::Rewards(*next)[0].first;
                  bool held = false;
                  // ForEach goes through the whole bag, so a match is kept with "or"; a plain
                  // assignment would let the last item decide.
                  app.Login()->Step3.Items.ForEach([&](const auto& item) { held = held || item->Def() == reward; });
                  EXPECT_TRUE(held) << "the reward lies in the bag";
                  const CharacterView* avatar = app.World() ? app.World()->Avatar().Get() : nullptr;
                  EXPECT_NE(avatar, nullptr);
                  if (avatar)
                      EXPECT_NE(road.Log.Text().find("class change action on " + avatar->GetNode().Name),
                                std::string::npos)
                          << "the line names the avatar's scene object";
                  EXPECT_FALSE(windows(app)->ClassVisible());
                  EXPECT_FALSE(windows(app)->RewardVisible());
                  hand.Tap(Key::C);
                  return true;
              })
        .Then("C", played)
        .Then("the character window names the new class over the first one; C again",
              [&](ZqGameApp& app) {
                  const ZqCharInfoWindow* w = info(app).Window();
                  const ClassDef* next = windows(app)->ClassList()[chosen];
                  const std::string name = ZqCharInfo::ClassName(next->code).value_or(next->code);
                  // Opening the window and filling its rows may take some frames, so the row's
                  // text is part of the wait. If the class has no name in the table, its code is
                  // expected in its place.
                  if (!w || !w->InfoVisible() || w->ValueText(ClassRow) != name) return false;
                  const ClassDef* first = ZqField::ClassByIndex(before);
                  EXPECT_TRUE(first);
                  if (first)
                      EXPECT_EQ(w->ValueText(ClassRow - 1), ZqCharInfo::ClassName(first->code).value_or(first->name));
                  PlayRoad::Shot("class-info-" + screen.Tag() + ".png");
                  // The same key that opened the window closes it, which the last step of this
                  // chain checks.
                  hand.Tap(Key::C);
                  return true;
              })
        .Then("C again", played)
        .Then("the character window is closed", [&](ZqGameApp& app) { return !info(app).Window()->InfoVisible(); });

    uint16_t capsule = 0;
    const auto bag = [](ZqGameApp& app) { return FeatureOf<PlayWindows>(*app.OfLogin()).Inventory(); };
    // The pointer rests on the box's OK first, so that no tooltip of what it left stands in the picture.
    const auto confirm = [&](const std::string& what, int text, const std::string& shot) {
        // Called while the road is built, this appends three more steps behind those queued so
        // far. `text` and `shot` are captured by value because they are parameters of this lambda
        // and are gone by the time the steps run.
        road.Then(what + ": the box shows",
                  [&, text](ZqGameApp&) {
                      if (!BoxSays(text)) return false;
                      hand.Hover([] { return BoxOk(); });
                      return true;
                  })
            .Then(what + ": pointed at", played)
            .Then(what + ": OK",
                  [&, shot](ZqGameApp&) {
                      // An empty `shot` means that no picture is taken, as for the refusal at the
                      // end.
                      if (!shot.empty()) PlayRoad::Shot(shot + "-" + screen.Tag() + ".png");
                      hand.Click([] { return BoxOk(); });
                      return true;
                  })
            .Then(what + ": pressed", played);
    };
    road.Then("a refine capsule is given; the bag opens",
              [&](ZqGameApp&) {
                  // The serial is read from the console's reply and names this very capsule, so
                  // the later steps can tell whether it is still in the bag.
                  capsule = GivenSerial(server.Command(Format("/player give {0} ipcls01 1", zone)));
                  hand.Tap(Key::I);
                  return true;
              })
        .Then("opened", played)
        .Then("the capsule lies in the bag and is used by a right press",
              [&](ZqGameApp& app) {
                  const HeldItem item = app.Login()->Step3.Items.Find(capsule);
                  InventoryWindow* w = bag(app);
                  // Waits for the item to arrive and for its slot to be laid out, since both are
                  // needed to aim the press.
                  if (!item || !w || !w->BagSlotRect(item->Slot)) return false;
                  hand.Click([w, slot = item->Slot] { return w->BagSlotRect(slot); }, 1);
                  return true;
              })
        .Then("used", played);
    // Steps run in the order they were queued, so this call has to stand between the two chains
    // around it.
    confirm("the capsule's question", 2070, "class-capsule");
    road.Then("the class is the first again, as on the server, the capsule is spent and a promotion is offered again",
              [&](ZqGameApp& app) {
                  const Step3Feature& step3 = FeatureOf<Step3Feature>(*app.OfLogin());
                  // The new box and the missing capsule show that the reset has been answered. The
                  // box stays open here; the next confirm() photographs and closes it.
                  if (!BoxSays(2065) || app.Login()->Step3.Items.Find(capsule)) return false;
                  if (!app.App.Events.Has(EventKind::ClassChange)) return false;
                  EXPECT_EQ(step3.ClassIndex, before);
                  // All three entries are back to NoClass, so the history no longer names the
                  // class from which the promotion started.
                  EXPECT_EQ(step3.ClassHistory,
                            (std::array<uint16_t, 3>{ZqField::NoClass, ZqField::NoClass, ZqField::NoClass}));
                  EXPECT_EQ(app.Login()->Step3.Abilities.ClassHistory, step3.ClassHistory);
                  EXPECT_EQ(app.Login()->Session.Selected->ClassCode, ZqField::ClassByIndex(before)->code);
                  EXPECT_EQ(app.App.Events.Find(EventKind::ClassChange)->Text(),
                            Fill(FillStyle::Bare, ZqStep3Data::Text(FieldClass::TextCommand),
                                 app.Login()->Session.Selected->Name));
                  // One reset is counted on the server for the capsule. The refused reset later on
                  // must leave this number at 1.
                  EXPECT_EQ(server.With([](ServerContext&, ServerFeatures& f) { return f.Classes.Resets; }), 1);
                  EXPECT_EQ(BagOfClient(app.Login()->Step3), BagOnServer(server, zone));
                  return true;
              });
    confirm("the reset's box", 2065, "class-reset");
    road.Then("the bag closes; the class NPC is clicked again",
              [&](ZqGameApp& app) {
                  // The bag is closed first and the NPC clicked second, in the order of queueing.
                  hand.Tap(Key::I);
                  hand.ClickPoint([&app, &npc] { return OnScreen(app, npc); });
                  return true;
              })
        .Then("clicked again", played)
        .Then("the dialog opens, after any briefing, and its reset button is pressed",
              [&](ZqGameApp& app) {
                  // This step drives the hand by itself, since it may have to click more than
                  // once. While gestures are pending it returns false and queues nothing new. When
                  // the hand is free it tries the dialog's button; if a briefing is open instead,
                  // it clicks that away and tries again on a later frame.
                  if (!played(app)) return false;
                  if (PressDialogButton(app, hand, npc, FieldClass::NpcRefine)) return true;
                  ZqQuestWindows* w = FeatureOf<QuestFeature>(*app.OfLogin()).QuestWindows();
                  if (w && w->BriefingVisible()) hand.Click([w] { return w->BriefingButton(); });
                  return false;
              })
        .Then("pressed", played)
        .Then("with nothing to reset the server refuses, and the class stays", [&](ZqGameApp& app) {
            if (!BoxSays(2066)) return false;
            EXPECT_EQ(FeatureOf<Step3Feature>(*app.OfLogin()).ClassIndex, before);
            // Still 1, as after the capsule: the refused attempt was not counted as a reset.
            EXPECT_EQ(server.With([](ServerContext&, ServerFeatures& f) { return f.Classes.Resets; }), 1);
            return true;
        });
    confirm("the refusal", 2066, "");
    // Having no message at all counts as well as having a closed one.
    road.Then("no box is left", [](ZqGameApp&) { return !ZqUiKit::LastMessage || !ZqUiKit::LastMessage->Open(); });
    // Only here do the queued steps run. An empty result means that the road was played to its
    // end; otherwise the log is printed with the failure.
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

// Runs the whole visit once for each entry of NpcScreens, with NpcScreenName giving the run its
// name.
INSTANTIATE_TEST_SUITE_P(Screens, ClassChangeInWorld, NpcScreens, NpcScreenName);

}  // namespace
}  // namespace zq
