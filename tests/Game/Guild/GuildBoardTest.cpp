#include <gtest/gtest.h>

#include "Game/Guild/ZqGuildBoard.h"
#include "Support/Game/GameData.h"
#include "Support/Game/SentFrames.h"

namespace zq {
namespace {

struct Entry {
    std::string Name;
    uint32_t Serial;
    uint8_t Level, Class, Rank;
};

Bytes Download(uint8_t kind, std::string_view guild, std::vector<Entry> members, int declared = -1) {
    ByteWriter part;
    part.U8(static_cast<uint8_t>(guild.size())).Append(AsBytes(guild)).U8(static_cast<uint8_t>(members.size()));
    for (const Entry& m : members) {
        part.U8(static_cast<uint8_t>(m.Name.size())).Append(AsBytes(m.Name));
        part.U32(m.Serial).U8(m.Level).U32(100).U8(m.Class).U8(m.Rank);
    }
    ByteWriter out;
    out.U8(kind).U32(77).U8(0).U32(1).U32(2).F64(10).F64(20).U8(0).I32(0).U8(5).U32(3).U32(4).U32(5);
    out.U16(static_cast<uint16_t>(declared < 0 ? part.Size() : declared)).Append(part.View());
    return out.Take();
}

TEST(GuildBoard, CountsNoRankBeforeTheMembersArrive) {
    ZqGuildBoard board;
    board.Reset(1, 77);
    EXPECT_EQ(board.State, ZqGuildBoard::NotDownloaded);
    EXPECT_TRUE(board.InGuild());
    EXPECT_FALSE(board.IsSenior());  // 255 means not downloaded, which gives no vote
    board.State = 3;
    EXPECT_TRUE(board.IsSenior());
}

TEST(GuildBoard, ReadsTheRosterAndKeepsWhoIsOnline) {
    const GameData data;
    data.Write("texts.json", R"({"1298": "Welcome to %s"})");
    ZqGuildBoard board;
    board.Reset(1, 77);
    ASSERT_TRUE(board.OnDownload(Download(0, "Wolves", {{"Ann", 1, 30, 3, 0}, {"Bo", 2, 20, 1, 1}})));
    EXPECT_EQ(board.Name, "Wolves");
    EXPECT_EQ(board.State, 5);
    EXPECT_EQ(board.Leader()->Name, "Ann");
    EXPECT_EQ(board.Grade, 1);
    EXPECT_EQ(board.Members.front().Name, "Bo");  // rank descending
    EXPECT_EQ(board.Notices, (std::vector<std::pair<int, std::string>>{{0, "Welcome to Wolves"}}));

    board.OnMemberLogin(ByteWriter().U32(2).U8(4).U8(0).U8(6).Take());
    ASSERT_TRUE(board.OnDownload(Download(1, "Wolves", {{"Bo", 2, 21, 1, 1}})));
    EXPECT_TRUE(board.Find(2)->Online);
    EXPECT_EQ(board.Find(2)->Map, 4);
    EXPECT_EQ(board.State, 5);  // not listed: a senior state stays

    ASSERT_TRUE(board.OnDownload(Download(1, "Wolves", {{"Bo", 2, 21, 1, 1}}, 5000)));
    EXPECT_EQ(board.Members.size(), 1u);  // a length beyond the body reads what is there
    EXPECT_FALSE(board.OnDownload(Bytes(49)));
}

TEST(GuildBoard, SortsStablyAndFindsPages) {
    ZqGuildBoard board;
    for (uint32_t n = 0; n < 25; ++n) {
        board.Members.push_back(
            {.Serial = n, .Name = "m" + std::to_string(100 + n), .Level = static_cast<uint8_t>(n % 2)});
    }
    board.Sort(1, false);
    EXPECT_EQ(board.Members[0].Serial, 1u);  // equal levels keep their order
    EXPECT_EQ(board.Members[1].Serial, 3u);
    board.SortBy(0);
    EXPECT_TRUE(board.SortAscending);
    EXPECT_EQ(board.Members[0].Name, "m100");
    int page = 0;
    ASSERT_TRUE(board.FindPage("m122", page));
    EXPECT_EQ(page, 2);
}

TEST(GuildBoard, FollowsApplicationsAndDepartures) {
    const GameData data;
    data.Write("texts.json", R"({"1303": "%s left", "3254": "%s was expelled", "3260": "You were expelled"})");
    ZqGuildBoard board;
    board.Reset(1, ZqGuildBoard::None);
    ByteWriter bad;
    bad.U16(0).U8(1).U8(3).Append(AsBytes("Cid")).U32(9).U8(56).U32(0).U32(0);
    board.Appliers.push_back({.Serial = 4});
    EXPECT_FALSE(board.OnApplierDownload(bad.View()));
    EXPECT_EQ(board.Appliers.size(), 1u);
    // A name over 32 bytes is refused even where the body holds it, and so is an entry that the body cuts short.
    const std::string longName(33, 'x');
    ByteWriter overlong;
    overlong.U16(0).U8(1).U8(33).Append(AsBytes(longName)).U32(9).U8(5).U32(0).U32(0);
    EXPECT_FALSE(board.OnApplierDownload(overlong.View()));
    EXPECT_FALSE(board.OnApplierDownload(ByteWriter().U16(0).U8(1).U8(3).Append(AsBytes("Cid")).U32(9).Take()));
    EXPECT_EQ(board.Appliers.size(), 1u);
    EXPECT_TRUE(board.OnApplierDownload(Bytes{0, 0, 255}));
    EXPECT_TRUE(board.Appliers.empty());
    EXPECT_TRUE(board.Notices.empty());

    board.OnApplyResult(ByteWriter().U8(0).U32(77).FixedText("Wolves", 17).Take());
    EXPECT_EQ(board.State, 1);
    board.OnDisjoint(ByteWriter().U32(77).Take());
    EXPECT_EQ(board.State, 0);

    board.Reset(1, 77);
    ASSERT_TRUE(board.OnDownload(Download(1, "Wolves", {{"Ann", 1, 30, 2, 0}, {"Bo", 2, 20, 1, 1}})));
    board.OnLeaveInform(ByteWriter().U8(1).U8(1).U32(2).Take());
    EXPECT_EQ(board.Notices.size(), 2u);
    EXPECT_EQ(board.Notices[1].second, "Bo was expelled");
    EXPECT_EQ(board.Find(2), nullptr);
    board.OnForceLeave();
    EXPECT_FALSE(board.InGuild());
    EXPECT_TRUE(board.CloseWindow);

    SentFrames zone;
    for (const Bytes& frame : {ZqGuildBoard::BuildDownload(), ZqGuildBoard::BuildApplyCancel(),
                               ZqGuildBoard::BuildAccept(true, 9), ZqGuildBoard::BuildSelfLeave()}) {
        const FrameView view = *ZqWire::TryRead(frame);
        EXPECT_TRUE(zone.Send(view.Op, view.Body)) << view.Op.ToString();
    }
}

}  // namespace
}  // namespace zq
