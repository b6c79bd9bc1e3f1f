#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Protocol/ZqWire.h"

namespace zq {

/// One client connection as the game code sees it. The network side owns it; features name it by `Id` and learn of
/// its end from the server's close handlers, so none keeps a pointer past that.
class Peer {
public:
    Peer(uint32_t id, std::string tag) : Id(id), Tag(std::move(tag)) {}
    virtual ~Peer() = default;
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    /// Queues a finished frame; nothing happens once the connection is closing.
    virtual void Send(Bytes frame) = 0;
    /// Ends the connection once what was queued is written.
    virtual void Close(std::string_view why) = 0;
    virtual bool IsOpen() const = 0;
    /// Holds back every later frame by this long, to try the client's patience.
    virtual void DelayAnswers(int64_t ms) = 0;

    template <WireMessage T>
    void Send(const T& record) {
        Send(ZqWire::Build(record));
    }
    void Send(ZqOp op, ByteView body = {}) { Send(ZqWire::Build(op, body)); }

    const uint32_t Id;
    const std::string Tag;  ///< "login" or "zone"
    /// Where the connection counts: its address, or the web peer behind a relay channel.
    std::string Address;
    /// Set by the login once a password matched, and by the zone once a ticket did. A connection that stays without
    /// it is closed after a few seconds, and is the first to make way when the server is full.
    bool LoggedIn = false;
    int Violations = 0;
};

}  // namespace zq
