#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace zq {

/// What befalls the game connections that have not logged in, for the log, where a crowd of them would write a line
/// or three each. What is turned away at the door is only counted. Of the lines about the others (their coming, their
/// wrong passwords, their violations and their closing) the first few of each span are written and the rest counted.
/// The counts are told in one line once their span is over. It lives on the server's thread.
class DoorLog {
public:
    static constexpr int64_t SpanMs = 10'000;
    static constexpr int LinesPerSpan = 20;

    enum Kind {
        // Counted only.
        AddressFull,
        Full,
        MadeWay,
        NoLogin,
        Busy,
        // A line of their own while the span's lines last.
        Connected,
        WrongPassword,
        Violation,
        Closing,
        Kinds
    };
    struct Tally {
        std::array<int, Kinds> Counts{};
        /// What was counted of each address, lines left out aside.
        std::map<std::string, int> From;
        int64_t SinceMs = -1;
    };

    explicit DoorLog(const std::function<int64_t()>& now) : _now(now) {}

    void Count(Kind kind, const std::string& address);
    /// Whether the line of `kind` about a connection that has not logged in may be written; when not, it is counted.
    bool Speak(Kind kind, const std::string& address);
    /// What was counted, once its span is over or at once when `now`, and a new span begins; nothing when nothing
    /// was counted.
    std::optional<Tally> Take(bool now);

private:
    const std::function<int64_t()>& _now;
    Tally _tally;
    int _spoken = 0;
    int64_t _spokenSinceMs = -1;
};

}  // namespace zq
