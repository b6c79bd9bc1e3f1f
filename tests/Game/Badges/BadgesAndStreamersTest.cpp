/*
 * Raw list messages are fed to the badge and streamer holders, and lookups and chat prefixes are
 * then checked against what was kept. An accepted list replaces the former one as a whole; a
 * refused one returns false and leaves the version alone. An empty list is valid and differs from
 * having received none, which the known flag tells.
 */
#include <gtest/gtest.h>

#include "Game/Badges/ZqBadges.h"
#include "Game/Streamers/ZqStreamers.h"
#include "Net/Feeds/Chat/ChatLine.h"
#include "Support/Game/GameData.h"

namespace zq {
namespace {

// A count of -1 writes the real number of entries; another value lets the header disagree with the
// body.
Bytes BadgeList(std::initializer_list<std::pair<uint32_t, uint8_t>> entries, uint8_t ver = 1, int count = -1) {
    ByteWriter out;
    out.U8(ver).U16(static_cast<uint16_t>(count < 0 ? entries.size() : count));
    for (const auto& [serial, bits] : entries)
        out.U32(serial).U8(bits);
    return out.Take();
}

TEST(Badges, KeepOnlyKnownBadgesFromValidLists) {
    ZqBadges badges;
    // Clearing a holder that has received nothing is no change, so the version stays at 0.
    badges.Clear();
    EXPECT_EQ(badges.Version(), 0);
    EXPECT_FALSE(badges.OnList(BadgeList({{1, 1}}, 2)));
    EXPECT_FALSE(badges.OnList(BadgeList({}, 1, 201)));
    // Two low bits are kept: 4 becomes 0 and 7 becomes 3. The extra byte at the end does not spoil
    // the list.
    Bytes padded = BadgeList({{1, 4}, {2, 7}});
    padded.push_back(0);
    ASSERT_TRUE(badges.OnList(padded));
    EXPECT_EQ(badges.BitsOf(1), 0);
    EXPECT_EQ(badges.BitsOf(2), 3);
    ASSERT_TRUE(badges.OnList(BadgeList({})));
    EXPECT_EQ(badges.Count(), 0);
    EXPECT_TRUE(badges.Known());
    EXPECT_EQ(badges.Version(), 2);

    EXPECT_EQ(ZqBadges::CountOf(3), 2);
    EXPECT_EQ(ZqBadges::Nth(3, 1), 1);
    // Nth counts the set bits and returns a bit's position. In 2 the first set bit is bit 1, and
    // there is no second, hence -1.
    EXPECT_EQ(ZqBadges::Nth(2, 0), 1);
    EXPECT_EQ(ZqBadges::Nth(2, 1), -1);
    EXPECT_EQ(ZqBadges::Origin(false, 0, 0, 100, 1), glm::vec2(-30, 74));
    // A second badge moves the start 31 further left, from -30 to -61. With true as the first
    // argument, x stays at 12 even for three badges.
    EXPECT_EQ(ZqBadges::Origin(false, 0, 0, 100, 2), glm::vec2(-61, 74));
    EXPECT_EQ(ZqBadges::Origin(true, 12, 50, 0, 3), glm::vec2(12, 23));
}

TEST(Streamers, ReplaceTheirListWholeOrNotAtAll) {
    ZqStreamers streamers;
    streamers.Clear();
    EXPECT_EQ(streamers.Version, 0);
    EXPECT_FALSE(streamers.OnList(Bytes{2, 3, 0}));
    EXPECT_FALSE(streamers.OnList(Bytes{1, 3, 101}));
    // Two serials are announced but the second has three of its four bytes, so the first is not
    // taken either.
    EXPECT_FALSE(streamers.OnList(Bytes{1, 3, 2, 1, 0, 0, 0, 2, 0, 0}));
    ASSERT_TRUE(streamers.OnList(Bytes{1, 0xFF, 1, 9, 0, 0, 0}));
    // 0xFF is cut to its two low bits.
    EXPECT_EQ(streamers.Flags, 3);
    EXPECT_TRUE(streamers.HasTitle(9));
    // A list may run past its serials.
    ASSERT_TRUE(streamers.OnList(Bytes{1, 1, 1, 8, 0, 0, 0, 0}));
    EXPECT_TRUE(streamers.IsStreamer(8));
    EXPECT_FALSE(streamers.IsStreamer(9));
    ASSERT_TRUE(streamers.OnList(Bytes{1, 0, 0}));
    EXPECT_EQ(streamers.Count(), 0);
    EXPECT_TRUE(streamers.Known);
    streamers.Clear();
    // Three accepted lists and this Clear, which had something to forget, make 4.
    EXPECT_EQ(streamers.Version, 4);
    EXPECT_EQ(ZqStreamers::PlateTitle(false, true, ""), std::nullopt);
    EXPECT_EQ(ZqStreamers::PlateTitle(false, true, "Elder"), "Elder");
}

TEST(Streamers, TagChatLinesButNotOwnWhispers) {
    const GameData data;
    ZqStreamers streamers;
    ASSERT_TRUE(streamers.OnList(Bytes{1, 2, 2, 5, 0, 0, 0, 6, 0, 0, 0}));
    const auto who = [&](uint8_t type, uint32_t serial, std::string sender) {
        return ZqStreamers::ChatWho({.Type = type, .SenderSerial = serial, .Sender = std::move(sender)}, 5, &streamers,
                                    "Me");
    };
    EXPECT_EQ(who(0, 5, "Me"), "[Streamer] Me: ");
    EXPECT_EQ(who(0, 5, "me"), "[Streamer] me: ");
    // Serial 5 is the player's own, so this whisper is outgoing and the name is the receiver's.
    // The tag is left out although 5 is on the list.
    EXPECT_EQ(who(2, 5, "Friend"), "[To]Friend: ");
    EXPECT_EQ(who(2, 6, "Star"), "[From][Streamer] Star: ");
    EXPECT_EQ(who(0, 7, "Other"), "Other: ");
    EXPECT_EQ(who(0, 7, ""), "");
}

}  // namespace
}  // namespace zq
