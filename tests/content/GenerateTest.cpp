// The generator as a whole, and the store table that it derives from the maps.
#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include "Platform/Launch.h"
#include "Support/TempDir.h"
#include "content/Data/DataTables.h"
#include "content/Generate.h"

namespace zq::content {
namespace {

/// The game's sources in the work tree that this test program was built from.
Path GameSources() {
    // Climbs three folders from the program's own: a program in /w/a/b/c finds
    // /w/devkit/content/game.
    return Launch::ProgramFolder().parent_path().parent_path().parent_path() / "devkit" / "content" / "game";
}

// Maps each file's path below the root to its bytes. Relative names with forward slashes let trees
// under different roots be compared, and match the names spelled out in the test on every
// platform. Folders are skipped, so an empty one goes unnoticed.
std::map<std::string, Bytes> ReadTree(const Path& root) {
    std::map<std::string, Bytes> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) {
            files[std::filesystem::relative(entry.path(), root).generic_string()] = Files::ReadBytes(entry.path());
        }
    }
    return files;
}

TEST(Generate, TwoRunsWriteTheSameBytes) {
    ASSERT_TRUE(std::filesystem::exists(GameSources() / "themes.json")) << GameSources();
    const TempDir first;
    const TempDir second;
    // The two runs write to different folders within one process, so output that depends on the
    // folder's path or on state left by the first run shows up as a difference.
    Workshop one(GameSources(), first.Root());
    Workshop two(GameSources(), second.Root());
    GenerateGame(one);
    GenerateGame(two);

    const std::map<std::string, Bytes> a = ReadTree(first.Root());
    const std::map<std::string, Bytes> b = ReadTree(second.Root());
    ASSERT_EQ(a.size(), one.FilesWritten());
    // With equal sizes, finding every name of the first tree in the second proves that neither has
    // a file the other lacks.
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [name, bytes] : a) {
        const auto twin = b.find(name);
        ASSERT_NE(twin, b.end()) << name;
        EXPECT_TRUE(bytes == twin->second) << name << " differs between two runs";
    }
    // The readable tables arrive as the client reads them.
    EXPECT_TRUE(a.contains("ZqData/stores.json"));
    EXPECT_TRUE(a.contains("ZqData/KeyMap_NKM.dat"));
    EXPECT_TRUE(a.contains("ZqData/lang/uk.json"));
    // The lobby's credits panel reads its text from the client data root.
    EXPECT_TRUE(a.contains("Assets/client/System/Staff.txt"));
    EXPECT_FALSE(a.contains("ZqData/roles.json"));
}

// The smallest set of roles that shows both kinds of store: the smith has goods, the banker has
// none.
Json Roles() {
    return MiniJson::Parse(R"({"roles": {"smith": {"name": "Smith", "menu": [1, 2], "goods": [6, 0]},
                                         "banker": {"name": "Banker", "menu": [18], "goods": []}},
                               "recipes": [{"index": 0, "table": 6, "item": 0}]})");
}

// The maps use only the numbers 0 and 3, so the table needs four entries for a store's place to
// equal its number. Store 3 stands on both maps with the same role and race, which counts as one
// store and not as a clash.
TEST(StoreTable, PutsEveryStoreAtItsOwnNumber) {
    const std::vector<Json> maps = {
        MiniJson::Parse(R"({"code": "a", "npcs": [{"store": 3, "role": "smith", "race": 1}]})"),
        MiniJson::Parse(R"({"code": "b", "npcs": [{"store": 0, "role": "banker", "race": 2, "person": "Oswin Marr"},
                                                  {"store": 3, "role": "smith", "race": 1}]})"),
    };
    const Json table = StoreTable(Roles(), maps);
    const Json& stores = table["stores"];
    ASSERT_EQ(stores.Size(), 4u);
    for (int index = 0; index < 4; ++index) {
        EXPECT_EQ(stores[index].Int("index", -1), index);
    }
    EXPECT_EQ(stores[0].Str("name"), "Banker");
    EXPECT_EQ(stores[0].Int("trade"), 0);
    EXPECT_EQ(stores[0].Str("person"), "Oswin Marr");
    EXPECT_EQ(stores[3].Str("person"), "") << "a role is no person's name";
    // Numbers 1 and 2 belong to nobody, and are filled with nameless entries.
    EXPECT_EQ(stores[1].Str("name"), "");
    EXPECT_EQ(stores[3].Str("glb"), "Character/Npc/Rivo_smith.glb");
    EXPECT_EQ(stores[3].Int("trade"), 1);
    EXPECT_EQ(table["recipes"].Size(), 1u);
}

// In turn: one number claimed by two roles, a role that the table of roles lacks, and a townsman
// with a role but no store number.
TEST(StoreTable, RefusesAStoreThatIsTwoThingsOrNothing) {
    const std::vector<std::vector<Json>> bad = {
        {MiniJson::Parse(R"({"code": "a", "npcs": [{"store": 1, "role": "smith"}, {"store": 1, "role": "banker"}]})")},
        {MiniJson::Parse(R"({"code": "a", "npcs": [{"store": 1, "role": "juggler"}]})")},
        {MiniJson::Parse(R"({"code": "a", "npcs": [{"role": "smith"}]})")},
    };
    for (const std::vector<Json>& maps : bad) {
        // The message prints the map, which tells the failing case from the others.
        EXPECT_THROW(StoreTable(Roles(), maps), DataError) << MiniJson::Write(maps.front());
    }
}

}  // namespace
}  // namespace zq::content
