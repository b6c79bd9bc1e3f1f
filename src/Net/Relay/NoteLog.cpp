/*
 * Passes notes to a sink while holding back repeats of the same text. One mutex guards the sink
 * and both memories, and the sink itself is called after it is released.
 */
#include "Net/Relay/NoteLog.h"

#include <exception>

#include "Base/Format.h"

namespace zq {
namespace {

constexpr size_t PruneAbove = 64;

}  // namespace

void NoteLog::SetSink(Sink sink) {
    const std::lock_guard lock(_mutex);
    _sink = std::move(sink);
}

void NoteLog::Note(const std::string& line) {
    std::unique_lock lock(_mutex);
    if (!_sink) return;
    const int64_t nowMs = _clock();
    int held = 0;
    if (const auto earlier = _written.find(line); earlier != _written.end()) {
        // Given at 0, 10 and 20 s, a text is written once and held twice; at 60 s it is written
        // with "+2 more".
        if (nowMs - earlier->second.AtMs < QuietMs) {
            ++earlier->second.HeldSince;
            return;
        }
        held = earlier->second.HeldSince;
    }
    // May erase this line's own entry, so `held` was copied before.
    if (_written.size() > PruneAbove) {
        std::erase_if(_written, [&](const auto& entry) { return nowMs - entry.second.AtMs >= QuietMs; });
    }
    _written[line] = {.AtMs = nowMs};
    const Sink sink = _sink;
    // A sink that is slow or calls `Note` again must not meet the held lock.
    lock.unlock();

    try {
        sink("[zq relay] " + line + (held > 0 ? Format(" (+{0} more like it since it was last written)", held) : ""));
    } catch (const std::exception&) {
        // A broken log must not fail the connection that it was to describe.
    }
}

void NoteLog::NoteOnce(const std::string& line) {
    {
        const std::lock_guard lock(_mutex);
        if (!_once.insert(line).second) return;
    }
    Note(line);
}

void NoteLog::Reset() {
    const std::lock_guard lock(_mutex);
    _written.clear();
    _once.clear();
}

}  // namespace zq
