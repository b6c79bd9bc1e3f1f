#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Base/Bytes.h"
#include "Base/Signal.h"

namespace zq {

/// What the guild NPCs offer: founding a guild and applying to one, the guild room, the guild rankings and the
/// guild battle's ranking, schedule and score. It also owns the guild's result texts and membership classes, which
/// the guild board uses. The controller keeps one per session and sends what it builds.
class ZqGuildNpc {
public:
    static constexpr int NameMax = 16;
    static constexpr int FoundersNeeded = 8;
    static constexpr uint32_t NoVersion = 0xFFFFFFFF;
    static constexpr uint8_t NoRoom = 2;

    enum class EstablishCheck : int32_t { Ok = 0, NotEligible = 1, InGuild = 2 };
    enum class NameCheck : int32_t { Ok = 0, Empty = 1, TooLong = 2 };

    struct Room {
        int64_t Price = 0;  ///< race currency
        int Term = 0;
        uint8_t LowestGrade = 0;
    };
    static constexpr std::array<Room, 2> Rooms = {{{5000000, 7, 2}, {20000000, 30, 3}}};

    /// The head of the guild member download.
    struct Download {
        uint8_t Type = 0;
        uint32_t Serial = 0;
        uint8_t Grade = 0;
        double Rizazi = 0;
        uint8_t RoomType = 0;
        int32_t RoomRest = 0;
    };

    struct GuildRank {
        int32_t Rank = 0;
        std::string Name;
        uint8_t Grade = 0;
        std::string Last;  ///< a second name in the total ranking, the week's figure in the weekly one
    };

    struct BattleRank {
        int32_t Rank = 0;
        uint8_t Grade = 0;
        std::string Name;
        uint32_t Win = 0, Lose = 0, Draw = 0, Score = 0;
    };

    struct Reservation {
        std::string Name1, Name2;
        uint8_t Race1 = 0, Race2 = 0;
        uint8_t SH = 0, SM = 0, EH = 0, EM = 0;
    };

    /// What a room answer asks of the controller: a line to show, and whether to offer entering the room.
    struct RoomAnswer {
        std::optional<std::string> Text;
        bool OfferEnter = false;
        bool Move = false;
        uint8_t Map = 0;
        int16_t X = 0, Y = 0, Z = 0;
    };

    template <class T>
    using Grid = std::array<std::array<T, 3>, 2>;  ///< by kind (0 total, 1 weekly) and race

    void Touch() { Changed.Emit(); }
    static Bytes Name17(std::string_view name);
    /// The game text of a result code; 0 for code 0, 1614 for a code without a text of its own.
    static int32_t ErrorTextId(int code);
    /// None for code 0; text 1614 is filled with the code.
    static std::optional<std::string> ErrorText(int code);
    /// The membership state of a roster class byte.
    static uint8_t StateOfClass(uint8_t cls);
    static EstablishCheck CheckEstablish(bool inGuild, int partyMembers, bool partyBoss);
    static NameCheck CheckName(std::string_view name);
    static int32_t RentErrorText(int code);
    static std::string RoomName(int type);
    static std::string RestText(int64_t seconds);
    float RedShare() const;
    std::pair<int, int> Percent() const;

    static Bytes BuildEstablish(std::string_view name);
    static Bytes BuildJoinApply(std::string_view guildName);
    static Bytes BuildQuery(uint32_t serial);
    static Bytes BuildRoomRent(uint32_t guild, uint8_t type);
    static Bytes BuildRoomEnter(uint32_t guild);
    /// Built for completeness: nothing sends it, and the send rules do not let it through.
    static Bytes BuildRoomOut(uint32_t guild);
    static Bytes BuildGuildRank(bool weekly, uint32_t ver, uint8_t race);
    static Bytes BuildBattleRank(uint8_t race, uint8_t page);
    static Bytes BuildSchedule(uint32_t ver, uint8_t day, uint8_t page);
    static Bytes BuildScore();
    /// Marks the ranking as asked and builds its request with the version last received; none for a race above 2.
    std::optional<Bytes> AskRank(bool weekly, uint8_t race);
    /// Builds the schedule request with the version last received, then waits for the answer.
    Bytes AskSchedule(uint8_t day, uint8_t page);

    static bool ParseDownload(ByteView b, Download& d);
    static uint8_t OwnState(ByteView b, uint32_t selfSerial);
    /// The member download as the NPC model reads it, before the board does; the system line to show, if any.
    std::optional<std::string> OnMemberDownload(ByteView b, uint32_t selfSerial);

    bool OnGuildRank(bool weekly, ByteView b);
    void OnWeeklyNoData(ByteView b);
    bool OnBattleRank(ByteView b);
    void OnBattleRankNoData(ByteView b);
    void OnScheduleSame(ByteView b);
    bool OnSchedule(ByteView b);
    void OnScheduleNoData(ByteView b);
    bool OnScore(ByteView b);
    void OnNoBattle(ByteView b);

    /// (27,103); `hasGuild` is whether the character model holds a guild serial.
    RoomAnswer OnRentResult(ByteView b, bool hasGuild);
    /// (27,105).
    RoomAnswer OnEnterResult(ByteView b);
    /// (27,107).
    RoomAnswer OnOutResult(ByteView b);
    /// (27,110).
    RoomAnswer OnRented(ByteView b);

    Signal<> Changed;
    uint8_t OwnGrade = 1;
    double OwnRizazi = 0;
    uint8_t State = 255;
    uint8_t RoomType = NoRoom;
    uint8_t RoomPending = NoRoom;
    bool RoomWaiting = false;
    Grid<std::vector<GuildRank>> RankLists;
    Grid<std::optional<GuildRank>> OwnRank;
    Grid<uint32_t> RankVer{};
    Grid<bool> RankAsked{};
    int BattleRace = 0;
    int BattlePage = 0;
    int BattleMaxPage = 0;
    std::vector<BattleRank> BattleRanks;
    std::optional<BattleRank> OwnBattle;
    int Day = 0;
    int SchedPage = 0;
    int SchedMaxPage = 0;
    uint8_t Today = 0;
    uint8_t Tomorrow = 0;
    uint32_t SchedVer = NoVersion;
    std::vector<Reservation> Schedule;
    std::optional<Reservation> OwnReservation;
    bool BattleRunning = false;
    bool ScoreKnown = false;
    std::string RedName;
    std::string BlueName;
    uint32_t RedScore = 0, BlueScore = 0, RedGoals = 0, BlueGoals = 0;
    float TimeLeft = 0;
};

}  // namespace zq
