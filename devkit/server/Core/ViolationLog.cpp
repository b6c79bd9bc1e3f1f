#include "server/Core/ViolationLog.h"

namespace zq {

void ViolationLog::Report(Peer& peer, std::string_view what) {
    ++peer.Violations;
    Report(Format("{0} #{1}", peer.Tag, peer.Id), what);
}

void ViolationLog::Report(std::string_view source, std::string_view what) {
    ++_total;
    Summarise(source, what);
}

void ViolationLog::Summarise(std::string_view source, std::string_view what) {
    std::string line = Format("{0}: {1}", source, what);
    _log.Warning("violation", line);
    _recent.push_back(std::move(line));
    if (_recent.size() > Kept) _recent.pop_front();
}

}  // namespace zq
