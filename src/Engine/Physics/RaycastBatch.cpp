/*
 * Casts many rays on the shared thread pool and keeps their hits for later reading. The
 * constructor posts one task per pool thread, and each task claims runs of rays from an atomic
 * counter until none are left. Complete lets the calling thread claim runs too, then waits for
 * those still in other hands. A run is written only by the thread that claimed it, so the results
 * need no lock, but they may be read only once every run is counted as done.
 */
#include "Engine/Physics/RaycastBatch.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "Base/ThreadPool.h"

namespace zq {

/// What the threads share. They take the rays in runs, and each run keeps its own hits, so memory grows with the
/// hits found and not with the hits allowed.
class RaycastBatch::Work {
public:
    // The run count rounds up: 600 rays make (600 + 255) / 256 = 3 runs, the last with 88 rays. No
    // rays make no runs, and the batch is done at once.
    Work(const CollisionWorld& world, std::vector<Ray> rays, float maxDistance, size_t hitsPerRay, QueryFilter filter)
        : _world(world),
          _rays(std::move(rays)),
          _maxDistance(maxDistance),
          _hitsPerRay(hitsPerRay),
          _filter(filter),
          _runs((_rays.size() + RunLength - 1) / RunLength) {}

    void CastUntilNoneAreLeft() {
        std::vector<RaycastHit> buffer(_hitsPerRay);
        for (size_t run = _nextRun++; run < _runs.size(); run = _nextRun++) {
            CastRun(run, buffer);
            if (++_runsDone == _runs.size()) _runsDone.notify_all();
        }
    }

    // Runs already claimed are still cast to their end; only new claims stop.
    void Abandon() { _nextRun = _runs.size(); }
    bool IsDone() const { return _runsDone == _runs.size(); }

    void Wait() const {
        // Only the last run notifies, so a waiter sleeps through the counts in between. Reading
        // the count again before each wait keeps a finish in the meantime from being missed.
        for (size_t done = _runsDone; done != _runs.size(); done = _runsDone) {
            _runsDone.wait(done);
        }
    }

    // Ray 300 is slot 44 of run 1, and its hits lie between Starts[44] and Starts[45]. An index
    // past the last ray throws from one of the at calls.
    std::span<const RaycastHit> Hits(size_t ray) const {
        const Run& run = _runs.at(ray / RunLength);
        const size_t end = run.Starts.at(ray % RunLength + 1);
        return std::span(run.Hits).first(end).subspan(run.Starts[ray % RunLength]);
    }

private:
    static constexpr size_t RunLength = 256;

    struct Run {
        std::vector<RaycastHit> Hits;
        /// Where each ray's hits begin, and at last where they all end.
        std::vector<size_t> Starts;
    };

    void CastRun(size_t index, std::span<RaycastHit> buffer) {
        Run& run = _runs[index];
        const size_t first = index * RunLength;
        for (const Ray& ray : std::span(_rays).subspan(first, std::min(RunLength, _rays.size() - first))) {
            run.Starts.push_back(run.Hits.size());
            const auto hits = buffer.first(_world.Cast({ray.Origin, ray.Direction, _maxDistance}, _filter, buffer));
            run.Hits.insert(run.Hits.end(), hits.begin(), hits.end());
        }
        run.Starts.push_back(run.Hits.size());
    }

    const CollisionWorld _world;
    const std::vector<Ray> _rays;
    const float _maxDistance;
    const size_t _hitsPerRay;
    const QueryFilter _filter;
    std::vector<Run> _runs;
    std::atomic<size_t> _nextRun = 0;
    std::atomic<size_t> _runsDone = 0;
};

RaycastBatch::RaycastBatch(Physics& physics, std::vector<Ray> rays, float maxDistance, size_t hitsPerRay,
                           QueryFilter filter)
    : _work(std::make_shared<Work>(physics.World(), std::move(rays), maxDistance, hitsPerRay, filter)) {
    ThreadPool& pool = ThreadPool::Shared();
    for (size_t thread = 0; thread < pool.ThreadCount(); ++thread) {
        // The task shares ownership of the work, which therefore outlives a batch destroyed while
        // threads are still casting.
        pool.Post([work = _work] { work->CastUntilNoneAreLeft(); });
    }
}

RaycastBatch::~RaycastBatch() {
    _work->Abandon();
}

bool RaycastBatch::IsDone() const {
    return _work->IsDone();
}

void RaycastBatch::Complete() {
    if (IsDone()) return;
    _work->CastUntilNoneAreLeft();
    _work->Wait();
}

std::span<const RaycastHit> RaycastBatch::Hits(size_t ray) {
    Complete();
    return _work->Hits(ray);
}

}  // namespace zq
