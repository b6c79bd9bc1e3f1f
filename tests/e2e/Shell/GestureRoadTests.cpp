/*
 * Plays one gesture in each direction between a running client and a second player, Bob, on a
 * local server, once for each screen. The road's steps are polled until they return true, and they
 * alternate: one queues clicks on the hand, the next plays them out, and a later one waits for the
 * outcome. The steps share the hand, Bob and the lambdas declared ahead of them, all captured by
 * reference. Outcomes are read in three places: the clip on a character's rig, the packets Bob
 * received, and the server's own count.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/CharInfoFeature.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Game/Gestures/ZqGestures.h"
#include "Game/World/WorldModel.h"
#include "Hand.h"
#include "PlayRoad.h"
#include "Protocol/Catalogue/Op.h"
#include "SecondPlayer.h"
#include "UI/Hud/ZqHud.h"
#include "View/Characters/CharacterRig.h"
#include "server/Core/ServerFeatures.h"

namespace zq {
namespace {

class GestureRoad : public testing::TestWithParam<RoadScreen> {};

// A part of the clip's name is enough, in matching case. A missing view, rig or clip counts as not
// playing, so a step can poll this while the character is still being set up.
bool Plays(const Handle<CharacterView>& view, std::string_view word) {
    if (!view) return false;
    const Handle<CharacterRig> rig = view->Rig();
    const std::optional<std::string> clip = rig ? rig->CurrentClip() : std::nullopt;
    return clip && clip->find(word) != std::string::npos;
}

/// A gesture as two players live it: the player opens the character window from the game menu, chooses its action tab
/// and clicks the greeting; his character greets, and the second player is told of it. When the second player laughs,
/// the first one's client plays it on him, and the own movement is not held for it.
TEST_P(GestureRoad, AGestureChosenOnTheBoardPlaysOnTheAvatarAndReachesTheOtherPlayer) {
    const RoadScreen& screen = GetParam();
    const std::string tag = screen.Tag();
    LocalServer server;
    PlayedClient bob(server);
    // The first four characters of the size go into the login names: 1280x720 gives bobgest1280
    // and gester1280, 1024x640 gives bobgest1024 and gester1024.
    bob.EnterWorld("bobgest" + screen.Size.substr(0, 4), "pw", "Bob");
    PlayRoad road(server, "gester" + screen.Size.substr(0, 4), screen.Size, {"-zqLang", screen.Lang});
    Hand hand;
    const auto info = [](ZqGameApp& app) -> CharInfoFeature& { return FeatureOf<CharInfoFeature>(*app.OfLogin()); };
    const auto told = [&server] {
        return server.With([](ServerContext&, ServerFeatures& features) { return features.Gestures.Told; });
    };
    const auto withBob = [&bob](PlayRoad::Step step) { return SecondPlayer::Along(bob, std::move(step)); };
    const auto bobView = [&bob](ZqGameApp& app) { return SecondPlayer::ViewOf(app, bob); };
    // The (13,23) bodies that Bob was told: the player's serial and the wire code.
    const auto toldBob = [&bob](uint32_t serial, uint8_t wire) {
        return std::ranges::count_if(bob.Client.Packets, [&](const std::pair<ZqOp, Bytes>& packet) {
            // The size is tested before the body is read: four bytes of serial, then the wire code
            // at index 4. The count runs over everything in Bob's packet list, not just what came
            // since the last look.
            return packet.first == Op::gesture_inform && packet.second.size() == 5 &&
                   ByteReader(packet.second).U32At(0) == serial && packet.second[4] == wire;
        });
    };
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    constexpr int Greet = 3, Laugh = 9;
    road.Then("Bob in view, a few steps aside; the character window chosen in the game menu",
              withBob([&, walked = false](ZqGameApp& app) mutable {
                  if (!app.Hud || !app.Hud->Visible() || !bobView(app) || !bob.Avatar) return false;
                  // The step runs again until it returns true, and the target is relative to where
                  // Bob stands. Without the flag each pass would push it another 20 units away.
                  if (!walked) {
                      // Bob steps out from behind the avatar, so that both show in the pictures.
                      bob.Avatar->MoveTo(bob.Avatar->Pos + glm::vec3(-20, 0, 6));
                      walked = true;
                  }
                  if (bob.Avatar->Moving()) return false;
                  ZqHud* hud = app.Hud.get();
                  // Targets are handed over as functions, not as elements found now: the popup may
                  // not be there until the first click has opened it.
                  hand.Click([hud] { return hud->Root()->FindDeep("btn_game_system"); });
                  hand.Click([hud]() -> const Element* {
                      const Element* popup = hud->Root()->FindDeep("GameSystemPopup");
                      return popup ? popup->FindDeep("CharacterInfo") : nullptr;
                  });
                  return true;
              }))
        .Then("the game menu's entry clicked", withBob(played))
        .Then("the window open; the action tab clicked", withBob([&](ZqGameApp& app) {
                  ZqCharInfoWindow* window = info(app).Window();
                  if (!window || !window->InfoVisible()) return false;
                  hand.Click([window] { return window->TabButton(1); });
                  return true;
              }))
        .Then("clicked", withBob(played))
        .Then("the gestures shown; the greeting clicked", withBob([&](ZqGameApp& app) {
                  ZqCharInfoWindow* window = info(app).Window();
                  // This step passes on its first call, so these expectations are checked once,
                  // right after the click on the tab has been played.
                  EXPECT_EQ(window->InfoTab(), 1);
                  EXPECT_TRUE(window->ActionBoard().Root.IsActive());
                  EXPECT_FALSE(window->InfoBoard().Root.IsActive());
                  PlayRoad::Shot("gestures-" + tag + ".png");
                  hand.Click([window] { return window->GestureIcon(Greet); });
                  return true;
              }))
        .Then("clicked", withBob(played))
        .Then("the avatar greets and Bob is told", withBob([&](ZqGameApp& app) {
                  const uint32_t me = app.Login()->Combat.SelfSerial;
                  if (toldBob(me, ZqGestures::ById(Greet)->Wire()) < 1) return false;
                  if (!Plays(app.World()->Avatar(), "GREETINGS")) return false;
                  // Read before Bob's laugh is sent below, so the one gesture counted is the
                  // greeting.
                  EXPECT_EQ(told(), 1) << "one click, one gesture";
                  PlayRoad::Shot("gesture-greet-" + tag + ".png");
                  bob.Session.Send(ZqGestures::BuildRequest(Laugh));
                  return true;
              }))
        .Then("Bob laughs on the player's screen, and the own movement is free", withBob([&](ZqGameApp& app) {
                  if (!Plays(bobView(app), "LAUGH")) return false;
                  // Checked in the same pass that finds Bob laughing. The avatar may still be in
                  // its greeting; just the laugh is ruled out.
                  EXPECT_FALSE(Plays(app.World()->Avatar(), "LAUGH")) << "played on Bob, not on the avatar";
                  EXPECT_FALSE(app.Local()->JumpBusy()) << "another player's gesture holds nothing of ours";
                  PlayRoad::Shot("gesture-other-" + tag + ".png");
                  return true;
              }));
    // An empty string means that the road was played to its end. Otherwise the test stops here,
    // with both logs, and the violations are not looked at.
    ASSERT_EQ(road.Play(), "") << road.Log.Text() << server.LogText();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

// Size and language change together, which makes two runs and not four.
INSTANTIATE_TEST_SUITE_P(Screens, GestureRoad,
                         testing::Values(RoadScreen{"1280x720", "en"}, RoadScreen{"1024x640", "uk"}), RoadScreen::Name);

}  // namespace
}  // namespace zq
