#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

#include "Base/Bytes.h"
#include "Game/Extension/TimedService.h"

namespace zq {

/// The server's autofarm of one session: the farm zones, the running session with its daily time, and the monsters
/// that other players are fighting. It builds the request bodies and reads (90,13) to (90,16); the controller
/// sends, decides when to start and runs the play.
class ZqAutofarm : public ZqTimedService {
public:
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

    /// Empty for a query kind outside 1 to 3.
    static Bytes QueryBody(int what);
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

    struct StateMsg : ZqServiceReport {
        uint16_t Zone = 0;
        uint8_t Outside = 0;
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

    explicit ZqAutofarm(SecondsClock now = {}) : ZqTimedService(std::move(now)) {}

    static Bytes StartBody(uint16_t zone);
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

    /// The controller calls it once the start request for the zone has gone out.
    void StartSent(uint16_t zone) {
        StartZone = zone;
        MarkStartSent();
    }

    const Zone* ZoneById(uint16_t id) const;
    const Zone* ZoneAt(uint16_t map, glm::vec3 pos) const;
    static ZoneStatus StatusOf(const Zone& z, uint16_t map, glm::vec3 pos, int level);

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

    bool ZonesKnown = false;
    uint32_t ZonesVersion = 0;
    std::vector<Zone> Zones;
    uint16_t SessionZone = 0;
    uint8_t Outside = 0;
    StateMsg Last;
    uint16_t StartZone = 0;  ///< the zone of the start request on its way
    int32_t ZonePackets = 0;
    int32_t EngagedPackets = 0;
    int32_t RefusedPackets = 0;

private:
    struct Hold {
        uint16_t Index = 0;
        double Until = 0;
    };

    std::unordered_map<uint32_t, Hold> _engaged;
    std::unordered_map<uint32_t, Hold> _refused;
};

}  // namespace zq
