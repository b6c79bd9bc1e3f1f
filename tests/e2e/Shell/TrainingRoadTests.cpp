#include <cmath>

#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/TrainingFeature.h"
#include "Base/Format.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/World/WorldModel.h"
#include "Hand.h"
#include "PlayRoad.h"
#include "PlayableKit.h"
#include "ServerMenuRoad.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Input/ZqServerMenuKeys.h"
#include "server/Core/ServerFeatures.h"

namespace zq {
namespace {

using Tab = ZqServerMenuWindow::Tab;

constexpr uint16_t QuickCut = 0, HeavyBlow = 1;

/// At a training dummy outside the headquarters: the dummy carries its name, the training started by the Training
/// tab's Start button in the server menu casts its two attacks in turn on the dummy, 0.1 to 0.3 s apart beyond their
/// own delays, with SP potions as the casts use it up; the dummy stands through it all, and the server ends the
/// training on the day's time, which the player is told.
TEST(TrainingRoad, CastsAtTheDummyUntilTheServerEndsTheDayTime) {
    ZqServerMenuKeys::Reset();
    for (const std::string size : {"1280x720", "1024x640"}) {
        SCOPED_TRACE(size);
        LocalServer server(AsPlayed);
        PlayRoad road(server, "trainer", size);
        FarmFeature::Dummy dummy;
        Hand hand;
        const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
        int index = 0;
        double startedAt = 0;
        // The SP potions that the training drinks, bought in the home town with the starting money.
        Purchase tea{.Item = ItemCoded(server, "ipsp01"), .Count = 20};
        BuyFromTheMerchant(road, tea, hand);
        road.Then("go to a dummy",
                  [&](ZqGameApp& app) {
                      if (!app.Hud || !app.Hud->Visible()) return false;
                      index = app.Session()->Base.ZoneIndex;
                      dummy = server.With(
                          [](ServerContext&, ServerFeatures& features) { return features.Farm.Dummies().front(); });
                      EXPECT_EQ(tea.Pieces(app), tea.Held + 20);
                      server.Command(Format("/gm as Marta jump {0} {1:0.0} {2:0.0} {3:0.0}", server.MapCode(dummy.Map),
                                            dummy.At[0] - 20, dummy.At[1], dummy.At[2] + 20));
                      return true;
                  })
            .Then("the dummy stands there under its name",
                  [&, frames = 0](ZqGameApp& app) mutable {
                      if (app.Session()->Base.MapIndex != dummy.Map) return false;
                      TrainingFeature& training = FeatureOf<TrainingFeature>(*app.OfLogin());
                      const ZqTraining& model = training.Training();
                      if (!model.DummiesKnown || model.Dummies.empty()) return false;
                      const EntityRef body =
                          app.Login()->Model.TryGet(ObjKind::Monster, model.Dummies.front().MonSerial);
                      if (!body || ++frames < 20) return false;
                      // The map change's loading screen takes the pointer until it has faded.
                      if (app.App.Queries.Any(Query::LoadingShown)) return false;
                      EXPECT_EQ(body->Name, "Training dummy");
                      // The player looks at the dummy, so that its frame shows its name.
                      app.Login()->Combat.Select(body);
                      ZqTrainingSettings& settings = training.TrainingSettings();
                      settings.Bars.Fill(ZqFarmBars::Attack, {QuickCut, HeavyBlow});
                      settings.SpPct = 30;
                      settings.FpPct = 0;
                      training.SaveTrainingSettings();
                      // The player opens the server menu by its key, picks the Training tab and presses Start.
                      ZqGameApp* client = &app;
                      hand.Tap(Key::Home);
                      hand.Do([client] { return MenuOf(*client) && MenuOf(*client)->Open(); });
                      hand.Click([client]() -> const Element* {
                          return MenuOf(*client)->TabButton(Tab::Training)->Rect.Get();
                      });
                      hand.Do([client] {
                          return MenuOf(*client)->Current() == Tab::Training && MenuOf(*client)->StartEnabled();
                      });
                      hand.Click(
                          [client]() -> const Element* { return MenuOf(*client)->FarmPage(true).Start->Rect.Get(); });
                      return true;
                  })
            .Then("the server menu's Start pressed", played)
            .Then("the training starts",
                  [&](ZqGameApp& app) {
                      const TrainingFeature& training = FeatureOf<TrainingFeature>(*app.OfLogin());
                      if (!training.TrainingPlaying()) return false;
                      startedAt = app.App.Clock.Real;
                      // The menu goes away by its key, so that the fight at the dummy shows.
                      ZqGameApp* client = &app;
                      hand.Tap(Key::Home);
                      hand.Do([client] { return !MenuOf(*client)->Open(); });
                      return true;
                  })
            .Then("the server menu closed", played)
            .Then("casts go out at the dummy",
                  [&, shot = false](ZqGameApp& app) mutable {
                      const TrainingFeature& training = FeatureOf<TrainingFeature>(*app.OfLogin());
                      EXPECT_TRUE(training.TrainingPlaying()) << "the training stopped early";
                      if (!training.TrainingPlaying()) return true;
                      if (!shot && training.Casts >= 3) {
                          PlayRoad::Shot(Format("training-{0}.png", size));
                          shot = true;
                      }
                      return training.Casts >= 10 && app.App.Clock.Real - startedAt > 8;
                  })
            .Then("the server ends it on the day's time", [&, limited = false](ZqGameApp& app) mutable {
                if (!limited) {
                    limited = true;
                    server.With([](ServerContext& context, ServerFeatures& features) {
                        context.Clients->ForEach([&](ZoneClient& client) {
                            if (client.Character && client.InWorld())
                                features.Farm.SetLimit(client, features.Farm.Of(client).Training.Used + 3);
                        });
                    });
                }
                const auto& said = app.Login()->Combat.System;
                if (std::ranges::find(said, "Training stopped: today's time is used up") == said.end()) return false;
                const TrainingFeature& training = FeatureOf<TrainingFeature>(*app.OfLogin());
                EXPECT_FALSE(training.TrainingPlaying());
                PlayRoad::Shot(Format("training-stopped-{0}.png", size));
                const std::vector<double>& times = training.CastTimes;
                double shortest = 1e9, longest = 0;
                for (size_t i = 1; i < times.size(); ++i) {
                    const double gap = times[i] - times[i - 1];
                    EXPECT_GE(gap, 0.099) << "cast " << i;
                    shortest = std::min(shortest, gap);
                    longest = std::max(longest, gap);
                }
                std::cout << size << ": " << training.Casts << " casts, " << training.Refusals << " refused, "
                          << training.PotionsUsed << " potions, gaps " << shortest << " to " << longest << " s\n";
                return true;
            });
        ASSERT_EQ(road.Play(), "") << road.Log.Text() << server.LogText();
        const bool stands = server.With([&dummy](ServerContext&, ServerFeatures&) {
            return dummy.Body->Alive && dummy.Body->Hp == dummy.Body->MaxHp;
        });
        EXPECT_TRUE(stands);
        EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
    }
    ZqServerMenuKeys::Reset();
}

}  // namespace
}  // namespace zq
