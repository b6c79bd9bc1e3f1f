/*
 * Checks two sets of lookups that keep no state between calls. Gestures are found by id or by wire
 * number, and from an id come the name of the animation clip and the finished request frame. Rank
 * auras are worked out from flag bits and a rank byte, which is handed in and returned rather than
 * stored.
 */
#include <gtest/gtest.h>

#include "Game/Gestures/ZqGestures.h"
#include "Game/Ranks/ZqRankAura.h"
#include "Support/Game/SentFrames.h"

namespace zq {
namespace {

TEST(Gestures, FindClipsByIdAndWire) {
    EXPECT_FALSE(ZqGestures::ById(0));
    // Ids run from 1 to 18 with nothing at either side, and the wire number is one less: id 18 is
    // wire 17.
    EXPECT_FALSE(ZqGestures::ById(19));
    EXPECT_EQ(ZqGestures::ById(18)->Name, "Jump");
    EXPECT_EQ(ZqGestures::ByWire(17)->Name, "Jump");
    EXPECT_EQ(ZqGestures::ClipName("DUDODIR", 3), "DUDODIR_COMMON_GESTURE_GREETINGS_NONE_01_00");
    // The last argument picks a variant. Jump has a variant 1; an unknown 5 falls back to 00, as
    // does the 1 for a gesture that has only one clip.
    EXPECT_EQ(ZqGestures::ClipName("X", 18, 1), "X_COMMON_GESTURE_JUMP_NONE_02_01");
    EXPECT_EQ(ZqGestures::ClipName("X", 18, 5), "X_COMMON_GESTURE_JUMP_NONE_02_00");
    EXPECT_EQ(ZqGestures::ClipName("X", 3, 1), "X_COMMON_GESTURE_GREETINGS_NONE_01_00");
    EXPECT_EQ(ZqGestures::ClipName("X", 8), std::nullopt);
}

TEST(Gestures, ClicksBuildTheirRequestAndPassTheSendRules) {
    // The frame starts with its length in two bytes, low byte first, followed by the two bytes of
    // the op. The body is the wire number, 1 for id 2, and the flag.
    EXPECT_EQ(ZqGestures::BuildClick(2, 1), (Bytes{6, 0, 13, 21, 1, 1}));
    EXPECT_EQ(ZqGestures::BuildClick(1, 0), (Bytes{6, 0, 13, 21, 0, 0}));
    // Id 3 goes out under another op and without the flag, which makes the frame one byte shorter.
    EXPECT_EQ(ZqGestures::BuildClick(3, 1), (Bytes{5, 0, 13, 22, 2}));
    // An unknown id gives an empty frame, so a caller has to check for that before sending.
    EXPECT_TRUE(ZqGestures::BuildClick(40, 1).empty());
    SentFrames zone;
    for (const int id : {1, 2, 3, 17, 18}) {
        const Bytes frame = ZqGestures::BuildClick(id, 0);
        const FrameView view = *ZqWire::TryRead(frame);
        EXPECT_TRUE(zone.Send(view.Op, view.Body)) << id;
    }
}

TEST(RankAuras, FollowTheFlags) {
    using namespace ZqRankAura;
    // Both flags are set, and the leader's aura wins over the vice's.
    const Want leader = Frame(3, Patriarch | Vice, 0, -1, false);
    EXPECT_EQ(leader.Rank, 0x11F70160u);
    EXPECT_EQ(leader.Scale, 1.5f);
    // With -1 as the fourth argument a guild master gets no aura yet, only the request for guild
    // data; with 3 the aura is there. Comparing the whole Want shows that nothing else is set.
    EXPECT_EQ(Frame(1, GuildMaster, 0, -1, false), (Want{.NeedGuild = true}));
    EXPECT_EQ(Frame(1, GuildMaster, 0, 3, false).Rank, 0x11F70162u);
    EXPECT_EQ(Frame(2, Vice | AuraSkill, 1, 0, false).ViceSkill, 0x3F6F1FB0u);
    EXPECT_TRUE(Frame(2, Vice, 1, 0, true).ViceSkillEnds);
    EXPECT_EQ(Frame(0, Stone, 1, 0, false).Stone, StoneId);
    EXPECT_EQ(RankId(2, 2), RankId(2, 5));

    // A stone carrier who becomes the leader keeps its rank byte while it holds the stone.
    uint8_t rank = OnStateFlag(1, Stone | Patriarch);
    // The rank byte of one call is the input of the next, so the order matters: the state flag
    // first, then the frame.
    rank = OnFrame(rank, Stone | Patriarch);
    EXPECT_EQ(rank, 1);
    EXPECT_EQ(OnFrame(rank, Patriarch), 3);
    EXPECT_FALSE(Resets(Carrier | Stone | GuildBattle));
    EXPECT_TRUE(Resets(Carrier | Stone));
    const std::array<uint32_t, 3> targets = {5, 0xFFFFFFFF, 7};
    // 0xFFFFFFFF stands in the second place of the list and still must not match, or a target
    // without a serial would get a marker.
    EXPECT_EQ(MarkerKind(targets, 0xFFFFFFFF), -1);
    EXPECT_EQ(MarkerKind(targets, 7), 2);
    // The three targets have kinds 0 to 2; a kind past them gives the id 0.
    EXPECT_EQ(MarkerId(3), 0u);
}

}  // namespace
}  // namespace zq
