// The guild battles that the server books and fights by itself, their score from the members' kills, and their end.

#include <algorithm>
#include <ctime>

#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/RaceOfficeRecords.h"
#include "server/People/GuildFeature.h"

namespace zq {
namespace {

constexpr int64_t DaySeconds = 86400;

std::tm UtcOf(int64_t epochSeconds) {
    const auto at = static_cast<std::time_t>(epochSeconds);
    std::tm date{};
    gmtime_r(&at, &date);
    return date;
}

int64_t DateOf(int64_t epochSeconds) {
    return epochSeconds >= 0 ? epochSeconds / DaySeconds : (epochSeconds - DaySeconds + 1) / DaySeconds;
}

}  // namespace

void GuildFeature::BattleTick(int64_t nowMs) {
    // A battle ends when its time is up, whether the schedule or the console began it.
    if (_battle && _battle->EndsMs <= nowMs) {
        _context.Log.Info("guild", "the battle ends: {0}", EndBattle());
    }
    // A fighter who fell rises by himself, as his client has told him, even when the battle ended meanwhile.
    for (auto it = _revivals.begin(); it != _revivals.end();) {
        if (it->second > nowMs) {
            ++it;
            continue;
        }
        ZoneClient* fallen = Online(it->first);
        if (fallen && fallen->InWorld() && fallen->Dead && Revive) Revive(*fallen);
        it = _revivals.erase(it);
    }
    FollowSchedule(nowMs);
    DropPastBookings(nowMs);
    MarkFighters();
}

void GuildFeature::FollowSchedule(int64_t nowMs) {
    if (!_battleClock.Runs()) return;
    const int64_t period = _battleClock.PeriodMs();
    const int64_t at = _battleClock.Into(nowMs);
    const int64_t startMs = _battleClock.At(period / 2), endMs = _battleClock.At(period * 3 / 4);
    // Until the middle of the period, the first two guilds that stand in the world together are booked for it.
    if (_battleStep == 0) {
        if (at >= period / 2) {
            _battleStep = 1;
        } else if (BookBattle(startMs, endMs)) {
            _battleStep = 1;
        }
    }
    if (_battleStep == 1 && at >= period / 2) {
        _battleStep = 2;
        const auto booked = std::ranges::find(_bookings, startMs, &Booking::StartMs);
        if (booked != _bookings.end()) {
            if (_guilds.contains(booked->Red) && _guilds.contains(booked->Blue) && nowMs < endMs && !_battle) {
                _battle = Battle{.Red = booked->Red, .Blue = booked->Blue, .EndsMs = endMs};
                _context.Log.Info("guild", "the battle of {0} against {1} begins", _guilds.at(booked->Red).Name,
                                  _guilds.at(booked->Blue).Name);
            } else {
                // Another battle holds the field, or its time went by while the server stood still: a battle
                // that cannot begin at its hour is called off, not left on the schedule.
                _context.Log.Info("guild", "the battle booked at {0:00}:{1:00} is called off", booked->SH, booked->SM);
                _bookings.erase(booked);
                Changed();
            }
        }
    }
    if (_battleClock.Turn(nowMs)) _battleStep = 0;
}

void GuildFeature::DropPastBookings(int64_t nowMs) {
    // A booking of the schedule whose hour has gone by is over, fought or not; one that the console ended before
    // its time goes then too.
    const auto past = [&](const Booking& booking) { return booking.Scheduled() && booking.EndMs <= nowMs; };
    if (std::erase_if(_bookings, past) > 0) Changed();
}

bool GuildFeature::Fights(const ZoneClient& client) const {
    const Guild* guild = _battle && client.Character ? GuildOf(client.Character->Serial) : nullptr;
    return guild && (guild->Serial == _battle->Red || guild->Serial == _battle->Blue);
}

void GuildFeature::MarkFighters() {
    _clients.ForEach([&](ZoneClient& client) {
        if (!client.InWorld()) return;
        const uint64_t flags = Fights(client) ? client.StateFlags | BattleFlag : client.StateFlags & ~BattleFlag;
        if (flags == client.StateFlags) return;
        client.StateFlags = flags;
        const state_inform state{.dwAvatorSerial = client.AvatarSerial, .dwStateFlags = flags};
        _clients.ForEach([&](ZoneClient& other) {
            if (other.InWorld()) other.Link.Send(state);
        });
    });
}

void GuildFeature::OnFall(const ZoneClient& client) {
    if (Fights(client)) _revivals[client.Character->Serial] = _context.NowMs() + BattleReviveMs;
}

bool GuildFeature::BookBattle(int64_t startMs, int64_t endMs) {
    std::map<uint32_t, int> present;
    for (const auto& [character, map] : _online) {
        if (const auto found = _members.find(character); found != _members.end()) ++present[found->second];
    }
    if (present.size() < 2) return false;
    std::vector<std::pair<int, uint32_t>> order;
    for (const auto& [guild, count] : present)
        order.emplace_back(-count, guild);
    // The most members in the world first, the older guild on a tie.
    std::ranges::sort(order);
    const int64_t nowMs = _context.NowMs();
    const int64_t wallNow = std::time(nullptr);
    const int64_t wallStart = wallNow + (startMs - nowMs) / 1000, wallEnd = wallNow + (endMs - nowMs) / 1000;
    const std::tm start = UtcOf(wallStart), end = UtcOf(wallEnd);
    Booking booking{.Red = order[0].second,
                    .Blue = order[1].second,
                    .SH = static_cast<uint8_t>(start.tm_hour),
                    .SM = static_cast<uint8_t>(start.tm_min),
                    .EH = static_cast<uint8_t>(end.tm_hour),
                    .EM = static_cast<uint8_t>(end.tm_min),
                    .StartMs = startMs,
                    .EndMs = endMs,
                    .StartDate = DateOf(wallStart)};
    booking.Day = DayOf(booking);
    _bookings.push_back(booking);
    Changed();
    _context.Log.Info("guild", "{0} against {1} booked at {2:00}:{3:00}", _guilds.at(booking.Red).Name,
                      _guilds.at(booking.Blue).Name, booking.SH, booking.SM);
    return true;
}

uint8_t GuildFeature::DayOf(const Booking& booking) const {
    if (!booking.Scheduled()) return booking.Day;
    const int64_t days = booking.StartDate - DateOf(std::time(nullptr));
    return days >= 0 && days <= 1 ? static_cast<uint8_t>(days) : uint8_t{255};
}

void GuildFeature::OnPlayerKill(const ZoneClient& winner, const ZoneClient& fallen) {
    if (!_battle || !winner.Character || !fallen.Character) return;
    const Guild* own = GuildOf(winner.Character->Serial);
    const Guild* foe = GuildOf(fallen.Character->Serial);
    if (!own || !foe || own == foe) return;
    const bool red = own->Serial == _battle->Red && foe->Serial == _battle->Blue;
    const bool blue = own->Serial == _battle->Blue && foe->Serial == _battle->Red;
    if (!red && !blue) return;
    (red ? _battle->RedScore : _battle->BlueScore) += FoePoints;
    ++(red ? _battle->RedGoals : _battle->BlueGoals);
}

std::string GuildFeature::EndBattle() {
    const Battle b = *_battle;
    _battle.reset();
    DropPastBookings(_context.NowMs());
    Changed();
    const auto find = [this](uint32_t serial) {
        const auto found = _guilds.find(serial);
        return found == _guilds.end() ? nullptr : &found->second;
    };
    Guild* red = find(b.Red);
    Guild* blue = find(b.Blue);
    if (!red || !blue) return "the battle ends without its guilds";
    if (b.RedScore == b.BlueScore) {
        ++red->Draw;
        ++blue->Draw;
    } else {
        ++(b.RedScore > b.BlueScore ? red->Win : red->Lose);
        ++(b.BlueScore > b.RedScore ? blue->Win : blue->Lose);
    }
    red->Score += b.RedScore;
    blue->Score += b.BlueScore;
    red->WeekScore += b.RedScore;
    blue->WeekScore += b.BlueScore;
    InfoUpdate(*red);
    InfoUpdate(*blue);
    return Format("{0} {1} : {2} {3}", red->Name, b.RedScore, b.BlueScore, blue->Name);
}

}  // namespace zq
