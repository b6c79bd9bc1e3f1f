/*
 * Runs the ticks of a rank range in order, each guarded so that one that throws does not stop the
 * next.
 */
#include "App/Registry/FrameSchedule.h"

#include <exception>

#include "Base/Console.h"
#include "Game/Services/ZqProf.h"

namespace zq {

void FrameSchedule::Run(TickRank first, TickRank last, bool inputHeld) {
    _chain.Walk([&](TickRank rank, const Entry& entry) {
        // True ends the walk: ranks only rise, so nothing later is in range.
        if (rank > last) return true;
        if (rank >= first && !(inputHeld && entry.Holdable)) Guard(entry.Name, entry.Run);
        return false;
    });
}

void FrameSchedule::Guard(const std::string& part, const Tick& tick) {
    const auto scope = ZqProf::S(part);
    try {
        tick();
    } catch (const std::exception& failure) {
        // The insert succeeds once per name, so ticks that share a name share one report.
        if (_logged.insert(part).second) {
            _log.Error("app", "{0}: {1}", part, failure.what());
            Console::Write(Severity::Error, Format("{0}: {1}", part, failure.what()));
        }
    } catch (...) {
        if (_logged.insert(part).second) _log.Error("app", "{0}: {1}", part, "unknown failure");
    }
}

}  // namespace zq
