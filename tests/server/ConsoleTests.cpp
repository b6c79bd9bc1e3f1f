#include <gtest/gtest.h>

#include "Game/Navigation/ZqCoords.h"
#include "Support/server/PlayedClient.h"

namespace zq {
namespace {

/// The serials of the bag entries of one item, in the order of the console's "/player inv" lines.
std::vector<std::pair<int, int>> BagEntries(LocalServer& server, int zone, std::string_view item) {
    std::vector<std::pair<int, int>> entries;
    std::string reply = server.Command(Format("/player inv {0} 0", zone));
    for (size_t start = 0; start < reply.size();) {
        const size_t end = std::min(reply.find('\n', start), reply.size());
        const std::vector<std::string> words = AdminCommands::Split(std::string_view(reply).substr(start, end - start));
        if (words.size() > 7 && words[0] == "slot" && words[5] == item)
            entries.emplace_back(std::stoi(words[3]), std::stoi(words[7]));
        start = end + 1;
    }
    return entries;
}

/// A move of the console within the map places the avatar where it says, without a portal's answer (which the client
/// counts as a map change), and the walk that follows from there is honest.
TEST(ServerConsole, AMoveWithinTheMapPlacesThePlayerWithoutAMapChange) {
    LocalServer server;
    PlayedClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    ada.FramesUntil([&] { return ada.Avatar != nullptr; }, "the avatar");
    const int zone = ada.Session.Base.ZoneIndex;
    const glm::vec3 start = ada.Avatar->Pos;
    const glm::vec3 there = start + glm::vec3(60, 0, -40);

    const std::string reply =
        server.Command(Format("/move setpos {0} {1:0.0} {2:0.0} {3:0.0}", zone, there.x, there.y, there.z));
    EXPECT_TRUE(reply.starts_with("moved to")) << reply;
    ada.FramesUntil([&] { return glm::distance(ada.Avatar->Pos, there) < 1; }, "the avatar at the new place");
    EXPECT_EQ(ada.Client.Received({8, 2}), 0) << "a portal's answer";
    EXPECT_EQ(ada.Session.MapChanges, 0);
    EXPECT_EQ(ada.Session.State, SessionState::InWorld);
    EXPECT_TRUE(server.Command(Format("/gm as Ada xyz")).find(Format("{0:0.0}", there.x)) != std::string::npos);

    const glm::vec3 next = there + glm::vec3(30, 0, 0);
    ada.Avatar->MoveTo(next);
    ada.FramesUntil([&] { return glm::distance(ada.Avatar->Pos, next) < 3 && !ada.Avatar->Moving(); }, "the walk");
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();

    EXPECT_NE(server.Command(Format("/move setpos {0} 1 2", zone)).find("error: argument 4 is missing"),
              std::string::npos);
    EXPECT_NE(server.Command("/move setpos 999 1 2 3").find("error: no player with index 999"), std::string::npos);
}

/// Every gift is a new bag entry with a serial above the last, never merged into a like stack, and at most the
/// server's stack cap.
TEST(ServerConsole, AGiftIsAlwaysANewEntryWithAHigherSerial) {
    LocalServer server;
    PlayedClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    ada.PumpUntil([&] { return ada.Character.Inventory.InventoryLoaded; }, "the bag");
    const int zone = ada.Session.Base.ZoneIndex;
    const std::string code = "irjwl51";
    const std::string item = server.With([&](ServerContext& context, ServerFeatures&) {
        const auto name = context.Content.ItemByCode(code);
        return name ? Format("{0}:{1}", name->Table, name->Index) : std::string();
    });
    ASSERT_FALSE(item.empty());

    for (const int amount : {3, 4, 500}) {
        const int32_t version = ada.Character.InventoryVersion;
        EXPECT_TRUE(server.Command(Format("/player give {0} {1} {2}", zone, code, amount)).starts_with("serial "));
        ada.AwaitChange(version, "the gift");
    }
    const auto entries = BagEntries(server, zone, item);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_LT(entries[0].first, entries[1].first);
    EXPECT_LT(entries[1].first, entries[2].first);
    EXPECT_EQ(entries[0].second, 3);
    EXPECT_EQ(entries[1].second, 4);
    EXPECT_EQ(entries[2].second, 99) << "the stack cap";
    // A gift may come in more than one message, so the first change need not be the whole of it.
    ada.PumpUntil([&] { return ada.Held() == ada.HeldOnServer(); }, "the bag as the server keeps it");
    EXPECT_EQ(ada.Held(), ada.HeldOnServer());
}

/// Monsters are spawned and listed on any map, also where nobody stands, and the console's kill in a player's name
/// gives that player the loot.
TEST(ServerConsole, MonstersAreSpawnedAndListedOnAnyMap) {
    LocalServer server;
    PlayedClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    const int zone = ada.Session.Base.ZoneIndex;
    const auto [far, code] = server.With([](ServerContext& context, ServerFeatures&) {
        const MapPlace& home = context.Content.HomeOf(0);
        const auto other = std::ranges::find_if(
            context.Content.Maps, [&](const MapPlace& map) { return map.Index != home.Index && !map.Npcs.empty(); });
        return std::pair(other == context.Content.Maps.end() ? -1 : other->Index,
                         context.Content.Monsters.empty() ? std::string() : context.Content.Monsters.front().Code);
    });
    ASSERT_GE(far, 0);
    ASSERT_FALSE(code.empty());

    const std::string spawned = server.Command(Format("/monster spawn {0} {1} 100.0 0.0 100.0", code, far));
    ASSERT_TRUE(spawned.starts_with("#")) << spawned;
    const std::string id = AdminCommands::Split(spawned)[0].substr(1);
    const std::string listed = server.Command(Format("/monster area {0} 100 100 400", far));
    EXPECT_NE(listed.find("#" + id + " "), std::string::npos) << listed;
    EXPECT_EQ(server.Command(Format("/monster area {0} 2000 2000 400", far)).find("#" + id + " "), std::string::npos);

    const auto npcs = AdminCommands::Split(server.Command(Format("/item npc {0}", far)));
    ASSERT_GE(npcs.size(), 16u);
    EXPECT_EQ(npcs[0], "npc");
    EXPECT_EQ(npcs[1], std::to_string(far));

    EXPECT_EQ(server.Command(Format("/monster kill {0} die {1}", id, zone)), "killed");
    EXPECT_EQ(server.Command(Format("/monster area {0} 100 100 400", far)).find("#" + id + " "), std::string::npos);
    EXPECT_NE(server.Command(Format("/monster kill {0}", id)).find("error: no such monster alive"), std::string::npos);
}

/// The console names a monster by its serial or by the index that the client's world holds for it: both kill the
/// monster the player sees, and a number that names none is refused.
TEST(ServerConsole, AMonsterIsKilledByTheIndexThatThePlayersWorldShows) {
    LocalServer server;
    PlayedClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    const BaseInfo base = ada.Session.Base;
    const auto spawn = [&] {
        const std::string spawned = server.Command(
            Format("/monster spawn 00001 {0} {1:0.0} {2:0.0} {3:0.0}", base.MapIndex, base.X + 20, base.Y, base.Z));
        const uint32_t serial = static_cast<uint32_t>(std::stoul(AdminCommands::Split(spawned)[0].substr(1)));
        EntityRef seen;
        ada.FramesUntil([&] { return (seen = ada.World.TryGet(ObjKind::Monster, serial)) != nullptr; },
                        "the monster in sight");
        return seen;
    };
    // Two of them, so that an index taken for a serial or the other way round kills the wrong one or none.
    const EntityRef first = spawn();
    const EntityRef second = spawn();
    ASSERT_NE(first->Index, second->Index);
    EXPECT_EQ(server.Command(Format("/monster kill {0} die {1}", second->Index, base.ZoneIndex)), "killed");
    ada.FramesUntil([&] { return second->Dead; }, "the second monster dead");
    EXPECT_FALSE(first->Dead);
    EXPECT_EQ(server.Command(Format("/monster kill {0}", first->Serial)), "killed");
    ada.FramesUntil([&] { return first->Dead; }, "the first monster dead");
    for (const std::string& id :
         {std::string("-1"), std::to_string(MonsterHerds::FirstSerial - 1), std::string("4000000000")}) {
        SCOPED_TRACE(id);
        EXPECT_NE(server.Command("/monster kill " + id).find("error: "), std::string::npos);
    }
}

/// A monster ordered to flee keeps its distance from the avatar, shown running: it stands that far away at once, and
/// when the avatar walks towards it, that far from where the walk ends, as the client sees it too; told to keep
/// nothing, it stands and walks again.
TEST(ServerConsole, AFleeingMonsterKeepsItsDistanceFromTheAvatar) {
    LocalServer server;
    PlayedClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    ada.FramesUntil([&] { return ada.Avatar != nullptr; }, "the avatar");
    const int zone = ada.Session.Base.ZoneIndex;
    const glm::vec3 self = ada.Avatar->Pos;
    const std::string spawned = server.Command(Format("/monster spawn 00001 {0} {1:0.0} {2:0.0} {3:0.0}",
                                                      ada.Session.Base.MapIndex, self.x + 20, self.y, self.z));
    ASSERT_TRUE(spawned.starts_with("#")) << spawned;
    const auto serial = static_cast<uint32_t>(std::stoul(spawned.substr(1)));
    const auto onServer = [&] {
        return server.With([serial](ServerContext&, ServerFeatures& features) {
            const Monster* monster = features.Monsters.Find(serial);
            return glm::vec3(monster->Pos[0], monster->Pos[1], monster->Pos[2]);
        });
    };
    const auto seen = [&] { return ada.World.TryGet(ObjKind::Monster, serial); };
    // Where the client shows the monster and where the server has it agree.
    const auto shownAt = [&](glm::vec3 from, float keep) {
        return ZqCoords::DistXZ(onServer(), from) >= keep - 1 && ZqCoords::DistXZ(seen()->Pos, onServer()) < 1;
    };
    ada.FramesUntil([&] { return seen() != nullptr; }, "the monster");

    EXPECT_EQ(server.Command(Format("/monster flee {0} {1} 60", serial, zone)), Format("#{0} keeps 60.0 away", serial));
    ada.FramesUntil([&] { return seen()->Running; }, "the monster shown running");
    ada.FramesUntil([&] { return shownAt(self, 60); }, "the monster at its distance");
    EXPECT_LT(ZqCoords::DistXZ(onServer(), self), 61.0f) << "no farther than it must";

    // A walk towards it sends it off at once, away from where the walk ends.
    const glm::vec3 goal = self + 0.5f * (onServer() - self);
    ada.Avatar->MoveTo(goal);
    ada.FramesUntil([&] { return shownAt(goal, 60); }, "the monster away from the walk's end");
    ada.FramesUntil([&] { return !ada.Avatar->Moving(); }, "the walk's end");
    EXPECT_GE(ZqCoords::DistXZ(seen()->Pos, ada.Avatar->Pos), 59.0f);
    EXPECT_FALSE(seen()->Moving) << "it stands where it went";

    EXPECT_EQ(server.Command(Format("/monster flee {0} {1} 0", serial, zone)), Format("#{0} stands", serial));
    ada.FramesUntil([&] { return !seen()->Running; }, "the monster walking");
    EXPECT_NE(server.Command(Format("/monster flee 1 {0} 60", zone)).find("error: no such monster alive"),
              std::string::npos);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// Experience from the console shows in the gauge at once, and enough of it raises the level.
TEST(ServerConsole, ExperienceRisesAndEnoughOfItRaisesTheLevel) {
    LocalServer server;
    PlayedClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    const int zone = ada.Session.Base.ZoneIndex;
    EXPECT_EQ(server.Command(Format("/player exp {0} 1", zone)), "level 1");
    EXPECT_EQ(server.Command(Format("/player progress {0}", zone)), "level 1 exp 1.00 of 100");
    ada.PumpUntil([&] { return ada.Combat.ExpRate > 0; }, "the gauge");
    EXPECT_EQ(ada.Client.Received({11, 1}), 0);

    const std::string up = server.Command(Format("/player exp {0} 100000000", zone));
    EXPECT_TRUE(up.starts_with("level ") && up != "level 1") << up;
    ada.PumpUntil([&] { return ada.Client.Received({11, 1}) > 0; }, "the level-up");
    const std::string reply = server.Command("/gm as Ada lv 40");
    EXPECT_EQ(reply, "level 40");
    EXPECT_NE(server.Command(Format("/player exp {0} x", zone)).find("error: not a number"), std::string::npos);
}

}  // namespace
}  // namespace zq
