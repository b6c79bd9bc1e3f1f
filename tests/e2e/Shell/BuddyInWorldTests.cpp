/*
 * Plays a friendship from adding to deletion between a headless client, Bob, and a drawn client
 * that share one local server. The drawn side runs as a chain of named steps on a PlayRoad: a step
 * that returns false is tried again, and one that returns true hands over to the next. Steps that
 * need the pointer or keyboard only queue actions in the shared hand, and the step after them
 * plays the queue out. Bob, the hand and the place text are locals captured by reference, so they
 * must outlive the call to Play at the end.
 */
#include <memory>

#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/BuddiesFeature.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/Label.h"
#include "Engine/Input/InputSystem.h"
#include "Game/Combat/CombatModel.h"
#include "Game/World/WorldModel.h"
#include "Hand.h"
#include "PlayRoad.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/BuddyRecords.h"
#include "Protocol/ZqWire.h"
#include "UI/Windows/Buddy/ZqBuddyWindow.h"

namespace zq {
namespace {

class BuddyInWorld : public testing::TestWithParam<const char*> {};

/// The buddy window against a second player of the local server: opened by its key's command, Bob is added by name
/// through the add dialog by pointer and keyboard, accepts, and is listed online with his map; when he leaves the
/// world his row turns offline with a notice, and the row picked and the delete button take him off the list.
TEST_P(BuddyInWorld, ABuddyAddedByNameIsListedOnlineThenOfflineAndDeleted) {
    // The first four characters tell the two sizes apart in account names: "1280x720" gives the
    // accounts bob1280 and buddy1280. A further size needs a different start.
    const std::string size = GetParam();
    LocalServer server;
    // Held by pointer because a later step destroys Bob while the road is still running.
    auto bob = std::make_unique<HeadlessClient>(server);
    bob->EnterWorld("bob" + size.substr(0, 4), "pw", "Bob");
    // Copied out now, since the list is still asked about this serial after Bob's client is gone.
    const uint32_t bobSerial = bob->Session.AvatarSerial;
    PlayRoad road(server, "buddy" + size.substr(0, 4), size);
    Hand hand;
    // Bob moves only when a step pumps him. The test for null matters because the delete clicks
    // are played through the same helper after he has left.
    const auto pump = [&] {
        if (bob) bob->Pump();
    };
    const auto buddies = [](ZqGameApp& app) -> BuddiesFeature& { return FeatureOf<BuddiesFeature>(*app.OfLogin()); };
    const auto played = [&](ZqGameApp&) {
        pump();
        return hand.Frame(*CanvasSystem::Current().Input());
    };
    std::string place;
    road.Then("Bob in sight and the list downloaded",
              [&](ZqGameApp& app) {
                  pump();
                  if (!app.Login()->Model.TryGet(ObjKind::Player, bobSerial)) return false;
                  if (!road.Log.Has("(31,3) buddy download")) return false;
                  app.App.Commands.Run(Command::ToggleBuddy);
                  ZqBuddyWindow* window = buddies(app).Window();
                  if (!window || !window->Open()) return false;
                  // The buttons are passed as functions, so the OK button can be looked up after
                  // the click that opens its dialog.
                  hand.Click([window] { return window->AddButton(); });
                  // The blanks around the name belong to the check: Bob must be found in spite of
                  // them. The comma drops the result of Type and reports the action as done.
                  hand.Steps.push_back([](InputSystem& in) { return in.Type("  Bob "), true; });
                  hand.Click([window] { return window->AskOkButton(); });
                  return true;
              })
        .Then("typed into the add dialog", played)
        .Then("Bob is asked and says yes",
              [&, answered = false](ZqGameApp& app) mutable {
                  pump();
                  // The flag lives in the mutable lambda and so lasts from one try to the next. A
                  // send that fails leaves it false, and the packets are searched again on the
                  // next try.
                  if (!answered) {
                      for (const auto& [op, body] : bob->Packets) {
                          if (op != Op::buddy_add_ask_zocl) continue;
                          // The answer carries back the index and serial of the asker as they came
                          // in the question.
                          const auto ask = ZqWire::Read<_buddy_add_ask_zocl>(body);
                          answered =
                              bob->Session.Send(ZqBuddyList::BuildAnswer(true, ask.wAskerIndex, ask.dwAskerSerial));
                      }
                  }
                  const ZqBuddyWindow* window = buddies(app).Window();
                  if (!buddies(app).List.Find(bobSerial) || window->RowsShown != 1) return false;
                  const Element* row = window->Root()->Find("rows");
                  // With no "rows" element the loop does not run and the place stays empty, which
                  // the check after the road reports.
                  for (size_t i = 0; row && i < row->ChildCount(); ++i) {
                      if (row->Child(i).Name == "place") place = row->Child(i).As<Label>()->Text();
                  }
                  PlayRoad::Shot("buddy-" + size + ".png");
                  return true;
              })
        .Then("Bob leaves the world",
              [&, closed = false](ZqGameApp& app) mutable {
                  // Bob may be closed only once: the step is tried again until the notice arrives,
                  // and by then his pointer is null.
                  if (!closed) {
                      bob->Session.Close();
                      bob.reset();
                      closed = true;
                  }
                  const auto& lines = app.Login()->Combat.System;
                  return !buddies(app).List.StateOf(bobSerial).Online && !lines.empty() &&
                         lines.back() == "Bob has logged off.";
              })
        .Then("his row is picked and deleted",
              [&](ZqGameApp& app) {
                  ZqBuddyWindow* window = buddies(app).Window();
                  PlayRoad::Shot("buddy-offline-" + size + ".png");
                  // Row 0 is Bob's, as an earlier step waited for exactly one row.
                  hand.Click([window] { return window->RowAt(0); });
                  hand.Click([window] { return window->DeleteButton(); });
                  return true;
              })
        .Then("clicked", played)
        .Then("the list is empty", [&](ZqGameApp& app) {
            // Both the list and the drawn rows must be empty, so a window that was not refreshed
            // keeps the step waiting.
            return buddies(app).List.Buddies.empty() && buddies(app).Window()->RowsShown == 0;
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_FALSE(place.empty()) << "an online buddy shows his map";
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

INSTANTIATE_TEST_SUITE_P(Sizes, BuddyInWorld, testing::Values("1280x720", "1024x640"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // Names the cases 1280 and 1024; GoogleTest needs these names to be
                             // unique within the suite.
                             return std::string(info.param).substr(0, 4);
                         });

}  // namespace
}  // namespace zq
