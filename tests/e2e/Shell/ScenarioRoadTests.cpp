/*
 * Runs one client against a local server twice, the second time after a restart. The road repeats
 * a step in later frames until it returns true, so a step first waits for its conditions and then
 * acts once. The steps share state through the captured locals: the monster's number, the attack
 * count before the key press and a deadline. What the second run finds can only come from what the
 * first one saved.
 */
#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/CastEntry.h"
#include "App/Features/ScenarioFeature.h"
#include "App/Features/StreamersFeature.h"
#include "Base/Format.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Input/InputSystem.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Scenarios/ZqScenarios.h"
#include "Game/World/WorldModel.h"
#include "PlayRoad.h"

namespace zq {
namespace {

// Zero is an ordinary code here: the check after the restart expects a list that holds it, not an
// empty list.
constexpr uint16_t QuickCut = 0;

/// The console names the player a streamer, with title and chat tag: the client takes the list. Then a scenario whose
/// attack bar holds a skill, put on the first quick slot, is played by its key on a monster some way off: the
/// avatar walks up and the cast reaches the server, and the scenario survives a restart in the preferences.
TEST(ScenarioRoad, AStreamerIsNamedAndAScenarioPlaysFromItsQuickSlot) {
    LocalServer server;
    PlayRoad road(server, "scenic", "1280x720");
    int castsBefore = 0;
    double giveUpAt = 0;
    const auto casts = [&server] {
        // An attack skill is a blow of the combat feature; the others are casts.
        return server.With([](ServerContext&, ServerFeatures& features) {
            // A miss counts like a hit or a critical, so the check does not depend on how the blow
            // turns out.
            return features.Casts.Casts + features.Combat.Hits + features.Combat.Misses + features.Combat.Criticals;
        });
    };
    uint32_t monster = 0;
    road.Then("named a streamer, and a monster near",
              [&](ZqGameApp& app) {
                  const std::string reply =
                      server.Command(Format("/streamers both {0}", app.Login()->Session.Base.ZoneIndex));
                  const glm::vec3 self = app.Local()->Pos;
                  const std::string answer =
                      server.Command(Format("/monster spawn 00001 {0} {1:0.0} {2:0.0} {3:0.0}",
                                            app.Login()->Session.Base.MapIndex, self.x + 40, self.y, self.z));
                  // The number is read from the second character on and ends at the first
                  // non-digit: a sign followed by "57 at" gives 57. The next step looks the
                  // monster up in the client's model by it.
                  monster = static_cast<uint32_t>(std::strtoul(answer.c_str() + 1, nullptr, 10));
                  return reply.find("told 1") != std::string::npos;
              })
        .Then("the list reached the client; a scenario on the first quick slot",
              [&](ZqGameApp& app) {
                  const StreamersFeature& streamers = FeatureOf<StreamersFeature>(*app.OfLogin());
                  const EntityRef target = app.Login()->Model.TryGet(ObjKind::Monster, monster);
                  // The streamer list and the monster reach the client in their own time; nothing
                  // is selected or pressed before both are there.
                  if (!streamers.IsStreamer(app.Session()->AvatarSerial) || !target) return false;
                  app.Login()->Combat.Select(target);
                  EXPECT_TRUE(streamers.StreamerTitleOn() && streamers.StreamerChatTagOn());
                  PlayRoad::Shot("streamer-1280x720.png");
                  ScenarioFeature& scenarios = FeatureOf<ScenarioFeature>(*app.OfLogin());
                  scenarios.Scenarios().Item(0)->Fill(ZqFarmBars::Attack, {QuickCut});
                  scenarios.SaveScenarios();
                  Step3Model& step3 = app.Login()->Step3;
                  // The 0 in the link is the index of the scenario filled above as Item(0), and
                  // Links[0] is the slot that F1 plays below.
                  step3.HotBar.Links[0] = Step3HotBar::LinkValue(ZqScenarios::LinkCode, 0);
                  // The count is taken before the key press; taken later, it could already include
                  // the attack that the last step waits for.
                  castsBefore = casts();
                  giveUpAt = app.App.Clock.Real + 20;
                  CanvasSystem::Current().Input()->TapKey(Key::F1);
                  return true;
              })
        .Then("the attack reaches the server", [&](ZqGameApp& app) {
            const ScenarioFeature& scenarios = FeatureOf<ScenarioFeature>(*app.OfLogin());
            const CastEntry& cast = FeatureOf<CastEntry>(*app.OfLogin());
            // Three things must hold together: the client sent a cast, the server's count rose by
            // at least one, and the scenario is no longer running. A count of 12 before the key
            // needs 13 or more here.
            if (cast.CastsSent < 1 || casts() < castsBefore + 1 || scenarios.ScenarioRun()) {
                if (app.App.Clock.Real < giveUpAt) return false;
                std::string said;
                for (const std::string& line : app.Login()->Combat.System)
                    said += line + "\n";
                ADD_FAILURE() << "sent " << cast.CastsSent << ", on the server " << casts() - castsBefore << ", said:\n"
                              << said << road.Log.Text();
                // The failure is already recorded, so the step ends as done and the road can
                // finish instead of waiting on.
                return true;
            }
            EXPECT_EQ(scenarios.Passes, 1);
            EXPECT_TRUE(road.Log.Has("scenario 1 ended: end, 1 casts, 0 passed")) << road.Log.Text();
            return true;
        });
    // Without a finished first run there may be no saved scenario, so the test stops here.
    ASSERT_EQ(road.Play(), "") << road.Log.Text() << server.LogText();

    road.Again();
    road.Then("the scenario is kept for this character", [&](ZqGameApp& app) {
        ScenarioFeature& scenarios = FeatureOf<ScenarioFeature>(*app.OfLogin());
        // The scenarios belong to a character, so they are read only once the avatar has entered.
        if (app.Session()->AvatarSerial == 0) return false;
        EXPECT_EQ(scenarios.Scenarios().Item(0)->Codes(ZqFarmBars::Attack), std::vector<uint16_t>{QuickCut});
        return true;
    });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq
