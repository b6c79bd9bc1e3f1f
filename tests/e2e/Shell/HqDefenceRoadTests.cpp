#include <atomic>
#include <memory>

#include <gtest/gtest.h>

#include "App/Features/MutantFeature.h"
#include "Game/Combat/CombatModel.h"
#include "NpcVisit.h"
#include "PlayRoad.h"
#include "Protocol/RaceCode.h"
#include "UI/Hud/HudChat.h"
#include "UI/Hud/ZqHud.h"
#include "server/Core/ServerFeatures.h"

namespace zq {
namespace {

class HqDefenceRoad : public testing::TestWithParam<NpcScreen> {};

/// The event on the server's own schedule, with no console line: the player of the first race hears the attack
/// announced, sees the pill as the waves come, and, with nobody defending, hears the terminal fall and the race
/// weakened. The server's clock runs on but is moved ahead to each stage.
TEST_P(HqDefenceRoad, TheScheduledEventIsAnnouncedFoughtAndLost) {
    const NpcScreen& screen = GetParam();
    const std::string size = screen.Tag();
    // No move of the clock (at most half a period) reaches the minute after which a silent connection is closed.
    constexpr int64_t Period = 80'000;
    LocalServer server([](ServerOptions& options) { options.HqDefenceEvery = static_cast<int>(Period / 1000); });
    auto ahead = std::make_shared<std::atomic<int64_t>>(0);
    server.With([ahead](ServerContext& context, ServerFeatures&) {
        context.NowMs = [ahead, steady = context.NowMs] { return steady() + ahead->load(); };
    });
    const auto moveTo = [&](int64_t at) {
        // A jump while a speed check waits for its answer would let its time run out: such a move waits.
        return server.With([&](ServerContext& context, ServerFeatures& features) {
            bool waiting = false;
            features.Clients.ForEach([&](ZoneClient& client) { waiting = waiting || client.ChallengeSentMs >= 0; });
            if (waiting) return false;
            if (const int64_t by = at - context.NowMs(); by > 0) *ahead += by;
            return true;
        });
    };
    int64_t start = -1;
    PlayRoad road(server, "hqdef" + screen.Size.substr(0, 4), screen.Size, {"-zqLang", screen.Lang});
    const auto mutant = [](ZqGameApp& app) -> const ZqMutant& {
        return FeatureOf<MutantFeature>(*app.OfLogin()).Mutant;
    };
    const auto heard = [&](ZqGameApp& app, const std::string& en, const std::string& uk) {
        return app.Hud->Chat->ShownText().find(screen.Lang == "uk" ? uk : en) != std::string::npos;
    };
    using Phase = ZqMutant::Phase;
    road.Then("a player of the first race; the clock moves to the announcement",
              [&](ZqGameApp& app) {
                  EXPECT_EQ(RaceOfCode(app.Login()->Step3.RaceSex), 0) << "the first event strikes the first race";
                  start = server.With([](ServerContext&, ServerFeatures& f) { return f.HqDefence.PeriodStartMs(); });
                  EXPECT_GE(start, 0);
                  return moveTo(start + Period / 2);
              })
        .Then("the attack is announced with its countdown",
              [&](ZqGameApp& app) {
                  if (static_cast<Phase>(mutant(app).Front.Phase) != Phase::Soon) return false;
                  // The countdown's seconds depend on when the server's tick comes; the line around them does not.
                  if (!heard(app, "Cartel lab mutants will attack our HQ in ",
                             "Мутанти з лабораторії Картелю нападуть на наш штаб через "))
                      return false;
                  EXPECT_TRUE(mutant(app).PillShown());
                  PlayRoad::Shot("hq-defence-soon-" + size + ".png");
                  return moveTo(start + Period / 2 + Period / 8);
              })
        .Then("the waves come, with the defenders' reward named",
              [&](ZqGameApp& app) {
                  const ZqMutant& m = mutant(app);
                  if (static_cast<Phase>(m.Front.Phase) != Phase::Running) return false;
                  EXPECT_EQ(m.Front.Waves, 3);
                  EXPECT_EQ(m.Front.Reward, HqDefenceFeature::Reward);
                  EXPECT_FALSE(m.IndicatorText().empty());
                  PlayRoad::Shot("hq-defence-running-" + size + ".png");
                  return moveTo(start + Period / 2 + Period / 4);
              })
        .Then("undefended, the terminal falls and the race is weakened", [&](ZqGameApp& app) {
            const ZqMutant& m = mutant(app);
            if (static_cast<Phase>(m.Front.Phase) != Phase::Fell || !m.DebuffNow()) return false;
            if (!heard(app, "The mutants destroyed the terminal of our HQ!", "Мутанти знищили термінал нашого штабу!"))
                return false;
            EXPECT_EQ(m.Front.Pct, 0);
            EXPECT_EQ(m.DebuffAtk, HqDefenceFeature::PenaltyAttack);
            // What she is told holds in the server's fights: her blows there lose a tenth, and those she takes gain
            // 15 percent.
            const uint32_t avatar = app.Session()->AvatarSerial;
            EXPECT_EQ(server.With([avatar](ServerContext&, ServerFeatures& features) {
                const ZoneClient* client = features.Clients.ByAvatar(avatar);
                return client ? std::pair(features.Combat.Dealt(*client, 100), features.Combat.Taken(*client, 100))
                              : std::pair(0, 0);
            }),
                      std::pair(90, 115));
            PlayRoad::Shot("hq-defence-fell-" + size + ".png");
            return true;
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

INSTANTIATE_TEST_SUITE_P(Screens, HqDefenceRoad, NpcScreens, NpcScreenName);

}  // namespace
}  // namespace zq
