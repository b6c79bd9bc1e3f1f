#pragma once

#include <cstdint>

namespace zq {

/// How far a client may still go on the server's clock. The reports carry no time of their own, and a loaded
/// machine or a slow link hands over several at once that were walked half a second apart: measuring each against
/// the time since the one before would refuse an honest walk. So the allowance fills at the top speed while time
/// passes, up to what a report that comes late may have saved up, and every accepted step spends its length. Over
/// any stretch of time a client goes no farther than the top speed allows in it, plus that one saving.
struct MovePace {
    /// No bonus takes a player faster than this, in server units a second.
    static constexpr float TopSpeed = 150;
    /// What a report may lie beyond the top speed: rounding, and the frame that a report comes at the end of.
    static constexpr float Slack = 30;
    /// The longest that a client walks between two reports while it moves.
    static constexpr int64_t ReportMs = 500;
    /// How much later than it was walked a report may reach the server and still be measured at the pace walked.
    static constexpr int64_t LateMs = 2'000;
    /// The most that the allowance holds: the reports that come together after a delay cover the delay and the walk
    /// before the first of them.
    static constexpr float MostSaved = TopSpeed * static_cast<float>(ReportMs + LateMs) / 1000 + Slack;

    /// Starts afresh where the server has just put the player: from here only the slack, and what time adds.
    void Restart(int64_t nowMs) {
        Left = Slack;
        AtMs = nowMs;
    }

    /// Fills the allowance up to `nowMs` and answers how far the client may now go.
    float Fill(int64_t nowMs) {
        if (nowMs > AtMs) {
            const float gained = TopSpeed * static_cast<float>(nowMs - AtMs) / 1000;
            Left = gained >= MostSaved - Left ? MostSaved : Left + gained;
            AtMs = nowMs;
        }
        return Left;
    }

    /// Spends an accepted step of `distance`, which `Fill` said the client may go.
    void Take(float distance) { Left = distance >= Left ? 0 : Left - distance; }

    float Left = Slack;
    int64_t AtMs = 0;
};

}  // namespace zq
