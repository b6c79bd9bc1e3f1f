/*
 * Two client sessions run one after the other against one local server, both logging in as the
 * same character. The first dies by console command, accepts the revival, checks the result, then
 * dies again and ends while dead. The second finds out what state the server hands back at the
 * next login. Steps that return false are polled again, so they double as waits.
 */
#include <gtest/gtest.h>

#include "Game/Combat/CombatModel.h"
#include "PlayRoad.h"
#include "server/World/ServerContent.h"

namespace zq {
namespace {

/// Dying asks whether to revive; accepting brings the character back at its home map with full points. A character
/// that logs out dead and logs in again comes back the same way, rather than as a corpse that cannot ask.
TEST(ReviveRoad, TheDeadComeBackHomeWithFullPointsAlsoAfterLoggingOutDead) {
    LocalServer server;
    const int home =
        server.With([](ServerContext& context, ServerFeatures&) { return context.Content.HomeOf(0).Index; });
    // Lives outside the block because the step lambdas write it by reference and it is read after
    // the first road is gone.
    int killerLines = 0;
    {
        PlayRoad road(server, "dier", "1280x720");
        road.Then("die",
                  [&](ZqGameApp& app) {
                      server.Command(Format("/player kill {0}", app.Session()->Base.ZoneIndex));
                      return true;
                  })
            .Then("the revive question",
                  [&](ZqGameApp& app) {
                      const GameEventPtr question = app.App.Events.Find(EventKind::Revive);
                      if (!app.Login()->Combat.Dead || !question) return false;
                      killerLines += app.App.Events.Has(EventKind::Death) ? 1 : 0;
                      PlayRoad::Shot("revive-question-1280.png");
                      return app.App.Events.Accept(question);
                  })
            .Then("back at home, whole",
                  [&](ZqGameApp& app) {
                      const CombatModel& combat = app.Login()->Combat;
                      // Plain returns wait here; an EXPECT would record a failure on each poll
                      // before the revival has arrived.
                      if (combat.Dead || !app.MapReady() || app.Session()->State != SessionState::InWorld) return false;
                      if (combat.Hp != combat.MaxHp) return false;
                      EXPECT_EQ(app.Session()->Base.MapIndex, home);
                      return true;
                  })
            .Then("die again and leave", [&, asked = false](ZqGameApp& app) mutable {
                // The comma expression sends the command, then yields true, so `asked` keeps later
                // polls from killing again while death is pending.
                if (!asked) asked = (server.Command(Format("/player kill {0}", app.Session()->Base.ZoneIndex)), true);
                return app.Login()->Combat.Dead;
            });
        EXPECT_EQ(road.Play(), "") << road.Log.Text();
    }
    EXPECT_EQ(killerLines, 0) << "a console kill names no player";
    PlayRoad again(server, "dier", "1024x640");
    again.Then("enter alive and whole", [&](ZqGameApp& app) {
        const CombatModel& combat = app.Login()->Combat;
        // No waiting this time: the character must already be alive when this step first runs.
        EXPECT_FALSE(combat.Dead);
        EXPECT_EQ(combat.Hp, combat.MaxHp);
        EXPECT_GT(combat.Hp, 0);
        EXPECT_EQ(app.Session()->Base.MapIndex, home);
        PlayRoad::Shot("revived-login-1024.png");
        return true;
    });
    EXPECT_EQ(again.Play(), "") << again.Log.Text();
}

}  // namespace
}  // namespace zq
