#pragma once

#include <string>

#include "Base/Bytes.h"
#include "Protocol/ZqOp.h"

namespace zq {

enum class NetEventKind { Connected, ConnectFailed, Packet, Closed };

/// What a connection hands to the main thread: first Connected or ConnectFailed, then packets, then at most one
/// Closed. A packet that was being cut during the close may still follow it.
struct NetEvent {
    NetEventKind Kind = NetEventKind::Connected;
    ZqOp Op;
    Bytes Body;
    std::string Reason;  ///< Of ConnectFailed and Closed.
};

}  // namespace zq
