/*
 * Checks the colour of a character's name, whether it shows, and the placing of the plate over its
 * head. The functions under test are static and work from their arguments alone, so no game state
 * is set up. Bars produces the rectangle that Plate then stacks the name and the honor and guild
 * line on.
 */
#include <gtest/gtest.h>

#include "Game/Presentation/ZqCharPlate.h"

namespace zq {
namespace {

TEST(CharNames, ColourByChaosRaceAndMark) {
    constexpr uint64_t Chaos = uint64_t{1} << 27;
    constexpr uint64_t Chaos2 = uint64_t{1} << 28;
    // Bit 32 needs the 64-bit operand; shifting a plain int that far is undefined.
    constexpr uint64_t Marked = uint64_t{1} << 32;
    EXPECT_EQ(ZqCharNames::PlayerColor(Chaos, 0, 0, 1), ZqCharNames::ChaosRgb);
    EXPECT_EQ(ZqCharNames::PlayerColor(Chaos | Marked, 0, 0, 1), ZqCharNames::MarkedRgb);
    EXPECT_EQ(ZqCharNames::PlayerColor(0, 0, 0, 1), ZqCharNames::FriendRgb);
    // Codes 2 and 3 are one race, but the chaos flag on the other side takes the friend colour
    // away.
    EXPECT_EQ(ZqCharNames::PlayerColor(0, 2, Chaos2, 3), ZqCharNames::RivoRgb);
    EXPECT_EQ(ZqCharNames::PlayerColor(0, 4, 0, 0), ZqCharNames::DavadeziRgb);
    // One race is the pair of codes that differ only in the lowest bit, past the known races too.
    EXPECT_EQ(ZqCharNames::PlayerColor(0, 5, 0, 4), ZqCharNames::FriendRgb);
    EXPECT_EQ(ZqCharNames::PlayerColor(0, 6, 0, 4), ZqCharNames::PlayerDefaultRgb);
    // The mark matters only together with chaos; alone it leaves the colour unchanged.
    EXPECT_EQ(ZqCharNames::PlayerColor(Marked, 6, 0, 4), ZqCharNames::PlayerDefaultRgb);
    EXPECT_FALSE(ZqCharNames::Shows(ObjKind::Unit, true, false, true, true));
    EXPECT_TRUE(ZqCharNames::Shows(ObjKind::Npc, true, true, false, false));
    EXPECT_FALSE(ZqCharNames::Shows(ObjKind::Monster, true, false, false, true));
}

TEST(CharPlate, LaysOutBarsAndLines) {
    const ZqCharPlate::BarRects bars = ZqCharPlate::Bars(0, true, true, false, true);
    EXPECT_EQ(bars.H, 17);
    EXPECT_EQ(bars.Bar[0].Y, 9);
    EXPECT_EQ(bars.Bar[2].Y, 13);
    EXPECT_TRUE(bars.Bar[1].Empty());
    EXPECT_EQ(bars.Top, -32);
    EXPECT_EQ(bars.Left, -48);
    EXPECT_EQ(ZqCharPlate::Bars(1, false, false, false, false).Left, -48);
    EXPECT_EQ(ZqCharPlate::HonorText(5), -1);
    EXPECT_EQ(ZqCharPlate::DpColor(0.699f)[1], 153);
    EXPECT_EQ(ZqCharPlate::DpColor(0.70f)[1], 233);
    EXPECT_EQ(ZqCharPlate::DpColor(-1)[1], 55);

    const ZqCharPlate::Layout plate = ZqCharPlate::Plate(bars, 40, 20, 30, true);
    EXPECT_EQ(plate.NameY, bars.Top + bars.H + 18);
    // The line is 20 + 3 + 30 = 53 wide and centred on x = 3, so it starts at -23.5.
    EXPECT_EQ(plate.HonorX, 3 - 53 / 2.0f);
    EXPECT_EQ(plate.GuildX, plate.HonorX + 23);
    EXPECT_EQ(plate.EmblemX, 3 + 26.5f + 3);
    const ZqCharPlate::Layout bare = ZqCharPlate::Overhead(40, 0, 0, false);
    EXPECT_EQ(bare.NameX, -20);
    // NaN stands for "no icon" and compares unequal even to itself, hence isnan.
    EXPECT_TRUE(std::isnan(bare.IconX));
}

}  // namespace
}  // namespace zq
