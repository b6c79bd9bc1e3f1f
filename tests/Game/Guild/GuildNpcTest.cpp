#include <gtest/gtest.h>

#include "Game/Guild/ZqGuildNpc.h"
#include "Support/Game/GameData.h"
#include "Support/Game/SentFrames.h"

namespace zq {
namespace {

using Npc = ZqGuildNpc;

TEST(GuildNpc, WordsRestTimesAndShares) {
    const GameData data;
    data.Write("texts.json", R"({"2612": "moments", "2045": "%d min", "2613": "%d h %d min", "2670": "%d h",
                                 "1614": "Error %d", "1587": "Busy"})");
    const std::pair<int64_t, std::string_view> rests[] = {
        {-5, "moments"}, {59, "moments"}, {125, "2 min"}, {3600, "1 h"}, {3660, "1 h 1 min"}};
    for (const auto& [seconds, text] : rests) {
        EXPECT_EQ(Npc::RestText(seconds), text) << seconds;
    }
    EXPECT_EQ(Npc::ErrorText(0), std::nullopt);
    EXPECT_EQ(Npc::ErrorText(10), "Busy");
    EXPECT_EQ(Npc::ErrorText(6), "Error 6");
    EXPECT_EQ(Npc::RentErrorText(3), 0);
    EXPECT_EQ(Npc::RentErrorText(11), 3252);
    EXPECT_EQ(Npc::RentErrorText(99), 3271);

    Npc npc;
    EXPECT_EQ(npc.Percent(), std::make_pair(0, 0));
    EXPECT_EQ(npc.RedShare(), 0.5f);
    npc.RedScore = 1;
    npc.BlueScore = 2;
    EXPECT_EQ(npc.Percent(), std::make_pair(33, 67));
    npc.BlueScore = 0;
    EXPECT_EQ(npc.RedShare(), 1.0f);
}

TEST(GuildNpc, ChecksFoundersAndNames) {
    EXPECT_EQ(Npc::CheckEstablish(false, 8, false), Npc::EstablishCheck::NotEligible);
    EXPECT_EQ(Npc::CheckEstablish(true, 8, true), Npc::EstablishCheck::InGuild);
    EXPECT_EQ(Npc::CheckEstablish(false, 8, true), Npc::EstablishCheck::Ok);
    EXPECT_EQ(Npc::CheckName(""), Npc::NameCheck::Empty);
    const std::string cyrillic16 = "АБВГДЕЖЗИЙКЛМНОП";
    EXPECT_EQ(Npc::CheckName(cyrillic16), Npc::NameCheck::Ok);
    EXPECT_EQ(Npc::CheckName(cyrillic16 + "Р"), Npc::NameCheck::TooLong);
    const Bytes name = Npc::Name17(cyrillic16 + "Р");
    EXPECT_EQ(name.size(), 17u);
    EXPECT_EQ(name[16], 0);
}

Bytes Download(uint8_t roomType, const std::vector<std::pair<uint32_t, uint8_t>>& members) {
    ByteWriter part;
    part.U8(1).Append(AsBytes("W")).U8(static_cast<uint8_t>(members.size()));
    for (const auto& [serial, cls] : members)
        part.U8(1).Append(AsBytes("x")).U32(serial).U8(1).U32(0).U8(cls).U8(0);
    ByteWriter out;
    out.U8(1).U32(77).U8(3).U32(0).U32(0).F64(1e6).F64(0).U8(roomType).I32(7200);
    out.U8(0).U32(0).U32(0).U32(0).U16(static_cast<uint16_t>(part.Size())).Append(part.View());
    return out.Take();
}

TEST(GuildNpc, ReadsTheMemberDownloadBeforeTheBoard) {
    const GameData data;
    data.Write("texts.json", R"({"2762": "Room: %s", "2670": "%d h"})");
    EXPECT_EQ(Npc::OwnState(Download(2, {{4, 0}, {1, 3}}), 1), 5);
    EXPECT_EQ(Npc::OwnState(Download(2, {{4, 0}}), 1), 2);
    EXPECT_EQ(Npc::OwnState(Bytes(49), 1), 0);

    Npc npc;
    EXPECT_EQ(npc.OnMemberDownload(Download(2, {{1, 1}}), 1), std::nullopt);
    EXPECT_EQ(npc.RoomType, Npc::NoRoom);
    EXPECT_EQ(npc.State, 3);
    EXPECT_EQ(npc.OwnGrade, 3);
    EXPECT_EQ(npc.OwnRizazi, 1e6);
    EXPECT_EQ(npc.OnMemberDownload(Download(1, {}), 1), "Room: 2 h");
    EXPECT_EQ(npc.RoomType, 1);
    EXPECT_EQ(npc.State, 2);
}

TEST(GuildNpc, ReadsRankingsScheduleAndScore) {
    Npc npc;
    ByteWriter total;
    total.U32(6).U8(1).U8(0).U8(2);
    for (int row = 0; row < 11; ++row)
        total.U8(static_cast<uint8_t>(row + 1)).FixedText("G" + std::to_string(row), 17).U8(2).FixedText("M", 17);
    EXPECT_FALSE(npc.OnGuildRank(false, total.View().first(402)));
    ASSERT_TRUE(npc.OnGuildRank(false, total.View()));
    EXPECT_EQ(npc.RankLists[0][1].size(), 2u);
    EXPECT_EQ(npc.RankLists[0][1][1].Name, "G1");
    EXPECT_FALSE(npc.OwnRank[0][1]);  // the own flag is 0
    EXPECT_EQ(npc.RankVer[0][1], 6u);

    SentFrames zone;
    EXPECT_TRUE(zone.SendFrame(*npc.AskRank(false, 1)));
    EXPECT_EQ(zone.Last(), ByteWriter().U16(9).U8(13).U8(37).U32(6).U8(1).Take());
    EXPECT_TRUE(npc.RankAsked[0][1]);
    EXPECT_FALSE(npc.AskRank(true, 3));

    ByteWriter weekly;
    weekly.U32(8).U8(2).U8(1).U8(1);
    for (int row = 0; row < 11; ++row)
        weekly.U8(static_cast<uint8_t>(row + 1)).FixedText("W", 17).U8(1).U32(1234);
    ASSERT_TRUE(npc.OnGuildRank(true, weekly.View()));
    EXPECT_EQ(npc.OwnRank[1][2]->Last, "1234");
    npc.OnWeeklyNoData(ByteWriter().U32(9).U8(2).Take());
    EXPECT_TRUE(npc.RankLists[1][2].empty());
    EXPECT_FALSE(npc.OwnRank[1][2]);

    // The schedule request carries the known version and then waits.
    npc.SchedVer = 5;
    const Bytes schedule = npc.AskSchedule(1, 0);
    EXPECT_EQ(schedule, ByteWriter().U16(10).U8(27).U8(58).U32(5).U8(1).U8(0).Take());
    EXPECT_EQ(npc.SchedVer, Npc::NoVersion);
    EXPECT_EQ(npc.AskSchedule(0, 0), ByteWriter().U16(10).U8(27).U8(58).U32(0).U8(0).U8(0).Take());
    npc.OnScheduleSame(ByteWriter().U32(5).Take());
    EXPECT_EQ(npc.SchedVer, 5u);
    ByteWriter booked;
    booked.U32(7).U8(3).U8(4).U8(2).U8(0).U8(1).U8(1).U8(1);
    for (int row = 0; row < 5; ++row)
        booked.FixedText("Red", 17).U8(0).FixedText("Blue", 17).U8(1).U8(20).U8(0).U8(21).U8(30);
    EXPECT_FALSE(npc.OnSchedule(booked.View()));  // day 2 is no day
    Bytes fixed = booked.Take();
    fixed[6] = 1;
    ASSERT_TRUE(npc.OnSchedule(fixed));
    ASSERT_EQ(npc.Schedule.size(), 1u);
    EXPECT_EQ(npc.Schedule[0].Name2, "Blue");
    EXPECT_EQ(npc.OwnReservation->EM, 30);

    ByteWriter score;
    score.FixedText("Red", 17).FixedText("Blue", 17).U32(1).U32(2).U32(0).U32(0).U8(1).U8(2).U8(3);
    ASSERT_TRUE(npc.OnScore(score.View()));
    EXPECT_EQ(npc.TimeLeft, 3723.0f);
    EXPECT_TRUE(npc.BattleRunning);
    npc.OnNoBattle(Bytes{1});
    EXPECT_FALSE(npc.BattleRunning);
    EXPECT_TRUE(npc.ScoreKnown);
}

TEST(GuildNpc, FollowsTheGuildRoom) {
    const GameData data;
    data.Write("texts.json", R"({"3264": "Too poor", "2925": "Rented: %s", "2755": "Hall", "2926": "No room"})");
    Npc npc;
    npc.RoomWaiting = true;
    npc.RoomPending = 1;
    const Npc::RoomAnswer rented = npc.OnRentResult(Bytes{10, 0, 1}, true);
    EXPECT_TRUE(rented.OfferEnter);
    EXPECT_EQ(npc.RoomType, 1);
    EXPECT_EQ(npc.RoomPending, Npc::NoRoom);
    EXPECT_FALSE(npc.RoomWaiting);
    EXPECT_EQ(npc.OnRentResult(Bytes{3, 0, 1}, false).Text, std::nullopt);  // no guild: cleared without a word
    EXPECT_EQ(npc.RoomType, Npc::NoRoom);
    EXPECT_EQ(npc.OnRentResult(Bytes{2, 0, 0}, true).Text, "Too poor");

    const Bytes entered = ByteWriter().U8(10).U8(0).U8(30).U16(0).I16(-5).I16(6).I16(7).U32(60).Take();
    const Npc::RoomAnswer moved = npc.OnEnterResult(entered);
    EXPECT_TRUE(moved.Move);
    EXPECT_EQ(moved.Map, 30);
    EXPECT_EQ(moved.X, -5);
    EXPECT_EQ(npc.OnEnterResult(Bytes(14)).Text, std::nullopt);
    EXPECT_EQ(npc.OnRented(Bytes{1}).Text, "Rented: Hall");
    EXPECT_EQ(npc.OnRented(Bytes{4}).Text, "No room");
}

}  // namespace
}  // namespace zq
