/*
 * Collects log lines in memory under a mutex, so that threads may write while a test looks. The
 * questions about the log work on the copy that `Lines` returns, which keeps the lock short and
 * never takes it twice in one thread. `ConsoleCapture` feeds the same store from a console
 * listener.
 */
#include "Support/LogCapture.h"

#include <algorithm>

#include "Base/Text.h"

namespace zq {
namespace {

NetLogLevel LevelOf(Severity severity) {
    if (severity == Severity::Info) return NetLogLevel::Info;
    return severity == Severity::Warning ? NetLogLevel::Warning : NetLogLevel::Error;
}

}  // namespace

void MemoryLog::Write(NetLogLevel level, std::string_view tag, std::string_view text) {
    const std::lock_guard lock(_mutex);
    _lines.push_back(Format("{0} {1}: {2}", level, tag, text));
}

std::vector<std::string> MemoryLog::Lines() const {
    const std::lock_guard lock(_mutex);
    return _lines;
}

int MemoryLog::Count(std::string_view part) const {
    return std::ranges::count_if(Lines(), [&](const std::string& line) { return Contains(line, part); });
}

int MemoryLog::CountAt(NetLogLevel level) const {
    // `Write` puts the level first in the line, so a prefix is enough to tell it.
    return std::ranges::count_if(Lines(), [&](const std::string& line) { return line.starts_with(EnumName(level)); });
}

std::string MemoryLog::Text() const {
    return Join(Lines(), "\n");
}

void MemoryLog::Clear() {
    const std::lock_guard lock(_mutex);
    _lines.clear();
}

// The base class is built before `_listener`, so the store is ready for the first line that the
// listener passes on.
ConsoleCapture::ConsoleCapture()
    : _listener([this](Severity severity, std::string_view text) { Write(LevelOf(severity), "console", text); }) {}

}  // namespace zq
