#include <algorithm>

#include <gmock/gmock.h>

#include "Protocol/Catalogue/Op.h"
#include "Protocol/Catalogue/ZqOpTable.h"
#include "Protocol/Position.h"
#include "Protocol/Records/CountedRecord.h"
#include "Protocol/Records/FieldWorkRecords.h"
#include "Protocol/Records/ItemRecords.h"
#include "Protocol/Records/LobbyRecords.h"
#include "Protocol/Records/ServiceRequests.h"
#include "Protocol/ZqWire.h"

namespace zq {
namespace {

using testing::ThrowsMessage;

TEST(ZqOp, KeepsItsTwoNumberingsApart) {
    constexpr ZqOp op{21, 3};
    EXPECT_EQ(op.Packed(), 789);
    EXPECT_EQ(op.Key(), 5379);
    EXPECT_EQ(op.ToString(), "(21,3)");
}

TEST(ZqWire, BuildsFramesUpToTheLargest) {
    EXPECT_EQ(ToHex(ZqWire::Build({101, 1}, Bytes{0})), "0500650100");
    EXPECT_EQ(ToHex(ZqWire::Build({3, 3})), "04000303");
    EXPECT_TRUE(ToHex(ZqWire::Build({2, 1}, Bytes(65531))).starts_with("ffff0201"));
    EXPECT_THAT([] { ZqWire::Build({2, 1}, Bytes(65532)); },
                ThrowsMessage<std::invalid_argument>("Пакет (2,1) слишком большой: 65536"));
}

TEST(ZqWire, CutsOnlyWholeFrames) {
    EXPECT_FALSE(ZqWire::TryRead(FromHex("040065")));
    EXPECT_FALSE(ZqWire::TryRead(FromHex("0a000102 0000000000")));
    EXPECT_THROW(ZqWire::TryRead(FromHex("03000102 00")), std::runtime_error);

    const Bytes oneAndAHalf = FromHex("05000102aa 0900");
    const FrameView frame = ZqWire::TryRead(oneAndAHalf).value();
    EXPECT_EQ(frame.Op, (ZqOp{1, 2}));
    EXPECT_EQ(ToHex(frame.Body), "aa");
    EXPECT_EQ(frame.Consumed, 5);
}

TEST(ZqWire, SixteenBitCoordinatesRoundTiesToEvenStayAtTheEdgeAndAreZeroWhenNoNumber) {
    const std::pair<float, int16_t> cases[] = {{-12.5f, -12},       {13.5f, 14}, {40000.4f, INT16_MAX},
                                               {-70000, INT16_MIN}, {NAN, 0},    {INFINITY, 0}};
    for (const auto& [value, wire] : cases)
        EXPECT_EQ(WireCoordinate(value), wire) << value;
}

TEST(Records, ArePackedWhateverTheCompilerDoes) {
    EXPECT_EQ(ToHex(ZqWire::Build(_sel_char_result_zone{1, 2, 0xAABBCCDD})), "0a00010f0102ddccbbaa");

    _reged_char_result_zone list;
    list.RegedList[2].m_EquipKey[1].zItemIndex = -2;
    const auto bytes = EncodeRecord(list);
    EXPECT_EQ(ByteReader(bytes).I16At(140 + 41 + 2), -2);
    EXPECT_EQ(std::ranges::count(bytes, 0), 207);
}

TEST(Records, ReadShortAndLongBodies) {
    EXPECT_EQ(ZqWire::Read<_sel_char_result_zone>(FromHex("000177")).dwWorldSerial, 0x77);
    EXPECT_EQ(ZqWire::Read<_sel_char_result_zone>({}).bySlotIndex, 0);
    EXPECT_EQ(ZqWire::Read<_del_char_result_zone>(FromHex("0102030405")).bySlotIndex, 2);
}

TEST(Records, ThePurchaseRequestKeepsItsLinesOf44BytesAfterItsTwoByteHead) {
    // Two lines, for a set (kind 3): price, discount, table, item, store, count, eight events, event kind.
    const Bytes body = FromHex(
        "02 03"
        "e8030000 0a 05 0700 0900 01 01000000 00000000 00000000 00000000 00000000 00000000 00000000 02000000 04"
        "10270000 00 0d ffff 0100 02 00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 00");
    ASSERT_EQ(body.size(), 2u + 2 * 44);
    const auto request = ZqWire::Read<_request_csi_buy_clzo>(body);
    EXPECT_EQ(request.byNum, 2);
    EXPECT_EQ(request.bySetKind, 3);
    const _request_csi_buy_clzo____item& first = request.item[0];
    EXPECT_EQ(first.nPrice, 1000);
    EXPECT_EQ(first.byDiscount, 10);
    EXPECT_EQ(first.byTableCode, 5);
    EXPECT_EQ(first.wItemIndex, 7);
    EXPECT_EQ(first.wStoreIndex, 9);
    EXPECT_EQ(first.byCount, 1);
    EXPECT_EQ(first.nEvent, (std::array<int32_t, 8>{1, 0, 0, 0, 0, 0, 0, 2}));
    EXPECT_EQ(first.byEventType, 4);
    EXPECT_EQ(request.item[1].nPrice, 10000);
    EXPECT_EQ(request.item[1].wItemIndex, 0xFFFF);
    EXPECT_EQ(request.item[1].wStoreIndex, 1);
    EXPECT_EQ(request.item[2].nPrice, 0) << "lines past the body read as zero";
    EXPECT_EQ(ZqWire::BuildCounted(request, &_request_csi_buy_clzo::item, request.byNum), ZqWire::Build({57, 3}, body));
}

TEST(Records, TheMachineRecordHoldsItsStorageFromByteSeventeen) {
    // Collision, race, guild, master, working, ore, battery, two filled places of 12 bytes.
    const Bytes body = FromHex(
        "01 02 03000000 04000000 01 05 10270000 02"
        "00000000 03 04 0800 09000000"
        "01000000 27 0d ffff 2a000000");
    ASSERT_EQ(body.size(), 17u + 2 * 12);
    const auto machine = ZqWire::Read<_DB_LOAD_AUTOMINE_MACHINE>(body);
    EXPECT_EQ(machine.dwGuildSerial, 3u);
    EXPECT_EQ(machine.dwGMasterSerial, 4u);
    EXPECT_EQ(machine.bWorking, 1);
    EXPECT_EQ(machine.bySelectedOre, 5);
    EXPECT_EQ(machine.dwBatteryGage, 10000u);
    EXPECT_EQ(machine.bySlotCnt, 2);
    const _AUTOMINE_SLOT& second = machine.slot[1];
    EXPECT_EQ(second.nLumpIndex, 1);
    EXPECT_EQ(second.bySlotIndex, 39);
    EXPECT_EQ(second.byTableCode, 13);
    EXPECT_EQ(second.wItemIndex, 0xFFFF);
    EXPECT_EQ(second.nOverlapNum, 42);
    EXPECT_EQ(machine.slot[0].wItemIndex, 8);
    EXPECT_EQ(ZqWire::BuildCounted(machine, &_DB_LOAD_AUTOMINE_MACHINE::slot, machine.bySlotCnt),
              ZqWire::Build({14, 16}, body));
}

TEST(Records, BitFieldsLeaveEachOtherAlone) {
    _item_fanfare_zocl___SubType subType{3};
    subType.SetGrade(5);
    EXPECT_EQ(subType.bits_bitParmaType_bitGrade, 0x17);
    subType.SetParmaType(6);
    EXPECT_EQ(subType.bitParmaType(), 2);
    EXPECT_EQ(subType.bitGrade(), 5);
}

TEST(Catalogue, IsCompleteAndOrdered) {
    const auto all = ZqOpTable::All();
    EXPECT_EQ(all.size(), 834);
    EXPECT_EQ(std::ranges::count(all, true, &ZqOpInfo::ServerReceives), 292);
    EXPECT_EQ(std::ranges::count(all, -1, &ZqOpInfo::Size), 253);
    EXPECT_TRUE(
        std::ranges::is_sorted(all, {}, [](const ZqOpInfo& row) { return std::pair(row.Op, !row.ServerReceives); }));
}

TEST(Catalogue, FindsTheFirstRowOfADirection) {
    EXPECT_EQ(ZqOpTable::TryGet(Op::enter_world_request_zone, true)->Size, 58);
    EXPECT_EQ(ZqOpTable::TryGet({1, 1}, false)->Size, -1);
    EXPECT_EQ(ZqOpTable::TryGet({1, 9}, false)->Name, "_reged_char_result_zone");
    EXPECT_EQ(ZqOpTable::TryGet({14, 48}, true)->Name, "");
    EXPECT_EQ(ZqOpTable::TryGet({2, 4}, true), nullptr);
    EXPECT_EQ(ZqOpTable::TryGet({101, 1}, false), nullptr);
    // A row names its own record, the element of a list included, under the constant of that name.
    EXPECT_EQ(ZqOpTable::TryGet(Op::tuning_data, true)->Name, "_tuning_data");
    EXPECT_EQ(ZqOpTable::TryGet(Op::CHRID, true)->Name, "_CHRID");
}

}  // namespace
}  // namespace zq
