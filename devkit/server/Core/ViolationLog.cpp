/*
 * Reports become one line each in a bounded list for the console; the door can silence only the
 * log entry, not the count or the kept line.
 */
#include "server/Core/ViolationLog.h"

namespace zq {

void ViolationLog::Report(Peer& peer, std::string_view what) {
    ++peer.Violations;
    ++_total;
    Keep(Format("{0} #{1}: {2}", peer.Tag, peer.Id, what),
         peer.LoggedIn || !_door || _door->Speak(DoorLog::Violation, peer.Address));
}

void ViolationLog::Report(std::string_view source, std::string_view what) {
    ++_total;
    Summarise(source, what);
}

void ViolationLog::Summarise(std::string_view source, std::string_view what) {
    Keep(Format("{0}: {1}", source, what), true);
}

void ViolationLog::Keep(std::string line, bool logged) {
    if (logged) _log.Warning("violation", line);
    _recent.push_back(std::move(line));
    // One line is added per call, so dropping one holds the list at 50.
    if (_recent.size() > Kept) _recent.pop_front();
}

}  // namespace zq
