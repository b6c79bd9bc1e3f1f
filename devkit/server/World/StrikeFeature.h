#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "Protocol/Records/Record.h"
#include "server/Core/ServerContext.h"

namespace zq {

/// The race leaders' nuclear strike: the use of the strike control from the bag, which asks the client to enable it;
/// the go-ahead to a leader who enables a control held in the bag; the drop point that the leader chooses; and the
/// strike that everyone in the world then sees: its start, the drop point, the missile and the blast. A player who
/// comes into the world during a strike is told the bombs that wait for their missile, and a bomb whose leader leaves
/// before its missile flies is destroyed in everyone's sight.
class StrikeFeature {
public:
    /// The missile flies when the other races' countdown of the strike ends (`--strike-after`), and the blast
    /// follows it.
    static constexpr int64_t BlastAfterMs = 1500;
    static constexpr uint8_t Go = 0, EnableControl = 1, Unusable = 12;
    /// The skill that the use of a strike control carries in place of a trap's.
    static constexpr uint16_t ControlSkill = 0xFFFF;

    explicit StrikeFeature(ServerContext& context);

    /// Lets a race leader choose a drop point, as the control does; false for a player who leads nothing.
    bool Arm(ZoneClient& client);
    /// Takes a trap request whose kit is a strike control that the bag holds, and answers it; false for any other
    /// kit, which the structures lay as a trap.
    bool TakeControl(Peer& peer, ByteView body);
    /// The strikes on their way.
    size_t Strikes() const { return _strikes.size(); }
    /// The missiles that have flown.
    int Missiles = 0;

private:
    struct Strike {
        uint8_t Race = 0, Cls = 0;
        uint32_t Leader = 0;  ///< The connection of the leader who ordered it.
        float X = 0, Y = 0, Z = 0;
        int64_t MissileAt = 0, BlastAt = 0;
        bool Fired = false;
    };

    void OnEnable(Peer& peer, ByteView body);
    /// Whether the bag holds a strike control under the serial.
    bool HoldsControl(const ZoneClient& client, uint16_t serial) const;
    static bool Leads(const ZoneClient& client);
    void OnDrop(Peer& peer, ByteView body);
    void OnTick(int64_t nowMs);
    void ToEveryone(ZqOp op, ByteView body);
    template <WireMessage T>
    void ToEveryone(const T& record) {
        ToEveryone(T::Op, EncodeRecord(record));
    }
    void OnLeft(Peer& peer);
    /// The nuclear state (60,10): the bombs on their way, each with its race, class and drop point.
    Bytes CurrentState() const;

    ServerContext& _context;
    ZoneClients& _clients;
    /// The connections that may send a drop point, each once.
    std::set<uint32_t> _armed;
    std::vector<Strike> _strikes;
};

}  // namespace zq
