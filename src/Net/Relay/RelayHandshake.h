#pragma once

#include <string>

#include "Net/Relay/BufferedStream.h"
#include "Net/Relay/ZqRelay.h"

namespace zq {

/// What the relay has said to an upgrade request; filled as far as the exchange got.
struct UpgradeAnswer {
    int Status = 0;
    std::string Code;  ///< From the body of a refusal.
};

struct TicketVerdict {
    std::string Code;    ///< Empty when the ticket passes; "network" when the relay could not be asked.
    std::string Detail;  ///< Why it could not be asked.
};

/// The two HTTP exchanges with the relay.
namespace RelayHandshake {

constexpr int SwitchingProtocols = 101;

/// Turns the stream into a WebSocket to the channel at `address`. Throws on any other outcome.
void Upgrade(BufferedStream& stream, const RelayAddress& address, std::string_view bearer, UpgradeAnswer& answer);

/// Asks the relay about the ticket, on a connection of its own. Never throws.
TicketVerdict CheckTicket(const ZqRelay::Access& access, const Interrupter& interrupter);

/// What a WebSocket server answers to a handshake key.
std::string AcceptValue(std::string_view key);

}  // namespace RelayHandshake
}  // namespace zq
