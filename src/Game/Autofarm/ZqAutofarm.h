#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

#include "Base/Bytes.h"
#include "Base/Signal.h"
#include "Game/Extension/ServiceTime.h"

namespace zq {

/// The server's autofarm of one session: the farm zones, the running session with its daily time, and the monsters
/// that other players are fighting. It builds the request bodies and reads (90,13) to (90,16); the controller
/// sends, decides when to start and runs the play.
class ZqAutofarm {
public:
    enum class Event : uint8_t { State, StartAnswer, Stopped };
    enum class Result : uint8_t {
        Ok,
        Already,
        NotInWorld,
        Dead,
        BadState,
        NoZone,
        WrongMap,
        Outside,
        LevelLow,
        LevelHigh,
        AccountBusy,
        NoTime,
        NotReady,
        Off,
        MachineBusy,
        NoMachineId
    };
    enum class Stop : uint8_t { Player, LeftZone, Died, NoTime, Logout, MapChange, ZoneOff, Level, BadState, Gm, Off };
    enum class LocalStop : int32_t {
        None,
        Button,
        Hotkey,
        ManualMove,
        NoPotionHp,
        NoPotionFp,
        NoPotionSp,
        BagFull,
        Died,
        MapChange,
        Disconnect,
        UnitNoRounds
    };
    enum class ZoneStatus : int32_t { Here, OtherMap, Outside, LevelLow, LevelHigh };

    static constexpr uint8_t Ver = 1;
    static constexpr size_t StartSize = 3;
    static constexpr size_t StopSize = 1;
    static constexpr size_t QuerySize = 2;
    static constexpr size_t MachineSize = 33;
    static constexpr size_t DigestSize = 32;
    static constexpr size_t StateSize = 26;
    static constexpr size_t ZonesHeader = 6;
    static constexpr size_t ZoneEntrySize = 106;
    static constexpr size_t MaxZones = 32;
    static constexpr size_t EngagedHeader = 2;
    static constexpr size_t EngagedEntrySize = 7;
    static constexpr size_t MaxEngaged = 48;
    static constexpr size_t RefusedSize = 9;
    static constexpr uint8_t QueryZones = 1;
    static constexpr uint8_t QueryState = 2;
    static constexpr double RefusedMinHold = 5.0;
    static constexpr int8_t AttEngaged = -71;

    struct Zone {
        uint16_t Id = 0;
        uint16_t Map = 0;
        std::string MapCode;
        std::string Key;
        std::string Title;
        uint8_t LevelMin = 0;
        uint8_t LevelMax = 0;
        float Cx = 0;
        float Cz = 0;
        float Radius = 0;

        float Dist(glm::vec3 p) const;
        bool Contains(glm::vec3 p) const { return Dist(p) <= Radius; }
        glm::vec3 Center(float y) const { return {Cx, y, Cz}; }
    };

    struct StateMsg {
        uint8_t Ver = 0;
        uint8_t Event = 0;
        uint8_t Result = 0;
        uint8_t Reason = 0;
        bool Active = false;
        bool Premium = false;
        uint16_t Zone = 0;
        uint32_t Remain = 0;
        uint32_t Used = 0;
        uint32_t Limit = 0;
        uint32_t ResetIn = 0;
        uint8_t Outside = 0;
        uint8_t Grace = 0;
    };

    struct EngagedEntry {
        uint16_t Index = 0;
        uint32_t Serial = 0;
        uint8_t FreeIn = 0;
    };

    struct RefusedMsg {
        uint8_t Ver = 0;
        uint8_t Reason = 0;
        uint16_t Index = 0;
        uint32_t Serial = 0;
        uint8_t FreeIn = 0;
    };

    explicit ZqAutofarm(SecondsClock now = {}) : Now(std::move(now)) {}

    static Bytes StartBody(uint16_t zone);
    static Bytes StopBody() { return {Ver}; }
    /// Empty for a query kind outside 1 to 3.
    static Bytes QueryBody(int what);
    /// Empty for a digest that is missing, of another length or all zero.
    static Bytes MachineBody(ByteView digest);

    static bool ParseState(ByteView body, StateMsg& m);
    static bool ParseZones(ByteView body, uint32_t& version, std::vector<Zone>& zones);
    static bool ParseEngaged(ByteView body, std::vector<EngagedEntry>& list);
    static bool ParseRefused(ByteView body, RefusedMsg& m);

    bool OnState(ByteView body, StateMsg& m);
    bool OnZones(ByteView body);
    bool OnEngaged(ByteView body);
    bool OnRefused(ByteView body, RefusedMsg& m);

    void StartSent(uint16_t zone) { Start.Sent(zone, Clock()); }
    void ExpirePending(double timeout) { Start.Expire(Clock(), timeout); }

    const Zone* ZoneById(uint16_t id) const;
    const Zone* ZoneAt(uint16_t map, glm::vec3 pos) const;
    static ZoneStatus StatusOf(const Zone& z, uint16_t map, glm::vec3 pos, int level);

    int64_t Gone() const { return Time.Gone(Clock()); }
    int64_t Remaining() const { return Time.Remaining(Clock(), Active); }
    int64_t UsedNow() const { return Time.UsedNow(Clock(), Active); }
    int64_t ResetIn() const { return Time.ResetIn(Clock()); }
    int EngagedCount() const { return static_cast<int>(_engaged.size()); }

    void RefusedByError(uint16_t index, uint32_t serial);
    bool Untouchable(uint16_t index, uint32_t serial) const;
    void ClearMonsters();

    bool Known() const { return StateKnown || ZonesKnown; }

    static std::string ZoneTitle(const Zone* z);
    static std::string StatusText(ZoneStatus s);
    static std::string ResultText(uint8_t code, int64_t resetIn);
    static std::string StopText(uint8_t reason);
    /// Empty when the stop is shown by nothing.
    static std::optional<std::string> LocalStopText(LocalStop s);
    static std::string RefusedText();
    std::string IndicatorText() const;
    std::string OutsideText() const;
    static std::string Duration(int64_t seconds);

    SecondsClock Now;
    bool StateKnown = false;
    bool ZonesKnown = false;
    uint32_t ZonesVersion = 0;
    std::vector<Zone> Zones;
    bool Active = false;
    uint16_t SessionZone = 0;
    bool Premium = false;
    ZqServiceTime Time;
    uint8_t Outside = 0;
    uint8_t Grace = 0;
    StateMsg Last;
    ZqPendingStart Start;  ///< a start request on its way; its id is the zone
    int32_t StatePackets = 0;
    int32_t ZonePackets = 0;
    int32_t EngagedPackets = 0;
    int32_t RefusedPackets = 0;
    int32_t Malformed = 0;
    Signal<> Changed;

private:
    struct Hold {
        uint16_t Index = 0;
        double Until = 0;
    };

    double Clock() const { return Now ? Now() : 0.0; }

    std::unordered_map<uint32_t, Hold> _engaged;
    std::unordered_map<uint32_t, Hold> _refused;
};

}  // namespace zq
