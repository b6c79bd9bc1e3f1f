#include "Platform/PageBlocks.h"

#include <cstdint>
#include <new>

#include <sys/mman.h>

namespace zq {

void* AllocatePageBlock(size_t bytes) {
    // Twice the size, so that an aligned block lies within; the rest goes back.
    void* mapped = mmap(nullptr, 2 * bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t aligned = (start + bytes - 1) & ~(uintptr_t(bytes) - 1);
    if (aligned > start) munmap(mapped, aligned - start);
    if (const uintptr_t end = start + 2 * bytes; end > aligned + bytes)
        munmap(reinterpret_cast<void*>(aligned + bytes), end - aligned - bytes);
    void* block = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
    madvise(block, bytes, MADV_HUGEPAGE);  // only advice: without large pages the block works all the same
#endif
    return block;
}

void FreePageBlock(void* block, size_t bytes) noexcept {
    if (block) munmap(block, bytes);
}

}  // namespace zq
