#pragma once

#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "Base/BlockingQueue.h"

namespace zq {

/// Worker threads for jobs that compute or read files. Its destructor drops the jobs that have not begun and joins.
class ThreadPool {
public:
    explicit ThreadPool(size_t threads);
    ~ThreadPool();

    /// The program's pool, with a thread for each core but one.
    static ThreadPool& Shared();

    /// What the job throws goes to the console log.
    void Post(std::function<void()> job);

    template <class Job>
    auto Submit(Job job) {
        auto task = std::make_shared<std::packaged_task<std::invoke_result_t<Job&>()>>(std::move(job));
        auto future = task->get_future();
        Post([task] { (*task)(); });
        return future;
    }

    /// Calls `body` for each index below `count` and returns when all are done. The caller works too, so this may be
    /// called from a job. The first exception is rethrown.
    void ParallelFor(size_t count, const std::function<void(size_t)>& body);

    /// Waits until no job is queued or running. For shutdown and tests.
    void WaitIdle();

    size_t ThreadCount() const { return _threads.size(); }

private:
    void Work();

    BlockingQueue<std::function<void()>> _jobs;
    std::atomic<int> _unfinished = 0;
    std::vector<std::jthread> _threads;
};

}  // namespace zq
