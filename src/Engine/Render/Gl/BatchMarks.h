#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace zq {

/// Keeps the end of each batch of drawing that goes to a software rasteriser until a later batch is known to be done.
///
/// Such a rasteriser notes the end of a batch in a fence that each of its threads signals under the fence's own lock,
/// and counts the signals. The drawing thread lets go of a batch once the count says that every thread has signalled,
/// without taking that lock, and the last one to let go of a fence frees it. A rasteriser thread held up between its
/// count and its unlock, as on a loaded machine, then writes into freed memory: heap damage that shows up later in
/// some allocation. Holding each fence here makes this the last holder, and this lets go only once a later batch is
/// done: every thread signals the batches in order, so all of them are past the older fences by then.
///
/// Asking whether a sync is done lets go of its fence when it is, so a mark is two syncs of the same fence: one to
/// ask, one to hold.
class BatchMarks {
public:
    struct Device {
        /// A sync on the end of what has been sent, which it sends. Two with nothing drawn between share a fence.
        std::function<void*()> Sync;
        /// Whether the sync's batch is done; a done sync lets go of its fence.
        std::function<bool(void*)> IsDone;
        std::function<void(void*)> Delete;
    };

    /// Destroying it lets go of nothing: what it still holds goes with the graphics context.
    explicit BatchMarks(Device device) : _device(std::move(device)) {}
    BatchMarks(const BatchMarks&) = delete;
    BatchMarks& operator=(const BatchMarks&) = delete;

    /// Ends the batch here and keeps its mark.
    void Keep();
    /// Lets go of the marks older than the newest one whose batch is done.
    void ReleaseFinished();
    /// For when the device has finished all work: lets go of every mark but the newest. Waiting for the device need
    /// not take the newest fence's lock when its count is already complete, so its last thread may still be inside.
    void ReleaseAllButNewest();

    size_t Held() const { return _marks.size(); }

private:
    struct Mark {
        void* Probe = nullptr;
        void* Hold = nullptr;
    };

    void Release(Mark& mark);

    Device _device;
    std::vector<Mark> _marks;  // oldest first; its room is kept, so a steady frame allocates nothing
};

}  // namespace zq
