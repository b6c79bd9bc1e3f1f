/*
 * Exercises file lookup that ignores case and the log of accessed assets, on real files in
 * temporary folders. ZqFs finds a misspelled name by listing folders and remembers those lists, so
 * several tests write files after a lookup to see when a list is renewed. AssetLogFile collects
 * notes and writes them in the background after Init; the tests therefore poll with Eventually or
 * call Shutdown before they judge the file.
 */
#include <chrono>
#include <filesystem>
#include <future>

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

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

    // A name that is not found comes back as it was asked for, with only the slashes turned: "map"
    // is not corrected to "Map". Exists is false for the next path because it names a folder, not
    // a file.
    EXPECT_EQ(ZqFs::Resolve(base + "\\map\\none.txt"), root / "map/none.txt");
    EXPECT_FALSE(ZqFs::Exists(root / "map/town"));
    EXPECT_THROW(ZqFs::ReadAllBytes(root / "map/none.txt"), FileError);
}

TEST(FileAccess, FindsWhatIsWrittenAfterItsFolderWasListed) {
    const TempDir root;
    root.Write("Effect/first.json", "1");
    EXPECT_EQ(ZqFs::ReadAllText(root / "effect/FIRST.json"), "1") << "the folders are listed here";
    EXPECT_FALSE(ZqFs::Exists(root / "effect/later.json"));

    root.Write("Effect/Later.JSON", "2");
    root.Write("Effect/Shapes/Sparks.JSON", "3");
    EXPECT_EQ(ZqFs::ReadAllText(root / "effect/later.json"), "2");
    EXPECT_EQ(ZqFs::ReadAllText(root / "EFFECT/shapes/sparks.json"), "3");
    EXPECT_FALSE(ZqFs::Exists(root / "effect/none.json"));

    // A folder last changed long before it was listed is listed again only once its time moves.
    root.Write("Old/first.json", "1");
    const Path old = root / "Old";
    // Dating the folder an hour back makes it count as settled. A list of a folder changed just
    // now cannot be relied on, since a further write might leave the same time.
    std::filesystem::last_write_time(old, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    EXPECT_TRUE(ZqFs::Exists(root / "old/FIRST.json"));
    const auto listed = std::filesystem::last_write_time(old);
    root.Write("Old/Unseen.JSON", "2");
    // Putting the old time back hides the write. The file stays unseen until Later.JSON moves the
    // time and the renewed list shows both.
    std::filesystem::last_write_time(old, listed);
    EXPECT_FALSE(ZqFs::Exists(root / "old/unseen.json")) << "an unchanged folder is not listed again";
    root.Write("Old/Later.JSON", "3");
    EXPECT_EQ(ZqFs::ReadAllText(root / "old/later.json"), "3");
    EXPECT_EQ(ZqFs::ReadAllText(root / "old/unseen.json"), "2");
}

TEST(FileAccess, ReadsLinesAsTheyAreAskedFor) {
    const TempDir root;
    // Long lines, so that a line end falls where one piece of reading ends and the next begins.
    const std::string a(65535, 'a'), b(70000, 'b');
    // After the three bytes of the byte order mark, the first line and its '\r' fill exactly 65536
    // bytes, so the '\n' falls just beyond and must not count as another line end. Later, "\r\r"
    // ends b and then an empty line, and the last line has no end at all.
    const Path file = root.Write("Long.txt", "\xEF\xBB\xBF" + a + "\r\n" + b + "\r\rc\n\nd");
    std::vector<std::string> lines;
    for (const std::string& line : ZqFs::ReadLines(root / "long.TXT"))
        lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{a, b, "", "c", "", "d"}));
    EXPECT_EQ(lines, ZqFs::ReadAllLines(file)) << "the same lines as a whole read";

    // The file is opened at once and read on from where the last line ended.
    ZqFs::LineSequence sequence = ZqFs::ReadLines(file);
    // On POSIX systems an open file stays readable after its name is removed, so the next reads
    // succeed only if ReadLines has already opened it.
    std::filesystem::remove(file);
    EXPECT_EQ(sequence.Next(), a);
    EXPECT_EQ(sequence.Next(), b);

    // The length is given because the text holds zero bytes and would otherwise stop at the first.
    // The ten bytes are a UTF-16 mark and four little-endian characters.
    const Path wide = root.Write("wide.txt", std::string("\xFF\xFEo\0n\0\n\0e\0", 10));
    lines.clear();
    for (const std::string& line : ZqFs::ReadLines(wide))
        lines.push_back(line);
    EXPECT_THAT(lines, ElementsAre("on", "e"));
    EXPECT_THROW(ZqFs::ReadLines(root / "none.txt"), FileError);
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
    // The last of the repeated options wins, and it also beats the variable.
    AssetLogFile log(Launch({"-zqAssetLog", root / "first", "-zqAssetLog", file}, {{"ZQ_ASSET_LOG", root / "env"}}));
    log.Init();
    log.Header("h");
    log.Note(AssetAccess::Missing, "/game/a.glb");
    // Dots are folded and case is ignored, so both reads are the same file and give one R line.
    // The Missing note is a different kind and keeps its own M line; headers are written every
    // time.
    log.Note(AssetAccess::Read, "/game/x/../a.glb");
    log.Note(AssetAccess::Read, "/GAME/A.glb");
    ASSERT_TRUE(Eventually([&] { return ZqFs::ReadAllLines(file).size() == 4; })) << "written without being asked";
    log.Header("h");
    log.Shutdown();
    EXPECT_THAT(ZqFs::ReadAllLines(file), ElementsAre(testing::MatchesRegex("#\tstart\t.{10}T.{8}\\.[0-9]{7}Z"), "#\th",
                                                      "M\t/game/a.glb", "R\t/game/a.glb", "#\th"));
}

TEST(AssetLog, AShutdownGivesUpAFlushThatHangs) {
    const TempDir root;
    const Path file = root / "assets.txt";
    auto log = std::make_unique<AssetLogFile>(Launch({"-zqAssetLog", file}, {}));
    ASSERT_TRUE(log->On());
    // A pipe that nobody reads: opening it to write waits for a reader.
    std::filesystem::remove(file);
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    log->Init();
    log->Note(AssetAccess::Read, "/game/a.glb");
    // Shutdown runs on its own thread so that the test can watch whether it returns. The async
    // policy matters: a deferred task would never report ready.
    auto shutdown = std::async(std::launch::async, [&] {
        log->Shutdown();
        log.reset();
    });
    // The outcome is only stored here and checked at the end, because a failed assertion now would
    // leave the writer stuck on the pipe.
    const bool ended =
        Eventually([&] { return shutdown.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    // Let the hung writer go, whatever happened, and read what it writes before the pipe closes.
    const int reader = open(file.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    char first = 0;
    // Until the writer has written, a read on the non-blocking pipe gives 0 or an error, so it is
    // repeated until a byte arrives.
    EXPECT_TRUE(Eventually([&] { return read(reader, &first, 1) > 0; }));
    shutdown.wait();
    close(reader);
    EXPECT_EQ(first, 'R');
    EXPECT_TRUE(ended) << "the quit waited for the log";
}

TEST(AssetLog, StaysOffWhenItsFileCannotBeMade) {
    const TempDir root;
    // The parent of the log path is a plain file, so no folder can be created there.
    EXPECT_FALSE(AssetLogFile(Launch({}, {{"ZQ_ASSET_LOG", root.Write("file", "") / "log.txt"}})).On());
}

}  // namespace
}  // namespace zq
