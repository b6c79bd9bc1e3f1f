/*
 * Checks the helpers that the environment tours share: reading options, shaping paths and names
 * for files, parsing lists and seconds, loading the bench spots from JSON and writing the bench
 * log. The helpers of EnvShared are plain functions, tested with tables of input and expected
 * output. The spec and log tests work on real files in a temporary folder. The log test is one
 * sequence, in which lines added before a failed flush have to turn up in a later one.
 */
#include <gtest/gtest.h>

#include "App/Core/BenchHold.h"
#include "Base/Json.h"
#include "Platform/Files.h"
#include "Support/TempDir.h"
#include "Tours/Env/EnvShared.h"

namespace zq {
namespace {

TEST(EnvShared, AnOptionIsTheArgumentAfterItsFirstOccurrenceAndNeedsOne) {
    struct Case {
        std::vector<std::string> Arguments;
        // An absent option and an empty argument differ: the first gives no value, the second an
        // empty string.
        std::optional<std::string> Value;
    };
    const Case cases[] = {
        {{"zqclient", "-zqSmoke"}, std::nullopt},
        {{"zqclient", "-zqSmoke", "1"}, "1"},
        {{"zqclient", "-zqSmoke", "first", "-zqSmoke", "second"}, "first"},
        {{"zqclient", "-zqsmoke", "1"}, std::nullopt},
        {{"zqclient", "-zqSmokeX", "1"}, std::nullopt},
        {{"zqclient", "-zqSmoke", ""}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EnvShared::Arg(c.Arguments, "-zqSmoke"), c.Value) << c.Arguments.size();
    }
}

TEST(EnvShared, ShotPathsLoseThePersistentFolderOnlyOnAPhone) {
    struct Case {
        std::string_view Path;
        bool Mobile;
        std::string_view Folder;
        // The folder has to end at a separator to be cut off: "/data/filesx" begins with the same
        // letters but stays whole. Slashes at the end of the folder itself do not matter.
        std::string_view Expected;
    };
    const Case cases[] = {
        {"/data/files/shots/a.png", true, "/data/files", "shots/a.png"},
        {"/data/files/shots/a.png", true, "/data/files///", "shots/a.png"},
        {"/data/filesx/a.png", true, "/data/files", "/data/filesx/a.png"},
        {"/elsewhere/a.png", true, "/data/files", "/elsewhere/a.png"},
        {"/data/files/shots/a.png", false, "/data/files", "/data/files/shots/a.png"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EnvShared::ShotPath(c.Path, c.Mobile, c.Folder), c.Expected) << c.Path;
    }
}

TEST(EnvShared, ModeNamesInFilesAreLowerCaseWithoutColons) {
    // A colon becomes an underscore, which keeps the parts of the mode apart. Windows does not
    // allow colons in file names.
    EXPECT_EQ(EnvShared::ModeFileName("Improved:Night"), "improved_night");
    EXPECT_EQ(EnvShared::ModeFileName("Original"), "original");
}

TEST(EnvShared, ListsKeepEmptyPiecesAndNumbersNeedAPoint) {
    using List = std::vector<std::string>;
    EXPECT_EQ(EnvShared::SplitAtCommas("bridge,cave"), (List{"bridge", "cave"}));
    EXPECT_EQ(EnvShared::SplitAtCommas("Original,"), (List{"Original", ""})) << "a trailing comma is one more mode";
    // Pieces are not trimmed, so a space after the comma becomes part of the name.
    EXPECT_EQ(EnvShared::SplitAtCommas("bridge, cave"), (List{"bridge", " cave"}));
    EXPECT_EQ(EnvShared::Seconds("2.5", "-zqQaFly"), 2.5);
    // The whole text must be a finite number. A parser like strtod would accept "inf" and stop
    // quietly after the 2 of "2s" or "2,5".
    for (const char* bad : {"", "2,5", "two", "2s", "inf"})
        EXPECT_THROW(EnvShared::Seconds(bad, "-zqQaFly"), std::runtime_error) << bad;
}

TEST(BenchSpec, ReadsEveryFieldAndIgnoresKeysTheRecordsLack) {
    // "colour", "extra" with its nested object and the outer "comment" match no field and must not
    // stop the reading.
    const BenchSpec spec = BenchSpec::Read(R"({"shots": [
        {"name": "gate", "map": 3, "pos": [1.5, 2, -3], "yaw": 45, "pitch": 10, "dist": 60, "height": 14, "race": 258,
         "box": 0.12, "races": [0, 4], "outfits": [1], "views": [2], "anims": [3, 4], "times": ["Day", "Night"],
         "seconds": 2.5, "strip": true, "models": ["m:1"], "pass": true, "colour": "red", "extra": {"a": 1}},
        {"name": "second"}], "comment": "ignored"})");
    ASSERT_EQ(spec.shots.size(), 2u);
    const BenchSpot& gate = spec.shots[0];
    EXPECT_EQ(gate.name, "gate");
    EXPECT_EQ(gate.map, 3);
    EXPECT_EQ(gate.pos, (std::vector<float>{1.5f, 2, -3}));
    EXPECT_FLOAT_EQ(gate.yaw, 45);
    EXPECT_FLOAT_EQ(gate.pitch, 10);
    EXPECT_FLOAT_EQ(gate.dist, 60);
    EXPECT_FLOAT_EQ(gate.height, 14);
    // More than a byte holds: cut to eight bits, 258 would become 2.
    EXPECT_EQ(gate.race, 258);
    EXPECT_FLOAT_EQ(gate.box, 0.12f);
    EXPECT_EQ(gate.races, (std::vector<int32_t>{0, 4}));
    EXPECT_EQ(gate.outfits, (std::vector<int32_t>{1}));
    EXPECT_EQ(gate.views, (std::vector<int32_t>{2}));
    EXPECT_EQ(gate.anims, (std::vector<int32_t>{3, 4}));
    EXPECT_EQ(gate.times, (std::vector<std::string>{"Day", "Night"}));
    EXPECT_FLOAT_EQ(gate.seconds, 2.5f);
    EXPECT_TRUE(gate.strip);
    EXPECT_EQ(gate.models, (std::vector<std::string>{"m:1"}));
    EXPECT_TRUE(gate.pass);
    EXPECT_EQ(spec.shots[1].name, "second");
    // A spot may leave out its position, and the list is then empty, so code that uses it has to
    // check the size first.
    EXPECT_TRUE(spec.shots[1].pos.empty());
    // Text that breaks off throws and does not pass as a shorter list.
    EXPECT_THROW(BenchSpec::Read("{\"shots\": ["), JsonError);
}

/// The file goes through the client's file access: a spelling that differs from the file's only in case finds it.
TEST(BenchSpec, AFileIsReadThroughTheClientsFileAccess) {
    const TempDir folder;
    Files::CreateFolders(folder.Root() / "Bench");
    Files::WriteAtomically(folder.Root() / "Bench" / "Spots.json", R"({"shots": [{"name": "gate", "map": 3}]})");
    // Both the folder and the file are asked for in lower case, which a plain open would not find
    // on a case-sensitive file system.
    const BenchSpec spec = BenchSpec::ReadFile(folder.Root() / "bench" / "spots.json");
    ASSERT_EQ(spec.shots.size(), 1u);
    EXPECT_EQ(spec.shots[0].name, "gate");
    EXPECT_ANY_THROW(BenchSpec::ReadFile(folder.Root() / "Bench" / "missing.json"));
}

TEST(BenchLog, AFlushWritesEveryLineAgainAndAMissingFolderOnlyWarns) {
    const TempDir dir;
    std::vector<std::string> warnings;
    // The log reports into this vector by reference, so the vector is declared first and outlives
    // it. The folder "later" does not exist yet.
    BenchLog log(dir / "later" / "bench.log", [&](std::string_view text) { warnings.emplace_back(text); });
    log.Add("# one");
    EXPECT_FALSE(log.Flush());
    EXPECT_FALSE(log.Flush());
    // Each failed flush warns again.
    EXPECT_EQ(warnings.size(), 2u);
    EXPECT_FALSE(Files::IsFile(log.File));

    Files::CreateFolders(dir / "later");
    log.Add("two FAIL");
    EXPECT_TRUE(log.Flush());
    // "# one" was added before the two failed flushes and is still written, so a failure loses no
    // lines.
    EXPECT_EQ(Files::ReadText(log.File), "# one\ntwo FAIL\n");
    EXPECT_TRUE(log.LastHas("FAIL"));
    log.Add("three");
    EXPECT_TRUE(log.Flush());
    // The file is replaced as a whole. Appending all lines again would repeat the first two.
    EXPECT_EQ(Files::ReadText(log.File), "# one\ntwo FAIL\nthree\n");
    // Looks at the newest line alone: "two FAIL" is still in the file, but "three" came after it.
    EXPECT_FALSE(log.LastHas("FAIL"));
}

}  // namespace
}  // namespace zq
