/*
 * Builds small camera track files in memory, parses them and checks what comes out: which tracks
 * survive, how positions are sampled between keys, and where the eye and its target end up. Broken
 * files are built the same way, with counts that do not match the data, and must end in an
 * exception. TrackFile writes the counts it is told, so a well-formed file needs numbers that
 * match its Track and Node calls.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "Base/Bytes.h"
#include "Support/UI/TrackFile.h"
#include "UI/Lobby/ZqLobbyCam.h"

namespace zq {
namespace {

// The view points into the parameter, which is gone once the caller's statement ends. The tests go
// on using the result, so it must own everything it keeps.
ZqLobbyCam Parse(Bytes file) {
    return ZqLobbyCam::Parse(ByteView(file.data(), file.size()));
}

TEST(LobbyCam, TracksKeepTheirKeysAndTheLaterOfTwoNamesWins) {
    const ZqLobbyCam cam = Parse(TrackFile(3)
                                     .Track("c_ex01", 0.9f, 1)
                                     .Node({0, 0, 0}, {{0, {0, 0, 0}}, {30, {30, 60, 90}}, {1600, {9, 9, 9}}})
                                     .Track("late", 0.8f, 1)
                                     .Node({0, 0, 0}, {{1499, {1, 1, 1}}})
                                     .Track("C_EX01", 0.7f, 1)
                                     .Node({5, 5, 5}, {{0, {1, 2, 3}}, {12, {3, 2, 1}}})
                                     .Take());
    // Three tracks go in and two come out, because "c_ex01" and "C_EX01" count as one name. The
    // later one replaces the earlier as a whole: the length is 12 from its own keys, not 30.
    EXPECT_EQ(cam.Tracks.size(), 2u);
    EXPECT_FLOAT_EQ(cam.Fov, 0.7f) << "the last track sets the field of view";
    EXPECT_FLOAT_EQ(cam.LengthOf("c_ex01"), 12) << "the later of the two names";
    EXPECT_FLOAT_EQ(cam.LengthOf("late"), 0) << "keys from frame 1499 on lengthen nothing";
    EXPECT_FLOAT_EQ(cam.LengthOf("missing"), 0);
    EXPECT_NEAR(cam.VerticalFov(), 0.7f * 0.788f, 1e-6f);
}

TEST(LobbyCam, PositionsAreSampledBetweenKeysAndSwappedIntoServerOrder) {
    const ZqLobbyCam cam =
        Parse(TrackFile(1).Track("move", 0.95f, 1).Node({7, 7, 7}, {{10, {0, 0, 0}}, {20, {10, 20, 30}}}, 1).Take());
    // The node's own {7, 7, 7} turns up in none of the results below; where there are keys, they
    // decide.
    const ZqLobbyCam::Node& node = cam.Tracks.at("move").Nodes[0];
    // Before the first key and after the last the nearest key holds, with no extrapolation. Frame
    // 15 is halfway between keys 10 and 20, which gives half of (10, 20, 30).
    EXPECT_EQ(ZqLobbyCam::SamplePos(node, 0), glm::vec3(0));
    EXPECT_EQ(ZqLobbyCam::SamplePos(node, 15), glm::vec3(5, 10, 15));
    EXPECT_EQ(ZqLobbyCam::SamplePos(node, 99), glm::vec3(10, 20, 30));
    // One node: the eye stands 100 units along the node's x axis; the rest rotation is the identity here.
    glm::vec3 eye, target;
    ASSERT_TRUE(cam.Evaluate("move", 15, eye, target));
    // SamplePos returned (5, 10, 15) for this frame in the file's order; Evaluate swaps y and z.
    EXPECT_EQ(target, glm::vec3(5, 15, 10));
    EXPECT_EQ(eye, glm::vec3(105, 15, 10));
    EXPECT_FALSE(cam.Evaluate("nothing", 0, eye, target));
    // A failed Evaluate resets the eye, so a caller cannot rely on its earlier value of (105, 15,
    // 10).
    EXPECT_EQ(eye, glm::vec3(0));

    // The file's rotations are inverses: a quarter turn stored about z turns x towards -y.
    const glm::quat quarter = glm::angleAxis(glm::radians(-90.0f), glm::vec3(0, 0, 1));
    const glm::vec3 turned = ZqLobbyCam::Rotate(quarter, {1, 0, 0});
    EXPECT_NEAR(turned.x, 0, 1e-5f);
    EXPECT_NEAR(turned.y, -1, 1e-5f);
}

TEST(LobbyCam, CountsThatTheFileCannotHoldAreRefusedBeforeUse) {
    struct Case {
        const char* What;
        Bytes File;
    };
    Bytes cut = TrackFile(1).Track("a", 1, 1).Node({0, 0, 0}, {{0, {1, 1, 1}}, {5, {2, 2, 2}}}).Take();
    // The counts in the file stay as they were, but the last six bytes they promise are gone.
    cut.resize(cut.size() - 6);
    // The largest positive int passes any test for a negative count, so only a comparison with the
    // bytes that are left can refuse it.
    Case cases[] = {
        {"a negative node count", TrackFile(1).Track("a", 1, -1).Take()},
        {"more nodes than bytes", TrackFile(1).Track("a", 1, 50000).Take()},
        {"a huge node count", TrackFile(1).Track("a", 1, 0x7FFFFFFF).Take()},
        {"keys past the end", std::move(cut)},
    };
    // Not const, since each file is moved into Parse.
    for (Case& c : cases)
        EXPECT_THROW(Parse(std::move(c.File)), std::exception) << c.What;
    // A negative key count is as broken as a negative node count.
    Bytes negative = TrackFile(1).Track("a", 1, 1).Node({0, 0, 0}, {}).Take();
    // With no keys nothing follows the node's counts, so the key count can be found from the end
    // of the file. Four bytes of 0xFF read as -1.
    const size_t countAt = negative.size() - 8;
    negative[countAt] = negative[countAt + 1] = negative[countAt + 2] = negative[countAt + 3] = 0xFF;
    EXPECT_THROW(Parse(std::move(negative)), std::exception);
    // No tracks, or a header that promises more than the file has, reads what is there.
    EXPECT_TRUE(Parse(TrackFile(0).Take()).Tracks.empty());
    // Unlike the node and key counts, the number of tracks is only an upper limit: five are
    // promised, one is there, and one is read.
    EXPECT_EQ(Parse(TrackFile(5).Track("one", 1, 0).Take()).Tracks.size(), 1u);
}

}  // namespace
}  // namespace zq
