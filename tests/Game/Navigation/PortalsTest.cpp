/*
 * Checks both sources of portals: the table in portals.json, and a map's own portal file combined
 * with the dummies of its scene. Both yield a list of ZqPortal that At searches by position and
 * race, skipping portals that refuse the race. Bad input gives no portals: a null list from the
 * table, an empty one from a file.
 */
#include <glm/ext/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "Game/Navigation/ZqPortals.h"
#include "Support/Game/GameData.h"
#include "Support/Game/MapFiles.h"
#include "Support/LogCapture.h"
#include "Support/TempDir.h"

namespace zq {
namespace {

TEST(Portals, FromTheTableLeadSomewhereForSomeRaces) {
    const GameData data;
    data.Write("maps.json", R"({"maps": [{"index": 3, "folder": "Desert"}]})");
    data.Write("portals.json", R"({"maps": [
        {"index": 1, "portals": [
            {"i": 4, "min": [0, 0, 0], "max": [10, 5, 10]},
            {"i": 6, "min": [0, 0, 0], "max": [10, 5, 10], "link": [3, 1], "race": [1, 1, 0, 1, 1]},
            {"i": 8, "min": [0, 0, 0], "max": [10, 5, 10], "link": [77, 0]}]},
        {"index": 2, "portals": [{"min": [1, 2]}]}]})");

    // A link is turned into the map's folder name, and into its bare number when maps.json does
    // not list it.
    const std::vector<ZqPortal>& portals = *ZqPortals::FromTable(1);
    EXPECT_EQ(portals.at(1).LinkMap, "Desert");
    EXPECT_EQ(portals.at(2).LinkMap, "77");
    // All three boxes are the same. Portal 4 has no link and is passed over, so race 0 gets 6;
    // race 2 is shut out of 6 and gets 8. A position 20 high still counts although the box ends at
    // 5, but 30 does not.
    EXPECT_EQ(ZqPortals::At(portals, {5, 20, 5}, 0), 6);
    EXPECT_EQ(ZqPortals::At(portals, {5, 20, 5}, 2), 8);
    EXPECT_EQ(ZqPortals::At(portals, {5, 30, 5}, 0), -1);
    EXPECT_EQ(ZqPortals::AllAt(portals, {5, 0, 5}, 7).size(), 2u);
    // The broken portal record leaves map 2 without a list.
    EXPECT_EQ(ZqPortals::FromTable(2), nullptr);
}

TEST(Portals, FromAMapFileTakeTheirBoxesFromItsDummies) {
    const TempDir client;
    const std::string longCode(64, 'x');
    // The case of the path differs from the map name on purpose: the lookup ignores it. Codes are
    // matched to dummies without regard to case or outer blanks.
    client.Write("MAP/town/Town-[portal].DAT",
                 PortalFileOf({{" gate ", "Desert", "10111"}, {"arch", "Hills", ""}, {longCode, "Hills", ""}}));
    const PortalDummy dummies[] = {
        {"GATE", glm::vec3(-5, 0, -5), glm::vec3(5, 10, 5), {}, {100, 0, 50}},
        {"gate", glm::vec3(-900), glm::vec3(900), {}, {}},
        {"arch", glm::vec3(-1), glm::vec3(1), glm::scale(glm::mat4(1), glm::vec3(10)), {500, 0, 0}},
    };

    const std::vector<ZqPortal> portals = ZqPortals::Load(client.Root(), "Town", dummies);
    ASSERT_EQ(portals.size(), 3u);
    EXPECT_EQ(portals[0].Kind, 2);
    EXPECT_EQ(portals[0].LinkPortal, "back");
    EXPECT_EQ(portals[2].Code, longCode);
    // The first matching dummy wins, as the huge second one would also contain the point at z 50.
    // Z is flipped from the dummy's position, so the box lies around -50. The second digit of
    // 10111 shuts out race 1.
    EXPECT_EQ(ZqPortals::At(portals, {100, 3, -50}, 0), 0);
    EXPECT_EQ(ZqPortals::At(portals, {100, 3, -50}, 1), -1);
    EXPECT_EQ(ZqPortals::At(portals, {100, 3, 50}, 0), -1);
    // The matrix scales the arch to 10 each way and replaces the position at 500, so this point is
    // inside.
    EXPECT_EQ(ZqPortals::At(portals, {9, 0, 9}, 0), 1);
}

TEST(Portals, AreNotReadFromAFileWhoseHeaderLies) {
    const Bytes good = PortalFileOf({{"a", "b", ""}, {"c", "d", ""}});
    // The pairs are an offset and the value written there. The file holds two records, so even a 3
    // at offset 0 claims more than there is.
    const std::pair<size_t, int32_t> lies[] = {{0, -1}, {0, 3}, {0, 1001}, {8, 300}, {8, INT32_MAX}};
    for (const auto& [offset, value] : lies) {
        EXPECT_TRUE(ZqPortals::Parse(ByteWriter().Append(good).WriteAt<int32_t>(offset, value).View()).empty());
    }
}

TEST(Portals, FromADamagedFileAreNoneAndTheConsoleSaysSo) {
    const TempDir client;
    const ConsoleCapture console;
    Bytes cut = PortalFileOf({{"a", "b", ""}, {"c", "d", ""}});
    cut.resize(cut.size() - 3);
    client.Write("Map/Cut/Cut-[PORTAL].dat", ByteView(cut));
    client.Write("Map/Bare/Bare-[PORTAL].dat", ByteView(PortalFileOf(std::vector<PortalRecord>{})));

    EXPECT_TRUE(ZqPortals::Load(client.Root(), "Cut", {}).empty());
    EXPECT_TRUE(ZqPortals::Load(client.Root(), "Bare", {}).empty());
    // A file with no records is valid and stays silent; the one cut by three bytes is reported.
    EXPECT_EQ(console.Count("is damaged"), 1) << console.Text();
    EXPECT_TRUE(console.Has("Cut-[PORTAL].dat is damaged")) << console.Text();
}

}  // namespace
}  // namespace zq
