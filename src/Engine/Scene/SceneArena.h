#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zq {

/// Where the scene's nodes and components live: 64-byte aligned slots in large blocks, so that what a model is made of
/// lies side by side and a frame that poses a crowd reaches few pages. Slots come in sizes of 64-byte steps; an object
/// larger than `LargestSlot` goes to the ordinary allocator. A block goes back to the system once its last object is
/// freed, unless it is the only one. Main thread only, like the nodes; sanitized builds use the ordinary allocator for
/// everything, which checks.
class SceneArena {
public:
    static constexpr size_t BlockBytes = size_t{2} << 20;
    static constexpr size_t SlotAlignment = 64;
    static constexpr size_t LargestSlot = 4096;
    /// False in sanitized builds.
    static const bool Pooled;

    SceneArena() = default;
    SceneArena(const SceneArena&) = delete;
    SceneArena& operator=(const SceneArena&) = delete;
    ~SceneArena();

    /// The one that nodes and components use. Never destroyed: objects of scenes that outlive it need it.
    static SceneArena& Shared();

    /// Throws std::bad_alloc when the system has no memory left.
    void* Allocate(size_t bytes);
    /// Takes the size that was asked for.
    void Free(void* object, size_t bytes) noexcept;

    /// For tests: the blocks held now.
    size_t BlockCount() const { return _blocks.size(); }

private:
    struct Block;

    std::vector<Block*> _blocks;  // in the order they were made
};

}  // namespace zq
