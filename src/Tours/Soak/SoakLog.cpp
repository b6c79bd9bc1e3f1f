/*
 * Filters and counts console messages by text and writes timestamped lines to a file. Console
 * lines enter through the listener that `Capture` installs and pass the filter in `Heard`, which
 * raises the totals and the count of that text. A text heard for the first time also goes on to
 * `Write`, the same path direct callers use, which keeps the line in memory and appends it to the
 * file if one is open. `WriteSummary` later ranks the counted texts.
 */
#include "Tours/Soak/SoakLog.h"

#include <algorithm>

#include "Base/Format.h"
#include "Base/Text.h"

namespace zq {
namespace {

std::string_view FirstLine(std::string_view text) {
    // Without a newline `find` returns `npos`, and the `min` turns that into the whole length.
    return text.substr(0, std::min(text.find('\n'), text.size()));
}

std::string_view TypeName(Severity severity) {
    switch (severity) {
        case Severity::Exception: return "Exception";
        case Severity::Assert: return "Assert";
        case Severity::Error: return "Error";
        default: return "Log";
    }
}

}  // namespace

SoakLog::SoakLog(std::string tag, WallClock clock) : _tag(std::move(tag)), _clock(std::move(clock)) {
    if (!_clock) _clock = [] { return DateTime::Now(); };
}

SoakLog::~SoakLog() {
    // The listener's callback holds `this`, so it goes before the locks and maps it would use.
    _listener.reset();
}

void SoakLog::Open(const Path& file) {
    const std::scoped_lock lock(_fileLock);
    try {
        if (file.has_parent_path()) Files::CreateFolders(file.parent_path());
        _file.emplace(file, File::Mode::Append);
    } catch (const FileError&) {
        _file.reset();
    }
}

void SoakLog::Write(std::string_view text) {
    const std::scoped_lock lock(_fileLock);
    WriteLocked(text);
}

void SoakLog::WriteLocked(std::string_view text) {
    try {
        // Kept before the file is tried, so a failed disk write still leaves the line in
        // `Lines()`.
        _lines.Add(text);
        if (_file) _file->Write(Format("{0:HH:mm:ss.fff} [{1}] {2}\n", _clock(), _tag, text));
    } catch (const std::exception&) {
        // A line that cannot be written costs the log that line, never the run.
    }
}

std::vector<std::string> SoakLog::Lines() const {
    const std::scoped_lock lock(_fileLock);
    return _lines.Lines();
}

void SoakLog::Capture() {
    _listener = std::make_unique<Console::Listener>(
        [this](Severity severity, std::string_view text) { Heard(severity, text); });
}

void SoakLog::Heard(Severity severity, std::string_view text, std::string_view stack) {
    const bool severe = severity == Severity::Error || severity == Severity::Assert || severity == Severity::Exception;
    const bool ours =
        severity == Severity::Info && text.find("[zq") != std::string_view::npos &&
        text.find("] ") != std::string_view::npos &&
        (text.find(" error ") != std::string_view::npos || text.find("Exception") != std::string_view::npos);
    if (!severe && !ours) return;
    const std::scoped_lock lock(_errorLock);
    // The client's own Info lines count as error lines here, and their key starts with "Log: ".
    ++(severity == Severity::Exception ? _exceptions : _errorLines);
    std::string key = Format("{0}: {1}", TypeName(severity), FirstLine(text));
    // Cut before the lookup, so texts that differ only beyond `KeyLength` share one count. `Count`
    // needs this same form, such as "Error: disk full".
    key = std::string(CutUtf16(key, KeyLength));
    if (++_errors[key] == 1) {
        _errorOrder.push_back(key);
        Write(Format("ERR1 {0} | {1}", key, FirstLine(stack)));
    }
}

void SoakLog::WriteSummary() {
    const std::scoped_lock lock(_errorLock);
    Write(Format("--- Vantor log: {0} exceptions, {1} error lines ({2} distinct)", _exceptions, _errorLines,
                 _errors.size()));
    // Highest first; equal counts in the order first seen.
    std::vector<size_t> order(_errorOrder.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // The sort is not stable by itself; comparing the indices on a tie keeps the first seen ahead.
    std::ranges::sort(order, [this](size_t a, size_t b) {
        const int ca = _errors.at(_errorOrder[a]), cb = _errors.at(_errorOrder[b]);
        return ca != cb ? ca > cb : a < b;
    });
    for (size_t i = 0; i < order.size() && i < SummaryLines; ++i)
        Write(Format("ERR  x{0} {1}", _errors.at(_errorOrder[order[i]]), _errorOrder[order[i]]));
}

int SoakLog::Exceptions() const {
    const std::scoped_lock lock(_errorLock);
    return _exceptions;
}

int SoakLog::ErrorLines() const {
    const std::scoped_lock lock(_errorLock);
    return _errorLines;
}

int SoakLog::Count(const std::string& key) const {
    const std::scoped_lock lock(_errorLock);
    const auto found = _errors.find(key);
    return found == _errors.end() ? 0 : found->second;
}

size_t SoakLog::Distinct() const {
    const std::scoped_lock lock(_errorLock);
    return _errors.size();
}

}  // namespace zq
