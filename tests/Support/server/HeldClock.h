#pragma once

#include <atomic>
#include <memory>

#include "Support/server/LocalServer.h"

namespace zq {

/// The server's clock, held by the test from `Hold` on: each move waits until the server has ticked at the new time.
class HeldClock {
public:
    HeldClock() = default;
    explicit HeldClock(LocalServer& server) { Hold(server); }
    void Hold(LocalServer& server) {
        server.With([this](ServerContext& context, ServerFeatures&) {
            *_now = context.NowMs();
            context.NowMs = [now = _now] { return now->load(); };
            context.Ticks.push_back([seen = _seen](int64_t nowMs) { *seen = nowMs; });
        });
    }
    int64_t Now() const { return _now->load(); }
    void Set(int64_t nowMs, HeadlessClient& pump) {
        *_now = nowMs;
        pump.PumpUntil([&] { return _seen->load() == nowMs; }, "a tick at the new time");
    }
    void Add(int64_t ms, HeadlessClient& pump) { Set(Now() + ms, pump); }

private:
    std::shared_ptr<std::atomic<int64_t>> _now = std::make_shared<std::atomic<int64_t>>(0);
    std::shared_ptr<std::atomic<int64_t>> _seen = std::make_shared<std::atomic<int64_t>>(-1);
};

}  // namespace zq
