#include "Engine/Scene/SceneArena.h"

#include <algorithm>
#include <new>

#include "Platform/PageBlocks.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define ZQ_PLAIN_SCENE_MEMORY 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ZQ_PLAIN_SCENE_MEMORY 1
#endif

namespace zq {

#ifdef ZQ_PLAIN_SCENE_MEMORY
const bool SceneArena::Pooled = false;
#else
const bool SceneArena::Pooled = true;
#endif

namespace {

constexpr size_t SlotSizes = SceneArena::LargestSlot / SceneArena::SlotAlignment;

[[maybe_unused]] size_t SizeIndex(size_t bytes) {
    return (std::max<size_t>(bytes, 1) + SceneArena::SlotAlignment - 1) / SceneArena::SlotAlignment - 1;
}

void* Plain(size_t bytes) {
    return ::operator new(bytes, std::align_val_t(SceneArena::SlotAlignment));
}

void FreePlain(void* object) {
    ::operator delete(object, std::align_val_t(SceneArena::SlotAlignment));
}

}  // namespace

/// Lies at the start of its block, which is aligned to its size, so that an object finds its block by its address.
struct SceneArena::Block {
    void* FreeSlots[SlotSizes] = {};  // of each size; each free slot begins with the address of the next
    size_t Untouched = 0;             // from here on, nothing was ever handed out
    size_t Live = 0;

    static Block* Of(void* object) {
        return reinterpret_cast<Block*>(reinterpret_cast<uintptr_t>(object) & ~(uintptr_t(BlockBytes) - 1));
    }
};

SceneArena::~SceneArena() {
    for (Block* block : _blocks) {
        FreePageBlock(block, BlockBytes);
    }
}

SceneArena& SceneArena::Shared() {
    static auto* shared = new SceneArena;
    return *shared;
}

void* SceneArena::Allocate(size_t bytes) {
#ifdef ZQ_PLAIN_SCENE_MEMORY
    return Plain(bytes);
#else
    if (bytes > LargestSlot) return Plain(bytes);
    const size_t size = SizeIndex(bytes);
    const size_t slotBytes = (size + 1) * SlotAlignment;
    // A freed slot before new room, and the older blocks first, so that objects gather in few blocks.
    const auto hasFree = [size](const Block* each) { return each->FreeSlots[size] != nullptr; };
    const auto hasRoom = [slotBytes](const Block* each) { return each->Untouched + slotBytes <= BlockBytes; };
    auto found = std::ranges::find_if(_blocks, hasFree);
    if (found == _blocks.end()) found = std::ranges::find_if(_blocks, hasRoom);
    Block* block = found == _blocks.end() ? nullptr : *found;
    if (!block) {
        block = new (AllocatePageBlock(BlockBytes)) Block;
        block->Untouched = (sizeof(Block) + SlotAlignment - 1) / SlotAlignment * SlotAlignment;
        _blocks.push_back(block);
    }
    void* slot = block->FreeSlots[size];
    if (slot) {
        block->FreeSlots[size] = *static_cast<void**>(slot);
    } else {
        slot = reinterpret_cast<char*>(block) + block->Untouched;
        block->Untouched += slotBytes;
    }
    ++block->Live;
    return slot;
#endif
}

void SceneArena::Free(void* object, [[maybe_unused]] size_t bytes) noexcept {
    if (!object) return;
#ifndef ZQ_PLAIN_SCENE_MEMORY
    if (bytes <= LargestSlot) {
        Block* block = Block::Of(object);
        const size_t size = SizeIndex(bytes);
        *static_cast<void**>(object) = block->FreeSlots[size];
        block->FreeSlots[size] = object;
        if (--block->Live == 0 && _blocks.size() > 1) {
            std::erase(_blocks, block);
            FreePageBlock(block, BlockBytes);
        }
        return;
    }
#endif
    FreePlain(object);
}

}  // namespace zq
