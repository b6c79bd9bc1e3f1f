// The guild NPCs' side of the guilds: founding, the rankings, the guild battles, the rooms, and deposits to the bank.

#include <algorithm>
#include <cmath>
#include <ctime>

#include "Net/Feeds/Chat/ZqText.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/RaceCode.h"
#include "Protocol/Records/AnswerRecords.h"
#include "Protocol/Records/CountedRecord.h"
#include "Protocol/Records/GuildRecords.h"
#include "Protocol/Records/GuildRequests.h"
#include "server/Admin/AdminCommands.h"
#include "server/People/GuildFeature.h"

namespace zq {
namespace {

// Answers the guild requests of zone clients from state held in memory, and keeps that state
// moving with time. AddServiceRoutes binds the rest together: it routes the request codes to the
// handlers, adds the console commands and the presence hooks, and puts Tick on the server's clock.
// A handler first passes its peer through InWorld, then checks the request and answers with a
// result or a refusal. The handlers share _guilds, _bookings, _battle, _online and _version.
// Deposits and race taxes both end in Move, which changes the balances, writes the ledger and
// tells the members; the tax goes to the guild that RaceGuilds ranks first.
constexpr size_t NameField = 17;
// Rows on one page of each table. The ranking and schedule records hold one row more, at the index
// equal to this count, for the asker's own guild or booking.
constexpr size_t RanksShown = 10, BattleRowsShown = 10, BookingsShown = 4;
// Race codes run from 0 to 2; a request with a higher one is refused before any guild is compared
// with it.
constexpr uint8_t Races = 3;
/// The guild room's map and where its guests stand.
constexpr int RoomMap = 10;
constexpr uint8_t RoomMapOut = 1, RoomMode = 3;
constexpr uint8_t PushDone = 0, PushShort = 1, PushNothing = 2, NotInGuild = 1;
constexpr uint32_t Day = 86400;
/// The epoch fell on a Thursday; weeks begin on Mondays.
constexpr int64_t EpochWeekday = 3;
// Stands in Guild::Room for a guild without a room. The rentable types are 0 and 1, so "Room <
// NoRoom" is the test for a rented room, and it also keeps the value usable as an index into
// Rooms.
constexpr uint8_t NoRoom = 2;

/// A place in whole server units, as the room's answers carry it.
std::array<int16_t, 3> Rounded(const Point3& at) {
    // lround goes to the nearest whole unit with halves away from zero, so 12.5 becomes 13 and
    // -12.5 becomes -13. The cast leaves 16 bits, so a coordinate has to lie between -32768 and
    // 32767.
    return {static_cast<int16_t>(std::lround(at[0])), static_cast<int16_t>(std::lround(at[1])),
            static_cast<int16_t>(std::lround(at[2]))};
}

// The date in UTC, whatever zone the host is set to. Since UTC has no summer time, adding 86400
// seconds per day moves the date by exactly one: Today(1) on the 31st of a month gives the 1st of
// the next.
std::tm Today(int64_t plusDays = 0) {
    const std::time_t now = std::time(nullptr) + static_cast<std::time_t>(plusDays * Day);
    std::tm date{};
    gmtime_r(&now, &date);
    return date;
}

// Splits at the first colon, so "18:30" gives {18, 30}. Text without a colon or out of range
// throws invalid_argument, and stoi throws by itself when a half does not begin with a number.
std::pair<uint8_t, uint8_t> HourMinute(const std::string& text) {
    const size_t colon = text.find(':');
    if (colon == std::string::npos) throw std::invalid_argument("a time reads HH:MM");
    const int h = std::stoi(text.substr(0, colon));
    const int m = std::stoi(text.substr(colon + 1));
    // The range is checked on the ints, before the casts: 256 cast to uint8_t first would be 0 and
    // pass as midnight.
    if (h < 0 || h > 23 || m < 0 || m > 59) throw std::invalid_argument("a time reads HH:MM");
    return {static_cast<uint8_t>(h), static_cast<uint8_t>(m)};
}

}  // namespace

// The gate in front of the request handlers. It throws for a peer that is not in the world, so the
// code after it may use client.Character without a check of its own. The words in `what` begin the
// error's message, as in "a guild deposit outside the world".
ZoneClient& GuildFeature::InWorld(Peer& peer, std::string_view what) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld()) throw std::runtime_error(std::string(what) + " outside the world");
    return client;
}

// To be called once: a second call would add the presence hooks and the tick again, and members
// would hear each arrival twice. The lambdas hold `this`, so the feature has to outlive the
// router, the handler lists and the tick list.
void GuildFeature::AddServiceRoutes() {
    auto& router = _context.ZoneRouter;
    router.Take(Op::guild_establish_request_clzo, [this](Peer& peer, ByteView body) { OnEstablish(peer, body); });
    // The total and the weekly ranking share one handler; the flag picks the request record, the
    // filter, the order and the answer.
    router.Take(Op::total_guild_rank_request_clzo, [this](Peer& peer, ByteView body) { OnRanking(peer, body, false); });
    router.Take(Op::weekly_guild_rank_request_clzo, [this](Peer& peer, ByteView body) { OnRanking(peer, body, true); });
    router.Take(Op::guild_battle_rank_list_request_clzo,
                [this](Peer& peer, ByteView body) { OnBattleRanking(peer, body); });
    router.Take(Op::guild_battle_reserved_schedule_request_clzo,
                [this](Peer& peer, ByteView body) { OnSchedule(peer, body); });
    router.Take(Op::guild_battle_current_battle_info_request_clzo, [this](Peer& peer, ByteView) { OnScore(peer); });
    router.Take(Op::guildroom_rent_request_clzo, [this](Peer& peer, ByteView body) { OnRoomRent(peer, body); });
    router.Take(Op::guildroom_enter_request_clzo, [this](Peer& peer, ByteView body) { OnRoomEnter(peer, body); });
    router.Take(Op::guild_push_money_request_clzo, [this](Peer& peer, ByteView body) { OnPushMoney(peer, body); });
    AddBattleCommands(*_context.Admin);
    AddPresence();
    // Set before the first tick, so that Tick sees a new week when the calendar moves on and not
    // merely because the server has started.
    _week = WeekOf(Now());
    _context.Ticks.push_back([this](int64_t nowMs) {
        Tick();
        BattleTick(nowMs);
    });
}

// Numbers the weeks from Monday to Sunday, in UTC. Day 0 is a Thursday, and adding 3 puts it at
// index 3 of week 0; day 4, the first Monday, gives 7 / 7 = 1.
int64_t GuildFeature::WeekOf(int64_t epochSeconds) {
    // Integer division cuts toward zero, so a negative time is shifted first to round down: -1
    // becomes -86400 / 86400 = -1, the day before the epoch, and not day 0.
    const int64_t days = epochSeconds >= 0 ? epochSeconds / Day : (epochSeconds - Day + 1) / Day;
    const int64_t shifted = days + EpochWeekday;
    return shifted >= 0 ? shifted / 7 : (shifted - 6) / 7;
}

void GuildFeature::Tick() {
    const uint32_t now = Now();
    for (auto& [serial, guild] : _guilds) {
        // A term is over in the very second it names, in line with OnRoomRent and OnRoomEnter,
        // which count a room as rented only while RoomUntil is greater than now.
        if (guild.Room < NoRoom && guild.RoomUntil <= now) EndRoom(guild);
    }
    // Any difference counts, not just one step forward, so several weeks passed between two ticks
    // still cause a single reset.
    if (const int64_t week = WeekOf(now); week != _week) {
        _week = week;
        NewWeek();
    }
}

// Frees the room first and moves the guests after, so the guild no longer counts as a tenant by
// the time its members are sent home. The members hear NoRoom as the room type, which is how the
// end of a rent is told.
void GuildFeature::EndRoom(Guild& guild) {
    guild.Room = NoRoom;
    guild.RoomUntil = 0;
    ToMembers(guild, _guildroom_rented_inform_zocl{.byRoomType = NoRoom});
    // Whoever stands in the room goes back to the home of their race.
    for (const Member& member : guild.Members) {
        // Online gives null for a member without a client, so those are passed over, as are
        // members standing on another map.
        ZoneClient* guest = Online(member.Character);
        if (!guest || guest->Character->Map != RoomMap) continue;
        // The home follows from each guest's own RaceSex, not from the guild's race. The same
        // place goes to MoveAway and into the answer, so the client is told the spot the world has
        // put it at.
        const MapPlace& home = _context.Content.HomeOf(guest->Character->RaceSex);
        _world.MoveAway(*guest, RoomMapOut, home.Index, home.Spawn, RoomMode);
        guest->Link.Send(_guildroom_out_result_zocl{
            .byRetCode = RoomDone, .byMap = static_cast<uint8_t>(home.Index), .zPos = Rounded(home.Spawn)});
    }
}

// Clears the weekly points of every guild. RaceGuilds leaves out guilds at 0, so until someone
// scores again the weekly ranking is answered with the "no data" record.
void GuildFeature::NewWeek() {
    for (auto& [serial, guild] : _guilds)
        guild.WeekScore = 0;
    Changed();
}

// The members' comings and goings.

void GuildFeature::AddPresence() {
    // Runs at each entry to a map. The first entry of a character is announced as a login, the
    // later ones as a change of place.
    _context.EnteredHandlers.push_back([this](ZoneClient& client) {
        if (!client.Character) return;
        const uint32_t self = client.Character->Serial;
        const uint8_t map = static_cast<uint8_t>(client.Character->Map);
        // Has to be read before the next line writes the entry, or no one would ever count as
        // arriving.
        const bool arriving = !_online.contains(self);
        // Noted before the guild is looked up, so characters without a guild are tracked too and
        // are known to be online if they join one later.
        _online[self] = map;
        const Guild* guild = GuildOf(self);
        if (!guild) return;
        const GuildMemberPlace place{.dwMemberSerial = self, .byMap = map};
        if (arriving) {
            ToMembers(*guild, guild_member_login_inform{.Place = place}, self);
        } else {
            ToMembers(*guild, _guild_member_pos_inform_zocl{.Place = place}, self);
        }
    });
    _context.ClosedHandlers.push_back([this](Peer& peer) {
        const ZoneClient* client = _clients.Find(peer);
        // erase returns 0 for a character that was not in _online, so a connection that closes
        // before entering, or a second close, sends no logoff.
        if (!client || !client->Character || !_online.erase(client->Character->Serial)) return;
        const uint32_t self = client->Character->Serial;
        if (const Guild* guild = GuildOf(self))
            ToMembers(*guild, _guild_member_logoff_inform_zocl{.dwMemberSerial = self}, self);
    });
}

// Packs the members found in _online, each with the map they were last seen on, leaving out
// `except`. It reads the table kept by the hooks of AddPresence and not the connections
// themselves.
Bytes GuildFeature::OnlineList(const Guild& guild, uint32_t except) const {
    _guild_member_buddy_download_zocl list{};
    for (const Member& m : guild.Members) {
        const auto online = _online.find(m.Character);
        // The cap on byCount keeps the write below inside the record's fixed array; online members
        // past MaxEntries are left out.
        if (m.Character == except || online == _online.end() || list.byCount == list.MaxEntries) continue;
        list.List[list.byCount++] = {.dwMemberSerial = m.Character, .byMap = online->second};
    }
    // The length before the list counts the bytes after it.
    list.wDataSize = static_cast<uint16_t>(1 + list.byCount * WireSize<GuildMemberPlace>);
    return EncodeCounted(list, &_guild_member_buddy_download_zocl::List, list.byCount);
}

// Founding.

void GuildFeature::OnEstablish(Peer& peer, ByteView body) {
    ZoneClient& founder = InWorld(peer, "a guild founded");
    const uint32_t self = founder.Character->Serial;
    const std::string name = ZqText::CStr(ZqWire::Read<_guild_establish_request_clzo>(body).wszGuildName);
    // The party is asked for by AvatarSerial, while the guild tables go by Character->Serial.
    const std::vector<uint32_t> party = _party.MembersOf(founder.AvatarSerial);
    uint8_t code = 0;
    if (GuildOf(self)) {
        code = FoundInGuild;
    } else if (party.size() != Founders || _party.BossOf(founder.AvatarSerial) != founder.AvatarSerial) {
        // The client checks this too; the server holds to it whatever a client sends.
        code = FoundNotEight;
    } else if (!FitsName(name)) {
        code = FoundBadName;
    } else if (Named(name)) {
        code = FoundNameTaken;
    }
    // Members already in a guild cannot follow their leader into a new one.
    for (const uint32_t member : party) {
        // The test for code == 0 keeps an earlier reason from being overwritten. The founder is
        // skipped, as the first check has already covered them.
        if (code == 0 && member != self && GuildOf(member)) code = FoundNotEight;
    }
    if (code != 0) {
        peer.Send(_guild_establish_fail_zocl{.byErrCode = code});
        return;
    }
    Guild& guild = Found(name, 1);
    // The guild takes its founder's race, which decides the rankings it appears in and the race
    // whose tax it can receive.
    guild.Race = RaceOfCode(founder.Character->RaceSex);
    Join(founder, guild);
    for (const uint32_t member : party) {
        if (member == self) continue;
        // A party member with a live client joins in the same way as the founder; the lines after
        // the continue are for those without one.
        if (ZoneClient* client = Online(member); client && client->Character) {
            Join(*client, guild);
            continue;
        }
        std::string bot = _party.BotName(member);
        // A nameless member is named after the size the roster has at that moment. It grows with
        // each entry, so two nameless members get different names.
        if (bot.empty()) bot = Format("Member{0}", guild.Members.size());
        // Without a client there is nothing to hand to Join, so the roster entry and the index
        // from member to guild are written by hand. The two belong together: a change to one needs
        // the other.
        guild.Members.push_back({.Character = member, .Name = bot, .Class = Plain, .Level = 30});
        _members[member] = guild.Serial;
    }
    Changed();
    // Everyone online hears the whole roster, the founder included.
    ToMembers(guild, Op::guild_member_download_zocl, Download(guild, 1));
}

// The rankings.

std::vector<const GuildFeature::Guild*> GuildFeature::RaceGuilds(uint8_t race, bool weekly) const {
    std::vector<const Guild*> list;
    for (const auto& [serial, guild] : _guilds) {
        // The weekly list wants points above 0; the total list takes every guild of the race.
        if (guild.Race == race && (!weekly || guild.WeekScore > 0)) list.push_back(&guild);
    }
    // Higher grade first, then more members, with the week's points ahead of both in the weekly
    // list. Two guilds of grade 3 with 12 and 10 members stand in that order. The serial settles
    // the remaining ties, so equal guilds do not change places between two requests.
    std::ranges::sort(list, [weekly](const Guild* a, const Guild* b) {
        if (weekly && a->WeekScore != b->WeekScore) return a->WeekScore > b->WeekScore;
        if (a->Grade != b->Grade) return a->Grade > b->Grade;
        if (a->Members.size() != b->Members.size()) return a->Members.size() > b->Members.size();
        return a->Serial < b->Serial;
    });
    return list;
}

void GuildFeature::OnRanking(Peer& peer, ByteView body, bool weekly) {
    const ZoneClient& client = InWorld(peer, "a guild ranking asked");
    const uint8_t race = weekly ? ZqWire::Read<_weekly_guild_rank_request_clzo>(body).byRace
                                : ZqWire::Read<_total_guild_rank_request_clzo>(body).byRace;
    if (race >= Races) {
        // An unknown race is reported and gets no answer.
        _context.Violations.Report(peer, Format("asks the guild ranking of race {0}", race));
        return;
    }
    const std::vector<const Guild*> list = RaceGuilds(race, weekly);
    // Only the weekly ranking has a record for "no data"; an empty total ranking goes out as a
    // table with a count of 0.
    if (weekly && list.empty()) {
        peer.Send(weekly_guild_rank_result_no_data{.dwVer = _version, .byRace = race});
        return;
    }
    const Guild* own = GuildOf(client.Character->Serial);
    // An asker without a guild gives a null `own`, which the list does not contain, so it ends in
    // list.end() just like a guild of another race or one without weekly points.
    const auto at = std::ranges::find(list, own);
    const size_t shown = std::min(list.size(), RanksShown);
    // Ten rows, the empty ones zero, and then the asker's own guild.
    const auto fill = [&](auto ranking, auto&& row) {
        ranking.dwVer = _version;
        ranking.byRace = race;
        ranking.byOwn = at != list.end() ? 1 : 0;
        ranking.byCount = static_cast<uint8_t>(shown);
        for (size_t i = 0; i < shown; ++i)
            ranking.List[i] = row(i + 1, *list[i]);
        // The own row carries the true rank even when it lies beyond the table: the 14th guild is
        // sent in slot 10 with rank 14. A guild within the first ten appears twice.
        if (at != list.end()) ranking.List[RanksShown] = row(static_cast<size_t>(at - list.begin()) + 1, **at);
        peer.Send(ranking);
    };
    const auto head = [](size_t rank, const Guild& guild, auto row) {
        // The rank is one byte, so it stops at 255; a plain cast would show the 256th guild as 0.
        row.byRank = static_cast<uint8_t>(std::min<size_t>(rank, 255));
        row.wszGuildName = NameText(guild.Name);
        row.byGrade = guild.Grade;
        return row;
    };
    if (weekly) {
        fill(_weekly_guild_rank_result_zocl{}, [&](size_t rank, const Guild& guild) {
            GuildWeeklyRank row = head(rank, guild, GuildWeeklyRank{});
            row.dwWeekScore = guild.WeekScore;
            return row;
        });
    } else {
        fill(_total_guild_rank_result_zocl{}, [&](size_t rank, const Guild& guild) {
            GuildTotalRank row = head(rank, guild, GuildTotalRank{});
            const auto master = std::ranges::find(guild.Members, Master, &Member::Class);
            // A guild without a master keeps the zeroed name from the fresh row.
            if (master != guild.Members.end()) row.wszMasterName = NameText(master->Name);
            return row;
        });
    }
}

// Paged, unlike the other rankings, and limited to guilds that have fought at least once, even if
// they only lost.
void GuildFeature::OnBattleRanking(Peer& peer, ByteView body) {
    const ZoneClient& client = InWorld(peer, "a guild battle ranking asked");
    const auto request = ZqWire::Read<_guild_battle_rank_list_request_clzo>(body);
    const uint8_t race = request.byRace;
    const uint8_t page = request.byPage;
    if (race >= Races) {
        _context.Violations.Report(peer, Format("asks the battle ranking of race {0}", race));
        return;
    }
    std::vector<const Guild*> list;
    for (const auto& [serial, guild] : _guilds) {
        if (guild.Race == race && guild.Win + guild.Lose + guild.Draw > 0) list.push_back(&guild);
    }
    if (list.empty()) {
        peer.Send(guild_battle_rank_list_no_data{.byRace = race, .byPage = page});
        return;
    }
    // Score first, then wins; the serial makes the order fixed, which keeps a guild from showing
    // up on two pages or on none while the standings stand still.
    std::ranges::sort(list, [](const Guild* a, const Guild* b) {
        if (a->Score != b->Score) return a->Score > b->Score;
        if (a->Win != b->Win) return a->Win > b->Win;
        return a->Serial < b->Serial;
    });
    // Rounds up: 23 guilds make (23 + 9) / 10 = 3 pages. The list is not empty here, so pages is
    // at least 1 and the "pages - 1" below cannot wrap.
    const size_t pages = (list.size() + BattleRowsShown - 1) / BattleRowsShown;
    // A page past the end becomes the last one. With 23 guilds, page 7 turns into page 2, so first
    // is 20, three rows are shown and their ranks begin at 21. The answer carries the page really
    // sent, not the one asked for.
    const size_t first = std::min<size_t>(page, pages - 1) * BattleRowsShown;
    const size_t shown = std::min(BattleRowsShown, list.size() - first);
    const Guild* own = GuildOf(client.Character->Serial);
    const auto at = std::ranges::find(list, own);
    const auto row = [](size_t rank, const Guild& g) {
        return GuildBattleRank{.nRank = static_cast<int32_t>(rank),
                               .byGrade = g.Grade,
                               .wszGuildName = NameText(g.Name),
                               .dwWin = g.Win,
                               .dwLose = g.Lose,
                               .dwDraw = g.Draw,
                               .dwScore = g.Score};
    };
    guild_battle_rank_list_result ranking{.dwVer = _version,
                                          .byRace = race,
                                          .byPage = static_cast<uint8_t>(first / BattleRowsShown),
                                          .byMaxPage = static_cast<uint8_t>(pages),
                                          .byOwn = static_cast<uint8_t>(at != list.end()),
                                          .byCount = static_cast<uint8_t>(shown)};
    // Ten rows, the empty ones zero, and then the asker's own guild.
    for (size_t i = 0; i < shown; ++i)
        ranking.List[i] = row(first + i + 1, *list[first + i]);
    if (at != list.end()) ranking.List[BattleRowsShown] = row(static_cast<size_t>(at - list.begin()) + 1, **at);
    peer.Send(ranking);
}

// The battles.

void GuildFeature::OnSchedule(Peer& peer, ByteView body) {
    const ZoneClient& client = InWorld(peer, "a guild battle schedule asked");
    const auto request = ZqWire::Read<_guild_battle_reserved_schedule_request_clzo>(body);
    const uint32_t known = request.dwVer;
    // 0 is today and 1 tomorrow; anything higher is read as tomorrow.
    const uint8_t day = std::min<uint8_t>(request.byDay, 1);
    const uint8_t page = request.byPage;
    // A client that already holds this version gets a short "same" answer, and neither the day nor
    // the page asked for is looked at.
    if (known == _version) {
        peer.Send(_guild_battle_reserved_schedule_same_result_zocl{.dwVer = _version});
        return;
    }
    // Days of the month in UTC, sent so that the client can label the two days.
    const uint8_t today = static_cast<uint8_t>(Today().tm_mday);
    const uint8_t tomorrow = static_cast<uint8_t>(Today(1).tm_mday);
    std::vector<const Booking*> list;
    for (const Booking& b : _bookings) {
        if (DayOf(b) == day) list.push_back(&b);
    }
    if (list.empty()) {
        peer.Send(guild_battle_reserved_schedule_no_data{.byToday = today, .byTomorrow = tomorrow, .byDay = day});
        return;
    }
    const Guild* own = GuildOf(client.Character->Serial);
    const Booking* ownBooking = nullptr;
    for (const Booking* b : list) {
        // There is no break, so of several bookings with the asker's guild on either side the last
        // one in the list is kept. It is searched for in the whole day, not just on the page
        // shown.
        if (own && (b->Red == own->Serial || b->Blue == own->Serial)) ownBooking = b;
    }
    const size_t pages = (list.size() + BookingsShown - 1) / BookingsShown;
    // The same clamping as in the battle ranking: nine bookings make three pages, and the last one
    // starts at 8 with a single row.
    const size_t first = std::min<size_t>(page, pages - 1) * BookingsShown;
    const size_t shown = std::min(BookingsShown, list.size() - first);
    // A booking stores serials, not guilds, so the names are looked up when asked for. A serial
    // that is no longer in _guilds gives an empty name and race 0, and the row keeps its times.
    const auto booking = [this](const Booking& b) {
        const auto side = [&](uint32_t serial) -> const Guild* {
            const auto found = _guilds.find(serial);
            return found != _guilds.end() ? &found->second : nullptr;
        };
        const Guild* red = side(b.Red);
        const Guild* blue = side(b.Blue);
        return GuildBooking{.wszRedName = NameText(red ? red->Name : std::string_view()),
                            .byRedRace = red ? red->Race : uint8_t{0},
                            .wszBlueName = NameText(blue ? blue->Name : std::string_view()),
                            .byBlueRace = blue ? blue->Race : uint8_t{0},
                            .byStartHour = b.SH,
                            .byStartMin = b.SM,
                            .byEndHour = b.EH,
                            .byEndMin = b.EM};
    };
    _guild_battle_reserved_schedule_result_zocl schedule{.dwVer = _version,
                                                         .byToday = today,
                                                         .byTomorrow = tomorrow,
                                                         .byDay = day,
                                                         .byPage = static_cast<uint8_t>(first / BookingsShown),
                                                         .byMaxPage = static_cast<uint8_t>(pages),
                                                         .byOwn = static_cast<uint8_t>(ownBooking != nullptr),
                                                         .byCount = static_cast<uint8_t>(shown)};
    // Four bookings, the empty ones zero, and then the asker's own guild's.
    for (size_t i = 0; i < shown; ++i)
        schedule.List[i] = booking(*list[first + i]);
    if (ownBooking) schedule.List[BookingsShown] = booking(*ownBooking);
    peer.Send(schedule);
}

void GuildFeature::OnScore(Peer& peer) {
    InWorld(peer, "a guild battle score asked");
    const int64_t now = _context.NowMs();
    // The end time is tested here as well as the battle's presence, so `left` below cannot be
    // negative even if the battle is still held after its time.
    if (!_battle || _battle->EndsMs <= now) {
        peer.Send(guild_battle_current_battle_info_error{.byRetCode = 1});
        return;
    }
    const Battle& b = *_battle;
    const auto name = [this](uint32_t serial) {
        const auto found = _guilds.find(serial);
        return found == _guilds.end() ? std::string() : found->second.Name;
    };
    // Part seconds are dropped. 3725 seconds left go out as 1 hour, 2 minutes and 5 seconds.
    const int64_t left = (b.EndsMs - now) / 1000;
    peer.Send(
        guild_battle_current_battle_info_result{.wszRedName = NameText(name(b.Red)),
                                                .wszBlueName = NameText(name(b.Blue)),
                                                .dwRedScore = b.RedScore,
                                                .dwBlueScore = b.BlueScore,
                                                .dwRedGoals = b.RedGoals,
                                                .dwBlueGoals = b.BlueGoals,
                                                .byLeftHour = static_cast<uint8_t>(std::min<int64_t>(left / 3600, 255)),
                                                .byLeftMin = static_cast<uint8_t>((left / 60) % 60),
                                                .byLeftSec = static_cast<uint8_t>(left % 60)});
}

// A command that meets a bad argument throws invalid_argument with the reason, before it changes
// any state; the text it returns otherwise is its reply.
void GuildFeature::AddBattleCommands(AdminCommands& commands) {
    // Finds the guild named by one word of the command or throws. The commands capture this lambda
    // by value, since it is a local that is gone when they run.
    const auto guild = [this](auto words, size_t at) -> Guild& {
        Guild* found = Named(AdminArguments::Word(words, at));
        if (!found) throw std::invalid_argument("no such guild");
        return *found;
    };
    commands.Add("/guildbattle book", "RED BLUE DAY HH:MM HH:MM", [this, guild](auto words) {
        const Guild& red = guild(words, 0);
        const Guild& blue = guild(words, 1);
        if (red.Serial == blue.Serial) throw std::invalid_argument("a guild does not fight itself");
        const int day = AdminArguments::Int(words, 2);
        // The same two values OnSchedule accepts for a day.
        if (day < 0 || day > 1) throw std::invalid_argument("the day is 0 (today) or 1 (tomorrow)");
        const auto [sh, sm] = HourMinute(AdminArguments::Word(words, 3));
        const auto [eh, em] = HourMinute(AdminArguments::Word(words, 4));
        _bookings.push_back({.Red = red.Serial,
                             .Blue = blue.Serial,
                             .Day = static_cast<uint8_t>(day),
                             .SH = sh,
                             .SM = sm,
                             .EH = eh,
                             .EM = em});
        Changed();
        return Format("{0} against {1} booked", red.Name, blue.Name);
    });
    commands.Add("/guildbattle start", "RED BLUE SECONDS", [this, guild](auto words) {
        const Guild& red = guild(words, 0);
        const Guild& blue = guild(words, 1);
        const int seconds = AdminArguments::Int(words, 2);
        if (seconds < 1) throw std::invalid_argument("a battle lasts at least a second");
        // Replaces whatever battle was held before, with scores and goals at their starting
        // values. The seconds are widened before the multiplication: 3,000,000 s would overflow an
        // int as milliseconds.
        _battle = Battle{.Red = red.Serial, .Blue = blue.Serial, .EndsMs = _context.NowMs() + int64_t{seconds} * 1000};
        return Format("{0} against {1} for {2} s", red.Name, blue.Name, seconds);
    });
    commands.Add("/guildbattle score", "RED BLUE [RED_GOALS BLUE_GOALS]", [this](auto words) {
        if (!_battle) throw std::invalid_argument("no battle is being fought");
        _battle->RedScore = static_cast<uint32_t>(std::max(0, AdminArguments::Int(words, 0)));
        _battle->BlueScore = static_cast<uint32_t>(std::max(0, AdminArguments::Int(words, 1)));
        // The goals change only when all four numbers are given; with fewer they stay as they
        // were. Negative numbers count as 0, since the fields are unsigned.
        if (words.size() > 3) {
            _battle->RedGoals = static_cast<uint32_t>(std::max(0, AdminArguments::Int(words, 2)));
            _battle->BlueGoals = static_cast<uint32_t>(std::max(0, AdminArguments::Int(words, 3)));
        }
        return Format("{0} : {1}", _battle->RedScore, _battle->BlueScore);
    });
    commands.Add("/guild rent", "NAME TYPE", [this, guild](auto words) {
        Guild& renter = guild(words, 0);
        const int type = AdminArguments::Int(words, 1);
        if (type < 0 || type > 1) throw std::invalid_argument("a room type is 0 or 1");
        renter.Room = static_cast<uint8_t>(type);
        // Sets the term as OnRoomRent does, but asks for neither grade, funds nor a free room, and
        // takes nothing from the bank. A room already rented is replaced and its term starts anew.
        renter.RoomUntil = Now() + Rooms[type].Days * Day;
        ToMembers(renter, _guildroom_rented_inform_zocl{.byRoomType = renter.Room});
        return Format("{0} rents room {1}, paid by the console", renter.Name, type);
    });
    commands.Add("/guild roomtime", "NAME SECONDS", [this, guild](auto words) {
        Guild& rented = guild(words, 0);
        if (rented.Room >= NoRoom) throw std::invalid_argument("the guild rents no room");
        // Counts from now and does not add to the old term. With 0 the room runs out at once and
        // the next Tick ends it, sending the guests home.
        rented.RoomUntil = Now() + static_cast<uint32_t>(std::max(0, AdminArguments::Int(words, 1)));
        return Format("{0}'s room is rented for {1} s more", rented.Name, rented.RoomUntil - Now());
    });
    commands.Add("/guild newweek", "", [this](auto) {
        // Does not touch _week, so the reset at the next change of week still comes.
        NewWeek();
        return std::string("the weekly points start again");
    });
    commands.Add("/guildbattle end", "", [this](auto) {
        if (!_battle) throw std::invalid_argument("no battle is being fought");
        return EndBattle();
    });
}

// The rooms.

void GuildFeature::OnRoomRent(Peer& peer, ByteView body) {
    const ZoneClient& client = InWorld(peer, "a guild room rented");
    const auto request = ZqWire::Read<_guildroom_rent_request_clzo>(body);
    const uint32_t serial = request.dwGuildSerial;
    const uint8_t type = request.byRoomType;
    Guild* guild = GuildOfMutable(client.Character->Serial);
    const Member* self = guild ? MemberOf(*guild, client.Character->Serial) : nullptr;
    uint8_t code = RoomDone;
    // The request names a guild: only a senior of that very guild may spend its money.
    if (!guild || guild->Serial != serial) {
        code = RoomNotMember;
    } else if (!self || !IsSenior(*self)) {
        code = RoomNoRight;
    } else if (type > 1 || guild->Grade < Rooms[type].Grade) {
        code = RoomLowGrade;
    } else if (guild->Room < NoRoom && guild->RoomUntil > Now()) {
        code = RoomTaken;
    } else if (!(guild->Rizazi >= Rooms[type].Price)) {
        code = RoomNoFunds;
    }
    // Sent for success and refusal alike. A type above 2 is answered as 2, the value for no room.
    peer.Send(_guildroom_rent_result_zocl{.byRetCode = code, .byRoomType = std::min<uint8_t>(type, NoRoom)});
    if (code != RoomDone) return;
    guild->Rizazi -= Rooms[type].Price;
    guild->Room = type;
    guild->RoomUntil = Now() + Rooms[type].Days * Day;
    ToMembers(*guild, _guildroom_rented_inform_zocl{.byRoomType = type}, client.Character->Serial);
}

// Uses the same test for a running rent as OnRoomRent, so a room whose time is up is closed even
// before Tick has ended it.
void GuildFeature::OnRoomEnter(Peer& peer, ByteView body) {
    ZoneClient& client = InWorld(peer, "a guild room entered");
    const uint32_t serial = ZqWire::Read<_guildroom_enter_request_clzo>(body).dwGuildSerial;
    const Guild* guild = GuildOf(client.Character->Serial);
    const MapPlace* map = _context.Content.Map(RoomMap);
    const bool rented = guild && guild->Room < NoRoom && guild->RoomUntil > Now();
    // Only a member of the guild that rents the room goes in.
    if (!guild || guild->Serial != serial || !rented || !map) {
        peer.Send(_guildroom_enter_result_zocl{
            .byRetCode = guild && guild->Serial == serial && !rented ? RoomNone : RoomNotMember});
        return;
    }
    const Point3 at = map->Spawn;
    // The counterpart of the move in EndRoom, with the same out code and mode; the answer then
    // gives the place and the seconds left of the rent.
    _world.MoveAway(client, RoomMapOut, RoomMap, at, RoomMode);
    peer.Send(_guildroom_enter_result_zocl{.byRetCode = RoomDone,
                                           .byMap = static_cast<uint8_t>(RoomMap),
                                           .zPos = Rounded(at),
                                           .nRestSec = static_cast<int32_t>(guild->RoomUntil - Now())});
}

// The bank: deposits, the movements that the ledger books, and the sale tax of the race.

void GuildFeature::OnPushMoney(Peer& peer, ByteView body) {
    ZoneClient& client = InWorld(peer, "a guild deposit");
    const auto deposit = ZqWire::Read<_guild_push_money_request_clzo>(body);
    const uint32_t gold = deposit.dwPushGold;
    // What the wire calls Dalant is Rizazi in the server's records.
    const uint32_t rizazi = deposit.dwPushDalant;
    CharacterRecord& character = *client.Character;
    Guild* guild = GuildOfMutable(character.Serial);
    uint8_t code = PushDone;
    if (!guild) {
        code = NotInGuild;
    } else if (gold == 0 && rizazi == 0) {
        code = PushNothing;
    } else if (gold > character.Gold || rizazi > character.Rizazi) {
        code = PushShort;
    }
    if (code != PushDone) {
        // A refusal still carries the character's balances, here unchanged, so the client can show
        // the right sums.
        peer.Send(_guild_push_money_result_zocl{
            .byRetCode = code, .dwLeftDalant = character.Rizazi, .dwLeftGold = character.Gold});
        return;
    }
    character.Gold -= gold;
    character.Rizazi -= rizazi;
    _context.Accounts.Changed(*client.Login);
    peer.Send(_guild_push_money_result_zocl{
        .byRetCode = PushDone, .dwLeftDalant = character.Rizazi, .dwLeftGold = character.Gold});
    // The money has left the character by now, and Move puts the same sums into the bank. Rizazi
    // comes before gold in its parameters; both are numbers, so a swap would compile without
    // complaint.
    Move(*guild, character.Serial, MemberMoney, character.Name, rizazi, gold);
}

// Books one movement: a positive sum goes into the bank, a negative one out. The balances change
// first, because the ledger line and the notice to the members both carry what is left afterwards.
void GuildFeature::Move(Guild& guild, uint32_t member, uint8_t kind, std::string name, double rizazi, double gold) {
    guild.Rizazi += rizazi;
    guild.Gold += gold;
    const std::tm date = Today();
    // Year, month, day and hour in UTC. tm_year counts from 1900, so 125 gives 25 for 2025, and
    // tm_mon counts from 0, hence the + 1.
    const std::array<uint8_t, 4> when{static_cast<uint8_t>(date.tm_year % 100), static_cast<uint8_t>(date.tm_mon + 1),
                                      static_cast<uint8_t>(date.tm_mday), static_cast<uint8_t>(date.tm_hour)};
    // Newest first, so the line dropped from the back once the book exceeds LedgerMax is the
    // oldest.
    guild.Book.insert(guild.Book.begin(), Ledger{.Name = std::move(name),
                                                 .Rizazi = rizazi,
                                                 .Gold = gold,
                                                 .LeftRizazi = guild.Rizazi,
                                                 .LeftGold = guild.Gold,
                                                 .Date = when});
    if (guild.Book.size() > LedgerMax) guild.Book.pop_back();
    ToMembers(guild, guild_io_money_inform{.dwMemberSerial = member,
                                           .byKind = kind,
                                           .byIntoBank = static_cast<uint8_t>(rizazi + gold > 0 ? 1 : 0),
                                           .dRizazi = rizazi,
                                           .dGold = gold,
                                           .dLeftRizazi = guild.Rizazi,
                                           .dLeftGold = guild.Gold,
                                           .byDate = when});
}

// The guild at the head of the race's total ranking, so it can change as grades and rosters do.
// Null for an unknown race or one without guilds.
const GuildFeature::Guild* GuildFeature::TaxGuild(uint8_t race) const {
    const std::vector<const Guild*> ranked = race < Races ? RaceGuilds(race, false) : std::vector<const Guild*>{};
    return ranked.empty() ? nullptr : ranked.front();
}

// The first `count` guilds of the total ranking, each with its master's name, or with an empty one
// if it has no master. Fewer come back when the race has fewer, and none for an unknown race.
std::vector<std::pair<const GuildFeature::Guild*, std::string>> GuildFeature::Leading(uint8_t race,
                                                                                      size_t count) const {
    std::vector<std::pair<const Guild*, std::string>> leading;
    for (const Guild* guild : race < Races ? RaceGuilds(race, false) : std::vector<const Guild*>{}) {
        if (leading.size() == count) break;
        const auto master = std::ranges::find(guild->Members, Master, &Member::Class);
        leading.emplace_back(guild, master != guild->Members.end() ? master->Name : std::string());
    }
    return leading;
}

// Returns whether the tax found a taker. With no guild in the race or a tax of 0 it returns false
// and nothing is booked.
bool GuildFeature::LevyTax(uint8_t race, uint32_t tax) {
    const Guild* levier = TaxGuild(race);
    if (!levier || tax == 0) return false;
    // TaxGuild hands out a const guild, so it is fetched again by serial to be changed. Member 0
    // and the empty name mark a movement that no member made.
    Move(_guilds.at(levier->Serial), 0, TaxMoney, std::string(), static_cast<double>(tax), 0);
    return true;
}

// Lists the book in its stored order, newest line first.
Bytes GuildFeature::LedgerList(const Guild& guild) const {
    // Each line's name has its own length, so the lines follow the head.
    Bytes lines;
    for (const Ledger& e : guild.Book) {
        // The name is turned into the code page the client reads, with NameField as its limit,
        // before its length is written.
        GuildLedger::Append(lines, {.Name = ZqText::Cp1251(e.Name, NameField),
                                    .Fields = {.dRizazi = e.Rizazi,
                                               .dGold = e.Gold,
                                               .dLeftRizazi = e.LeftRizazi,
                                               .dLeftGold = e.LeftGold,
                                               .byDate = e.Date}});
    }
    // As in OnlineList, the length counts what follows it: one byte for the count, then the lines.
    const _guild_money_io_download_zocl head{.wDataSize = static_cast<uint16_t>(1 + lines.size()),
                                             .byCount = static_cast<uint8_t>(guild.Book.size())};
    return EncodeHeaded(head, ByteView(lines));
}

}  // namespace zq
