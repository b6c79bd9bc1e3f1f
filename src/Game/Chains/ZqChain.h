/*
 * Holds what a session knows of the server's event chains and turns it into request bodies and
 * display texts. A message body enters through OnState, which works with a StateMsg; windows then
 * read the kept chains as shared pointers to const, so a reader can hold one without being able to
 * change it. Codes stay raw bytes in the structs and are cast to their enums only on reading.
 * Request builders and most texts are static and work from their arguments alone, while the const
 * text methods can also look into the kept chains.
 */
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Base/Bytes.h"
#include "Base/Clock.h"
#include "Game/Extension/ServiceTime.h"

namespace zq {

/// The server's event chains of one session (weekly, monthly and story events of up to ten stages), one chain per
/// (90,38) in slots whose number the server sets. It builds the requests, lists a merchant's event lines and words
/// the events tab.
class ZqChain {
public:
    enum class Period : uint8_t { Week = 1, Month = 2, Story = 3 };
    // The numbers are written out because they have gaps: nothing stands at 5 or 6. None is 0
    // either, so a default Stage, whose Kind is 0, matches no enumerator.
    enum class Kind : uint8_t {
        Hunt = 1,
        Dungeon = 2,
        Mine = 3,
        War = 4,
        Collect = 7,
        Dailies = 8,
        VoteDays = 9,
        Weeks = 10,
        Talk = 11,
        HandIn = 12,
        Boss = 13,
        Aces = 14
    };
    // Unlike Kind and Period this counts from 0, so a default Stage reads as Locked.
    enum class StageState : uint8_t { Locked, InProgress, Done, Claimed, NotOffered };
    enum class Event : uint8_t { State, ClaimAnswer, StageDone, NpcAnswer, SetChanged };
    /// The server's answer to a claim or a hand-in.
    enum class Result : uint8_t {
        Ok,
        NotDone,
        AlreadyClaimed,
        Bad,
        Off,
        NotReady,
        Busy,
        BagFull,
        Far,
        NoItems,
        ServiceError,
        Dead,
        AccountClaimed,
        StageLocked
    };

    static constexpr uint8_t Ver = 1;
    static constexpr size_t QuerySize = 1;
    static constexpr size_t ClaimSize = 4;
    static constexpr size_t NpcSize = 6;
    // Room for the header and a full set of stages: 24 + 10 * 31 = 334. A change to HeaderSize,
    // EntrySize or MaxStages has to be carried over here by hand.
    static constexpr size_t StateSize = 334;
    static constexpr size_t HeaderSize = 24;
    static constexpr size_t EntrySize = 31;
    static constexpr int MaxStages = 10;
    // Marks a stage without a table. It is 255 and not 0, which leaves 0 free as a table number.
    static constexpr uint8_t NoTable = 255;
    static constexpr uint8_t FlagPrizeHad = 1;
    static constexpr uint8_t FlagCatchUp = 2;
    // Needs 32 bits, since 908000 is beyond a uint16_t. Inside Chain and StateMsg the field of the
    // same name hides this constant, so code there must write ZqChain::TextBase to reach it.
    static constexpr int32_t TextBase = 908000;
    static constexpr int32_t TextMax = 1999;

    struct Stage {
        uint8_t Kind = 0;
        uint8_t State = 0;
        uint8_t ArgTable = NoTable;
        uint8_t ItemTable = NoTable;
        uint8_t NpcDone = 0;
        uint32_t Progress = 0;
        uint32_t Target = 0;
        uint16_t Points = 0;
        uint16_t Arg = 0;
        uint16_t ItemIndex = 0;
        uint16_t ItemCount = 0;
        uint16_t TextId = 0;
        // Starts at -1 in all four places, so a fresh stage does not seem to name store 0.
        std::array<int16_t, 4> Npc{-1, -1, -1, -1};

        // The cast checks nothing: a byte above 4 gives a value without an enumerator, so a switch
        // over it needs a default.
        StageState St() const { return static_cast<StageState>(State); }
        ZqChain::Kind K() const { return static_cast<ZqChain::Kind>(Kind); }
        // Takes both a table and an amount; a table with a count of 0 is no prize.
        bool HasPrize() const { return ItemTable != NoTable && ItemCount > 0; }
        bool HasNpc(int store) const;
        // Bit i of NpcDone belongs to Npc[i]. With NpcDone 5, places 0 and 2 are visited and place
        // 1 is not. The range test comes first because a shift by a negative number is undefined.
        bool Visited(int i) const { return i >= 0 && i < 4 && (NpcDone >> i & 1) != 0; }
    };

    struct Chain {
        uint16_t Id = 0;
        uint16_t TextBase = 0;
        uint16_t Coin = 0;
        uint8_t Period = 0;
        uint8_t Scope = 0;
        uint8_t Flags = 0;
        bool Sequential = false;
        std::vector<Stage> E;
        double EndsAt = 0;

        ZqChain::Period P() const { return static_cast<ZqChain::Period>(Period); }
        bool PrizeHad() const { return (Flags & FlagPrizeHad) != 0; }
        bool CatchUp() const { return (Flags & FlagCatchUp) != 0; }
        int FirstOpen() const;
        int ClaimableStage() const;
        int ClaimedCount() const;
        // The raw pointer keeps nothing alive, so a caller should hold the ChainPtr for as long as
        // it uses the stage.
        const Stage* StageAt(int n) const;
    };
    using ChainPtr = std::shared_ptr<const Chain>;

    struct NpcLine {
        uint16_t Chain = 0;
        uint8_t Stage = 0;
        uint8_t Kind = 0;
        int16_t Npc = 0;
    };

    struct StateMsg {
        uint8_t Ver = 0, Event = 0, Result = 0, Index = 0, Count = 0, Period = 0, Stage = 0, N = 0, Scope = 0,
                Flags = 0;
        bool Sequential = false;
        bool Enabled = false;
        uint16_t Chain = 0;
        uint16_t TextBase = 0;
        uint16_t Coin = 0;
        uint32_t EndsIn = 0;
        std::vector<ZqChain::Stage> E;
    };

    // Static, so that the static text functions can reach them without a chain object; one setting
    // therefore serves all instances. Calling an empty std::function throws, which makes a check
    // necessary wherever they may be unset.
    static std::function<std::string(uint8_t serverTable, uint16_t index)> ItemName;
    static std::function<std::string(int16_t store)> NpcName;

    explicit ZqChain(SecondsClock now = {}) : _now(std::move(now)) {}

    static bool ParseState(ByteView body, StateMsg& m);
    static bool StateShape(ByteView body);
    bool OnState(ByteView body, StateMsg& m);

    std::vector<ChainPtr> Chains() const;
    ChainPtr Find(uint16_t id) const;
    double EndsIn(const Chain* chain) const;
    int Claimable() const;
    std::vector<NpcLine> NpcLines(int store) const;

    static Bytes QueryBody();
    static Bytes ClaimBody(int chain, int stage);
    static Bytes NpcBody(int chain, int stage, int npc);

    static std::optional<std::string> ServerText(int id, int add);
    static std::string PeriodTitle(uint8_t period);
    static std::string PeriodShort(uint8_t period);
    static std::string Title(const Chain* chain);
    static std::string KindTitle(uint8_t kind);
    static std::string Npcs(const Stage& stage);
    static std::string ItemOrOre(const Stage& stage);
    static std::string Goal(const Stage& stage, int level, int huntBelow, int huntAbove);
    static std::string RewardOf(const Stage& stage, bool prizeHad);
    static std::string StateText(const Stage& stage);
    static std::string RulesLine(const Chain* chain);
    static std::string InfoLine(const Chain& chain);
    std::string Note() const;
    static std::string ResultText(uint8_t code);
    std::string ClaimText(uint8_t code, uint16_t chain, int stage) const;
    std::string DoneText(uint16_t chain, int stage) const;
    std::string NpcText(uint8_t code, uint16_t chain, int stage) const;
    static std::string NpcLineLabel(const NpcLine& line);
    void Reset();

    bool Known = false;
    bool Enabled = false;
    uint8_t Scope = 0;
    int Version = 0;

private:
    // An empty clock falls back on the steady clock. A clock passed to the constructor lets the
    // caller decide the time, and all times compared with each other must come from the same one.
    double Clock() const { return _now ? _now() : SteadyNowSeconds(); }

    std::vector<ChainPtr> _slots;
    SecondsClock _now;
};

}  // namespace zq
