#include "Engine/Scene/NodeArena.h"

#include <algorithm>
#include <new>

#include "Platform/PageBlocks.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define ZQ_PLAIN_NODES 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ZQ_PLAIN_NODES 1
#endif

namespace zq {

#ifdef ZQ_PLAIN_NODES
const bool NodeArena::Pooled = false;
#else
const bool NodeArena::Pooled = true;
#endif

/// Lies at the start of its block, which is aligned to its size, so that a slot finds its block by its address.
struct NodeArena::Block {
    void* FreeSlots = nullptr;  // each free slot begins with the address of the next
    size_t Untouched = 0;       // the slots from here on were never handed out
    size_t Live = 0;

    static Block* Of(void* slot) {
        return reinterpret_cast<Block*>(reinterpret_cast<uintptr_t>(slot) & ~(uintptr_t(BlockBytes) - 1));
    }
};

NodeArena::NodeArena(size_t slotBytes, size_t alignment)
    : _slotBytes(slotBytes),
      _alignment(alignment),
      _firstSlot((sizeof(Block) + _alignment - 1) / _alignment * _alignment) {}

NodeArena::~NodeArena() {
    for (Block* block : _blocks) {
        FreePageBlock(block, BlockBytes);
    }
}

void* NodeArena::Allocate(size_t bytes) {
    if (bytes > _slotBytes) throw std::bad_alloc();
#ifdef ZQ_PLAIN_NODES
    return ::operator new(bytes, std::align_val_t(_alignment));
#else
    Block& block = *OpenBlock();
    void* slot = block.FreeSlots;
    if (slot) {
        block.FreeSlots = *static_cast<void**>(slot);
    } else {
        slot = reinterpret_cast<char*>(&block) + block.Untouched;
        block.Untouched += _slotBytes;
    }
    ++block.Live;
    return slot;
#endif
}

void NodeArena::Free(void* slot) noexcept {
    if (!slot) return;
#ifdef ZQ_PLAIN_NODES
    ::operator delete(slot, std::align_val_t(_alignment));
#else
    Block* block = Block::Of(slot);
    *static_cast<void**>(slot) = block->FreeSlots;
    block->FreeSlots = slot;
    if (--block->Live == 0 && _blocks.size() > 1) {
        std::erase(_blocks, block);
        FreePageBlock(block, BlockBytes);
    }
#endif
}

size_t NodeArena::BlockCount() const {
    return _blocks.size();
}

NodeArena::Block* NodeArena::OpenBlock() {
    // The older blocks first, so that nodes gather in few of them and the others can empty and go.
    for (Block* block : _blocks) {
        if (block->FreeSlots || block->Untouched + _slotBytes <= BlockBytes) return block;
    }
    auto* block = new (AllocatePageBlock(BlockBytes)) Block{.Untouched = _firstSlot};
    _blocks.push_back(block);
    return block;
}

}  // namespace zq
