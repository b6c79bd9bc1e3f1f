/*
 * Checks ZqWalls, which holds one-sided walls and answers whether a straight walk is blocked by
 * them. Walls come either straight from segments or from the bytes of a wall file, and both ways
 * end in Trace, so the file tests prove their result by tracing as well as by counting. Parse
 * answers bad bytes with zero walls, while Load reads a path and throws with a reason. WallFileOf
 * builds a sound file, and the failure cases are made from it by cutting bytes or overwriting one
 * word.
 */
#include <gtest/gtest.h>

#include "Game/Navigation/ZqWalls.h"
#include "Support/Game/MapFiles.h"
#include "Support/TempDir.h"

namespace zq {
namespace {

/// Faces -Z.
const ZqWalls::Segment Front = {{0, 0, 0}, {100, 0, 0}, 50};
// Same shape as Front but 900 units further along Z, so it adds to a count without touching the
// traces around the origin.
const ZqWalls::Segment FarAway = {{0, 0, 900}, {100, 0, 900}, 50};

TEST(Walls, StopAWalkTwoUnitsBeforeTheirFront) {
    // The walk meets the face at z = 0 after 10 units. Dist is measured to the face itself, while
    // Point is drawn back 2 units to z = -2, so the two don't describe the same spot.
    const ZqWalls::Hit hit = ZqWalls::FromSegments({Front}).Trace({50, 0, -10}, {50, 0, 10});
    EXPECT_TRUE(hit.Blocked);
    EXPECT_EQ(hit.Dist, 10);
    EXPECT_EQ(hit.Point, glm::vec3(50, 0, -2));
    EXPECT_EQ(hit.WallB, Front.B);
}

TEST(Walls, BlockOnlyWhatCrossesTheirFaceFromTheFront) {
    // The borders are slightly soft: a start 0.005 behind the face still counts as in front, and a
    // pass 0.005 beyond the end at x = 100 still hits, but 0.5 beyond it misses. A NaN coordinate
    // must give an unblocked answer.
    const struct {
        const char* What;
        glm::vec3 From;
        glm::vec3 To;
        bool Blocked;
    } cases[] = {
        {"from behind", {50, 0, 10}, {50, 0, -10}, false},
        {"over", {50, 60, -10}, {50, 60, 10}, false},
        {"under", {50, -20, -10}, {50, -20, 10}, false},
        {"ending on the face", {50, 0, -10}, {50, 0, 0}, true},
        {"starting a hair behind it", {50, 0, 0.005f}, {50, 0, 10}, true},
        {"stepping off the face", {50, 0, 0}, {50, 0, -10}, false},
        {"grazing the end", {100.005f, 0, -10}, {100.005f, 0, 10}, true},
        {"past the end", {100.5f, 0, -10}, {100.5f, 0, 10}, false},
        {"from far outside the grid", {50, 0, -9000}, {50, 0, 9000}, true},
        {"from nowhere", {NAN, 0, -10}, {50, 0, 10}, false},
    };
    const ZqWalls walls = ZqWalls::FromSegments({Front});
    for (const auto& [what, from, to, blocked] : cases) {
        EXPECT_EQ(walls.Trace(from, to).Blocked, blocked) << what;
    }
}

TEST(Walls, LeavingOneWallCancelsThoseBeyondIt) {
    // The second wall's ends run from x = 100 to 0, so it faces +Z. A walk from z = -30 leaves it
    // through its back at z = -20, which also cancels Front at z = 0. Starting at z = -10, between
    // the two, the same walk is blocked.
    const ZqWalls walls = ZqWalls::FromSegments({Front, {{100, 0, -20}, {0, 0, -20}, 50}});
    EXPECT_FALSE(walls.Trace({50, 0, -30}, {50, 0, 10}).Blocked);
    EXPECT_TRUE(walls.Trace({50, 0, -10}, {50, 0, 10}).Blocked);
}

TEST(WallFile, TakesEachListedSoundLineOnce) {
    const std::vector<ZqWalls::Segment> lines = {
        Front,
        FarAway,
        {{5, 0, 5}, {5, 30, 5}, 50},
        {{0, 0, 0}, {9, 0, 0}, 0},
        {{0, 0, 0}, {9, 0, 0}, INFINITY},
        {{0, NAN, 0}, {9, 0, 0}, 50},
    };
    const ZqWalls walls = ZqWalls::Parse(WallFileOf(lines, {0, 0, 2, 3, 4, 5, 900}));
    EXPECT_EQ(walls.Count(), 1);
    EXPECT_TRUE(walls.Trace({50, 0, -10}, {50, 0, 10}).Blocked);
}

TEST(WallFile, GivesNoWallsWhenItIsNotWhole) {
    const Bytes good = WallFileOf({Front, FarAway});
    ASSERT_EQ(ZqWalls::Parse(good).Count(), 2);
    // Overwrites four bytes in a copy, so good stays intact for the next case.
    const auto withWord = [&](size_t offset, uint32_t value) {
        return ByteWriter().Append(good).WriteAt<uint32_t>(offset, value).Take();
    };
    EXPECT_EQ(ZqWalls::Parse(ByteView(good).first(good.size() - 1)).Count(), 0);
    EXPECT_EQ(ZqWalls::Parse(withWord(0, 19)).Count(), 0);
    EXPECT_EQ(ZqWalls::Parse(withWord(32, 0xFFFFFFFF)).Count(), 0);
    EXPECT_EQ(ZqWalls::Parse(WallFileOf({Front})).Count(), 0);
}

TEST(WallFile, KeepsItsWallsWhenOneLiesAbsurdlyFar) {
    // The far wall is still counted, but its huge coordinates must not keep the trace from finding
    // the near one.
    const ZqWalls walls = ZqWalls::Parse(WallFileOf({Front, {{1e30f, 0, 1e6f}, {1e30f, 0, 2e6f}, 50}}));
    EXPECT_EQ(walls.Count(), 2);
    EXPECT_TRUE(walls.Trace({50, 0, -10}, {50, 0, 10}).Blocked);
}

TEST(WallFile, IsFoundInAnyCaseAndPastAnEmptyFolderOfTheSameName) {
    const TempDir client;
    // On a file system that tells case apart this makes two folders matching "harbour", and the
    // search must go on past the one without a wall file.
    client.Write("map/HARBOUR/readme.txt", "");
    const Path file = client.Write("map/Harbour/hARBOUR.EBP", WallFileOf({Front, FarAway}));
    EXPECT_EQ(ZqWalls::FindEbp(client.Root(), "harbour"), file);
    EXPECT_EQ(ZqWalls::FindEbp(client.Root(), "desert"), std::nullopt);
    EXPECT_EQ(ZqWalls::Load(file).Count(), 2);
    EXPECT_THROW(ZqWalls::Load(client / "none.ebp"), FileError);
}

TEST(WallFile, LoadingOneCutShortOrOfAnotherVersionFailsWithTheReasonWhileOneLineIsNoFault) {
    const TempDir client;
    const Bytes good = WallFileOf({Front, FarAway});
    const Path cut = client.Write("cut.ebp", ByteView(good).first(good.size() - 1));
    const Path header = client.Write("header.ebp", ByteView(good).first(100));
    const Path version = client.Write("version.ebp", ByteWriter().Append(good).WriteAt<uint32_t>(0, 19).Take());
    // The first pair is spelled out because the element type is deduced from it; the bare braces
    // after it can only convert to that type.
    for (const auto& [file, reason] :
         {std::pair{cut, "cut short"}, {header, "shorter than its header"}, {version, "not of version 20"}}) {
        try {
            (void)ZqWalls::Load(file);
            // Reached only when Load returns normally, which would mean the damaged file was
            // accepted.
            ADD_FAILURE() << file;
        } catch (const DataError& error) {
            EXPECT_NE(std::string(error.what()).find(reason), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find(file.filename().string()), std::string::npos) << error.what();
        }
    }
    // A file with a single line loads without an error yet gives no walls, the same count that
    // Parse gives for it.
    EXPECT_EQ(ZqWalls::Load(client.Write("one.ebp", WallFileOf({Front}))).Count(), 0);
}

}  // namespace
}  // namespace zq
