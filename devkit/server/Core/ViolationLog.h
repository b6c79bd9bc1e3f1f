#pragma once

#include <deque>
#include <string>
#include <vector>

#include "Base/NetLog.h"
#include "server/Core/DoorLog.h"
#include "server/Core/Peer.h"

namespace zq {

/// What clients did that a sound client never does: logged, counted per connection and in all, and kept for the
/// console. The lines about connections that have not logged in are left to `door`, which writes only the first few
/// of a crowd of them. The server thread owns it.
class ViolationLog {
public:
    static constexpr size_t Kept = 50;

    explicit ViolationLog(INetLog& log, DoorLog* door = nullptr) : _log(log), _door(door) {}

    void Report(Peer& peer, std::string_view what);
    /// For what happened before a connection became a peer, such as one refused at the door.
    void Report(std::string_view source, std::string_view what);
    /// Counts a violation that has no line of its own: a crowd of them is told in one line by `Summarise`.
    void Count() { ++_total; }
    /// The line that sums up violations counted before; it counts none itself.
    void Summarise(std::string_view source, std::string_view what);

    int Total() const { return _total; }
    /// The latest reports, oldest first.
    std::vector<std::string> Recent() const { return {_recent.begin(), _recent.end()}; }

private:
    void Keep(std::string line, bool logged);

    INetLog& _log;
    DoorLog* _door;
    int _total = 0;
    std::deque<std::string> _recent;
};

}  // namespace zq
