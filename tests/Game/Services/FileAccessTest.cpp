#include <gmock/gmock.h>

#include "Game/Services/ZqAssetLog.h"
#include "Game/Services/ZqFs.h"
#include "Platform/Launch.h"
#include "Support/TempDir.h"
#include "Support/Waiting.h"

namespace zq {
namespace {

using testing::ElementsAre;

TEST(FileAccess, IgnoresCaseAndTheKindOfSlash) {
    const TempDir root;
    const Path file = root.Write("Map/Town/Intro.TXT", "\xEF\xBB\xBFone\r\ntwo\n");
    const std::string base = root.Root().string();
    EXPECT_EQ(ZqFs::Resolve(base + "\\MAP//town\\intro.txt"), file);
    EXPECT_THAT(ZqFs::ReadAllLines(root / "map/town/intro.txt"), ElementsAre("one", "two"));
    EXPECT_THAT(ZqFs::ListFolder(root / "map\\TOWN"), ElementsAre(file));

    EXPECT_EQ(ZqFs::Resolve(base + "\\map\\none.txt"), root / "map/none.txt");
    EXPECT_FALSE(ZqFs::Exists(root / "map/town"));
    EXPECT_THROW(ZqFs::ReadAllBytes(root / "map/none.txt"), FileError);
}

TEST(FileAccess, PrefersTheExactSpellingEvenOfANewFile) {
    const TempDir root;
    root.Write("a.txt", "lower");
    EXPECT_EQ(ZqFs::ReadAllText(root / "A.TXT"), "lower");
    root.Write("A.TXT", "upper");
    EXPECT_EQ(ZqFs::ReadAllText(root / "A.TXT"), "upper");
}

TEST(AssetLog, ListsEachFileOncePerKindOfAccess) {
    const TempDir root;
    const Path file = root / "logs/assets.txt";
    AssetLogFile log(Launch({"-zqAssetLog", root / "first", "-zqAssetLog", file}, {{"ZQ_ASSET_LOG", root / "env"}}));
    log.Init();
    log.Header("h");
    log.Note(AssetAccess::Missing, "/game/a.glb");
    log.Note(AssetAccess::Read, "/game/x/../a.glb");
    log.Note(AssetAccess::Read, "/GAME/A.glb");
    ASSERT_TRUE(Eventually([&] { return ZqFs::ReadAllLines(file).size() == 4; })) << "written without being asked";
    log.Header("h");
    log.Shutdown();
    EXPECT_THAT(ZqFs::ReadAllLines(file), ElementsAre(testing::MatchesRegex("#\tstart\t.{10}T.{8}\\.[0-9]{7}Z"), "#\th",
                                                      "M\t/game/a.glb", "R\t/game/a.glb", "#\th"));
}

TEST(AssetLog, StaysOffWhenItsFileCannotBeMade) {
    const TempDir root;
    EXPECT_FALSE(AssetLogFile(Launch({}, {{"ZQ_ASSET_LOG", root.Write("file", "") / "log.txt"}})).On());
}

}  // namespace
}  // namespace zq
