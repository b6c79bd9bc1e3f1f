#pragma once

#include <atomic>
#include <cstdint>

namespace zq {

/// The switches and counters that a connection shares with its threads. Bytes include the frame headers.
struct ConnectionStats {
    /// Writes a "trace: " line for every step of every connection.
    static inline std::atomic<bool> Trace = false;

    std::atomic<bool> AnswerSpeedHack = true;
    std::atomic<bool> SendKeepAlive = true;

    std::atomic<int64_t> PacketsIn = 0;
    std::atomic<int64_t> BytesIn = 0;
    std::atomic<int64_t> PacketsOut = 0;
    std::atomic<int64_t> BytesOut = 0;
    std::atomic<int64_t> Rejected = 0;
    std::atomic<int64_t> Ignored = 0;  ///< Delivered without a rule.
    std::atomic<int64_t> SpeedHackAnswers = 0;
    std::atomic<int64_t> MaxWriteGapMs = 0;
};

}  // namespace zq
