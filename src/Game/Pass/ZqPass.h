/*
 * Models the battle pass as message copies, lasting session state and answers computed from that
 * state. StateMsg and RewardsMsg hold one decoded body, while the seasons, the public settings and
 * the private tables stay until a later message or Reset changes them. OnState and OnRewards carry
 * data from the first group to the second, and the const queries turn it into Cell values, point
 * ranges and counts. NeedTable compares the server's hash with the assembled table to tell whether
 * rewards still have to be fetched.
 */
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "Base/Bytes.h"
#include "Base/Clock.h"
#include "Game/Extension/PartAssembly.h"
#include "Game/Extension/ServiceTime.h"

namespace zq {

/// The server's battle pass of one session: the current and the previous season from (90,35), the season's reward
/// table assembled from (90,36) parts, the state of every reward cell and chest, the requests and the texts of the
/// battle pass tab.
class ZqPass {
public:
    // ParseState refuses an Event byte above 3, so a fifth value here needs that limit raised as
    // well.
    enum class Event : uint8_t { State, ClaimAnswer, LevelReached, TicketAnswer };
    /// The server's answer to a claim or a ticket purchase.
    enum class Result : uint8_t {
        Ok,
        NotReached,
        AlreadyClaimed,
        Bad,
        Off,
        NotReady,
        Busy,
        PremiumLocked,
        LowLevel,
        BagFull,
        SeasonClosed,
        ServiceError,
        Dead,
        Nothing,
        NoCredits,
        TicketNo
    };
    // Starts at 1, so the default Kind of 0 in a Reward equals none of these names.
    enum class RewardKind : uint8_t { Item = 1, Money = 2, Credits = 3, PremiumDays = 4 };
    // PremiumLocked means that premium is not open at all; PremiumMissed means that it is open but
    // the level's PremiumAt bit is not set.
    enum class Cell : int32_t { NoReward, NotReached, Claimable, Claimed, PremiumLocked, PremiumMissed, LowLevel };

    static constexpr uint8_t Ver = 1;
    static constexpr size_t QuerySize = 5;
    static constexpr size_t ClaimSize = 8;
    // One header and two seasons: 28 + 2 * 64 = 156.
    static constexpr size_t StateSize = 156;
    static constexpr size_t HeaderSize = 28;
    static constexpr size_t SeasonSize = 64;
    static constexpr size_t RewardsHeader = 12;
    static constexpr size_t RewardSize = 13;
    // A full part takes 12 + 40 * 13 = 532 bytes.
    static constexpr int RewardsPerPart = 40;
    // Also the capacity of the level maps: 16 bytes in PremiumAt and twice 16 in Claimed. Raising
    // it means widening both arrays and moving the premium offset in IsClaimed.
    static constexpr int MaxLevels = 128;
    static constexpr uint8_t BranchFree = 0;
    static constexpr uint8_t BranchPremium = 1;
    static constexpr uint8_t BranchChest = 2;
    // 254 and 255 lie outside the cell branches 0 to 2, and ClaimBody sends them with level 0.
    static constexpr uint8_t BranchTicket = 254;
    static constexpr uint8_t BranchAll = 255;
    static constexpr uint32_t PointsUnknown = 0xFFFFFFFF;
    static constexpr uint8_t NoTable = 255;

    struct Reward {
        uint16_t Level = 0;
        uint16_t Index = 0;
        uint16_t LendDays = 0;
        uint8_t Branch = 0;
        uint8_t Kind = 0;
        uint8_t Table = NoTable;
        uint32_t Amount = 0;

        // An unchecked cast: a Kind outside 1 to 4 gives a value without a name, so a switch over
        // it needs a default.
        RewardKind K() const { return static_cast<RewardKind>(Kind); }
    };

    // An Id of 0 marks an empty slot, which the cell queries treat as having no reward.
    struct Season {
        uint32_t Id = 0;
        int64_t Points = -1;
        uint8_t ChestsClaimed = 0;
        std::array<uint8_t, 16> PremiumAt{};
        std::array<uint8_t, 32> Claimed{};
        // A point in time on the clock that Clock() reads, not a duration.
        double EndsAt = 0;

        static bool Bit(std::span<const uint8_t> bytes, size_t start, int level);
        bool IsClaimed(int branch, int level) const;
        bool PremiumOk(int level) const { return Bit(PremiumAt, 0, level); }
    };

    struct SeasonMsg {
        uint32_t Id = 0;
        uint32_t TimeLeft = 0;
        uint32_t Points = 0;
        uint8_t ChestsClaimed = 0;
        std::array<uint8_t, 16> PremiumAt{};
        std::array<uint8_t, 32> Claimed{};
    };

    // Values as the server sent them: Levels may exceed MaxLevels here, and a season's Points may
    // still be PointsUnknown.
    struct StateMsg {
        uint8_t Ver = 0, Event = 0, Result = 0, Branch = 0, PremiumMode = 0, Scope = 0, ClaimMinLevel = 0,
                OverflowMax = 0;
        bool Enabled = false, Premium = false, Retro = false;
        uint16_t Level = 0, Levels = 0, PointsPerLevel = 0, OverflowPoints = 0;
        uint32_t TicketPrice = 0, RewardHash = 0;
        std::array<SeasonMsg, 2> S{};
    };

    struct RewardsMsg {
        uint8_t Ver = 0, Part = 0, Parts = 0, N = 0;
        uint32_t Season = 0, Hash = 0;
        std::vector<Reward> E;
    };

    static std::function<std::string(uint8_t serverTable, uint16_t index)> ItemName;

    explicit ZqPass(SecondsClock now = {}) : _now(std::move(now)) {}

    static bool ParseState(ByteView body, StateMsg& m);
    static bool StateShape(ByteView body);
    bool OnState(ByteView body, StateMsg& m);
    static bool ParseRewards(ByteView body, RewardsMsg& m);
    static bool RewardsShape(ByteView body);
    bool OnRewards(ByteView body, RewardsMsg& m);

    bool HasCurrent() const { return Current.Id != 0; }
    bool HasPrevious() const { return Previous.Id != 0; }
    double TimeLeft(const Season* s) const;
    bool HasChests() const { return OverflowPoints >= 1 && OverflowMax > 0; }

    int64_t LevelOf(int64_t points) const;
    int64_t NeedLevel(int64_t level) const { return int64_t{PointsPerLevel} * level; }
    // With 50 levels of 100 and 200 per chest, chest 2 needs 5000 + 400 = 5400 points. ChestOf
    // tests against the same sum.
    int64_t NeedChest(int64_t n) const { return int64_t{Levels} * PointsPerLevel + int64_t{OverflowPoints} * n; }
    int64_t ChestsOf(int64_t points) const;
    std::pair<int64_t, int64_t> Progress(const Season* s) const;

    bool TableReady(uint32_t season) const;
    uint32_t TableHash(uint32_t season) const;
    // The season whose table RewardHash is checked against: the current one, or the previous one
    // when there is no current.
    uint32_t HashSeason() const { return HasCurrent() ? Current.Id : Previous.Id; }
    uint32_t HaveHash() const { return TableHash(HashSeason()); }
    // An incomplete table reports hash 0, so this stays true until the last part is in and the
    // stamp equals RewardHash. A RewardHash of 0 asks for nothing.
    bool NeedTable() const { return Known && HashSeason() != 0 && RewardHash != 0 && HaveHash() != RewardHash; }
    std::vector<Reward> Rewards(uint32_t season, int level, int branch) const;

    bool PremiumBranchOpen(const Season* s) const { return PremiumMode != 0 && PremiumOpen && s && s->Id != 0; }
    Cell CellOf(const Season* s, int level, int branch, int charLevel) const;
    Cell ChestOf(const Season* s, int n, int charLevel) const;
    int Claimable(int charLevel) const;
    bool TicketOffered() const;

    static Bytes QueryBody(uint32_t hash);
    static Bytes ClaimBody(int branch, int level, uint32_t season);

    static std::string RewardText(const Reward& r);
    static std::string RewardsText(const std::vector<Reward>* list);
    static std::optional<Reward> FirstItem(const std::vector<Reward>& list);
    static std::string ResultText(uint8_t code);
    static std::string ClaimText(uint8_t code, uint8_t branch);
    static std::string TicketText(uint8_t code);
    static std::string LevelText(int level);
    std::string LevelLine(const Season* s) const;
    static std::string PointsText(int64_t points);
    std::string NextLine(const Season* s) const;
    std::string PremiumLine() const;
    std::string Note() const;
    std::string CellText(Cell cell) const;
    void Reset();

    // Set by the first accepted state. Until then the settings below are defaults, not server
    // values.
    bool Known = false;
    bool Enabled = false;
    // At 0, premium cells that are not yet claimed cannot become claimable; TicketOffered needs
    // exactly 2.
    uint8_t PremiumMode = 0;
    bool PremiumOpen = false;
    bool Retro = false;
    uint8_t Scope = 0;
    uint8_t ClaimMinLevel = 30;
    int Levels = 0;
    int PointsPerLevel = 0;
    int OverflowPoints = 0;
    int OverflowMax = 0;
    uint32_t TicketPrice = 0;
    uint32_t RewardHash = 0;
    Season Current;
    Season Previous;

private:
    // OnState and TimeLeft must read the same clock, because EndsAt has a meaning only against it.
    double Clock() const { return _now ? _now() : SteadyNowSeconds(); }
    const PartAssembly<Reward>* TableOf(uint32_t season) const;
    bool HasReward(const Season& s, int level, int branch) const;

    SecondsClock _now;
    // Keyed by season Id. OnRewards may add any nonzero season, and the next accepted state
    // removes those that are neither Current nor Previous.
    std::map<uint32_t, PartAssembly<Reward>> _tables;
};

}  // namespace zq
