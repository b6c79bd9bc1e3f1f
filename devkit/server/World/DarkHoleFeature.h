#pragma once

#include <cstdint>
#include <map>

#include "server/Core/ServerContext.h"
#include "server/World/RecallFeature.h"
#include "server/World/WorldPresence.h"

namespace zq {

/// The dark hole: a key item given at a gatekeeper opens a hole for its owner, who enters it by walking into a
/// dungeon door ("dp_bd..."), which takes the player to the door's dungeon map. A player inside gives the mission up,
/// or once it is done clears out, and is taken back to the map she came from. Holes are kept in memory for the run.
class DarkHoleFeature {
public:
    static constexpr uint8_t KeyTableA = 23;
    static constexpr uint8_t KeyTableB = 29;
    static constexpr std::string_view GateRole = "gatekeeper";
    /// How far from the gatekeeper a key is taken.
    static constexpr float GateReach = 60;
    /// How far outside a door's box the client's report may put the player.
    static constexpr float DoorReach = 20;
    static constexpr uint8_t DungeonMapIn = 5;
    static constexpr uint8_t DungeonMapOut = 1;
    enum Code : uint8_t {
        Done = 0,
        NoKey = 1,
        Closed = 7,
        FarFromGate = 10,
        NotAtDoor = 8,
        Refused = 13,
        NoHole = 14,
        DeadCode = 17
    };

    DarkHoleFeature(ServerContext& context, WorldPresence& world, RecallFeature& recalls);

    struct Hole {
        uint32_t Serial = 0;
        uint32_t Owner = 0;  ///< The opener's character serial.
    };

    /// A character inside its hole: the map it came from, for the way out, the dungeon's map, and whether its mission
    /// is done.
    struct Mission {
        int HomeMap = 0;
        int DungeonMap = -1;
        bool Complete = false;
        int16_t Kills = 0;  ///< Towards the hunt job.
    };

    /// The mission's time limit and its one job, which the stand-in gives every hole.
    static constexpr uint32_t MissionSeconds = 1800;
    static constexpr int16_t MissionKills = 5;
    static constexpr std::string_view MissionCode = "DH_BURROW_01";

    /// Time added to (or taken from) the mission of a character inside; false when it is not inside.
    bool AddTime(ZoneClient& client, int32_t seconds);
    /// The mission counts as done; false when the character is not inside.
    bool Complete(ZoneClient& client);
    /// A monster killed by a character: inside a hole it counts towards the hunt job (35,6); the last kill passes the
    /// job (35,9) and completes the mission (35,11). Kills after that, or outside, change nothing.
    void OnKill(ZoneClient& client);
    /// Closes the hole and takes a character inside back to the spawn of the map it came from; false when it is not
    /// inside.
    bool Leave(ZoneClient& client);

    std::map<uint16_t, Hole> Holes;
    std::map<uint32_t, Mission> Inside;
    int Opened = 0;
    int Entered = 0;
    int GivenUp = 0;
    int ClearedOut = 0;

private:
    void OnOpen(Peer& peer, ByteView body);
    void OnEnter(Peer& peer, ByteView body);
    /// The way out before the mission's end (35,205), and after it (35,207): the answer, then the move home. Asked
    /// from outside a hole, or to clear out of a mission not yet done, it is refused and nothing moves.
    void OnGiveUp(Peer& peer);
    void OnClearOut(Peer& peer);
    /// A character that comes into the world on another map than its dungeon's (a portal, a town return, a
    /// revival) has left its hole: the hole closes behind it as at `Leave`, without a move.
    void OnEntered(ZoneClient& client);
    void Close(ZoneClient& client);

    ServerContext& _context;
    ZoneClients& _clients;
    WorldPresence& _world;
    RecallFeature& _recalls;
    uint16_t _nextIndex = 1;
    uint32_t _nextSerial = 0x5EED0001;
};

}  // namespace zq
