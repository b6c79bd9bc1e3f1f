#pragma once

#include <latch>
#include <memory>
#include <utility>

#include "Base/ThreadPool.h"

namespace zq {

/// Keeps every thread of the shared pool busy until it is opened or destroyed, so that a test can look at work that
/// is still waiting for a worker however fast the machine runs it.
class PoolGate {
public:
    PoolGate() {
        for (size_t i = 0; i < _shared->Threads; ++i) {
            ThreadPool::Shared().Post([held = _shared] {
                held->Begun.count_down();
                held->Opened.wait();
            });
        }
        _shared->Begun.wait();
    }
    ~PoolGate() { Open(); }
    PoolGate(const PoolGate&) = delete;
    PoolGate& operator=(const PoolGate&) = delete;

    void Open() {
        if (std::exchange(_open, true)) return;
        _shared->Opened.count_down();
    }

private:
    struct Held {
        size_t Threads = ThreadPool::Shared().ThreadCount();
        std::latch Begun{std::ptrdiff_t(Threads)};
        std::latch Opened{1};
    };
    std::shared_ptr<Held> _shared = std::make_shared<Held>();
    bool _open = false;
};

}  // namespace zq
