/*
 * Feeds message bodies into a ZqGuildBoard and compares the roster, state, notices and applicants
 * it then holds with what those bodies carry. Reset gives the board the player's own serial and a
 * guild serial, a member download fills the roster, and later handlers look members up in it by
 * serial. Roster downloads are written byte by byte in Download so that a wrong length can be
 * declared, while single records go through Body or EncodeCounted. Where notices are checked,
 * GameData and its texts.json have to be in place first.
 */
#include <gtest/gtest.h>

#include "Game/Guild/ZqGuildBoard.h"
#include "Protocol/Records/CountedRecord.h"
#include "Protocol/Records/GuildRecords.h"
#include "Support/Game/GameData.h"
#include "Support/Game/SentFrames.h"

namespace zq {
namespace {

struct Entry {
    std::string Name;
    uint32_t Serial;
    uint8_t Level, Class, Rank;
};

// Writes a 50-byte head and behind it the variable part: guild name, member count and one row per
// member. The part is built first because the head ends with its length. A negative declared
// stands for the real length; other values go out as given, so the head can promise more than the
// body holds.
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

template <WireRecord T>
Bytes Body(const T& record) {
    const auto bytes = EncodeRecord(record);
    return Bytes(bytes.begin(), bytes.end());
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
    // State follows from the player's own row: serial 1 is Ann, whose class byte 3 becomes state
    // 5, two more than the byte.
    ASSERT_TRUE(board.OnDownload(Download(0, "Wolves", {{"Ann", 1, 30, 3, 0}, {"Bo", 2, 20, 1, 1}})));
    EXPECT_EQ(board.Name, "Wolves");
    EXPECT_EQ(board.State, 5);
    EXPECT_EQ(board.Leader()->Name, "Ann");
    EXPECT_EQ(board.Grade, 1);
    EXPECT_EQ(board.Members.front().Name, "Bo");  // rank descending
    EXPECT_EQ(board.Notices, (std::vector<std::pair<int, std::string>>{{0, "Welcome to Wolves"}}));

    board.OnMemberLogin(Body(guild_member_login_inform{.Place = {.dwMemberSerial = 2, .byMap = 4, .byRegion = 6}}));
    // The new roster holds Bo alone. His online flag, map and region are carried over from the old
    // entry with the same serial, since a download row has none of the three.
    ASSERT_TRUE(board.OnDownload(Download(1, "Wolves", {{"Bo", 2, 21, 1, 1}})));
    EXPECT_TRUE(board.Find(2)->Online);
    EXPECT_EQ(board.Find(2)->Map, 4);
    EXPECT_EQ(board.Find(2)->Region, 6);
    EXPECT_EQ(board.State, 5);  // not listed: a senior state stays

    // The variable part is really 22 bytes: 8 for the guild name and the count, 14 for Bo's row.
    ASSERT_TRUE(board.OnDownload(Download(1, "Wolves", {{"Bo", 2, 21, 1, 1}}, 5000)));
    EXPECT_EQ(board.Members.size(), 1u);  // a length beyond the body reads what is there
    // One byte less than the 50 of the head, so the body is refused.
    EXPECT_FALSE(board.OnDownload(Bytes(49)));
}

TEST(GuildBoard, FollowsMembersThroughTheirChanges) {
    const GameData data;
    data.Write("texts.json", R"({"1302": "%s joined", "2753": "%s left the world"})");
    ZqGuildBoard board;
    board.Reset(1, 77);
    ASSERT_TRUE(board.OnDownload(Download(1, "Wolves", {{"Ann", 1, 30, 1, 0}, {"Bo", 2, 20, 3, 1}})));

    _guild_join_accept_inform_zocl joined{
        .dwAccepterSerial = 2, .dwMemberSerial = 3, .byClass = 1, .byLevel = 12, .dwPvpPoint = 40, .byRank = 2};
    std::ranges::copy(std::string_view("Cid"), joined.wszName.begin());
    board.OnAcceptInform(Body(joined));
    ASSERT_NE(board.Find(3), nullptr);
    // A rank byte of 2 is kept as 3: the roster counts ranks from one, the message from zero.
    EXPECT_EQ(std::tuple(board.Find(3)->Name, board.Find(3)->Level, board.Find(3)->Pvp, board.Find(3)->Rank),
              std::tuple("Cid", 12, 40u, 3));
    EXPECT_TRUE(board.Find(3)->Online);
    EXPECT_EQ(board.Notices.back().second, "Cid joined");

    // Of the lists, only the entries that the count names are read; members off the roster are passed over.
    _guild_alter_member_state_inform_zocl levels{.byAlterMemberNum = 2};
    // Three entries are filled though the count is 2. Serial 9 is not on the roster and must not
    // stop the reading, since serial 3 comes after it. Bo's entry lies beyond the count, so he
    // keeps level 20.
    levels.MemberList[0] = {.dwMemberSerial = 9, .byLevel = 50};
    levels.MemberList[1] = {.dwMemberSerial = 3, .byLevel = 13, .dwPvpPoint = 41};
    levels.MemberList[2] = {.dwMemberSerial = 2, .byLevel = 50};
    board.OnAlterState(EncodeCounted(levels, &_guild_alter_member_state_inform_zocl::MemberList, 2));
    EXPECT_EQ(std::tuple(board.Find(3)->Level, board.Find(3)->Pvp), std::tuple(13, 41u));
    EXPECT_EQ(board.Find(2)->Level, 20);

    _guild_alter_member_grade_inform_zocl grades{.byCount = 1};
    // Serial 1 is the player, so the change reaches the board's own state too: class byte 3 gives
    // code 5 and state 5, and rank byte 4 gives rank 5.
    grades.MemberList[0] = {.dwMemberSerial = 1, .byRank = 4, .byClass = 3};
    // Cleared by hand, so that the flag found below was set by OnAlterGrade and not by an earlier
    // message.
    board.IdentityChanged = false;
    board.OnAlterGrade(EncodeCounted(grades, &_guild_alter_member_grade_inform_zocl::MemberList, 1));
    EXPECT_EQ(std::tuple(board.Find(1)->Rank, board.Find(1)->Code, board.State), std::tuple(5, 5, 5));
    EXPECT_TRUE(board.IdentityChanged);

    // The size names the count and the one place behind it.
    _guild_member_buddy_download_zocl online{.wDataSize = 8, .byCount = 1};
    online.List[0] = {.dwMemberSerial = 2, .byMap = 7, .byRegion = 8};
    online.List[1] = {.dwMemberSerial = 3, .byMap = 9};
    board.OnBuddyDownload(EncodeCounted(online, &_guild_member_buddy_download_zocl::List, 1));
    EXPECT_EQ(std::tuple(board.Find(2)->Online, board.Find(2)->Map, board.Find(2)->Region), std::tuple(true, 7, 8));
    EXPECT_NE(board.Find(3)->Map, 9);
    board.OnMemberPos(Body(_guild_member_pos_inform_zocl{.Place = {.dwMemberSerial = 2, .byMap = 1, .byRegion = 2}}));
    EXPECT_EQ(board.Find(2)->Map, 1);
    board.OnMemberLogoff(Body(_guild_member_logoff_inform_zocl{.dwMemberSerial = 2}));
    EXPECT_EQ(std::tuple(board.Find(2)->Online, board.Find(2)->Map), std::tuple(false, 255));
    EXPECT_EQ(board.Notices.back().second, "Bo left the world");

    EXPECT_FALSE(board.OnInfoUpdate(Body(_guild_info_update_inform_zocl{.dwGuildSerial = 78, .byGrade = 4})));
    ASSERT_TRUE(board.OnInfoUpdate(Body(_guild_info_update_inform_zocl{.dwGuildSerial = 77,
                                                                       .byGrade = 4,
                                                                       .dwEmblemBack = 5,
                                                                       .dwEmblemMark = 6,
                                                                       .dwWin = 7,
                                                                       .dwDraw = 8,
                                                                       .dwLose = 9})));
    EXPECT_EQ(std::tuple(board.Grade, board.EmblemBack, board.EmblemMark, board.Win, board.Draw, board.Lose),
              std::tuple(4, 5u, 6u, 7u, 8u, 9u));
}

TEST(GuildBoard, SortsStablyAndFindsPages) {
    ZqGuildBoard board;
    for (uint32_t n = 0; n < 25; ++n) {
        // Names run from m100 to m124, so their text order is also the order of the serials.
        // Levels alternate between 0 and 1, which leaves many equal keys for the stable sort to
        // keep in order.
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
    // Sorted by name, m122 stands at index 22. The page starts as 0, so a 2 must have been written
    // by FindPage.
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
    // An entry placed by hand shows that a refused body leaves the list as it was, neither emptied
    // nor partly replaced.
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
    // The 255 cannot be a plain count here, as no entry follows it and a body that is cut short is
    // refused. It is taken as an empty list.
    EXPECT_TRUE(board.OnApplierDownload(Bytes{0, 0, 255}));
    EXPECT_TRUE(board.Appliers.empty());
    EXPECT_TRUE(board.Notices.empty());

    // The board was reset without a guild, yet the application gives it a name and state 1. It
    // also keeps serial 77, against which OnDisjoint is matched.
    _guild_join_apply_result_zocl applied{.dwGuildSerial = 77};
    std::ranges::copy(std::string_view("Wolves"), applied.wszGuildName.begin());
    board.OnApplyResult(Body(applied));
    EXPECT_EQ(board.Name, "Wolves");
    EXPECT_EQ(board.State, 1);
    board.OnDisjoint(Body(_guild_disjoint_inform_zocl{.dwGuildSerial = 78}));  // another guild
    EXPECT_EQ(board.State, 1);
    board.OnDisjoint(Body(_guild_disjoint_inform_zocl{.dwGuildSerial = 77}));
    EXPECT_EQ(board.State, 0);

    board.Reset(1, 77);
    ASSERT_TRUE(board.OnDownload(Download(1, "Wolves", {{"Ann", 1, 30, 2, 0}, {"Bo", 2, 20, 1, 1}})));
    // Both flags are set, and there are texts for leaving and for expulsion; the notice shows that
    // byExpelled decides.
    board.OnLeaveInform(Body(guild_leave_inform{.bySelf = 1, .byExpelled = 1, .dwMemberSerial = 2}));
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
