// What the running client shows of another race's strike that was ordered before it came into the world: the bomb
// that waits for its missile, told at its entry and again after a relog, and its end when the leader who ordered it
// leaves before the missile flies.
#include <optional>

#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/NuclearFeature.h"
#include "Game/Nuclear/ZqNuclear.h"
#include "PlayRoad.h"
#include "Support/server/PlayedClient.h"

namespace zq {
namespace {

constexpr int RivoRaceSex = 2, Rivo = 1, ArchonsBomb = 0;

/// A Rivo archon, played by a second client of the real session, orders a strike whose missile waits for an hour; the
/// console makes her archon and gives her the go-ahead. The road's client comes into the world after that: the
/// server's full state (60,10) puts the bomb at its point with its marker and sound, the same after a relog. When the
/// archon leaves, the bomb's end (60,9) takes the marker and the sound away, and no missile or blast was ever shown.
TEST(StrikeSeenRoad, ABombOrderedBeforeEntryIsShownAndEndsWhenItsLeaderLeaves) {
    LocalServer server([](ServerOptions& options) { options.StrikeAfter = 3600; });
    std::optional<PlayedClient> ada(std::in_place, server);
    ada->EnterWorld("adastrike", "pw", "Ada", RivoRaceSex);
    const std::string zone = std::to_string(ada->Session.Base.ZoneIndex);
    ASSERT_TRUE(server.Command("/player state " + zone + " 65536").starts_with("state"));
    ASSERT_FALSE(server.Command("/nuke arm " + zone).starts_with("error:"));
    const glm::vec3 drop{40, 2, -30};
    ada->Session.Send(ZqNuclear::BuildDropPosition(drop));
    ada->PumpUntil([&] { return ada->Client.Received({60, 3}) == 1; }, "the drop point taken");

    PlayRoad road(server, "strikeseen", "1280x720");
    const auto nuke = [](ZqGameApp& app) -> NuclearFeature& { return FeatureOf<NuclearFeature>(*app.OfLogin()); };
    const auto shownAtEntry = [&](ZqGameApp& app) {
        ada->Frame();
        const ZqNuclearState::Bomb* bomb = nuke(app).Nuke.Get(Rivo, ArchonsBomb);
        if (!bomb || nuke(app).MarkersShown() != 1) return false;
        EXPECT_TRUE(bomb->HasPos && bomb->Marker);
        EXPECT_EQ(bomb->Pos, drop);
        EXPECT_EQ(nuke(app).Nuke.Bombs.size(), 1u);
        EXPECT_TRUE(nuke(app).MarkerSoundOn());
        return true;
    };
    road.Then("the waiting bomb is shown at its point", shownAtEntry);
    ASSERT_EQ(road.Play(), "") << road.Log.Text() << server.LogText();

    road.Again();
    road.Then("after a relog the bomb is shown again", shownAtEntry)
        .Then("the archon leaves before her missile: the bomb ends, its marker and sound gone",
              [&, left = false](ZqGameApp& app) mutable {
                  if (!std::exchange(left, true)) ada.reset();
                  NuclearFeature& feature = nuke(app);
                  if (!feature.Nuke.Bombs.empty() || feature.MarkersShown() != 0) return false;
                  EXPECT_FALSE(feature.MarkerSoundOn());
                  EXPECT_EQ(feature.NukeMissiles, 0);
                  EXPECT_EQ(feature.NukeExplosions, 0);
                  return true;
              });
    EXPECT_EQ(road.Play(), "") << road.Log.Text() << server.LogText();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq
