#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Base/Clock.h"
#include "Base/Console.h"
#include "Platform/Files.h"
#include "Tours/Harness/LineTail.h"

namespace zq {

/// The shapes of a tour's lines: the beta tour's, with a tag and "PASS name - detail"; the feature tours', with
/// "QA name: detail -> PASS"; and the plain one, "PASS name - detail" after a time to the second without a tag.
enum class TourLines : uint8_t { Beta, Feature, Plain };

/// What tells one tour's log from another's.
struct TourLogShape {
    TourLines Lines = TourLines::Feature;
    /// The beta form's tag between brackets.
    std::string Tag;
    /// Put before the text of every line that goes to the console, such as "[zq itemqa] ".
    std::string ConsolePrefix;
    /// How many reply lines an admin line shows; below 0, all of them.
    int AdminReplyLines = 3;
    /// Put with a blank before the name of every check, such as a race's tag; none when empty.
    std::string CheckTag;
};

/// A tour's timed log: one file line for every line, echoed to the console, with the check counts, the failure list
/// and, where the tour wants it, the engine's error lines counted by their text. Lines may come from any thread.
class TourLog {
public:
    /// The wall clock of the lines; local time unless a test sets one.
    using WallClock = std::function<DateTime()>;

    TourLog(TourLogShape shape, WallClock clock = {});
    ~TourLog();

    /// Opens the file (replaced, or appended to); a file that cannot be opened leaves the console lines.
    void Open(const Path& file, bool append);
    bool IsOpen() const;

    void Write(std::string_view text);
    void Info(std::string_view step, std::string_view detail);
    /// Counts and writes the check; answers `ok`.
    bool Check(std::string_view name, bool ok, std::string_view detail = {});
    /// The line of one console command and the lines of its reply.
    void Admin(std::string_view command, const std::vector<std::string>& reply);

    /// The check line without time, as the file shows it after the time.
    static std::string CheckLine(TourLines lines, std::string_view name, bool ok, std::string_view detail);

    int Passed() const { return _passed; }
    int Failed() const { return _failed; }
    /// Each failed check's name, with " (detail)" when it had one.
    const std::vector<std::string>& Failures() const { return _failures; }
    /// The last lines written (`LineTail::DefaultKeep` of them), without time, in order.
    std::vector<std::string> Lines() const;

    /// Counts the console's error, assert and exception lines by their first line (at most 220 characters), and
    /// writes each exception the first time that it is seen, until the capture is dropped.
    void CaptureConsole();
    struct Captured {
        int Exceptions = 0;
        int Errors = 0;
        std::map<std::string, int> ByLine;
        /// The keys of `ByLine` in the order they were first seen.
        std::vector<std::string> Order;
    };
    Captured Capture() const;

private:
    void Heard(Severity severity, std::string_view text);

    const TourLogShape _shape;
    WallClock _clock;
    mutable std::mutex _lock;
    std::optional<File> _file;
    LineTail _lines;
    int _passed = 0;
    int _failed = 0;
    std::vector<std::string> _failures;
    mutable std::mutex _captureLock;
    Captured _captured;
    std::unique_ptr<Console::Listener> _listener;
};

}  // namespace zq
