/*
 * Builds small DDS and ASTC files in memory with the header helpers of ZqTexCache and has ParseDds
 * and ParseAstc read them back. Each table case compares the level count found, or the refusal,
 * with what the data can hold. DDS files may carry bytes behind their last level, while an ASTC
 * file has to end exactly on one. The last test turns such a file into a texture on a headless
 * engine.
 */
#include <gtest/gtest.h>

#include "Base/Bytes.h"
#include "Support/Engine/TestEngine.h"
#include "View/Assets/ZqTexCache.h"

namespace zq {
namespace {

// The header's claims and the payload size are given apart, so a case can promise more levels than
// its data holds. Flags of 4 mark a four-character code; the plain pixel cases pass 0 and a bit
// count.
Bytes Dds(int w, int h, int mips, std::string_view fourCc, size_t data, uint32_t flags = 4, uint32_t bits = 0) {
    const auto header = ZqTexCache::Header(w, h, mips, flags, fourCc, bits);
    Bytes file(header.begin(), header.end());
    file.resize(file.size() + data, 0x5A);
    return file;
}

Bytes Astc(int w, int h, int bx, int by, uint64_t data) {
    const auto header = ZqTexCache::AstcHeader(w, h, bx, by);
    Bytes file(header.begin(), header.end());
    file.resize(file.size() + data, 0);
    return file;
}

TEST(ZqTexCache, MeasuresDdsFilesByTheirLevels) {
    // 100 x 60 in DXT1 blocks with three levels: 25 x 15, 13 x 8 and 7 x 4 blocks of 8 bytes.
    constexpr size_t Levels = 25 * 15 * 8 + 13 * 8 * 8 + 7 * 4 * 8;
    static_assert(Levels == 4056);
    const struct {
        std::string Name;
        Bytes File;
        // Bytes of File that count, header included; -1 takes the whole array. The cut case passes
        // 128 + 4055, one byte less than three levels need, though the array itself is long
        // enough.
        long Length;
        bool Phone;
        std::optional<int> Mips;
    } cases[] = {
        {"exact", Dds(100, 60, 3, "DXT1", Levels), -1, false, 3},
        {"one byte short", Dds(100, 60, 3, "DXT1", Levels - 1), -1, false, std::nullopt},
        {"trailing bytes", Dds(100, 60, 3, "DXT1", Levels + 40), -1, false, 3},
        {"valid length cuts the array", Dds(100, 60, 3, "DXT1", Levels + 40), long(128 + Levels - 1), false,
         std::nullopt},
        {"no mip count", Dds(100, 60, 0, "DXT1", 25 * 15 * 8), -1, false, 1},
        {"BC on the phone", Dds(64, 64, 1, "DXT5", 16 * 16 * 16), -1, true, std::nullopt},
        {"ETC on the phone", Dds(64, 64, 1, "ETC2", 16 * 16 * 8), -1, true, 1},
        {"unknown code", Dds(64, 64, 1, "DXT3", 16 * 16 * 16), -1, false, std::nullopt},
        {"plain 32 bits", Dds(2, 2, 1, "", 16, 0, 32), -1, false, 1},
        {"plain 24 bits", Dds(2, 2, 1, "", 12, 0, 24), -1, false, std::nullopt},
        {"a side beyond any device", Dds(1 << 20, 4, 1, "DXT1", 0), -1, false, std::nullopt},
        {"a zero side", Dds(0, 4, 1, "DXT1", 64), -1, false, std::nullopt},
        {"absurd mip count", Dds(4, 4, 1 << 30, "DXT1", 8 * 40), -1, false, std::nullopt},
        {"more levels than the chain", Dds(4, 4, 9, "DXT1", 8 * 3), -1, false, 3},
        {"too short for a header", Bytes(127, 'D'), -1, false, std::nullopt},
    };
    for (const auto& test : cases) {
        const auto info = ZqTexCache::ParseDds(test.File, test.Length, test.Phone);
        // An empty optional stands for a refusal, so one comparison covers both outcomes. A count
        // of 9 on a 4 x 4 picture is cut to its 3 levels (4, 2, 1), yet 1 << 30 is refused.
        EXPECT_EQ(info ? std::optional(info->Mips) : std::nullopt, test.Mips) << test.Name;
    }
}

TEST(ZqTexCache, WritesTheHeaderOfTheCacheFiles) {
    const auto many = ZqTexCache::Header(256, 128, 9, 4, "DXT1", 0);
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(many.data()), 4), "DDS ");
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(&many[84]), 4), "DXT1");
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(&many[32]), 4), "ZQBU");
    // The word at 108 holds the capability bits: 0x1000 for a texture, with 0x400008 added for a
    // mip chain.
    EXPECT_EQ(ByteReader(ByteView(many).subspan(108)).U32(), 0x401008u);
    EXPECT_EQ(ByteReader(ByteView(ZqTexCache::Header(256, 128, 1, 4, "DXT1", 0)).subspan(108)).U32(), 0x1000u);
}

TEST(ZqTexCache, CountsTheLevelsOfAnAstcFileByItsLength) {
    uint64_t full = 0;
    uint64_t three = 0;
    // The sides go 100, 50, 25, 12, 6, 3, 1 and take 289 + 81 + 25 + 4 + 1 + 1 + 1 = 402 blocks of
    // 16 bytes. An ASTC header has no level count, so the length alone must tell 7 levels from 3.
    for (int level = 0, side = 100; level < 7; ++level, side = std::max(1, side / 2)) {
        full += ZqTexCache::AstcLevelSize(side, side, 6, 6);
        if (level < 3) three = full;
    }
    const struct {
        std::string Name;
        Bytes File;
        std::optional<int> Mips;
    } cases[] = {
        {"down to 1 x 1", Astc(100, 100, 6, 6, full), 7},
        {"cut after level 3", Astc(100, 100, 6, 6, three), 3},
        {"one byte too many", Astc(100, 100, 6, 6, full + 1), std::nullopt},
        {"oblong blocks", Astc(100, 100, 5, 4, 20 * 25 * 16), std::nullopt},
        {"odd blocks", Astc(63, 63, 7, 7, 81 * 16), std::nullopt},
    };
    for (const auto& test : cases) {
        const auto info = ZqTexCache::ParseAstc(test.File, -1);
        EXPECT_EQ(info ? std::optional(info->Mips) : std::nullopt, test.Mips) << test.Name;
    }
    Bytes deep = Astc(8, 8, 4, 4, 4 * 16);
    // Byte 6 is the block depth, byte 13 the low byte of the picture's depth. The first goes back
    // to 1 so that the second refusal has a single cause.
    deep[6] = 2;
    EXPECT_FALSE(ZqTexCache::ParseAstc(deep, -1));
    deep[6] = 1;
    deep[13] = 2;
    EXPECT_FALSE(ZqTexCache::ParseAstc(deep, -1));
    EXPECT_FALSE(ZqTexCache::IsAstc(deep, 15));
    EXPECT_EQ(ZqTexCache::AstcLevelSize(10, 10, 0, 4), 0u);
}

TEST(ZqTexCache, MakesTexturesOfTheBlocksAsTheyStand) {
    HeadlessEngine engine;
    const Bytes file = Dds(8, 8, 2, "DXT5", 4 * 16 + 16);
    const TexturePtr texture = ZqTexCache::FromDds(file, true, "cached");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->Name, "cached");
    EXPECT_EQ(ZqTexCache::FromDds(Bytes(), false, "none"), nullptr);
    EXPECT_TRUE(ZqTexCache::IsCompressed(TextureFormat::Astc12x12));
    EXPECT_FALSE(ZqTexCache::IsCompressed(TextureFormat::RgbaHalf));
    EXPECT_FLOAT_EQ(ZqTexCache::BytesPerPixel(TextureFormat::Astc5x5), 0.64f);
}

}  // namespace
}  // namespace zq
