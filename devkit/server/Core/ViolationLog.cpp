#include "server/Core/ViolationLog.h"

namespace zq {

void ViolationLog::Report(Peer& peer, std::string_view what) {
    ++_total;
    ++peer.Violations;
    std::string line = Format("{0} #{1}: {2}", peer.Tag, peer.Id, what);
    _log.Warning("violation", line);
    _recent.push_back(std::move(line));
    if (_recent.size() > Kept) _recent.pop_front();
}

}  // namespace zq
