#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Base/Bytes.h"
#include "Game/Ship/ZqShip.h"
#include "Protocol/ZqOp.h"

namespace zq {

class LoginContext;

/// The transport ship's messages of one login, and the server's refusals of a portal move and of a recall: each
/// becomes a line of the system log, and the ship's state keeps the scene's ship clock in step with the server. A
/// portal move refused because the player was still arriving asks the portal step to prompt again a little later.
/// A feature of the login.
class ShipNotices {
public:
    static constexpr double PortalRetrySeconds = 0.6;
    static constexpr uint8_t RetryCode = 7;
    static constexpr double MaxClockShift = 900;

    explicit ShipNotices(LoginContext& context);
    ~ShipNotices();
    ShipNotices(const ShipNotices&) = delete;
    ShipNotices& operator=(const ShipNotices&) = delete;

    bool OnShipPacket(ZqOp op, ByteView body);
    /// True once when a refused portal move is due to be prompted again and `portal` is a portal (0 or more).
    bool PortalRetryDue(int portal);
    bool PortalRetryArmed() const { return _portalRetryArmed; }
    bool PortalRetryIsDue() const;
    /// Whether the ship lies at a scene map's port as the server last said: port 0 is the home ports' side, which
    /// the ship leaves with direction 1; none before the server has said.
    std::optional<bool> AnchoredAt(int port) const;

    ZqShip Ship;
    int ShipLines = 0;
    std::string LastShipLine;
    /// The text id of the last line said, so that a reader tells which message it was.
    int32_t LastShipText = 0;
    int PortalRefusals = 0;
    uint8_t LastPortalRefusal = 0;

private:
    void ShipSay(const ZqShip::Line& line);

    LoginContext& _context;
    std::shared_ptr<const ShipNotices*> _self = std::make_shared<const ShipNotices*>(this);
    bool _portalRetryArmed = false;
    double _portalRetryAt = 0;
};

}  // namespace zq
