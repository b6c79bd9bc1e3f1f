/*
 * Runs queued jobs on a fixed set of threads and spreads loops over them. Each job is counted in
 * `_unfinished` from Post until a worker has run and destroyed it, and WaitIdle waits on that
 * count. ParallelFor posts helpers that draw indices from a shared Batch, and draws from it
 * itself, so it finishes even if no worker is free.
 */
#include "Base/ThreadPool.h"

#include <algorithm>
#include <latch>

#include "Base/Console.h"

namespace zq {
namespace {

/// One ParallelFor. Shared, because a worker may come for its share only after the others have done everything.
struct Batch {
    Batch(size_t count, const std::function<void(size_t)>& body) : Count(count), Body(body), Left(count) {}

    void Work() {
        for (size_t index = Next++; index < Count; index = Next++) {
            try {
                Body(index);
            } catch (...) {
                if (!Failed.exchange(true)) Error = std::current_exception();
            }
            // Counts failed calls too, or ParallelFor would wait for ever.
            Left.count_down();
        }
    }

    const size_t Count;
    // Refers to the caller's function, which may be gone once ParallelFor returns. A late worker
    // draws an index of at least Count and never touches it.
    const std::function<void(size_t)>& Body;
    std::atomic<size_t> Next = 0;
    std::latch Left;
    std::atomic<bool> Failed = false;
    std::exception_ptr Error;
};

}  // namespace

ThreadPool::ThreadPool(size_t threads) {
    for (size_t index = 0; index < threads; ++index) {
        _threads.emplace_back([this] { Work(); });
    }
}

ThreadPool::~ThreadPool() {
    _jobs.Close();
    _jobs.Clear();
}

ThreadPool& ThreadPool::Shared() {
    // hardware_concurrency may return 0; the pool then still gets two threads.
    static ThreadPool pool(std::max(std::thread::hardware_concurrency(), 3u) - 1);
    return pool;
}

void ThreadPool::Post(std::function<void()> job) {
    // Counted before the push, since a worker could finish the job before Push returns.
    ++_unfinished;
    if (!_jobs.Push(std::move(job))) --_unfinished;
}

void ThreadPool::ParallelFor(size_t count, const std::function<void(size_t)>& body) {
    if (count == 0) return;
    const auto batch = std::make_shared<Batch>(count, body);
    for (size_t worker = 0; worker < std::min(count - 1, ThreadCount()); ++worker) {
        Post([batch] { batch->Work(); });
    }
    batch->Work();
    batch->Left.wait();
    if (batch->Error) std::rethrow_exception(std::exchange(batch->Error, nullptr));
}

void ThreadPool::WaitIdle() {
    for (int left = _unfinished; left > 0; left = _unfinished) {
        _unfinished.wait(left);
    }
}

void ThreadPool::Work() {
    while (auto job = _jobs.Pop()) {
        RunGuarded("worker job", *job);
        // Destroys what the job captured before WaitIdle can return.
        job.reset();
        if (--_unfinished == 0) _unfinished.notify_all();
    }
}

}  // namespace zq
