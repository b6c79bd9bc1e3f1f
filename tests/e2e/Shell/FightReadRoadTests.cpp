// What the player reads of a fight in the running client against the local server: the target frame's bar follows
// the monster's health blow by blow, and a death is told in the middle of the screen, whose button brings the
// character home.
#include <gtest/gtest.h>

#include "Engine/Canvas/CanvasImage.h"
#include "Hand.h"
#include "PlayRoad.h"
#include "PlayableKit.h"
#include "Pointing.h"
#include "UI/Hud/HudFallen.h"
#include "UI/Hud/HudTargetFrame.h"
#include "UI/Hud/ZqHud.h"

namespace zq {
namespace {

float GaugeShown(ZqGameApp& app) {
    return app.Hud->Target->Mob->Sprite("hp_gauge").Fill().Amount;
}

/// A monster of the home herd is clicked and fought with the attack key; once a blow has landed and before it dies,
/// the top frame's bar stands where the server says its health does, below full.
TEST(FightReadRoad, TheTargetFramesBarFollowsTheMonstersHealth) {
    for (const char* size : {"1280x720", "1024x640"}) {
        LocalServer server(AsPlayed);
        PlayRoad road(server, "fightread", size);
        Hand hand;
        uint32_t prey = 0;
        ToTheHerd(road, server);
        road.Then("a monster clicked and attacked",
                  [&](ZqGameApp& app) {
                      if (!ClickNearestTakeable(app, hand, prey)) return false;
                      hand.Tap(Key::Z);
                      hand.Tap(Key::Space);
                      return true;
                  })
            .Then("clicked", [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); })
            .Then("hurt but alive, and the bar says so", [&](ZqGameApp& app) {
                const EntityRef target = app.Login()->Combat.Target;
                if (!target || target->Serial != prey || target->Dead || target->HpRate >= 10'000) return false;
                const uint16_t told = server.With([&](ServerContext&, ServerFeatures& features) {
                    const Monster* monster = features.Monsters.Find(prey);
                    return monster ? MonsterHerds::HealthRate(*monster) : uint16_t(0);
                });
                EXPECT_GT(target->HpRate, 0);
                EXPECT_NEAR(GaugeShown(app), float(target->HpRate) / 10'000, 1e-4f);
                // A blow may be on its way while the server is asked, never one that heals.
                EXPECT_LE(told, target->HpRate);
                PlayRoad::Shot(Format("target-mid-fight-{0}.png", size));
                return true;
            });
        EXPECT_EQ(road.Play(), "") << size << "\n" << road.Log.Text() << server.LogText();
    }
}

/// A character that falls sees the notice at once, without pointing at anything: what comes next, and the button that
/// takes it home. The button is clicked; the character stands at home, whole, and the notice is gone.
TEST(FightReadRoad, AFallenCharacterIsToldAtOnceAndItsButtonBringsItHome) {
    for (const char* size : {"1024x640", "1280x720"}) {
        LocalServer server;
        const int home =
            server.With([](ServerContext& context, ServerFeatures&) { return context.Content.HomeOf(0).Index; });
        PlayRoad road(server, "fallen", size);
        Hand hand;
        road.Then("fall",
                  [&](ZqGameApp& app) {
                      server.Command(Format("/player kill {0}", app.Session()->Base.ZoneIndex));
                      return true;
                  })
            .Then("the notice stands in the middle of the screen",
                  [&](ZqGameApp& app) {
                      const HudFallen& fallen = *app.Hud->Fallen;
                      if (!app.Login()->Combat.Dead || !fallen.Visible() || !fallen.ReturnButton()) return false;
                      EXPECT_EQ(fallen.ShownText, "You have fallen. You will rise again in 5 minutes.");
                      PlayRoad::Shot(Format("fallen-notice-{0}.png", size));
                      hand.Click([&app] { return app.Hud->Fallen->ReturnButton(); });
                      return true;
                  })
            .Then("its button clicked", [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); })
            .Then("home, whole, the notice gone", [&](ZqGameApp& app) {
                const CombatModel& combat = app.Login()->Combat;
                if (combat.Dead || !app.MapReady() || combat.Hp != combat.MaxHp) return false;
                EXPECT_EQ(app.Session()->Base.MapIndex, home);
                EXPECT_FALSE(app.Hud->Fallen->Visible());
                return true;
            });
        EXPECT_EQ(road.Play(), "") << size << "\n" << road.Log.Text() << server.LogText();
    }
}

}  // namespace
}  // namespace zq
