/*
 * Sends each line that passes the level filter to the console and then, if a file is open, to that
 * file with the seconds since the log was built. The lock covers the clock reading and the file
 * but not the console, so lines from two threads may stand in a different order in the two places.
 */
#include "Game/Services/VantorNetLog.h"

#include "Base/Console.h"
#include "Base/Text.h"

namespace zq {
namespace {

Severity SeverityOf(NetLogLevel level) {
    switch (level) {
        case NetLogLevel::Warning: return Severity::Warning;
        case NetLogLevel::Error: return Severity::Error;
        default: return Severity::Info;
    }
}

}  // namespace

// _t0 reads the stored _clock because the parameter has been moved from; this relies on _clock
// being declared before _t0.
VantorNetLog::VantorNetLog(NetLogLevel min, const Path& filePath, MsClock clock)
    : _min(min), _clock(std::move(clock)), _t0(_clock()) {
    if (filePath.empty()) return;
    try {
        if (filePath.has_parent_path()) Files::CreateFolders(filePath.parent_path());
        _file.emplace(filePath, File::Mode::Create);
    } catch (const FileError& error) {
        Console::Warning("[zq] log file: {0}", error.what());
    }
}

void VantorNetLog::Write(NetLogLevel level, std::string_view tag, std::string_view text) {
    if (level < _min) return;
    Console::Write(SeverityOf(level), Format("[zq {0}] {1}", tag, text));

    const std::lock_guard lock(_lock);
    if (!_file) return;
    try {
        // A start at 1000 ms and a line at 3500 ms give 2.500.
        const double seconds = static_cast<double>(_clock() - _t0) / 1000;
        _file->Write(Format("{0,8:0.000} {1,-7} {2,-6} {3}\n", seconds, level, EscapeControlBytes(tag),
                            EscapeControlBytes(text)));
    } catch (const FileError& error) {
        // The caller may be a network thread, or a guard that is reporting another failure: neither can take this.
        _file.reset();
        // The file is already dropped, so later lines stop at the test above and this warning is
        // not repeated.
        Console::Warning("[zq] log file: {0}", error.what());
    }
}

void VantorNetLog::Dispose() {
    const std::lock_guard lock(_lock);
    _file.reset();
}

}  // namespace zq
