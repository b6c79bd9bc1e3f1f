#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Base/Clock.h"
#include "Base/Console.h"
#include "Platform/Files.h"
#include "Tours/Harness/LineTail.h"

namespace zq {

/// The soak run's log: "HH:mm:ss.fff [tag] text" lines written to its file only, flushed line by line, and the
/// console's error lines counted by their text. The capture may hear lines on any thread; it takes the lock of the
/// error map before the lock of the file, and so does the summary, never the other way round.
class SoakLog {
public:
    using WallClock = std::function<DateTime()>;
    static constexpr size_t KeyLength = 240;
    static constexpr size_t SummaryLines = 40;

    explicit SoakLog(std::string tag, WallClock clock = {});
    ~SoakLog();
    SoakLog(const SoakLog&) = delete;
    SoakLog& operator=(const SoakLog&) = delete;

    /// Appends to the file; without it the lines are only kept.
    void Open(const Path& file);
    void Write(std::string_view text);
    /// The last lines written (`LineTail::DefaultKeep` of them), without time and tag.
    std::vector<std::string> Lines() const;

    /// Starts hearing the console.
    void Capture();
    /// One line of the console: errors, asserts and exceptions count, and so do the client's own lines ("[zq..] ")
    /// that speak of an error or an exception. The first of each text writes its "ERR1" line.
    void Heard(Severity severity, std::string_view text, std::string_view stack = {});

    /// "--- Vantor log: ..." and the most frequent texts, highest first.
    void WriteSummary();

    int Exceptions() const;
    int ErrorLines() const;
    int Count(const std::string& key) const;
    size_t Distinct() const;

private:
    void WriteLocked(std::string_view text);

    const std::string _tag;
    WallClock _clock;
    mutable std::mutex _fileLock;
    std::optional<File> _file;
    LineTail _lines;
    mutable std::mutex _errorLock;
    std::map<std::string, int> _errors;
    std::vector<std::string> _errorOrder;
    int _exceptions = 0;
    int _errorLines = 0;
    std::unique_ptr<Console::Listener> _listener;
};

}  // namespace zq
