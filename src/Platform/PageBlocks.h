#pragma once

#include <cstddef>

namespace zq {

/// Memory straight from the system, for pools of small objects that are walked often. A block starts at a multiple of
/// its size, which must be a power of two and a multiple of the page size, and asks for large pages, so that a walk
/// over many objects needs few address translations. Throws std::bad_alloc when the system has none left.
void* AllocatePageBlock(size_t bytes);
/// Gives the block's pages back at once.
void FreePageBlock(void* block, size_t bytes) noexcept;

}  // namespace zq
