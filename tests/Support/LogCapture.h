#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "Base/Console.h"
#include "Base/NetLog.h"

namespace zq {

/// A log that keeps its lines, as "Level tag: text", for a test to look at.
class MemoryLog : public INetLog {
public:
    void Write(NetLogLevel level, std::string_view tag, std::string_view text) override;

    std::vector<std::string> Lines() const;

    /// How many lines contain `part`.
    int Count(std::string_view part) const;
    bool Has(std::string_view part) const { return Count(part) > 0; }
    int CountAt(NetLogLevel level) const;

    /// All lines, for the message of a failed expectation.
    std::string Text() const;
    void Clear();

private:
    mutable std::mutex _mutex;
    std::vector<std::string> _lines;
};

/// Keeps the console log's lines under the tag "console"; exceptions and assertions count as errors.
class ConsoleCapture : public MemoryLog {
public:
    ConsoleCapture();

private:
    Console::Listener _listener;
};

}  // namespace zq
