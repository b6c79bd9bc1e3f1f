/*
 * Builds small TGA files in memory and checks what the decoder makes of them. Header writes the
 * fixed header, With appends pixel or packet bytes, and Decode passes the result to ZqTga. The
 * tests keep two failures apart: a kind of picture that is not read gives an empty optional, while
 * a damaged file throws.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "Base/Bytes.h"
#include "UI/Lobby/ZqTga.h"

namespace zq {
namespace {

// Writes the 18 header bytes in file order, then idLength filler bytes, so pixel data added by
// With starts after the id.
Bytes Header(uint8_t type, int16_t width, int16_t height, uint8_t depth, uint8_t descriptor, uint8_t idLength = 0) {
    ByteWriter out;
    out.U8(idLength).U8(0).U8(type).U16(0).I16(0).U8(0).U32(0).I16(width).I16(height).U8(depth).U8(descriptor);
    for (uint8_t at = 0; at < idLength; ++at)
        out.U8('x');
    return out.Take();
}

Bytes With(Bytes head, std::initializer_list<uint8_t> data) {
    head.insert(head.end(), data);
    return head;
}

std::optional<Image> Decode(const Bytes& file) {
    return ZqTga::Decode(ByteView(file.data(), file.size()));
}

TEST(ZqTga, RowsRunFromTheBottomWhateverTheFileSays) {
    // Two by two, blue-green-red order; the file's first row is the top row.
    const Bytes file = With(Header(2, 2, 2, 24, 0x20, 3), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    const auto image = Decode(file);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->At(0, 0), (Color32{9, 8, 7, 255})) << "the bottom row is the file's second";
    EXPECT_EQ(image->At(1, 1), (Color32{6, 5, 4, 255}));
    const auto bottomUp = Decode(With(Header(2, 1, 2, 32, 0), {1, 2, 3, 40, 4, 5, 6, 50}));
    ASSERT_TRUE(bottomUp);
    EXPECT_EQ(bottomUp->At(0, 0), (Color32{3, 2, 1, 40}));
}

TEST(ZqTga, PacketsRepeatOrCarryPixelsAndStopAtTheImagesEnd) {
    // 0x83 repeats one pixel four times; 0x03 carries four; a packet past the last pixel is cut.
    const Bytes file =
        With(Header(10, 3, 3, 24, 0), {0x83, 1, 1, 1, 0x03, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 0x85, 9, 9, 9});
    const auto image = Decode(file);
    ASSERT_TRUE(image);
    const uint8_t expected[] = {1, 1, 1, 1, 2, 3, 4, 5, 9};
    for (int at = 0; at < 9; ++at)
        EXPECT_EQ(image->Pixels[size_t(at)].R, expected[at]) << at;
    // A file that ends early leaves the rest transparent black.
    const auto shortOne = Decode(With(Header(10, 2, 2, 24, 0), {0x81, 7, 7, 7}));
    // The file ends between packets here, which is accepted; ending inside a packet throws, as the
    // next test shows.
    ASSERT_TRUE(shortOne);
    EXPECT_EQ(shortOne->Pixels[3], (Color32{0, 0, 0, 0}));
}

TEST(ZqTga, OtherKindsAreNotReadAndBrokenSizesAreRefused) {
    EXPECT_FALSE(Decode(With(Header(1, 2, 2, 24, 0), {0})));  // colour mapped
    EXPECT_FALSE(Decode(With(Header(9, 2, 2, 24, 0), {0})));  // packed colour mapped
    EXPECT_FALSE(Decode(With(Header(2, 2, 2, 16, 0), {0})));  // 16 bits
    EXPECT_THROW(Decode(Bytes(10)), std::exception);          // shorter than its header
    EXPECT_THROW(Decode(Header(2, -4, 2, 24, 0)), std::exception);
    EXPECT_THROW(Decode(Header(2, 30000, 30000, 32, 0)), std::exception) << "no picture of that size is made";
    // Two pixels need 6 bytes; the 4 given end one byte into the second.
    EXPECT_THROW(Decode(With(Header(2, 2, 1, 24, 0), {1, 2, 3, 4})), std::exception) << "a pixel cut in half";
    EXPECT_THROW(Decode(With(Header(10, 2, 1, 24, 0), {0x01, 1, 2, 3})), std::exception) << "a packet cut short";
    Bytes longId = Header(2, 1, 1, 24, 0, 200);
    // Only the header stays, though it still announces 200 id bytes.
    longId.resize(18);
    EXPECT_THROW(Decode(longId), std::exception) << "an id longer than the file";
}

}  // namespace
}  // namespace zq
