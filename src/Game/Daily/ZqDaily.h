#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "Base/Bytes.h"
#include "Base/Clock.h"
#include "Game/Extension/ServiceTime.h"

namespace zq {

/// The server's daily tasks of one session, from (90,31): up to five tasks and the bonus of the day, on the older
/// board (version 2) or the newer grid (version 3). It builds the three requests and words the daily tab.
class ZqDaily {
public:
    enum class Task : uint8_t { Bonus, Hunt, Dungeon, Mine, War, Vote, Kill, Collect };
    enum class TaskState : uint8_t { NotOffered, InProgress, Done, Claimed, Unavailable };
    enum class Bonus : uint8_t { NotYet, Ready, Claimed, Off };
    enum class Event : uint8_t { State, ClaimAnswer, TaskDone, ReplaceAnswer };
    /// The server's answer to a claim or a replacement.
    enum class Result : uint8_t {
        Ok,
        NotDone,
        AlreadyClaimed,
        NotOffered,
        Off,
        NotReady,
        Busy,
        BonusNotReady,
        BonusTaken,
        CoinError,
        Dead,
        AccountClaimed,
        ReplaceNo,
        ReplaceLimit,
        ReplaceNone
    };

    static constexpr uint8_t Ver = 1;
    static constexpr size_t QuerySize = 1;
    static constexpr size_t ClaimSize = 2;
    static constexpr size_t ReplaceSize = 2;
    static constexpr int Tasks = 5;
    static constexpr size_t StateSize = 124;
    static constexpr size_t HeaderSize = 24;
    static constexpr size_t EntrySize = 20;
    static constexpr size_t StateSizeV2 = 85;
    static constexpr size_t HeaderSizeV2 = 15;
    static constexpr size_t EntrySizeV2 = 14;
    static constexpr uint8_t FlagBonus = 1;
    static constexpr uint8_t FlagReplace = 2;
    static constexpr uint8_t FlagAccount = 4;
    static constexpr uint32_t PointsUnknown = 0xFFFFFFFF;

    struct Entry {
        uint8_t Kind = 0;
        uint8_t State = 0;
        uint8_t MinLevel = 0;
        uint8_t Flags = 0;
        uint8_t ArgTable = 255;
        uint16_t Progress = 0;
        uint16_t Target = 0;
        uint16_t ExpBp = 0;
        uint16_t Arg = 0;
        uint16_t Points = 0;
        uint32_t Money = 0;

        bool ForBonus() const { return (Flags & FlagBonus) != 0; }
        bool Replaceable() const { return (Flags & FlagReplace) != 0; }
        bool ByAccount() const { return (Flags & FlagAccount) != 0; }
        TaskState St() const { return static_cast<TaskState>(State); }
    };

    struct StateMsg {
        uint8_t Ver = 0;
        uint8_t Event = 0;
        uint8_t Result = 0;
        uint8_t Task = 0;
        uint8_t Bonus = 0;
        uint8_t Scope = 0;
        uint8_t ReplaceLeft = 0;
        uint8_t BoardLevel = 0;
        int8_t HuntBelow = 0;
        int8_t HuntAbove = 0;
        bool Enabled = false;
        uint32_t ResetIn = 0;
        uint32_t Coin = 0;
        uint32_t Points = 0;
        std::array<Entry, Tasks> E{};
    };

    /// The vote page that the server menu opens for a vote task; the controller sets it from the configuration,
    /// and an empty address offers no page.
    static inline std::string VoteUrl;

    /// Process-wide name lookups, replaceable by tests and tools.
    static std::function<std::string(uint8_t serverTable, uint16_t index)> ItemName;
    static std::function<std::string(uint16_t record)> MonsterName;

    explicit ZqDaily(SecondsClock now = {}) : _now(std::move(now)) {}

    static bool ParseState(ByteView body, StateMsg& m);
    static bool StateShape(ByteView body);
    bool OnState(ByteView body, StateMsg& m);

    std::optional<Entry> Slot(int n) const;
    int Claimable() const;
    double ResetIn() const;
    bool Grid() const { return Version > 2; }

    static Bytes QueryBody();
    /// Empty for a slot outside 0 (the bonus) to 5.
    static Bytes ClaimBody(int slot);
    /// Empty for a slot outside 2 to 5.
    static Bytes ReplaceBody(int slot);

    static std::string TaskTitle(uint8_t kind, bool grid);
    static std::optional<std::string> OreName(int colour);
    static std::string TaskGoal(const Entry& e);
    std::string GoalOf(const Entry& e, int level) const;
    static std::string Pct(uint16_t hundredths);
    static std::string RewardText(const Entry& e);
    static std::string RewardOf(const Entry& e);
    static std::string StateText(const Entry& e);
    std::string StateOf(const Entry& e, int level) const;
    static std::string ResultText(uint8_t code);
    static std::string ReplaceText(uint8_t code);
    std::string BonusTasks() const;
    std::string BonusLine() const;
    std::string Note() const;
    std::string PointsLine() const;
    static std::string DoneText(uint8_t kind, bool grid);
    std::string DoneOf(int slot) const;
    void Reset();

    bool Known = false;
    bool Enabled = false;
    uint8_t Version = 0;
    Bonus BonusState = Bonus::NotYet;
    uint32_t Coin = 0;
    int64_t Points = -1;
    uint8_t Scope = 0;
    uint8_t ReplaceLeft = 0;
    uint8_t BoardLevel = 0;
    int8_t HuntBelow = 0;
    int8_t HuntAbove = 10;
    std::array<Entry, Tasks> Entries{};

private:
    double Clock() const { return _now ? _now() : SteadyNowSeconds(); }

    SecondsClock _now;
    double _resetAt = 0;
};

}  // namespace zq
