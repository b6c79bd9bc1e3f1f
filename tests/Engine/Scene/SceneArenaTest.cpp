/*
 * Checks an arena that serves objects of many sizes, where the caller passes the size again on
 * freeing. The test takes thousands of pieces, looks for overlaps, checks that freed slots are
 * reused by size, and then frees all but one piece before the last, to watch the blocks go back.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Scene/SceneArena.h"

namespace zq {
namespace {

TEST(SceneArena, HandsOutAlignedSlotsAndGivesEmptyBlocksBack) {
    if (!SceneArena::Pooled) GTEST_SKIP() << "sanitized builds use the ordinary allocator";
    SceneArena arena;
    struct Made {
        char* At;
        size_t Bytes;
    };
    std::vector<Made> made;
    // More than a block holds, in several sizes, and one too large for any slot.
    for (size_t bytes : {size_t{200}, size_t{64}, size_t{1800}, size_t{65}}) {
        for (int i = 0; i < 1500; ++i) {
            made.push_back({static_cast<char*>(arena.Allocate(bytes)), bytes});
            std::memset(made.back().At, 0xA5, bytes);
        }
    }
    made.push_back({static_cast<char*>(arena.Allocate(SceneArena::LargestSlot + 1)), SceneArena::LargestSlot + 1});
    EXPECT_GE(arena.BlockCount(), 2u);
    EXPECT_TRUE(std::ranges::all_of(made, [](const Made& one) { return uintptr_t(one.At) % 64 == 0; }));
    std::vector<Made> sorted = made;
    std::ranges::sort(sorted, {}, &Made::At);
    // Sorted by address, a piece may end exactly where the next begins, but not after it.
    const auto overlaps = [](const Made& a, const Made& b) { return a.At + a.Bytes > b.At; };
    EXPECT_EQ(std::ranges::adjacent_find(sorted, overlaps), sorted.end());

    // A freed slot is the next one of its size.
    arena.Free(made[5].At, made[5].Bytes);
    // The freed slot was made for 200 bytes. A request for 64 must leave it alone, while one for
    // 250 takes it, as 200 and 250 share a slot size.
    char* other = static_cast<char*>(arena.Allocate(64));
    EXPECT_NE(other, made[5].At);
    EXPECT_EQ(arena.Allocate(250), made[5].At);
    arena.Free(other, 64);

    const size_t before = arena.BlockCount();
    // Runs from the last piece down to index 1 and keeps piece 0 alive. Piece 5 now belongs to the
    // 250-byte request, but freeing it as 200 bytes names the same slot size.
    for (size_t i = made.size(); i-- > 1;) {
        arena.Free(made[i].At, made[i].Bytes);
    }
    EXPECT_LT(arena.BlockCount(), before) << "blocks went back once their last object was freed";
    arena.Free(made[0].At, made[0].Bytes);
    EXPECT_EQ(arena.BlockCount(), 1u) << "one block stays for what comes next";
}

}  // namespace
}  // namespace zq
