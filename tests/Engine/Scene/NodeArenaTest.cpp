/*
 * Checks an arena that hands out slots of one fixed size from larger blocks. One test follows a
 * whole life cycle: it fills one block and part of a second, checks alignment and overlap, then
 * frees everything and watches the block count fall. The steps build on each other, since the
 * later counts hold only if the earlier slots are still in use.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Scene/NodeArena.h"

namespace zq {
namespace {

constexpr size_t Slot = 256;
constexpr size_t SlotsPerBlock = NodeArena::BlockBytes / Slot - 1;  // the first holds the block's own record

TEST(NodeArena, HandsOutAlignedSlotsAndGivesEmptyBlocksBack) {
    if (!NodeArena::Pooled) GTEST_SKIP() << "sanitized builds use the ordinary allocator";
    NodeArena arena(Slot, 64);
    std::vector<void*> slots;
    // Ten more than one block holds, so a second block has to be opened.
    for (size_t i = 0; i < SlotsPerBlock + 10; ++i) {
        slots.push_back(arena.Allocate(Slot));
        // Filling the whole slot would damage the block's record or a neighbour if the slots were
        // laid out wrongly.
        std::memset(slots.back(), 0xA5, Slot);
    }
    EXPECT_EQ(arena.BlockCount(), 2u);
    EXPECT_TRUE(std::ranges::all_of(slots, [](void* slot) { return reinterpret_cast<uintptr_t>(slot) % 64 == 0; }));
    std::vector<void*> sorted = slots;
    std::ranges::sort(sorted);
    EXPECT_EQ(
        std::ranges::adjacent_find(
            sorted, [](void* a, void* b) { return static_cast<char*>(b) - static_cast<char*>(a) < ptrdiff_t(Slot); }),
        sorted.end())
        << "no two slots overlap";
    EXPECT_THROW(arena.Allocate(Slot + 1), std::bad_alloc);

    // A freed slot is the next one handed out, in the older block first.
    arena.Free(slots[5]);
    EXPECT_EQ(arena.Allocate(Slot), slots[5]);

    for (size_t i = SlotsPerBlock; i < slots.size(); ++i) {
        arena.Free(slots[i]);
    }
    EXPECT_EQ(arena.BlockCount(), 1u) << "the second block went back once its last slot was freed";
    for (size_t i = 0; i < SlotsPerBlock; ++i) {
        arena.Free(slots[i]);
    }
    EXPECT_EQ(arena.BlockCount(), 1u) << "the first block stays for the next nodes";
}

}  // namespace
}  // namespace zq
