#pragma once

#include "server/Core/ServerContext.h"
#include "server/Zone/ZoneClients.h"

namespace zq {

/// The transport ship between the headquarters and the far port. Its schedule runs in four phases: docked at the
/// headquarters, sailing out, docked at the far port, sailing home. Every player hears its state on entering the
/// world and whenever it changes; the console moves it on.
class ShipFeature {
public:
    static constexpr int Phases = 4;

    explicit ShipFeature(ServerContext& context);

    /// Moves to the next phase and tells everybody in the world.
    void Step();
    int Phase() const { return _phase; }
    bool Sailing() const { return _phase % 2 == 1; }
    /// 1 while the ship serves the voyage from the headquarters, 0 for the voyage home.
    uint8_t Direct() const { return _phase < 2 ? 1 : 0; }

private:
    Bytes State() const;

    ServerContext& _context;
    ZoneClients& _clients;
    int _phase = 0;
    int64_t _phaseStartMs = 0;
};

}  // namespace zq
