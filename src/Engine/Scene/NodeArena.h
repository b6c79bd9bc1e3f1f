#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zq {

/// Where the scene's nodes live: slots of one size in large blocks, so that the nodes of a model lie side by side and
/// a frame that poses a crowd reaches few pages. A block goes back to the system once its last node is freed, unless it
/// is the only one. Main thread only, like the nodes; sanitized builds use the ordinary allocator, which checks.
class NodeArena {
public:
    static constexpr size_t BlockBytes = size_t{2} << 20;
    /// False in sanitized builds.
    static const bool Pooled;

    /// `slotBytes` is a multiple of `alignment`, which is a power of two.
    NodeArena(size_t slotBytes, size_t alignment);
    NodeArena(const NodeArena&) = delete;
    NodeArena& operator=(const NodeArena&) = delete;
    ~NodeArena();

    /// Throws std::bad_alloc for more than a slot, or when the system has no memory left.
    void* Allocate(size_t bytes);
    void Free(void* slot) noexcept;

    /// For tests: the blocks held now.
    size_t BlockCount() const;

private:
    struct Block;

    Block* OpenBlock();

    const size_t _slotBytes;
    const size_t _alignment;
    const size_t _firstSlot;
    std::vector<Block*> _blocks;  // in the order they were made
};

}  // namespace zq
