#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>

#include "Base/Clock.h"
#include "Game/Feedback/ZqBugReport.h"

namespace zq {

/// The wait between two reports. Times are Unix seconds, and the next allowed one lives wherever `Save` puts it.
class ZqBugCooldown {
public:
    static constexpr int32_t MaxWait = 2 * 24 * 3600;

    std::function<int64_t()> Now = [] { return UnixNowMs() / 1000; };
    std::function<int64_t()> Load = [] { return 0; };
    std::function<void(int64_t)> Save = [](int64_t) {};
    /// The wait after each accepted report.
    int32_t Seconds = ZqBugReport::CooldownSeconds;

    /// A time too far ahead can only come from a clock that was wrong, and is ignored.
    int64_t Next() const {
        const int64_t next = Load();
        return next > Now() + MaxWait ? 0 : next;
    }

    int32_t Remaining() const {
        const int64_t now = Now();
        return static_cast<int32_t>(std::max(Next(), now) - now);
    }

    bool Active() const { return Remaining() > 0; }

    void MarkSent() const { Extend(Seconds); }

    /// The next allowed time only ever moves later.
    void Extend(int32_t seconds) const {
        if (seconds < 1) return;
        const int64_t until = Now() + std::min(seconds, MaxWait);
        if (Next() < until) Save(until);
    }
};

}  // namespace zq
