/*
 * Checks the base helpers for bytes, numbers, random draws and ordered maps, mostly at their
 * edges: ends of buffers, sums that overflow, rounding ties and keys set twice.
 */
#include <gmock/gmock.h>

#include "Base/Bytes.h"
#include "Base/Numbers.h"
#include "Base/OrderedMap.h"
#include "Base/Random.h"

namespace zq {
namespace {

TEST(Bytes, AreLittleEndianBothWays) {
    // A short text is filled up with zero bytes, a long one is cut.
    const Bytes bytes = ByteWriter().U16(0x0102).I32(-2).F32(1).FixedText("ab", 3).FixedText("cdef", 2).Take();
    EXPECT_EQ(bytes, FromHex("0201 feffffff 0000803f 616200 6364"));

    ByteReader in(bytes);
    EXPECT_EQ(in.U16(), 0x0102);
    EXPECT_EQ(in.I32(), -2);
    EXPECT_EQ(in.F32(), 1);
    EXPECT_EQ(in.FixedText(3), "ab");
    EXPECT_EQ(in.FixedText(2), "cd");
    EXPECT_TRUE(in.AtEnd());
    // Reads 01 FE across the border of the first two fields, without regard to the position at the
    // end.
    EXPECT_EQ(in.U16At(1), 0xFE01);
}

TEST(Bytes, CannotBeReadOrWrittenPastTheEnd) {
    const Bytes bytes(6);
    ByteReader in(bytes);
    in.Skip(3);
    EXPECT_THROW(in.U32(), DataError);
    // The failed read leaves the position where it was.
    EXPECT_EQ(in.Position(), 3u);
    // 2 + SIZE_MAX wraps to 1, so a check of the plain sum would let it through.
    EXPECT_THROW(in.ViewAt(2, SIZE_MAX), DataError);
    EXPECT_THROW(in.U8At(SIZE_MAX), DataError);
    EXPECT_THROW(in.Seek(7), DataError);
    EXPECT_EQ(in.CheckedCount(1, 3), 1u);
    EXPECT_THROW(in.CheckedCount(-1, 1), DataError);
    // 2^62 times 4 wraps to 0 in 64 bits.
    EXPECT_THROW(in.CheckedCount(int64_t{1} << 62, 4), DataError);
    EXPECT_THROW(ByteWriter(3).WriteAt<uint16_t>(2, 0), DataError);
    EXPECT_THROW(FromHex("abc"), DataError);
}

TEST(Numbers, SaturateAndRoundTiesToEven) {
    EXPECT_EQ(Saturate<int>(NAN), 0);
    EXPECT_EQ(Saturate<int>(2147483648.0f), INT32_MAX);
    EXPECT_EQ(Saturate<int64_t>(-INFINITY), INT64_MIN);
    EXPECT_EQ(Saturate<int>(-1.9), -1);
    EXPECT_EQ(Saturate<uint8_t>(-1), 0);
    EXPECT_EQ(Saturate<int16_t>(UINT64_MAX), INT16_MAX);
    EXPECT_EQ(RoundToInt(2.5), 2);
    EXPECT_EQ(RoundToInt(-3.5f), -4);
}

TEST(Random, GivesThePublishedSequenceAndStaysInRange) {
    Random random(0);
    EXPECT_EQ(random.NextU64(), 0xE220A8397B1DCDAF);
    std::set<int> seen;
    for (int draw = 0; draw < 200; ++draw) {
        seen.insert(random.Range(-2, 2));
    }
    // The upper bound 2 is never drawn.
    EXPECT_THAT(seen, testing::ElementsAre(-2, -1, 0, 1));
}

TEST(OrderedMap, KeepsInsertionOrderAndCopiesDeeply) {
    OrderedMap<int, char> map;
    map.Set(9, 'a');
    map.Set(1, 'b');
    map[5] = 'c';
    map.Set(9, 'A');
    OrderedMap<int, char> copy = map;
    map.Clear();
    EXPECT_TRUE(copy.Erase(1));
    copy.Set(1, 'B');

    using testing::Pair;
    // Key 9 keeps its first place with the new value, while 1, erased and set again, moves to the
    // end.
    EXPECT_THAT(std::vector(copy.begin(), copy.end()), testing::ElementsAre(Pair(9, 'A'), Pair(5, 'c'), Pair(1, 'B')));
}

}  // namespace
}  // namespace zq
