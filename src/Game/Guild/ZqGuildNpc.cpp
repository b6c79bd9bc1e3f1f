/*
 * Builds the requests for guild founding, joining, rooms, rankings and battles, and turns the
 * answers into the state held by ZqGuildNpc. A handler first reads its message into a record; one
 * that cannot be read leaves the stored lists as they were. Rankings and the schedule carry a
 * version number, which is kept from the answer and sent with the next request. The room handlers
 * return a RoomAnswer, which tells the caller what text to show, whether to move the player and
 * whether to offer entry. They also clear the waiting flag when an answer to a room request
 * arrives.
 */
#include "Game/Guild/ZqGuildNpc.h"

#include <algorithm>

#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "Net/Feeds/Chat/ZqText.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/AnswerRecords.h"
#include "Protocol/Records/GuildRecords.h"
#include "Protocol/Records/GuildRequests.h"
#include "Protocol/ZqWire.h"

namespace zq {
namespace {

// Also the index of the asker's own row in a battle ranking, which lies behind the shown rows.
constexpr size_t RowsShown = 10;
// Likewise the index of the own booking in a schedule's list.
constexpr size_t BookingsShown = 4;
constexpr int32_t BattleText = 901980;
constexpr std::string_view BattleEnglish = "Unable to teleport during a battle.";

}  // namespace

namespace {

// Serves any request record with a wszGuildName field; that field must hold at least the NameMax +
// 1 bytes that Name17 returns, as the copy does not check its size.
template <class Request>
Bytes WithName(std::string_view name) {
    Request request;
    const Bytes field = ZqGuildNpc::Name17(name);
    std::copy(field.begin(), field.end(), request.wszGuildName.begin());
    return ZqWire::Build(request);
}

std::string Name(ByteView field) {
    return ZqText::CStr(field);
}

}  // namespace

Bytes ZqGuildNpc::BuildEstablish(std::string_view name) {
    return WithName<_guild_establish_request_clzo>(name);
}

Bytes ZqGuildNpc::BuildJoinApply(std::string_view guildName) {
    return WithName<_guild_join_apply_request_clzo>(guildName);
}

Bytes ZqGuildNpc::BuildQuery(uint32_t serial) {
    return ZqWire::Build(_guild_query_info_request_clzo{.dwGuildSerial = serial});
}

Bytes ZqGuildNpc::BuildRoomRent(uint32_t guild, uint8_t type) {
    return ZqWire::Build(_guildroom_rent_request_clzo{.dwGuildSerial = guild, .byRoomType = type});
}

Bytes ZqGuildNpc::BuildRoomEnter(uint32_t guild) {
    return ZqWire::Build(_guildroom_enter_request_clzo{.dwGuildSerial = guild});
}

Bytes ZqGuildNpc::BuildRoomOut(uint32_t guild) {
    return ZqWire::Build(_guildroom_out_request_clzo{.dwGuildSerial = guild});
}

Bytes ZqGuildNpc::BuildGuildRank(bool weekly, uint32_t ver, uint8_t race) {
    if (weekly) return ZqWire::Build(_weekly_guild_rank_request_clzo{.dwVer = ver, .byRace = race});
    return ZqWire::Build(_total_guild_rank_request_clzo{.dwVer = ver, .byRace = race});
}

Bytes ZqGuildNpc::BuildBattleRank(uint8_t race, uint8_t page) {
    return ZqWire::Build(_guild_battle_rank_list_request_clzo{.byRace = race, .byPage = page});
}

Bytes ZqGuildNpc::BuildSchedule(uint32_t ver, uint8_t day, uint8_t page) {
    return ZqWire::Build(_guild_battle_reserved_schedule_request_clzo{.dwVer = ver, .byDay = day, .byPage = page});
}

Bytes ZqGuildNpc::BuildScore() {
    return ZqWire::Build(_guild_battle_current_battle_info_request_clzo{});
}

std::optional<Bytes> ZqGuildNpc::AskRank(bool weekly, uint8_t race) {
    // Races 0 to 2 index the arrays below, so a higher one must be turned away before they are
    // touched.
    if (race > 2) return std::nullopt;
    RankAsked[weekly][race] = true;
    // The version of the ranking already held goes along; TakeGuildRank and OnWeeklyNoData store
    // it per kind and race, with index 1 for weekly and 0 for total.
    return BuildGuildRank(weekly, RankVer[weekly][race], race);
}

Bytes ZqGuildNpc::AskSchedule(uint8_t day, uint8_t page) {
    Day = day;
    // The frame must be built before SchedVer is dropped below, or the known version would never
    // be sent. Until OnSchedule or OnScheduleSame sets it again, a further request carries version
    // 0.
    Bytes frame = BuildSchedule(SchedVer == NoVersion ? 0 : SchedVer, day, page);
    SchedVer = NoVersion;
    return frame;
}

bool ZqGuildNpc::ParseDownload(ByteView b, Download& d) {
    const auto head = ZqMessages::TryRead<_guild_member_download_zocl>(b);
    if (!head) return false;
    // Replaces the whole of d; when the message cannot be read, d keeps what the caller had in it.
    d = {.Type = head->byKind,
         .Serial = head->dwGuildSerial,
         .Grade = head->byGuildGrade,
         .Rizazi = head->dTotalDalant,
         .RoomType = head->byRoomType,
         .RoomRest = head->nRoomRestSec};
    return true;
}

// Gives 0 for a message that does not fit, and 2 for a player who is not on the roster, the same
// state as an ordinary class byte gets from StateOfClass.
uint8_t ZqGuildNpc::OwnState(ByteView b, uint32_t selfSerial) {
    if (!ZqMessages::Fits(Op::guild_member_download_zocl, false, b)) return 0;
    for (const GuildRoster::Item& member : ReadGuildRoster(GuildRosterPart(b)).Members) {
        if (member.Fields.dwSerial == selfSerial) return StateOfClass(member.Fields.byClass);
    }
    return 2;
}

std::optional<std::string> ZqGuildNpc::OnMemberDownload(ByteView b, uint32_t selfSerial) {
    Download d;
    if (!ParseDownload(b, d)) return std::nullopt;
    OwnRizazi = d.Rizazi;
    // A grade of 0 is raised to 1.
    OwnGrade = std::max<uint8_t>(1, d.Grade);
    State = OwnState(b, selfSerial);
    std::optional<std::string> line;
    // Types 0 and 1 are rooms. With any other type the stored RoomType stays as it is and no line
    // is returned.
    if (d.RoomType <= 1) {
        RoomType = d.RoomType;
        line = ZqLang::Printf(ZqStep3Data::Text(2762), RestText(d.RoomRest));
    }
    Touch();
    return line;
}

namespace {

// TakeRanks picks the overload by the row's type. Here Last holds the master's name, while the
// weekly overload puts the week's score there as text.
ZqGuildNpc::GuildRank RankOf(const GuildTotalRank& row) {
    return {.Rank = row.byRank, .Name = Name(row.wszGuildName), .Grade = row.byGrade, .Last = Name(row.wszMasterName)};
}

ZqGuildNpc::GuildRank RankOf(const GuildWeeklyRank& row) {
    return {.Rank = row.byRank,
            .Name = Name(row.wszGuildName),
            .Grade = row.byGrade,
            .Last = std::to_string(row.dwWeekScore)};
}

ZqGuildNpc::BattleRank RankOf(const GuildBattleRank& row) {
    return {.Rank = row.nRank,
            .Grade = row.byGrade,
            .Name = Name(row.wszGuildName),
            .Win = row.dwWin,
            .Lose = row.dwLose,
            .Draw = row.dwDraw,
            .Score = row.dwScore};
}

ZqGuildNpc::Reservation BookingOf(const GuildBooking& row) {
    return {.Name1 = Name(row.wszRedName),
            .Name2 = Name(row.wszBlueName),
            .Race1 = row.byRedRace,
            .Race2 = row.byBlueRace,
            .SH = row.byStartHour,
            .SM = row.byStartMin,
            .EH = row.byEndHour,
            .EM = row.byEndMin};
}

/// A ranking's rows up to the count and its shown rows, and the asker's own row behind them where it came.
template <class Result, class Row>
void TakeRanks(const Result& result, size_t shown, std::vector<Row>& rows, std::optional<Row>& own) {
    rows.clear();
    // The count comes from the message, so it is capped at the shown rows; a larger one would take
    // the own row for a listed one.
    for (const auto& row : EntriesOf(result.List, std::min<size_t>(result.byCount, shown)))
        rows.push_back(RankOf(row));
    // The own row has a fixed place and does not follow the last filled row: with 3 rows filled
    // out of 10 shown, it is still List[10].
    own = result.byOwn != 0 ? std::optional(RankOf(result.List[shown])) : std::nullopt;
}

template <class Result>
bool TakeGuildRank(ZqGuildNpc& npc, bool weekly, ByteView b) {
    const auto result = ZqMessages::TryRead<Result>(b);
    // The race is checked before it indexes the lists, and a refused message changes nothing.
    if (!result || result->byRace > 2) return false;
    TakeRanks(*result, Result::Rows, npc.RankLists[weekly][result->byRace], npc.OwnRank[weekly][result->byRace]);
    npc.RankVer[weekly][result->byRace] = result->dwVer;
    npc.Touch();
    return true;
}

}  // namespace

bool ZqGuildNpc::OnGuildRank(bool weekly, ByteView b) {
    return weekly ? TakeGuildRank<_weekly_guild_rank_result_zocl>(*this, true, b)
                  : TakeGuildRank<_total_guild_rank_result_zocl>(*this, false, b);
}

void ZqGuildNpc::OnWeeklyNoData(ByteView b) {
    const auto none = ZqMessages::TryRead<weekly_guild_rank_result_no_data>(b);
    if (!none || none->byRace > 2) return;
    // Index 1 is the weekly ranking; the total one of the same race is left alone. The version is
    // still kept for the next request.
    RankLists[1][none->byRace].clear();
    OwnRank[1][none->byRace].reset();
    RankVer[1][none->byRace] = none->dwVer;
    Touch();
}

bool ZqGuildNpc::OnBattleRank(ByteView b) {
    const auto result = ZqMessages::TryRead<guild_battle_rank_list_result>(b);
    if (!result) return false;
    BattleRace = result->byRace;
    BattlePage = result->byPage;
    BattleMaxPage = result->byMaxPage;
    TakeRanks(*result, RowsShown, BattleRanks, OwnBattle);
    Touch();
    return true;
}

void ZqGuildNpc::OnBattleRankNoData(ByteView b) {
    const auto none = ZqMessages::TryRead<guild_battle_rank_list_no_data>(b);
    if (!none) return;
    BattleRace = none->byRace;
    // Page and page count go to 0 together with the rows, so no page of an earlier race remains.
    BattlePage = BattleMaxPage = 0;
    BattleRanks.clear();
    OwnBattle.reset();
    Touch();
}

void ZqGuildNpc::OnScheduleSame(ByteView b) {
    const auto same = ZqMessages::TryRead<_guild_battle_reserved_schedule_same_result_zocl>(b);
    if (!same) return;
    // The rows already held stay valid; only the version that AskSchedule dropped has to be put
    // back.
    SchedVer = same->dwVer;
    Touch();
}

bool ZqGuildNpc::OnSchedule(ByteView b) {
    const auto result = ZqMessages::TryRead<_guild_battle_reserved_schedule_result_zocl>(b);
    // Only days 0 and 1 are accepted here, whereas OnScheduleNoData lowers a higher day to 1.
    if (!result || result->byDay > 1) return false;
    SchedVer = result->dwVer;
    Today = result->byToday;
    Tomorrow = result->byTomorrow;
    Day = result->byDay;
    SchedPage = result->byPage;
    SchedMaxPage = result->byMaxPage;
    Schedule.clear();
    for (const GuildBooking& row : EntriesOf(result->List, std::min<size_t>(result->byCount, BookingsShown)))
        Schedule.push_back(BookingOf(row));
    // As in TakeRanks, the own booking sits at a fixed index behind the four shown ones.
    OwnReservation = result->byOwn != 0 ? std::optional(BookingOf(result->List[BookingsShown])) : std::nullopt;
    Touch();
    return true;
}

void ZqGuildNpc::OnScheduleNoData(ByteView b) {
    const auto none = ZqMessages::TryRead<guild_battle_reserved_schedule_no_data>(b);
    if (!none) return;
    Today = none->byToday;
    Tomorrow = none->byTomorrow;
    Day = std::min<int>(1, none->byDay);
    Schedule.clear();
    OwnReservation.reset();
    SchedPage = SchedMaxPage = 0;
    Touch();
}

bool ZqGuildNpc::OnScore(ByteView b) {
    const auto score = ZqMessages::TryRead<guild_battle_current_battle_info_result>(b);
    if (!score) return false;
    RedName = Name(score->wszRedName);
    BlueName = Name(score->wszBlueName);
    RedScore = score->dwRedScore;
    BlueScore = score->dwBlueScore;
    RedGoals = score->dwRedGoals;
    BlueGoals = score->dwBlueGoals;
    // The time left in seconds: 1 hour, 2 minutes and 3 seconds become 3723.
    TimeLeft = static_cast<float>(score->byLeftHour * 3600 + score->byLeftMin * 60 + score->byLeftSec);
    BattleRunning = ScoreKnown = true;
    Touch();
    return true;
}

void ZqGuildNpc::OnNoBattle(ByteView b) {
    const auto error = ZqMessages::TryRead<guild_battle_current_battle_info_error>(b);
    // Only return code 1 settles that no battle is running, which counts as a known score state.
    // Another code, or an unreadable message, leaves both flags unchanged.
    if (error && error->byRetCode == 1) {
        BattleRunning = false;
        ScoreKnown = true;
    }
    Touch();
}

ZqGuildNpc::RoomAnswer ZqGuildNpc::OnRentResult(ByteView b, bool hasGuild) {
    RoomAnswer answer;
    // Cleared before the message is read, so that even an unreadable answer ends the wait. The
    // enter and out handlers do the same.
    RoomWaiting = false;
    const auto result = ZqMessages::TryRead<_guildroom_rent_result_zocl>(b);
    if (!result) return answer;
    RoomType = result->byRoomType;
    // Codes 10 and 3 lead to the offer to enter, but only with a room type of 0 or 1 and a guild
    // to enter it with.
    if ((result->byRetCode == 10 || result->byRetCode == 3) && RoomType <= 1 && hasGuild) {
        answer.OfferEnter = true;
    } else {
        RoomType = NoRoom;
        // A code 10 or 3 that failed the conditions above also arrives here; its id is 0, so the
        // answer stays without text. Code 1 gives text 3263.
        if (const int32_t id = RentErrorText(result->byRetCode); id != 0) answer.Text = ZqStep3Data::Text(id);
    }
    RoomPending = NoRoom;
    Touch();
    return answer;
}

ZqGuildNpc::RoomAnswer ZqGuildNpc::OnEnterResult(ByteView b) {
    RoomAnswer answer;
    RoomWaiting = false;
    const auto result = ZqMessages::TryRead<_guildroom_enter_result_zocl>(b);
    if (!result) return answer;
    switch (result->byRetCode) {
        case 10:
            // Code 10 is the one that moves the player; the text tells how long the room's rent
            // still runs, worded by RestText.
            answer = {.Text = ZqLang::Printf(ZqStep3Data::Text(2762), RestText(result->nRestSec)),
                      .Move = true,
                      .Map = result->byMap,
                      .X = result->zPos[0],
                      .Y = result->zPos[1],
                      .Z = result->zPos[2]};
            break;
        case 60: answer.Text = ZqLang::T(BattleText, BattleEnglish); break;
        case 2: answer.Text = ZqStep3Data::Text(2926); break;
        default: answer.Text = ZqStep3Data::Text(3271); break;
    }
    return answer;
}

ZqGuildNpc::RoomAnswer ZqGuildNpc::OnOutResult(ByteView b) {
    RoomAnswer answer;
    RoomWaiting = false;
    const auto result = ZqMessages::TryRead<_guildroom_out_result_zocl>(b);
    if (!result) return answer;
    // Leaving moves the player without any text. A code other than 10 or 60 returns an empty
    // answer, so nothing is shown and nobody is moved.
    if (result->byRetCode == 10) {
        answer = {.Move = true, .Map = result->byMap, .X = result->zPos[0], .Y = result->zPos[1], .Z = result->zPos[2]};
    } else if (result->byRetCode == 60) {
        answer.Text = ZqLang::T(BattleText, BattleEnglish);
    }
    return answer;
}

ZqGuildNpc::RoomAnswer ZqGuildNpc::OnRented(ByteView b) {
    RoomAnswer answer;
    const auto rented = ZqMessages::TryRead<_guildroom_rented_inform_zocl>(b);
    if (!rented) return answer;
    // A type above 1 means that there is no room: the stored type is reset and the text is the one
    // OnEnterResult gives for code 2.
    if (rented->byRoomType <= 1) {
        RoomType = rented->byRoomType;
        answer.Text = ZqLang::Printf(ZqStep3Data::Text(2925), RoomName(rented->byRoomType));
    } else {
        RoomType = NoRoom;
        answer.Text = ZqStep3Data::Text(2926);
    }
    Touch();
    return answer;
}

}  // namespace zq
