// Replaces operator new, so that budgets can count what a thread allocates.

#include <algorithm>
#include <cstdlib>
#include <new>

#include <malloc.h>

#include "Budget.h"

namespace {

struct Usage {
    bool Watching = false;
    int64_t Calls = 0;
    int64_t Bytes = 0;
    int64_t PeakBytes = 0;
};

// Constant initialisation lets operator new read this even while static objects of other files are
// being constructed.
thread_local constinit Usage usage;

Usage Watch(const std::function<void()>& work) {
    // Resets every counter to zero, so watches on one thread must not nest.
    usage = {.Watching = true};
    work();
    usage.Watching = false;
    return usage;
}

}  // namespace

void* operator new(size_t size) {
    void* block = std::malloc(size);
    if (!block) throw std::bad_alloc();
    if (usage.Watching) {
        ++usage.Calls;
        // Counts the usable size, not the requested one, because operator delete has just the
        // pointer and must subtract the same number.
        usage.Bytes += malloc_usable_size(block);
        usage.PeakBytes = std::max(usage.PeakBytes, usage.Bytes);
    }
    return block;
}

void operator delete(void* block) noexcept {
    // A free lowers the running total but not the peak: two blocks of 104 usable bytes, the first
    // freed before the second is taken, peak at 104.
    if (usage.Watching) usage.Bytes -= malloc_usable_size(block);
    std::free(block);
}

void operator delete(void* block, size_t) noexcept {
    operator delete(block);
}

namespace zq {

int64_t CountAllocations(const std::function<void()>& work) {
    return Watch(work).Calls;
}

int64_t PeakAllocatedBytes(const std::function<void()>& work) {
    return Watch(work).PeakBytes;
}

}  // namespace zq
