/*
 * Checks ore processing: what a cut costs, when it may start, what the server's answer yields, and
 * how the results move into the bag. ZqOreProc remembers the ore put in and the resources still
 * waiting, and CheckCut depends on both, so the order of PutOre, AddResult and the checks matters.
 * ParseCut, IntoBagTarget and the frame builders work without that state.
 */
#include <gtest/gtest.h>

#include "Game/Character/Step3Model.h"
#include "Game/Ore/ZqOreProc.h"
#include "Game/Tables/ItemDef.h"
#include "Protocol/Records/CountedRecord.h"
#include "Protocol/Records/DownloadRecords.h"
#include "Protocol/Records/ExchangeRecords.h"
#include "Support/Game/SentFrames.h"

namespace zq {
namespace {

TEST(OreProc, ChargesItsFeeAndChecksBeforeCutting) {
    ZqOreProc ore;
    ItemDef def;
    def.Durability = 50;
    // The figures fit a price of 100 before tax. A rate of 0.005 gives 100.5, charged as 101, and
    // 0.5 gives 130 instead of 150, so a high rate is held down.
    EXPECT_EQ(ore.Fee(&def, 1), 110);
    ore.TaxRate = 0.005f;
    EXPECT_EQ(ore.Fee(&def, 1), 101);
    ore.TaxRate = 0.5f;
    EXPECT_EQ(ore.Fee(&def, 1), 130);
    // Without an item definition the fee is 0.
    EXPECT_EQ(ore.Fee(nullptr, 1), 0);
    EXPECT_EQ(ore.CheckCut(&def, 1000), ZqOreProc::CutCheck::NoOre);
    const InvItem stack{.Table = ServerItemTable{17}, .Serial = 4};
    EXPECT_EQ(ZqOreProc::CheckOre(&stack, true), ZqOreProc::OreCheck::Listed);
    // Three pieces at 130 each cost 390, so 389 is too little and exactly 390 is enough.
    ore.PutOre(stack, 3);
    EXPECT_EQ(ore.CheckCut(&def, 389), ZqOreProc::CutCheck::NoMoney);
    EXPECT_EQ(ore.CheckCut(&def, 390), ZqOreProc::CutCheck::Ok);
    // Resources not yet taken out block the next cut, even with enough money.
    ore.AddResult(2, 1);
    EXPECT_EQ(ore.CheckCut(&def, 390), ZqOreProc::CutCheck::ResultsLeft);
    EXPECT_EQ(ZqOreProc::CutText(ZqOreProc::CutCheck::ResultsLeft), 391);

    ZqOreProc::CutResult cut;
    using Cut = _ore_cutting_result_zocl;
    // The answer names resource 5 twice, with 1 and 2 pieces, and parsing joins them into one
    // result of 3.
    const Cut twice{.Left = 2, .LeftRizazi = 7, .Cost = 9, .byCuttingNum = 2, .ResList = {{{5, 1}, {5, 2}}}};
    const Bytes answer = EncodeCounted(twice, &Cut::ResList, 2);
    EXPECT_TRUE(ZqOreProc::ParseCut(answer, cut));
    EXPECT_EQ(cut.Got, (std::vector<ZqOreProc::Result>{{5, 3}}));
    EXPECT_EQ(cut.LeftRizazi, 7u);
    EXPECT_FALSE(ZqOreProc::ParseCut(Bytes(10), cut));
    // One byte short of the second result: the whole answer is refused.
    EXPECT_FALSE(ZqOreProc::ParseCut(ByteView(answer).first(answer.size() - 1), cut));

    using Download = _cum_download_result_zocl;
    // The entry with index 255 must not become a result. A good download also replaces what was
    // held, so the {2, 1} added above goes away.
    const Download held{.byLeftCuttingResNum = 2, .LeftCuttingRes = {{{7, 4}, {255, 9}}}};
    const Bytes download = EncodeCounted(held, &Download::LeftCuttingRes, 2);
    EXPECT_EQ(ore.Results.size(), 1u);
    ore.OnDownload(ByteView(download).first(321));
    EXPECT_EQ(ore.Results.size(), 1u);  // too short: unchanged
    ore.OnDownload(download);
    EXPECT_EQ(ore.Results, (std::vector<ZqOreProc::Result>{{7, 4}}));
    // Taking the full amount removes the entry and leaves no result of zero pieces.
    ore.TakeResult(7, 4);
    EXPECT_TRUE(ore.Results.empty());
}

TEST(OreProc, PicksTheStackThatTakesAResource) {
    ManualClock clock;
    Step3Model character(clock.AsClock());
    character.BagNum = 1;
    character.Inventory.InventoryLoaded = true;
    character.Items.Put(std::make_shared<InvItem>(
        InvItem{.Table = ServerItemTable{18}, .Index = 3, .Serial = 1, .Dur = 99, .Slot = 0}));
    character.Items.Put(std::make_shared<InvItem>(
        InvItem{.Table = ServerItemTable{18}, .Index = 3, .Serial = 2, .Dur = 90, .Slot = 5}));
    uint16_t serial = 0;
    int32_t add = 0;
    // A stack holds 99. The one with 90 has room for 9, so add is 9 although 300 are waiting, and
    // the rest needs further calls.
    ASSERT_TRUE(ZqOreProc::IntoBagTarget(&character, 3, 300, serial, add));
    EXPECT_EQ(serial, 2);  // the full stack is passed over
    EXPECT_EQ(add, 9);
    ASSERT_TRUE(ZqOreProc::IntoBagTarget(&character, 4, 300, serial, add));
    // No stack of resource 4 exists, so 0xFFFF stands for a new one, which takes a full 99.
    EXPECT_EQ(serial, 0xFFFF);
    EXPECT_EQ(add, 99);

    SentFrames zone;
    for (const Bytes& frame :
         {ZqOreProc::BuildCut(7, 4, 300), ZqOreProc::BuildIntoBag(3, 2, 300), ZqOreProc::BuildDispose(5)}) {
        const FrameView view = *ZqWire::TryRead(frame);
        EXPECT_TRUE(zone.Send(view.Op, view.Body)) << view.Op.ToString();
    }
    // The amount has only one byte in this frame, so 300 is held at 255 and doesn't wrap round to
    // 44.
    EXPECT_EQ(zone.Frames[0], (Bytes{8, 0, 14, 9, 7, 4, 0, 255}));
    EXPECT_EQ(zone.Frames[2], (Bytes{5, 0, 14, 13, 0}));
}

}  // namespace
}  // namespace zq
