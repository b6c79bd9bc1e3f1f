/*
 * Checks the rules behind the guild NPC: wording of times and errors, conditions for founders and
 * names, and what ZqGuildNpc keeps from rankings, schedules, scores and room answers. The rules
 * are static functions and need no object, while the handlers get encoded bodies and the case then
 * reads the npc's fields. Answers and requests depend on each other: a ranking or schedule answer
 * stores a version, and the next request sends it back.
 */
#include <gtest/gtest.h>

#include "Game/Guild/ZqGuildNpc.h"
#include "Protocol/Records/GuildRecords.h"
#include "Protocol/Records/GuildRequests.h"
#include "Protocol/ZqWire.h"
#include "Support/Game/GameData.h"
#include "Support/Game/SentFrames.h"

namespace zq {
namespace {

using Npc = ZqGuildNpc;

TEST(GuildNpc, WordsRestTimesAndShares) {
    const GameData data;
    data.Write("texts.json", R"({"2612": "moments", "2045": "%d min", "2613": "%d h %d min", "2670": "%d h",
                                 "1614": "Error %d", "1587": "Busy"})");
    // Seconds are cut, not rounded: 125 gives 2 min. Anything below a minute, negative rests
    // included, has one wording, and a full hour leaves out its zero minutes, which is why 3600
    // and 3660 take different texts.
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
    // With no points on either side there is nothing to divide by, so the percentages are 0 and 0
    // and the red share is one half. For 1 against 2 the parts are 33.3 and 66.7, given as 33 and
    // 67, which still add up to 100.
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
    // Sixteen Cyrillic letters take 32 bytes in UTF-8, so the limit has to count characters, not
    // bytes of the string. Name17 cuts the seventeenth letter off and ends its 17 bytes with a
    // zero.
    const std::string cyrillic16 = "АБВГДЕЖЗИЙКЛМНОП";
    EXPECT_EQ(Npc::CheckName(cyrillic16), Npc::NameCheck::Ok);
    EXPECT_EQ(Npc::CheckName(cyrillic16 + "Р"), Npc::NameCheck::TooLong);
    const Bytes name = Npc::Name17(cyrillic16 + "Р");
    EXPECT_EQ(name.size(), 17u);
    EXPECT_EQ(name[16], 0);
}

// The part behind the head is built first, because the head carries its size. Members are given as
// serial and class byte, and the cases below take serial 1 as the player. The rest time of 7200
// seconds is what later reads as 2 h.
Bytes Download(uint8_t roomType, const std::vector<std::pair<uint32_t, uint8_t>>& members) {
    Bytes part;
    GuildNameText::Append(part, AsBytes("W"));
    part.push_back(static_cast<uint8_t>(members.size()));
    for (const auto& [serial, cls] : members)
        GuildRoster::Append(part, {.Name = Bytes{'x'}, .Fields = {.dwSerial = serial, .byLevel = 1, .byClass = cls}});
    const _guild_member_download_zocl head{.byKind = 1,
                                           .dwGuildSerial = 77,
                                           .byGuildGrade = 3,
                                           .dTotalDalant = 1e6,
                                           .byRoomType = roomType,
                                           .nRoomRestSec = 7200,
                                           .wDataSize = static_cast<uint16_t>(part.size())};
    return EncodeHeaded(head, part);
}

TEST(GuildNpc, ReadsTheMemberDownloadBeforeTheBoard) {
    const GameData data;
    data.Write("texts.json", R"({"2762": "Room: %s", "2670": "%d h"})");
    // OwnState works on the raw body, without an npc. Class byte 3 in the row of serial 1 gives 5,
    // a roster without that serial gives 2, and a body too short for its head gives 0.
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

// The field starts as zeros, so a shorter text is ended by them. std::copy does not look at Width:
// the text must fit, with one place left for the closing zero.
template <size_t Width>
TextField<Width> Text(std::string_view text) {
    TextField<Width> field{};
    std::copy(text.begin(), text.end(), field.begin());
    return field;
}

template <WireRecord T>
Bytes Body(const T& record) {
    const auto bytes = EncodeRecord(record);
    return Bytes(bytes.begin(), bytes.end());
}

TEST(GuildNpc, ReadsRankingsScheduleAndScore) {
    Npc npc;
    _total_guild_rank_result_zocl total{.dwVer = 6, .byRace = 1, .byOwn = 0, .byCount = 2};
    // Rows beyond byCount are filled too, so reading too many would show in the size of the list.
    for (uint8_t row = 0; row < total.List.size(); ++row)
        total.List[row] = {.byRank = static_cast<uint8_t>(row + 1),
                           .wszGuildName = Text<17>("G" + std::to_string(row)),
                           .byGrade = 2,
                           .wszMasterName = Text<17>("M")};
    const Bytes totalBody = Body(total);
    EXPECT_FALSE(npc.OnGuildRank(false, ByteView(totalBody).first(totalBody.size() - 1)));
    ASSERT_TRUE(npc.OnGuildRank(false, totalBody));
    EXPECT_EQ(npc.RankLists[0][1].size(), 2u);
    EXPECT_EQ(npc.RankLists[0][1][1].Name, "G1");
    EXPECT_EQ(npc.RankLists[0][1][1].Last, "M");
    EXPECT_FALSE(npc.OwnRank[0][1]);  // the own flag is 0
    EXPECT_EQ(npc.RankVer[0][1], 6u);

    SentFrames zone;
    EXPECT_TRUE(zone.SendFrame(*npc.AskRank(false, 1)));
    EXPECT_EQ(zone.Last(), ZqWire::Build(_total_guild_rank_request_clzo{.dwVer = 6, .byRace = 1}));
    // The same frame written out: 9 is the whole length including its own two bytes, 2 + 1 + 1 + 4
    // + 1, and version 6 is the one that the answer above brought.
    EXPECT_EQ(zone.Last(), ByteWriter().U16(9).U8(13).U8(37).U32(6).U8(1).Take());
    EXPECT_TRUE(npc.RankAsked[0][1]);
    EXPECT_FALSE(npc.AskRank(true, 3));

    _weekly_guild_rank_result_zocl weekly{.dwVer = 8, .byRace = 2, .byOwn = 1, .byCount = 1};
    // The player's own guild travels in the last place of the list and is read because byOwn is 1.
    // For the weekly ranking Last holds the score as text, where the total ranking has the
    // master's name.
    weekly.List.back() = {.byRank = 11, .wszGuildName = Text<17>("W"), .byGrade = 1, .dwWeekScore = 1234};
    ASSERT_TRUE(npc.OnGuildRank(true, Body(weekly)));
    EXPECT_EQ(npc.OwnRank[1][2]->Last, "1234");
    weekly.byRace = 3;
    EXPECT_FALSE(npc.OnGuildRank(true, Body(weekly)));  // no such race
    // An answer without data empties the list and the own row but still stores its version.
    npc.OnWeeklyNoData(Body(weekly_guild_rank_result_no_data{.dwVer = 9, .byRace = 2}));
    EXPECT_TRUE(npc.RankLists[1][2].empty());
    EXPECT_FALSE(npc.OwnRank[1][2]);
    EXPECT_EQ(npc.RankVer[1][2], 9u);

    // The schedule request carries the known version and then waits.
    npc.SchedVer = 5;
    // Asking sends the known version 5 and then forgets it, so a second request before the answer
    // goes out with version 0. The answer that nothing has changed brings the version back.
    const Bytes schedule = npc.AskSchedule(1, 0);
    EXPECT_EQ(schedule, ByteWriter().U16(10).U8(27).U8(58).U32(5).U8(1).U8(0).Take());
    EXPECT_EQ(npc.SchedVer, Npc::NoVersion);
    EXPECT_EQ(npc.AskSchedule(0, 0), ByteWriter().U16(10).U8(27).U8(58).U32(0).U8(0).U8(0).Take());
    npc.OnScheduleSame(Body(_guild_battle_reserved_schedule_same_result_zocl{.dwVer = 5}));
    EXPECT_EQ(npc.SchedVer, 5u);
    _guild_battle_reserved_schedule_result_zocl booked{
        .dwVer = 7, .byToday = 3, .byTomorrow = 4, .byDay = 2, .byPage = 0, .byMaxPage = 1, .byOwn = 1, .byCount = 1};
    // Every row gets the same booking, so the own one is filled as well, wherever the record keeps
    // it.
    for (GuildBooking& row : booked.List)
        row = {.wszRedName = Text<17>("Red"),
               .byRedRace = 0,
               .wszBlueName = Text<17>("Blue"),
               .byBlueRace = 1,
               .byStartHour = 20,
               .byEndHour = 21,
               .byEndMin = 30};
    EXPECT_FALSE(npc.OnSchedule(Body(booked)));  // day 2 is no day
    booked.byDay = 1;
    ASSERT_TRUE(npc.OnSchedule(Body(booked)));
    ASSERT_EQ(npc.Schedule.size(), 1u);
    EXPECT_EQ(npc.Schedule[0].Name2, "Blue");
    EXPECT_EQ(npc.Schedule[0].Race2, 1);
    EXPECT_EQ(npc.OwnReservation->EM, 30);
    EXPECT_EQ(npc.SchedMaxPage, 1);

    guild_battle_rank_list_result battle{.byRace = 1, .byPage = 2, .byMaxPage = 3, .byOwn = 1, .byCount = 1};
    battle.List[0] = {.nRank = 4, .byGrade = 2, .wszGuildName = Text<17>("Oaks"), .dwWin = 5, .dwScore = 9};
    battle.List.back() = {.nRank = 40, .wszGuildName = Text<17>("Mine"), .dwDraw = 1};
    ASSERT_TRUE(npc.OnBattleRank(Body(battle)));
    ASSERT_EQ(npc.BattleRanks.size(), 1u);
    EXPECT_EQ(npc.BattleRanks[0].Name, "Oaks");
    EXPECT_EQ(npc.BattleRanks[0].Score, 9u);
    EXPECT_EQ(npc.OwnBattle->Rank, 40);
    EXPECT_EQ(std::tuple(npc.BattleRace, npc.BattlePage, npc.BattleMaxPage), std::tuple(1, 2, 3));
    npc.OnBattleRankNoData(Body(guild_battle_rank_list_no_data{.byRace = 2}));
    EXPECT_EQ(npc.BattleRace, 2);
    EXPECT_TRUE(npc.BattleRanks.empty());
    EXPECT_FALSE(npc.OwnBattle);

    const guild_battle_current_battle_info_result score{.wszRedName = Text<17>("Red"),
                                                        .wszBlueName = Text<17>("Blue"),
                                                        .dwRedScore = 1,
                                                        .dwBlueScore = 2,
                                                        .byLeftHour = 1,
                                                        .byLeftMin = 2,
                                                        .byLeftSec = 3};
    ASSERT_TRUE(npc.OnScore(Body(score)));
    // 1 hour, 2 minutes and 3 seconds: 3600 + 120 + 3.
    EXPECT_EQ(npc.TimeLeft, 3723.0f);
    EXPECT_EQ(npc.BlueName, "Blue");
    EXPECT_EQ(npc.BlueScore, 2u);
    EXPECT_TRUE(npc.BattleRunning);
    npc.OnNoBattle(Bytes{1});
    EXPECT_FALSE(npc.BattleRunning);
    // Hearing that no battle runs is an answer too, so the score counts as known.
    EXPECT_TRUE(npc.ScoreKnown);
}

TEST(GuildNpc, FollowsTheGuildRoom) {
    const GameData data;
    data.Write("texts.json", R"({"3264": "Too poor", "2925": "Rented: %s", "2755": "Hall", "2926": "No room"})");
    Npc npc;
    // Set by hand as if a request were open, to see that the answer clears both.
    npc.RoomWaiting = true;
    npc.RoomPending = 1;
    const auto rent = [](uint8_t code, uint8_t type) {
        return Body(_guildroom_rent_result_zocl{.byRetCode = code, .byRoomType = type});
    };
    const Npc::RoomAnswer rented = npc.OnRentResult(rent(10, 1), true);
    EXPECT_TRUE(rented.OfferEnter);
    EXPECT_EQ(npc.RoomType, 1);
    EXPECT_EQ(npc.RoomPending, Npc::NoRoom);
    EXPECT_FALSE(npc.RoomWaiting);
    EXPECT_EQ(npc.OnRentResult(rent(3, 1), false).Text, std::nullopt);  // no guild: cleared without a word
    EXPECT_EQ(npc.RoomType, Npc::NoRoom);
    EXPECT_EQ(npc.OnRentResult(rent(2, 0), true).Text, "Too poor");

    const Bytes entered =
        Body(_guildroom_enter_result_zocl{.byRetCode = 10, .byMap = 30, .zPos = {-5, 6, 7}, .nRestSec = 60});
    const Npc::RoomAnswer moved = npc.OnEnterResult(entered);
    EXPECT_TRUE(moved.Move);
    EXPECT_EQ(moved.Map, 30);
    EXPECT_EQ(std::tuple(moved.X, moved.Y, moved.Z), std::tuple(-5, 6, 7));
    EXPECT_EQ(npc.OnEnterResult(Bytes(14)).Text, std::nullopt);
    const Npc::RoomAnswer out =
        npc.OnOutResult(Body(_guildroom_out_result_zocl{.byRetCode = 10, .byMap = 2, .zPos = {1, 2, 3}}));
    EXPECT_TRUE(out.Move);
    EXPECT_EQ(std::tuple(out.Map, out.Z), std::tuple(2, 3));
    // The byte is a room type: 1 is worded with the name Hall, while 4 gets the text for no room.
    EXPECT_EQ(npc.OnRented(Bytes{1}).Text, "Rented: Hall");
    EXPECT_EQ(npc.OnRented(Bytes{4}).Text, "No room");
}

}  // namespace
}  // namespace zq
