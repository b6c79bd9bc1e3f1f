#pragma once

#include <functional>
#include <mutex>
#include <set>
#include <string>

#include "Base/Clock.h"
#include "Base/Text.h"

namespace zq {

/// The relay's notes on how it connected. A text that keeps coming is written once a minute. Any thread.
class NoteLog {
public:
    using Sink = std::function<void(const std::string& text)>;

    static constexpr int64_t QuietMs = 60'000;

    explicit NoteLog(MsClock clock = SteadyNowMs) : _clock(std::move(clock)) {}

    /// Without a sink, notes are dropped.
    void SetSink(Sink sink);

    void Note(const std::string& line);
    /// Writes a text only the first time that it is given.
    void NoteOnce(const std::string& line);
    void Reset();

private:
    struct Written {
        int64_t AtMs = 0;
        int HeldSince = 0;
    };

    MsClock _clock;
    std::mutex _mutex;
    Sink _sink;
    TextMap<Written> _written;
    std::set<std::string> _once;
};

}  // namespace zq
