#pragma once

#include <functional>
#include <mutex>
#include <string>

#include "Base/Clock.h"
#include "Base/NetLog.h"

namespace zq {

/// A log that hands each line, with its time, level and tag, to a function; one line at a time.
class ActionNetLog final : public INetLog {
public:
    using Sink = std::function<void(const std::string& line)>;

    explicit ActionNetLog(Sink sink, NetLogLevel min = NetLogLevel::Info, MsClock clock = SteadyNowMs)
        : _sink(std::move(sink)), _min(min), _clock(std::move(clock)), _startMs(_clock()) {}

    void Write(NetLogLevel level, std::string_view tag, std::string_view text) override {
        if (level < _min) return;
        const double seconds = static_cast<double>(_clock() - _startMs) / 1000;
        const std::string line = Format("{0,8:0.000} {1,-7} {2,-6} {3}", seconds, level, tag, text);
        const std::lock_guard lock(_mutex);
        _sink(line);
    }

private:
    Sink _sink;
    NetLogLevel _min;
    MsClock _clock;
    int64_t _startMs;
    std::mutex _mutex;
};

}  // namespace zq
