#include "Game/Guild/ZqGuildNpc.h"

#include <algorithm>

#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "Protocol/Records/GuildRecords.h"
#include "Protocol/ZqWire.h"

namespace zq {
namespace {

constexpr size_t RowsShown = 10;
constexpr size_t BookingsShown = 4;
constexpr int32_t BattleText = 901980;
constexpr std::string_view BattleEnglish = "Unable to teleport during a battle.";

}  // namespace

Bytes ZqGuildNpc::BuildEstablish(std::string_view name) {
    return ZqWire::Build({27, 1}, Name17(name));
}

Bytes ZqGuildNpc::BuildJoinApply(std::string_view guildName) {
    return ZqWire::Build({27, 6}, Name17(guildName));
}

Bytes ZqGuildNpc::BuildQuery(uint32_t serial) {
    return ZqWire::Build({27, 33}, ByteWriter().U32(serial).Take());
}

Bytes ZqGuildNpc::BuildRoomRent(uint32_t guild, uint8_t type) {
    return ZqWire::Build({27, 102}, ByteWriter().U32(guild).U8(type).Take());
}

Bytes ZqGuildNpc::BuildRoomEnter(uint32_t guild) {
    return ZqWire::Build({27, 104}, ByteWriter().U32(guild).Take());
}

Bytes ZqGuildNpc::BuildRoomOut(uint32_t guild) {
    return ZqWire::Build({27, 106}, ByteWriter().U32(guild).Take());
}

Bytes ZqGuildNpc::BuildGuildRank(bool weekly, uint32_t ver, uint8_t race) {
    return ZqWire::Build({13, static_cast<uint8_t>(weekly ? 39 : 37)}, ByteWriter().U32(ver).U8(race).Take());
}

Bytes ZqGuildNpc::BuildBattleRank(uint8_t race, uint8_t page) {
    return ZqWire::Build({27, 50}, ByteWriter().U32(0).U8(race).U8(page).Take());
}

Bytes ZqGuildNpc::BuildSchedule(uint32_t ver, uint8_t day, uint8_t page) {
    return ZqWire::Build({27, 58}, ByteWriter().U32(ver).U8(day).U8(page).Take());
}

Bytes ZqGuildNpc::BuildScore() {
    return ZqWire::Build({27, 62}, Bytes{0});
}

std::optional<Bytes> ZqGuildNpc::AskRank(bool weekly, uint8_t race) {
    if (race > 2) return std::nullopt;
    RankAsked[weekly][race] = true;
    return BuildGuildRank(weekly, RankVer[weekly][race], race);
}

Bytes ZqGuildNpc::AskSchedule(uint8_t day, uint8_t page) {
    Day = day;
    Bytes frame = BuildSchedule(SchedVer == NoVersion ? 0 : SchedVer, day, page);
    SchedVer = NoVersion;
    return frame;
}

bool ZqGuildNpc::ParseDownload(ByteView b, Download& d) {
    if (b.size() < 50) return false;
    const ByteReader in(b);
    d = {.Type = in.U8At(0),
         .Serial = in.U32At(1),
         .Grade = in.U8At(5),
         .Rizazi = in.F64At(14),
         .RoomType = in.U8At(30),
         .RoomRest = in.I32At(31)};
    return true;
}

uint8_t ZqGuildNpc::OwnState(ByteView b, uint32_t selfSerial) {
    if (b.size() < WireSize<_guild_member_download_zocl>) return 0;
    for (const GuildRoster::Item& member : ReadGuildRoster(GuildRosterPart(b)).Members) {
        if (member.Fields.dwSerial == selfSerial) return StateOfClass(member.Fields.byClass);
    }
    return 2;
}

std::optional<std::string> ZqGuildNpc::OnMemberDownload(ByteView b, uint32_t selfSerial) {
    Download d;
    if (!ParseDownload(b, d)) return std::nullopt;
    OwnRizazi = d.Rizazi;
    OwnGrade = std::max<uint8_t>(1, d.Grade);
    State = OwnState(b, selfSerial);
    std::optional<std::string> line;
    if (d.RoomType <= 1) {
        RoomType = d.RoomType;
        line = ZqLang::Printf(ZqStep3Data::Text(2762), RestText(d.RoomRest));
    }
    Touch();
    return line;
}

bool ZqGuildNpc::OnGuildRank(bool weekly, ByteView b) {
    const size_t size = weekly ? 23 : 36;
    if (b.size() < 7 + 11 * size) return false;
    const ByteReader in(b);
    const uint8_t race = in.U8At(4);
    if (race > 2) return false;
    const auto row = [&](size_t i) {
        const size_t at = 7 + i * size;
        return GuildRank{.Rank = in.U8At(at),
                         .Name = Str(b, at + 1, 17),
                         .Grade = in.U8At(at + 18),
                         .Last = weekly ? std::to_string(in.U32At(at + 19)) : Str(b, at + 19, 17)};
    };
    std::vector<GuildRank> list;
    for (size_t i = 0; i < std::min<size_t>(in.U8At(6), RowsShown); ++i)
        list.push_back(row(i));
    RankLists[weekly][race] = std::move(list);
    OwnRank[weekly][race] = in.U8At(5) != 0 ? std::optional(row(RowsShown)) : std::nullopt;
    RankVer[weekly][race] = in.U32At(0);
    Touch();
    return true;
}

void ZqGuildNpc::OnWeeklyNoData(ByteView b) {
    if (b.size() < 5 || b[4] > 2) return;
    RankLists[1][b[4]].clear();
    OwnRank[1][b[4]].reset();
    RankVer[1][b[4]] = ByteReader(b).U32At(0);
    Touch();
}

bool ZqGuildNpc::OnBattleRank(ByteView b) {
    constexpr size_t Size = 38;
    if (b.size() < 9 + 11 * Size) return false;
    const ByteReader in(b);
    const auto row = [&](size_t i) {
        const size_t at = 9 + i * Size;
        return BattleRank{.Rank = in.I32At(at),
                          .Grade = in.U8At(at + 4),
                          .Name = Str(b, at + 5, 17),
                          .Win = in.U32At(at + 22),
                          .Lose = in.U32At(at + 26),
                          .Draw = in.U32At(at + 30),
                          .Score = in.U32At(at + 34)};
    };
    BattleRace = in.U8At(4);
    BattlePage = in.U8At(5);
    BattleMaxPage = in.U8At(6);
    BattleRanks.clear();
    for (size_t i = 0; i < std::min<size_t>(in.U8At(8), RowsShown); ++i)
        BattleRanks.push_back(row(i));
    OwnBattle = in.U8At(7) != 0 ? std::optional(row(RowsShown)) : std::nullopt;
    Touch();
    return true;
}

void ZqGuildNpc::OnBattleRankNoData(ByteView b) {
    if (b.size() < 5) return;
    BattleRace = b[0];
    BattlePage = BattleMaxPage = 0;
    BattleRanks.clear();
    OwnBattle.reset();
    Touch();
}

void ZqGuildNpc::OnScheduleSame(ByteView b) {
    if (b.size() < 4) return;
    SchedVer = ByteReader(b).U32At(0);
    Touch();
}

bool ZqGuildNpc::OnSchedule(ByteView b) {
    constexpr size_t Size = 40;
    if (b.size() < 11 + 5 * Size || b[6] > 1) return false;
    const ByteReader in(b);
    const auto booking = [&](size_t i) {
        const size_t at = 11 + i * Size;
        return Reservation{.Name1 = Str(b, at, 17),
                           .Name2 = Str(b, at + 18, 17),
                           .Race1 = in.U8At(at + 17),
                           .Race2 = in.U8At(at + 35),
                           .SH = in.U8At(at + 36),
                           .SM = in.U8At(at + 37),
                           .EH = in.U8At(at + 38),
                           .EM = in.U8At(at + 39)};
    };
    SchedVer = in.U32At(0);
    Today = in.U8At(4);
    Tomorrow = in.U8At(5);
    Day = in.U8At(6);
    SchedPage = in.U8At(7);
    SchedMaxPage = in.U8At(8);
    Schedule.clear();
    for (size_t i = 0; i < std::min<size_t>(in.U8At(10), BookingsShown); ++i)
        Schedule.push_back(booking(i));
    OwnReservation = in.U8At(9) != 0 ? std::optional(booking(BookingsShown)) : std::nullopt;
    Touch();
    return true;
}

void ZqGuildNpc::OnScheduleNoData(ByteView b) {
    if (b.size() < 3) return;
    Today = b[0];
    Tomorrow = b[1];
    Day = std::min<int>(1, b[2]);
    Schedule.clear();
    OwnReservation.reset();
    SchedPage = SchedMaxPage = 0;
    Touch();
}

bool ZqGuildNpc::OnScore(ByteView b) {
    if (b.size() < 53) return false;
    const ByteReader in(b);
    RedName = Str(b, 0, 17);
    BlueName = Str(b, 17, 17);
    RedScore = in.U32At(34);
    BlueScore = in.U32At(38);
    RedGoals = in.U32At(42);
    BlueGoals = in.U32At(46);
    TimeLeft = static_cast<float>(in.U8At(50) * 3600 + in.U8At(51) * 60 + in.U8At(52));
    BattleRunning = ScoreKnown = true;
    Touch();
    return true;
}

void ZqGuildNpc::OnNoBattle(ByteView b) {
    if (!b.empty() && b[0] == 1) {
        BattleRunning = false;
        ScoreKnown = true;
    }
    Touch();
}

ZqGuildNpc::RoomAnswer ZqGuildNpc::OnRentResult(ByteView b, bool hasGuild) {
    RoomAnswer answer;
    RoomWaiting = false;
    if (b.size() < 3) return answer;
    const uint8_t result = b[0];
    RoomType = b[2];
    if ((result == 10 || result == 3) && RoomType <= 1 && hasGuild) {
        answer.OfferEnter = true;
    } else {
        RoomType = NoRoom;
        if (const int32_t id = RentErrorText(result); id != 0) answer.Text = ZqStep3Data::Text(id);
    }
    RoomPending = NoRoom;
    Touch();
    return answer;
}

ZqGuildNpc::RoomAnswer ZqGuildNpc::OnEnterResult(ByteView b) {
    RoomAnswer answer;
    RoomWaiting = false;
    if (b.size() < 15) return answer;
    const ByteReader in(b);
    switch (b[0]) {
        case 10:
            answer = {.Text = ZqLang::Printf(ZqStep3Data::Text(2762), RestText(in.I32At(11))),
                      .Move = true,
                      .Map = in.U8At(2),
                      .X = in.I16At(5),
                      .Y = in.I16At(7),
                      .Z = in.I16At(9)};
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
    if (b.empty()) return answer;
    if (b[0] == 10 && b.size() >= 10) {
        const ByteReader in(b);
        answer = {.Move = true, .Map = in.U8At(1), .X = in.I16At(4), .Y = in.I16At(6), .Z = in.I16At(8)};
    } else if (b[0] == 60) {
        answer.Text = ZqLang::T(BattleText, BattleEnglish);
    }
    return answer;
}

ZqGuildNpc::RoomAnswer ZqGuildNpc::OnRented(ByteView b) {
    RoomAnswer answer;
    if (b.empty()) return answer;
    if (b[0] <= 1) {
        RoomType = b[0];
        answer.Text = ZqLang::Printf(ZqStep3Data::Text(2925), RoomName(b[0]));
    } else {
        RoomType = NoRoom;
        answer.Text = ZqStep3Data::Text(2926);
    }
    Touch();
    return answer;
}

}  // namespace zq
