#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "server/Core/ServerContext.h"
#include "server/World/PortalFeature.h"
#include "server/Zone/ZoneClients.h"

namespace zq {

/// The transport ship between the headquarters and the far port. Its schedule runs in four phases: anchored at the
/// headquarters, sailing out, anchored at the far port, sailing home; the direction is that of the voyage being made
/// or just made (1 from the headquarters to the far port). Every player hears its state on entering the world and
/// whenever it changes. It keeps the timetable of the client's ship scene by the local time of day (or the options'
/// minute and pace), unless the options leave it to the console's steps. The portals of the docks and of the deck take
/// a player only while the ship is anchored at their side, and every passenger gives up a ticket of the voyage when it
/// departs.
class ShipFeature {
public:
    static constexpr int Phases = 4;
    static constexpr int ShipMap = 15;
    static constexpr int FarPortMap = 10;
    /// The portal answer of a walk-in that the ship's place refuses.
    static constexpr uint8_t NotAnchoredCode = 9;
    /// Outward and return tickets by race (race-sex code shifted right by one).
    static constexpr std::array<std::string_view, 3> OutTickets{"tibp001", "ticp001", "tiap001"};
    static constexpr std::array<std::string_view, 3> BackTickets{"tipb001", "tipc001", "tipa001"};

    ShipFeature(ServerContext& context, PortalFeature& portals);

    /// Moves to the next phase, takes the tickets of a departure and tells everybody in the world.
    void Step();
    /// The phase that the timetable gives for a minute of the day (with its seconds), and the seconds since that
    /// phase began; none without a timetable.
    std::optional<std::pair<int, double>> PhaseAt(double secondsOfDay) const;
    int Phase() const { return _phase; }
    bool Sailing() const { return _phase % 2 == 1; }
    uint8_t Direct() const { return _phase == 1 || _phase == 2 ? 1 : 0; }
    /// The refusal code for a portal between `from` and `to`, or none when the ship lets it pass.
    std::optional<uint8_t> Refusal(int from, int to) const;

    /// Off only to show that the tours catch a ship that lets players through at any time.
    bool GuardPortals = true;
    /// Off only to show that the tours catch a departure that takes no ticket (and says nothing of one).
    bool TakeTickets = true;
    int TicketsTaken = 0;

private:
    Bytes State() const;
    /// Follows the timetable: steps the ship on to the phase that the time of day gives.
    void Tick(int64_t nowMs);
    double TimetableSeconds(int64_t nowMs) const;
    /// Takes one ticket of the voyage from a passenger; false when it has none.
    bool TakeTicket(ZoneClient& client);

    ServerContext& _context;
    ZoneClients& _clients;
    PortalFeature& _portals;
    int _phase = 0;
    int64_t _phaseStartMs = 0;
    /// The timetable's second of the day when the server started, and the server's clock then.
    double _timetableStart = 0;
    int64_t _startMs = 0;
};

}  // namespace zq
