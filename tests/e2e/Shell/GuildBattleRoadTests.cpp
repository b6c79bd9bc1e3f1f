#include <atomic>
#include <memory>

#include <gtest/gtest.h>

#include "App/Features/GuildNpcFeature.h"
#include "Base/Format.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Game/Tables/ZqTables.h"
#include "Hand.h"
#include "NpcVisit.h"
#include "PlayRoad.h"
#include "Pointing.h"
#include "UI/Windows/Guild/ZqGuildNpcWindows.h"

namespace zq {
namespace {

class GuildBattleRoad : public testing::TestWithParam<NpcScreen> {};

/// The server books a battle by itself between the player's guild and another whose member stands in the world
/// too; the guild battle window shows the booking, then the battle being fought, then its record in the ranking.
/// The server's clock runs on, but is moved ahead to each stage when the road asks for it.
TEST_P(GuildBattleRoad, TheServersOwnBookingIsShownFoughtAndRanked) {
    const NpcScreen& screen = GetParam();
    const std::string size = screen.Tag();
    // The battle's quarter of the period outlasts what the road does in it on a busy machine, and no move of the
    // clock (at most half a period) reaches the minute after which a silent connection is closed.
    constexpr int64_t Period = 80;
    LocalServer server([](ServerOptions& options) { options.GuildBattleEvery = static_cast<int>(Period); });
    auto ahead = std::make_shared<std::atomic<int64_t>>(0);
    server.With([ahead](ServerContext& context, ServerFeatures&) {
        context.NowMs = [ahead, steady = context.NowMs] { return steady() + ahead->load(); };
    });
    const auto nowMs = [&] {
        return server.With([](ServerContext& context, ServerFeatures&) { return context.NowMs(); });
    };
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
    HeadlessClient bob(server);
    bob.EnterWorld("bob", "pw", "Bob");
    PlayRoad road(server, "gbat" + screen.Size.substr(0, 4), screen.Size, {"-zqLang", screen.Lang});
    Hand hand;
    EntityRef npc;
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    const auto windows = [](ZqGameApp& app) { return FeatureOf<GuildNpcFeature>(*app.OfLogin()).GuildWindows(); };
    const auto console = [&](const std::string& line) {
        const std::string answer = server.Server->Command(line);
        EXPECT_FALSE(answer.starts_with("error")) << line << ": " << answer;
    };
    const auto booking = [&] {
        return server.With([](ServerContext&, ServerFeatures& features) -> std::optional<GuildFeature::Booking> {
            const auto& list = features.Guilds.Bookings();
            return list.empty() ? std::nullopt : std::optional(list.front());
        });
    };
    const auto fought = [&] {
        return server.With([](ServerContext&, ServerFeatures& features) { return features.Guilds.Fought(); });
    };
    const auto tab = [&](int page) {
        return [&, page](ZqGameApp& app) {
            hand.Click([w = windows(app), page]() -> const Element* {
                Element* root = w ? w->NpcRoot() : nullptr;
                return root ? root->Find("page_tab" + std::to_string(page)) : nullptr;
            });
            return true;
        };
    };
    const auto openBattles = [&](ZqGameApp& app) {
        npc = NearestNpcWith(app, NpcAction::CircleZone);
        if (!npc) return false;
        hand.ClickPoint([&app, &npc] { return OnScreen(app, npc); });
        return true;
    };
    std::optional<GuildFeature::Booking> booked;
    road.Then("the player's guild and Bob's are founded; the server books them as its clock moves on",
              [&, founded = false](ZqGameApp& app) mutable {
                  if (!founded) {
                      // Both rank among the first race's guilds, which the battle window shows first.
                      console("/guild found Wolves 2 0");
                      console(Format("/guild join Wolves {0}", app.Login()->Session.Base.ZoneIndex));
                      console("/guild found Bears 2 0");
                      console(Format("/guild join Bears {0}", bob.Session.Base.ZoneIndex));
                      founded = true;
                  }
                  booked = booking();
                  if (booked) return true;
                  // Past the half of the period nothing more is booked in it: on to the next.
                  const int64_t start = server.With(
                      [](ServerContext&, ServerFeatures& features) { return features.Guilds.BattlePeriodStartMs(); });
                  if (start >= 0 && nowMs() - start >= Period * 1000 / 2) moveTo(start + Period * 1000);
                  return false;
              })
        .Then("click the guild manager", openBattles)
        .Then("clicked", played)
        .Then("its guild battle button is pressed",
              [&](ZqGameApp& app) {
                  return PressDialogButton(app, hand, npc,
                                           MenuCode(*ZqTables::Store(npc->StoreIndex), NpcAction::CircleZone));
              })
        .Then("pressed", played)
        .Then("the window opens; the schedule tab is clicked",
              [&](ZqGameApp& app) { return windows(app) && windows(app)->NpcOpen() && tab(1)(app); })
        .Then("schedule tab", played)
        .Then("the server's booking is listed with the player's own below",
              [&](ZqGameApp& app) {
                  ZqGuildNpcWindows* w = windows(app);
                  if (booked->Day == 1 && w->NpcText("sched0.n1") != "Wolves") {
                      hand.Click([w]() -> const Element* { return w->NpcRoot()->Find("day_tomorrow"); });
                      return false;
                  }
                  if (w->NpcText("sched0.n1") != "Wolves") return false;
                  EXPECT_EQ(w->NpcText("sched0.n2"), "Bears");
                  EXPECT_EQ(w->NpcText("sched0.s"), Format("{0:00}:{1:00}", booked->SH, booked->SM));
                  EXPECT_EQ(w->NpcText("own.n2"), "Bears");
                  PlayRoad::Shot("guild-battle-booked-" + size + ".png");
                  return moveTo(booked->StartMs);
              })
        .Then("the battle begins at its time; the score tab is clicked",
              [&](ZqGameApp& app) { return fought().has_value() && tab(2)(app); })
        .Then("score tab", played)
        .Then("the score page shows both guilds and the battle's time",
              [&](ZqGameApp& app) {
                  ZqGuildNpcWindows* w = windows(app);
                  if (w->NpcText("red") != "Wolves") return false;
                  EXPECT_EQ(w->NpcText("blue"), "Bears");
                  EXPECT_EQ(w->NpcText("red_score"), "0(0%)");
                  EXPECT_TRUE(w->NpcText("time").value_or("").starts_with("00 : 0")) << *w->NpcText("time");
                  PlayRoad::Shot("guild-battle-score-" + size + ".png");
                  return moveTo(booked->EndMs);
              })
        .Then("the battle ends at its time; the ranking tab is clicked",
              [&](ZqGameApp& app) { return !fought().has_value() && tab(0)(app); })
        .Then("ranking tab", played)
        .Then("the ranking holds both guilds with a draw each", [&](ZqGameApp& app) {
            ZqGuildNpcWindows* w = windows(app);
            if (!w->NpcText("rank1.2")) return false;
            EXPECT_EQ(w->NpcText("rank0.2"), "Wolves");
            EXPECT_EQ(w->NpcText("rank0.5"), "1");
            EXPECT_EQ(w->NpcText("rank1.2"), "Bears");
            PlayRoad::Shot("guild-battle-ranked-" + size + ".png");
            return true;
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

INSTANTIATE_TEST_SUITE_P(Screens, GuildBattleRoad, NpcScreens, NpcScreenName);

}  // namespace
}  // namespace zq
