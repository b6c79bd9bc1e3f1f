#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Protocol/Records/GuildRecords.h"
#include "Protocol/Records/Record.h"
#include "server/Core/PeriodClock.h"
#include "server/Core/ServerContext.h"
#include "server/People/ItemFeature.h"
#include "server/People/LooksFeature.h"
#include "server/People/PartyFeature.h"
#include "server/World/WorldPresence.h"
#include "server/Zone/EntryFeature.h"
#include "server/Zone/ZoneClients.h"

namespace zq {

/// Guilds: each guild's name, grade, emblem and bank, its roster with each member's class, its applicants and the one
/// case that its seniors vote on. It answers the guild query of other players, the member download with the guild's
/// data, applications and their withdrawal, the seniors' accepting or rejecting of applicants, leaving, the proposals
/// of an expulsion, a withdrawal from the bank, a new emblem or a new master, their votes and their outcome. Guilds are
/// founded, joined and given offline members from the console; they last while the server runs.
///
/// The guild NPCs: a party leader founds a guild with a party of exactly eight, whose members join it; the rankings
/// by race (total by grade and members, weekly by battle points), the guild battles booked for today and tomorrow
/// and the one being fought, with its score and time left, all set from the console; and the guild rooms, rented by a
/// senior of a guild of high enough grade from the guild's race currency, and entered by its members, which takes
/// them to the room's map.
///
/// The vote: every senior (master, officer or senior) has one voice, the proposer's proposal being the proposer's
/// agreeing voice; plain members and applicants have none. A case passes as soon as more than half of all the
/// guild's seniors agree and fails as soon as that can no longer happen; either way it is complete at once.
class GuildFeature {
public:
    /// The class bytes of the roster, as the client reads them.
    static constexpr uint8_t Officer = 0, Senior = 1, Plain = 2, Master = 3;
    /// The proposals' kinds on the wire.
    static constexpr uint8_t ExpelCase = 0, WithdrawCase = 1, EmblemCase = 2, MasterCase = 6;
    /// The emblem sheets hold this many backs and as many marks; a code is the picture's index above its tint.
    static constexpr uint32_t EmblemPictures = 12;
    /// The answers of a join application and of the guild requests.
    static constexpr uint8_t Applied = 0, AlreadyInOne = 2, NotFound = 23, Refused = 26, NoRight = 14;
    static constexpr size_t MaxMembers = 50;

    struct Member {
        uint32_t Character = 0;
        std::string Name;
        uint8_t Class = Plain;
        uint8_t Level = 1;
    };
    struct Applicant {
        uint32_t Character = 0;
        std::string Name;
        uint8_t Level = 1;
        uint32_t Time = 0;
    };
    struct Case {
        uint32_t Key = 0;
        uint8_t Kind = 0;
        uint32_t Proposer = 0;
        uint32_t Target = 0;
        uint32_t Value1 = 0, Value2 = 0;
        std::set<uint32_t> Agree, Against;
    };
    /// One movement of the bank: amounts in (positive) or out (negative), what was left, and its date.
    struct Ledger {
        std::string Name;
        double Rizazi = 0, Gold = 0, LeftRizazi = 0, LeftGold = 0;
        std::array<uint8_t, 4> Date{};
    };
    static constexpr size_t LedgerMax = 100;
    /// The kinds of a movement of the bank, as the client names them: a member's deposit or withdrawal, and the
    /// race's sale tax.
    static constexpr uint8_t MemberMoney = 0, TaxMoney = 4;
    struct Guild {
        uint32_t Serial = 0;
        std::string Name;
        uint8_t Grade = 1;
        uint32_t EmblemBack = 0;
        uint32_t EmblemMark = 0;
        double Rizazi = 0;
        double Gold = 0;
        std::vector<Member> Members;
        std::vector<Applicant> Applicants;
        std::optional<Case> Vote;
        /// The bank's movements, newest first.
        std::vector<Ledger> Book;
        /// The race of its founder, whose ranking it stands in.
        uint8_t Race = 0;
        /// The rented room: its type (`NoRoom` for none) and the time its rental ends.
        uint8_t Room = 2;
        uint32_t RoomUntil = 0;
        uint32_t Win = 0, Lose = 0, Draw = 0, Score = 0;
        /// Battle points won this week.
        uint32_t WeekScore = 0;
        /// Monsters felled by its members since its grade last rose.
        uint32_t Hunted = 0;
    };
    /// A guild battle booked for today (day 0) or tomorrow (day 1). One that the server booked itself also knows
    /// when it is fought, on the server's clock and by the date.
    struct Booking {
        uint32_t Red = 0, Blue = 0;
        uint8_t Day = 0;
        uint8_t SH = 0, SM = 0, EH = 0, EM = 0;
        int64_t StartMs = 0, EndMs = 0;
        int64_t StartDate = 0;
        bool Scheduled() const { return EndMs > 0; }
    };
    /// The battle being fought.
    struct Battle {
        uint32_t Red = 0, Blue = 0;
        uint32_t RedScore = 0, BlueScore = 0, RedGoals = 0, BlueGoals = 0;
        int64_t EndsMs = 0;
    };
    /// The guild rooms: their prices in race currency, terms in days and the lowest guild grade.
    struct RoomKind {
        double Price;
        uint32_t Days;
        uint8_t Grade;
    };
    static constexpr RoomKind Rooms[2] = {{5000000, 7, 2}, {20000000, 30, 3}};
    static constexpr uint8_t Founders = 8;
    /// The room's answers: rented, and its refusals as the client's texts number them.
    static constexpr uint8_t RoomDone = 10, RoomTaken = 1, RoomNoFunds = 2, RoomLowGrade = 4, RoomNoRight = 5,
                             RoomNone = 2, RoomNotMember = 6;
    /// The founding's refusals, as the client's texts number them.
    static constexpr uint8_t FoundInGuild = 2, FoundNameTaken = 3, FoundNotEight = 12, FoundBadName = 13;

    GuildFeature(ServerContext& context, WorldPresence& world, LooksFeature& looks, EntryFeature& entry,
                 ItemFeature& items, PartyFeature& party);

    /// The guild's grade rises by one, up to `TopGrade`, for every `HuntsPerGrade` monsters that its members fell.
    static constexpr uint32_t HuntsPerGrade = 100;
    static constexpr uint8_t TopGrade = 7;
    /// Counts a member's kill towards the guild's grade, and a point for the guild in a battle being fought; a player
    /// outside a guild counts for nothing.
    void OnMemberKill(const ZoneClient& client);
    /// In a battle being fought, a member who fells a member of the other guild scores its points and a goal.
    void OnPlayerKill(const ZoneClient& winner, const ZoneClient& fallen);
    /// The battle points of a monster felled, and of a member of the other guild felled, which is also a goal.
    static constexpr uint32_t HuntPoints = 1, FoePoints = 5;
    /// The state flag that everyone sees on a member of a guild being fought, whom the server raises by itself
    /// `BattleReviveMs` after a fall, as the client tells its player.
    static constexpr uint64_t BattleFlag = uint64_t{1} << 24;
    static constexpr int64_t BattleReviveMs = 15'000;
    /// A fall of a player: one who fights for a guild in the battle is raised after `BattleReviveMs`.
    void OnFall(const ZoneClient& client);
    /// Raises a fallen player where the fallen rise; set by the server.
    std::function<void(ZoneClient&)> Revive;
    const std::vector<Booking>& Bookings() const { return _bookings; }
    const std::optional<Battle>& Fought() const { return _battle; }
    /// When the battles' own schedule began its current period on the server's clock; -1 before its first tick.
    int64_t BattlePeriodStartMs() const { return _battleClock.StartMs(); }

    /// Founds a guild; throws when the name is taken, empty or too long.
    Guild& Found(std::string_view name, uint8_t grade);
    /// Puts the player into the guild and shows it to those who see the player; the first member is its master.
    void Join(ZoneClient& player, Guild& guild);
    Guild* Named(std::string_view name);
    const Guild* GuildOf(uint32_t character) const;
    /// Opens a case for a senior; the code of its refusal, or 0.
    uint8_t Propose(Guild& guild, uint32_t proposer, uint8_t kind, uint32_t target, uint32_t value1, uint32_t value2);
    /// A senior's voice on the open case; the code of its refusal, or 0.
    uint8_t Cast(Guild& guild, uint32_t voter, bool agree);
    /// The guild that levies the race's sale tax: the first of the race's ranking; none while the race has no guild.
    const Guild* TaxGuild(uint8_t race) const;
    /// The first guilds of the race's ranking, at most `count`, each with its master's name.
    std::vector<std::pair<const Guild*, std::string>> Leading(uint8_t race, size_t count) const;
    /// Pays the sale tax that a seller of the race paid into the bank of the guild that levies it, and tells its
    /// members; false when the race has no guild, and the tax stays with the house.
    bool LevyTax(uint8_t race, uint32_t tax);
    /// A guild's or a member's name as the guild messages carry it: at most 16 bytes, padded with zeros.
    static TextField<17> NameText(std::string_view name);
    /// Whether a name has 1 to 16 letters, counted in the chat's code page as the messages carry it.
    static bool FitsName(std::string_view name);
    /// The week of a time, counted in weeks from Monday to Monday since the epoch's.
    static int64_t WeekOf(int64_t epochSeconds);

private:
    Guild* GuildOfMutable(uint32_t character);
    void SetGrade(Guild& guild, uint8_t grade);
    Member* MemberOf(Guild& guild, uint32_t character);
    static bool IsSenior(const Member& member) { return member.Class != Plain; }
    void OnQuery(Peer& peer, ByteView body);
    void OnJoinApply(Peer& peer, ByteView body);
    void OnDownload(Peer& peer);
    void OnApplyCancel(Peer& peer);
    void OnAccept(Peer& peer, ByteView body);
    void OnLeave(Peer& peer);
    void OnSuggest(Peer& peer, ByteView body);
    void OnCancelSuggest(Peer& peer, ByteView body);
    void OnVote(Peer& peer, ByteView body);
    void AddCommands(ServerContext& context);
    void AddServiceRoutes();
    /// Tells a guild when its members come into the world, change maps and leave.
    void AddPresence();
    Bytes OnlineList(const Guild& guild, uint32_t except) const;
    void AddBattleCommands(AdminCommands& commands);
    void OnEstablish(Peer& peer, ByteView body);
    void OnRanking(Peer& peer, ByteView body, bool weekly);
    void OnBattleRanking(Peer& peer, ByteView body);
    void OnSchedule(Peer& peer, ByteView body);
    void OnScore(Peer& peer);
    void OnRoomRent(Peer& peer, ByteView body);
    void OnRoomEnter(Peer& peer, ByteView body);
    void OnPushMoney(Peer& peer, ByteView body);
    /// The guilds of a race, best first.
    std::vector<const Guild*> RaceGuilds(uint8_t race, bool weekly) const;
    /// A change that the rankings and the schedule show: their version moves on.
    void Changed() { ++_version; }
    ZoneClient& InWorld(Peer& peer, std::string_view what);
    void AddCaseCommands(AdminCommands& commands);
    /// Ends the rentals that have run out, and takes the guests of such a room back out to the town.
    void Tick();
    void EndRoom(Guild& guild);
    /// Starts a new week of battle points once the week has turned.
    void NewWeek();
    /// The battles of the server's own schedule: booked in the first half of each period, fought for its third
    /// quarter; and the end of any battle whose time is up.
    void BattleTick(int64_t nowMs);
    void FollowSchedule(int64_t nowMs);
    /// Takes off the schedule the bookings that the server made itself whose end has come.
    void DropPastBookings(int64_t nowMs);
    /// Books the period's battle between the two guilds with the most members in the world; false without two.
    bool BookBattle(int64_t startMs, int64_t endMs);
    /// Ends the battle being fought: its record and points go to both guilds.
    std::string EndBattle();
    /// The day, 0 today or 1 tomorrow, under which a booking is shown; another for one already past.
    uint8_t DayOf(const Booking& booking) const;
    /// Puts the battle's state flag on the fighters in the world and takes it off the others, telling everyone.
    void MarkFighters();
    bool Fights(const ZoneClient& client) const;

    /// The guild's data and roster for one of its members; `kind` 0 greets a new member.
    Bytes Download(const Guild& guild, uint8_t kind) const;
    Bytes ApplicantList(const Guild& guild) const;
    /// The guild's name, grade and emblem, as any player may ask for them.
    _guild_query_info_result_zocl Info(const Guild& guild) const;
    /// Tells the members online of the guild's grade, emblem and record.
    void InfoUpdate(const Guild& guild);
    Bytes LedgerList(const Guild& guild) const;
    /// The open case as `to` sees it: whether that member has voted is theirs alone.
    guild_vote_process_inform VoteProcess(const Guild& guild, bool opened, uint32_t to);
    guild_vote_state VoteState(const Guild& guild);
    void ToMembers(const Guild& guild, ZqOp op, const Bytes& body, uint32_t except = 0);
    template <WireMessage T>
    void ToMembers(const Guild& guild, const T& record, uint32_t except = 0) {
        const auto bytes = EncodeRecord(record);
        ToMembers(guild, T::Op, Bytes(bytes.begin(), bytes.end()), except);
    }
    /// Moves money into the bank (positive amounts) or out of it, books the movement in the ledger under `name` and
    /// tells the members online; `member` is the one who moved it, 0 for none.
    void Move(Guild& guild, uint32_t member, uint8_t kind, std::string name, double rizazi, double gold);
    void ToSeniors(const Guild& guild, ZqOp op, const Bytes& body);
    template <WireMessage T>
    void ToSeniors(const Guild& guild, const T& record) {
        const auto bytes = EncodeRecord(record);
        ToSeniors(guild, T::Op, Bytes(bytes.begin(), bytes.end()));
    }
    ZoneClient* Online(uint32_t character);
    /// Takes the member out of the guild and tells everyone: `expelled` by a vote, else by their own wish.
    void Remove(Guild& guild, uint32_t character, bool expelled);
    void ShowGuild(ZoneClient& player, uint32_t guild);
    /// Ends the open case when its outcome is certain.
    void Settle(Guild& guild);
    void Carry(Guild& guild, const Case& vote);
    int Seniors(const Guild& guild) const;
    int SeniorsOnline(const Guild& guild);
    uint32_t Now() const;

    ServerContext& _context;
    ZoneClients& _clients;
    WorldPresence& _world;
    LooksFeature& _looks;
    ItemFeature& _items;
    std::map<uint32_t, Guild> _guilds;
    /// By character serial, the guild serial of a member, and of an applicant.
    std::map<uint32_t, uint32_t> _members;
    std::map<uint32_t, uint32_t> _applied;
    uint32_t _next = 1;
    uint32_t _nextCase = 1;
    /// The serials of the console's offline members.
    uint32_t _nextBot = 0x7F000001;
    PartyFeature& _party;
    std::vector<Booking> _bookings;
    std::optional<Battle> _battle;
    /// The version of the rankings and the schedule that the clients are told.
    uint32_t _version = 1;
    /// The characters in the world, by serial, with their maps.
    std::map<uint32_t, uint8_t> _online;
    /// The week, counted from the epoch's, whose battle points the weekly ranking shows.
    int64_t _week = 0;
    /// The battles' own schedule (`--guild-battle-every`), and where its period stands: 0 booking, 1 booked or none
    /// found, 2 fought.
    PeriodClock _battleClock{_context.Options.GuildBattleEvery, _context.Options.EventsAhead};
    int _battleStep = 0;
    /// By character serial, when a fighter who fell is raised.
    std::map<uint32_t, int64_t> _revivals;
};

}  // namespace zq
