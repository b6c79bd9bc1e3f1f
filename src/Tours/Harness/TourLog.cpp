/*
 * Turns each line of a tour into a stamped file line, an entry of the kept tail and a console
 * echo. Checks, infos and admin replies are only shaped here and then go through `Write`, so all
 * three places carry the same text. `_lock` guards the file, the tail and the check counts,
 * `_captureLock` what was heard from the console. Neither is held when `Write` is called, since
 * `Write` takes `_lock` itself.
 */
#include "Tours/Harness/TourLog.h"

#include "Base/Format.h"
#include "Base/Text.h"

namespace zq {
namespace {

constexpr size_t CaptureKeyLength = 220;

// Without a line break `find_first_of` answers `npos`, the largest size, so the minimum keeps the
// whole text; "a\r\nb" gives "a".
std::string_view FirstLine(std::string_view text) {
    return text.substr(0, std::min(text.find_first_of("\r\n"), text.size()));
}

}  // namespace

TourLog::TourLog(TourLogShape shape, WallClock clock) : _shape(std::move(shape)), _clock(std::move(clock)) {
    if (!_clock) _clock = [] { return DateTime::Now(); };
}

TourLog::~TourLog() {
    // Ends the listening before the other members go, since its callback holds `this` and reaches
    // the counts and the file.
    _listener.reset();
}

void TourLog::Open(const Path& file, bool append) {
    const std::scoped_lock lock(_lock);
    try {
        if (file.has_parent_path()) Files::CreateFolders(file.parent_path());
        _file.emplace(file, append ? File::Mode::Append : File::Mode::Create);
    } catch (const FileError& error) {
        _file.reset();
        // Goes straight to the console, as `Write` would wait for `_lock`, which is held here.
        Console::Warning("{0}the log {1} cannot be written: {2}", _shape.ConsolePrefix, file.string(), error.what());
    }
}

bool TourLog::IsOpen() const {
    const std::scoped_lock lock(_lock);
    return _file.has_value();
}

void TourLog::Write(std::string_view text) {
    const std::string line = _shape.Lines == TourLines::Beta
                                 ? Format("{0:HH:mm:ss.fff} [{1}] {2}\n", _clock(), _shape.Tag, text)
                             : _shape.Lines == TourLines::Plain ? Format("{0:HH:mm:ss} {1}\n", _clock(), text)
                                                                : Format("{0:HH:mm:ss.fff} {1}\n", _clock(), text);
    // The feature tours echo before the file line, the beta tour after it.
    if (_shape.Lines == TourLines::Feature) Console::Info("{0}{1}", _shape.ConsolePrefix, text);
    {
        // The console echo stays outside this lock in every form, so a listener that answers an
        // echo by writing here does not wait for a lock of its own thread.
        const std::scoped_lock lock(_lock);
        _lines.Add(text);
        if (_file) {
            try {
                _file->Write(line);
            } catch (const FileError&) {
                // A full disk costs the file its lines, never the tour its run.
            }
        }
    }
    if (_shape.Lines != TourLines::Feature) Console::Info("{0}{1}", _shape.ConsolePrefix, text);
}

void TourLog::Info(std::string_view step, std::string_view detail) {
    Write(Format("INFO {0} - {1}", step, detail));
}

std::string TourLog::CheckLine(TourLines lines, std::string_view name, bool ok, std::string_view detail) {
    if (lines != TourLines::Feature)
        return Format("{0} {1}{2}", ok ? "PASS" : "FAIL", name, detail.empty() ? "" : Format(" - {0}", detail));
    // With the name "portal" and the detail "late", a failure reads "QA portal: late -> FAIL" here
    // and "FAIL portal - late" in the other two forms.
    return Format("QA {0}{1} -> {2}", name, detail.empty() ? "" : Format(": {0}", detail), ok ? "PASS" : "FAIL");
}

bool TourLog::Check(std::string_view plainName, bool ok, std::string_view detail) {
    const std::string name =
        _shape.CheckTag.empty() ? std::string(plainName) : Format("{0} {1}", _shape.CheckTag, plainName);
    {
        const std::scoped_lock lock(_lock);
        ++(ok ? _passed : _failed);
        if (!ok) _failures.push_back(detail.empty() ? std::string(name) : Format("{0} ({1})", name, detail));
    }
    Write(CheckLine(_shape.Lines, name, ok, detail));
    return ok;
}

void TourLog::Admin(std::string_view command, const std::vector<std::string>& reply) {
    // A limit of 3 shows the first three of five reply lines, and 0 shows none of them.
    const size_t shown =
        _shape.AdminReplyLines < 0 ? reply.size() : std::min(reply.size(), size_t(_shape.AdminReplyLines));
    const std::string joined = Join(std::span(reply).first(shown), " | ");
    Write(Format("{0}{1} -> {2}", _shape.Lines == TourLines::Beta ? "GM   " : "GM ", command, joined));
}

std::vector<std::string> TourLog::Lines() const {
    const std::scoped_lock lock(_lock);
    return _lines.Lines();
}

void TourLog::CaptureConsole() {
    _listener = std::make_unique<Console::Listener>(
        [this](Severity severity, std::string_view text) { Heard(severity, text); });
}

void TourLog::Heard(Severity severity, std::string_view text) {
    if (severity != Severity::Error && severity != Severity::Assert && severity != Severity::Exception) return;
    const std::string_view type = severity == Severity::Exception ? "Exception"
                                  : severity == Severity::Assert  ? "Assert"
                                                                  : "Error";
    const std::string whole = Format("{0}: {1}", type, FirstLine(text));
    // The type counts towards the length, so long messages that differ only beyond the cut share
    // one key and one count.
    const std::string key(CutUtf16(whole, CaptureKeyLength));
    bool first = false;
    {
        const std::scoped_lock lock(_captureLock);
        ++(severity == Severity::Exception ? _captured.Exceptions : _captured.Errors);
        // Decided under the lock, so that of two threads hearing the same line only one sees the
        // count become 1.
        first = ++_captured.ByLine[key] == 1;
        if (first) _captured.Order.push_back(key);
    }
    // The console's lines are single lines and carry no stack, so the place after the bar stays empty.
    if (first && severity == Severity::Exception) Write(Format("EXC  {0} | ", key));
}

TourLog::Captured TourLog::Capture() const {
    const std::scoped_lock lock(_captureLock);
    return _captured;
}

}  // namespace zq
