// The figures of the HUD's gauges, bar, orb, monster frame and chat, and the damage digit sheet.
#include <gtest/gtest.h>

#include "Base/Bytes.h"
#include "Game/Presentation/ZqChatRules.h"
#include "Game/Presentation/ZqDigitSheet.h"
#include "Game/Presentation/ZqHudRules.h"
#include "Game/Text/ZqLang.h"
#include "Support/Game/GameData.h"

namespace zq {
namespace {

using namespace ZqHudRules;

TEST(HudRules, GaugesShowTheirFiguresAndNeverDivideByZero) {
    EXPECT_FLOAT_EQ(GaugeFill(150, 200), 0.75f);
    EXPECT_EQ(GaugeText(150, 200), "     150 / 200");
    // A value above its maximum is cut to it in both the fill and the text.
    EXPECT_FLOAT_EQ(GaugeFill(250, 200), 1);
    EXPECT_EQ(GaugeText(250, 200), "     200 / 200");
    // A maximum of zero gives a full gauge, so there is no division to go wrong.
    EXPECT_FLOAT_EQ(GaugeFill(5, 0), 1);
    // The pairs sit on both sides of each limit: frame 7 from 0.7 up, frame 8 from 0.2 up, frame 9
    // below that.
    const std::pair<float, int> dp[] = {{1, 7}, {0.7f, 7}, {0.69f, 8}, {0.2f, 8}, {0.19f, 9}, {0, 9}};
    for (const auto& [ratio, frame] : dp)
        EXPECT_EQ(DpFrame(ratio), frame) << ratio;
}

TEST(HudRules, ExperienceEndsBelowAHundredPerCent) {
    // Experience is in hundredths of a per cent. 10000 would read 100.00%, so the text stops at
    // 99.99% while the bar below does reach its full 1024.
    EXPECT_EQ(ExpText(10000), "99.99%");
    EXPECT_EQ(ExpText(12345), "99.99%");
    EXPECT_EQ(ExpText(0), "0.00%");
    EXPECT_EQ(ExpText(1234), "12.34%");
    EXPECT_FLOAT_EQ(ExpFillWidth(10000), 1024);
    EXPECT_FLOAT_EQ(ExpFillWidth(12345), 1024);
    EXPECT_FLOAT_EQ(ExpFillWidth(5000), 512);
}

TEST(HudRules, TheOrbEntersOnceAndLoopsWhileTheBattleEnds) {
    // The argument is the time left: above 3000 the state is 0, from 3000 down it is 2, and at
    // zero it is 1.
    EXPECT_EQ(OrbState(3001), 0);
    EXPECT_EQ(OrbState(3000), 2);
    EXPECT_EQ(OrbState(0), 1);
    EXPECT_EQ(OrbFrame(0, 0), 0);
    // Frames run at 24 a second: 0.5 s gives 12 and 0.96 s gives 23.04, cut to 23. State 0 then
    // holds its last frame, so 5 s is still 23.
    EXPECT_EQ(OrbFrame(0, 0.5f), 12);
    EXPECT_EQ(OrbFrame(0, 0.96f), 23);
    EXPECT_EQ(OrbFrame(0, 5), 23);
    // State 2 wraps after 11 frames. The extra 0.01 s keeps float rounding from landing just
    // before the wrap.
    EXPECT_EQ(OrbFrame(2, 11.0f / 24 + 0.01f), 0);
}

TEST(HudRules, ScreenLayoutFollowsTheWidthAndHeight) {
    // 800 / 1024 is 0.78125; 2048 would give 2, but the bar is not enlarged beyond 1.
    EXPECT_FLOAT_EQ(BarScale(800), 0.78125f);
    EXPECT_FLOAT_EQ(BarScale(2048), 1);
    // The height is 45% of the screen, kept between 150 and 300: 300 gives 135 and is raised, 1000
    // gives 450 and is cut, 500 gives 225 as it is.
    EXPECT_FLOAT_EQ(ChatHeight(300), 150);
    EXPECT_FLOAT_EQ(ChatHeight(1000), 300);
    EXPECT_FLOAT_EQ(ChatHeight(500), 225);
    EXPECT_EQ(WikiSpot(1280, 1), (std::array<float, 2>{1023, 32}));
    EXPECT_EQ(WikiSpot(1024, 1), (std::array<float, 2>{950, 8}));
}

TEST(HudRules, WideScreensFillTheBarsSides) {
    // At scale 1 the bar is 1024 wide and centred, so a width of 1100 leaves 38 on each side, too
    // little to stretch.
    const BarSides narrow = SidesFor(1100, 1);
    EXPECT_TRUE(narrow.Sides);
    EXPECT_FALSE(narrow.Stretches);
    const BarSides edges = SidesFor(1130, 1);
    EXPECT_TRUE(edges.Stretches);
    EXPECT_FALSE(edges.Caps);
    // Positions count from the bar's left edge: (1130 - 1024) / 2 = 53, hence -53.
    EXPECT_FLOAT_EQ(edges.LeftFrom, -53);
    const BarSides caps = SidesFor(1200, 1);
    EXPECT_TRUE(caps.Caps);
    // Each side is 88 wide here and the cap gets what is left after 80, which is 8. At 1600 the
    // side is 288, but the cap stops at 51.
    EXPECT_FLOAT_EQ(caps.CapW, 8);
    EXPECT_FLOAT_EQ(caps.LeftCapX, -88);
    EXPECT_FLOAT_EQ(caps.RightTo, 1200 - 88 - 8);
    const BarSides wide = SidesFor(1600, 1);
    EXPECT_FLOAT_EQ(wide.CapW, 51);
    EXPECT_EQ(wide.LeftCapFrame, 3);
    EXPECT_EQ(wide.RightCapFrame, 4);
    EXPECT_FALSE(SidesFor(1024, 1).Sides);
}

TEST(HudRules, AMonstersLevelSetsItsLightsAndNameColour) {
    const std::array<uint8_t, 3> Grey{177, 177, 177}, Red{255, 0, 72};
    struct Case {
        int Monster, Player, Lights;
        std::array<uint8_t, 3> Colour;
    };
    // Lights follow the level difference: 3 below gives 1, equal gives 2 and 5 above gives 7. Grey
    // marks both ends, 4 below and 11 above. In the last case a player level of 0 counts as 1,
    // otherwise the monster would be one level above.
    const Case cases[] = {{6, 10, 0, Grey}, {7, 10, 1, Red},   {10, 10, 2, Red},
                          {15, 10, 7, Red}, {21, 10, 7, Grey}, {1, 0, 2, Red}};
    for (const Case& c : cases) {
        const MobLook look = MobLookOf(ObjKind::Monster, c.Monster, c.Player);
        EXPECT_EQ(look.Lights, c.Lights) << c.Monster << " vs " << c.Player;
        EXPECT_EQ(look.Color, c.Colour) << c.Monster << " vs " << c.Player;
    }
    // Without a table entry the monster counts as level 1 and is never greyed for being far above.
    EXPECT_EQ(MobLookOf(ObjKind::Monster, -1, 1).Lights, 2);
    // The level rule is for monsters: one without an entry would count as level 1, four below the
    // player, and show no lights, while an NPC shows 7.
    EXPECT_EQ(MobLookOf(ObjKind::Npc, -1, 5).Lights, 7);
    EXPECT_EQ(MobLookOf(ObjKind::Player, -1, 5).Color, (std::array<uint8_t, 3>{199, 189, 182}));
}

TEST(ChatRules, EachTypeHasItsColourMarkerAndFilterBit) {
    struct Case {
        uint8_t Type;
        std::string_view Colour;
        int Marker, Bit;
    };
    // A marker is an id in the text table, and 0 means the type has none. Types 0 and 240 share
    // filter bit 3; the unlisted type 77 falls back to white and bit 0.
    const Case cases[] = {{0, "#FFA670", 0, 3},      {2, "#10DD10", 0, 5},      {3, "#E7FC01", 900019, 1},
                          {7, "#99FF99", 900020, 2}, {9, "#FF9833", 900021, 7}, {14, "#02FCF9", 900022, 11},
                          {19, "#FFFFFF", 0, 13},    {240, "#FF6464", 0, 3},    {77, "#FFFFFF", 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(ZqChatRules::LineColor(c.Type), c.Colour) << int(c.Type);
        EXPECT_EQ(ZqChatRules::MarkerText(c.Type), c.Marker) << int(c.Type);
        EXPECT_EQ(ZqChatRules::ChatBit(c.Type), c.Bit) << int(c.Type);
    }
}

TEST(ChatRules, AMarkerComesFromTheTextTableAndStaysWithoutIt) {
    GameData data;
    // The table holds just one of the ids, so the other markers come from their built-in wording.
    data.Write("lang/en.json", R"({"900020": "<Guild>"})");
    EXPECT_EQ(ZqChatRules::Marker(7), "<Guild>");
    EXPECT_EQ(ZqChatRules::Marker(3), "[Party]");
    EXPECT_EQ(ZqChatRules::Marker(9), "[Map]");
    EXPECT_EQ(ZqChatRules::Marker(14), "[Race]");
    EXPECT_EQ(ZqChatRules::Marker(2), "");
}

TEST(ChatRules, TabsFilterByTheirMasksAndTheFirstAlwaysShowsNotices) {
    ZqChatRules::Masks masks = ZqChatRules::StartMasks;
    // Bit 3 carries types 0 and 240. With it cleared, both must still show in the first tab, while
    // type 15 stays filtered.
    masks[0] &= ~(1 << 3);
    EXPECT_TRUE(ZqChatRules::VisibleInTab(240, 0, masks));
    EXPECT_TRUE(ZqChatRules::VisibleInTab(0, 0, masks));
    EXPECT_FALSE(ZqChatRules::VisibleInTab(15, 0, masks));
    // The second tab starts with mask 34, which is bits 1 and 5: type 3 on bit 1 passes, type 240
    // on bit 3 does not.
    EXPECT_TRUE(ZqChatRules::VisibleInTab(3, 1, masks));
    EXPECT_TRUE(ZqChatRules::VisibleInTab(12, 1, masks));
    EXPECT_FALSE(ZqChatRules::VisibleInTab(1, 1, masks));
    EXPECT_FALSE(ZqChatRules::VisibleInTab(240, 1, masks));
}

TEST(ChatRules, SavedMasksNeedFourPartsAndABadPartIsZero) {
    ZqChatRules::Masks masks = ZqChatRules::StartMasks;
    // With three parts the whole text is refused and the masks keep their old values; nothing is
    // half applied.
    ZqChatRules::ReadMasks("1,2,3", masks);
    EXPECT_EQ(masks, ZqChatRules::StartMasks);
    ZqChatRules::ReadMasks("16383,x,36,40", masks);
    EXPECT_EQ(masks, (ZqChatRules::Masks{16383, 0, 36, 40}));
    EXPECT_EQ(ZqChatRules::WriteMasks(ZqChatRules::StartMasks), "16383,34,36,40");
    ZqChatRules::ReadMasks("", masks);
    EXPECT_EQ(masks, (ZqChatRules::Masks{16383, 0, 36, 40}));
}

TEST(ChatRules, MarkupIsShownLiterallyAndCyrillicIsFound) {
    // Angle brackets become look-alike quotation marks, so the text view finds no tag to act on.
    EXPECT_EQ(ZqChatRules::Escape("<color=red>hi</color>"), "\u2039color=red\u203Ahi\u2039/color\u203A");
    EXPECT_TRUE(ZqChatRules::HasCyrillic("hi \u043F\u0440\u0438\u0432\u0456\u0442"));
    EXPECT_TRUE(ZqChatRules::HasCyrillic("\u04FF"));
    // The range ends at U+04FF, so U+0500 and the Latin letter with an accent are outside it.
    EXPECT_FALSE(ZqChatRules::HasCyrillic("plain \u00E9 text \u0500"));
}

TEST(ChatRules, SystemLinesFadeByAgeAndPlace) {
    // Four lines that arrived together: the oldest is invisible, and the truncation gives 169 and 84.
    const int alphas[] = {ZqChatRules::SystemAlpha(0, 0, 4), ZqChatRules::SystemAlpha(0, 1, 4),
                          ZqChatRules::SystemAlpha(0, 2, 4), ZqChatRules::SystemAlpha(0, 3, 4)};
    EXPECT_EQ(alphas[0], 0x00);
    EXPECT_EQ(alphas[1], 0x54);
    EXPECT_EQ(alphas[2], 0xA9);
    EXPECT_EQ(alphas[3], 0xFF);
    EXPECT_EQ(ZqChatRules::SystemAlpha(3, 0, 1), 255);
    // A line is opaque up to 3 s and gone at 3.6 s, so 3.3 s is the midpoint, half of 255.
    EXPECT_NEAR(ZqChatRules::SystemAlpha(3.3f, 0, 1), 127, 1);
    EXPECT_EQ(ZqChatRules::SystemAlpha(3.6f, 0, 1), 0);
}

// Builds a DDS file: the 4-byte magic, then zeroed header words up to byte 128 with height at 12,
// width at 16 and bit count at 88. The pixel count is separate from the size, so a test can make
// the two disagree.
Bytes Sheet(uint32_t width, uint32_t height, uint32_t bits, size_t pixels) {
    ByteWriter out;
    out.U8('D').U8('D').U8('S').U8(' ');
    for (int i = 4; i < 128; i += 4)
        out.U32(i == 12 ? height : i == 16 ? width : i == 88 ? bits : 0);
    for (size_t i = 0; i < pixels; ++i)
        out.U16(i == 0 ? 0xFC1F : 0x03E0);
    return out.Take();
}

TEST(DigitSheet, DecodesSixteenBitPixelsAndRefusesWhatDoesNotFit) {
    const auto pixels = ZqDigitSheet::Decode(Sheet(2, 2, 16, 4));
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->Width, 2);
    // Alpha set, full red, no green, full blue; then pure green without alpha.
    EXPECT_EQ(std::vector<uint8_t>(pixels->Rgba.begin(), pixels->Rgba.begin() + 8),
              (std::vector<uint8_t>{255, 0, 255, 255, 0, 255, 0, 0}));
    EXPECT_FALSE(ZqDigitSheet::Decode(Sheet(2, 2, 16, 3)));
    EXPECT_FALSE(ZqDigitSheet::Decode(Sheet(2, 2, 32, 4)));
    EXPECT_FALSE(ZqDigitSheet::Decode(Sheet(0, 2, 16, 4)));
    // 70000 x 70000 is 4.9 billion, more than 32 bits hold, so a wrapped product must not make
    // this size look small enough.
    EXPECT_FALSE(ZqDigitSheet::Decode(Sheet(70000, 70000, 16, 4)));
    Bytes notDds = Sheet(2, 2, 16, 4);
    notDds[0] = 'X';
    EXPECT_FALSE(ZqDigitSheet::Decode(notDds));
}

TEST(DigitSheet, DigitsAndWordsLieInTheirBands) {
    // V counts from the bottom, so the top band starts at 1 - 0.125 = 0.875.
    EXPECT_EQ(ZqDigitSheet::DigitUv(0, 0), (ZqDigitSheet::Uv{0, 0.875f, 0.0390625f, 0.125f}));
    EXPECT_EQ(ZqDigitSheet::DigitUv(3, 2), (ZqDigitSheet::Uv{3 * 0.0390625f, 0.75f, 0.0390625f, 0.125f}));
    // Styles 2 and 3 share a band: style 3 begins after ten digits, at 10 * 0.0390625 = 0.390625.
    EXPECT_EQ(ZqDigitSheet::DigitUv(0, 3), (ZqDigitSheet::Uv{0.390625f, 0.75f, 0.0390625f, 0.125f}));
}

}  // namespace
}  // namespace zq
