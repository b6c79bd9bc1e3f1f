/*
 * Covers a player's units from the server's messages to the requests sent back. ZqUnitWire reads
 * messages into ZqUnitState, whose slots 0 to 3 hold the units, and ZqUnitDelivery checks that
 * state and builds the delivery request. A body that is too short is refused, except for the
 * download, which takes the whole entries it finds. Numbers in the bodies have their low byte
 * first.
 */
#include <gtest/gtest.h>

#include "Game/Items/ZqItemUse.h"
#include "Game/Units/ZqUnitState.h"
#include "Game/Units/ZqUnitWire.h"
#include "Protocol/Records/UnitRecords.h"
#include "Protocol/ZqWire.h"
#include "Support/Game/GameData.h"
#include "Support/Game/SentFrames.h"

namespace zq {
namespace {

// Copies the body out of a frame. An unreadable frame also gives empty bytes, so a request without
// a body needs its code checked as well.
Bytes Body(ByteView frame) {
    const auto view = ZqWire::TryRead(frame);
    return view ? Bytes(view->Body.begin(), view->Body.end()) : Bytes{};
}

/// One entry of the unit download.
_unit_download_result_zocl___list Entry(uint8_t number, uint8_t frame, uint32_t fee, uint8_t back = 255) {
    // The reader goes by bySlotIndex, since bySlot is 9 in each entry built here.
    _unit_download_result_zocl___list entry{.bySlot = 9,
                                            .bySlotIndex = number,
                                            .byFrame = frame,
                                            .dwGauge = 500,
                                            .byPart = {1, 2, 3, 4, 5, back},
                                            .dwBullet = {0x00050001, ZqUnitSlot::EmptyBullet},
                                            .dwPullingFee = fee};
    entry.dwSpare.fill(ZqUnitSlot::EmptyBullet);
    entry.dwSpare[7] = 0x00020003;
    return entry;
}

TEST(UnitSlot, CountsRoundsLikeTheServer) {
    // The high half is the round count and the low half the kind: 0x00000007 has no rounds, and a
    // count of 0xFFFF means empty.
    EXPECT_TRUE(ZqUnitSlot::BulletFilled(0x0001FFFF));
    EXPECT_TRUE(ZqUnitSlot::BulletFilled(0xFFFE0000));
    EXPECT_FALSE(ZqUnitSlot::BulletFilled(0x00000007));
    EXPECT_FALSE(ZqUnitSlot::BulletFilled(0xFFFF0003));
    EXPECT_FALSE(ZqUnitSlot::BulletFilled(ZqUnitSlot::EmptyBullet));

    ZqUnitSlot slot;
    slot.Bullet = {0x00050002, ZqUnitSlot::EmptyBullet};
    slot.Spare.fill(ZqUnitSlot::EmptyBullet);
    // Spare 4 holds 0 rounds, so weapon 1 is still out. The single round in spare 6 changes that.
    slot.Spare[4] = 0x00000002;
    EXPECT_FALSE(slot.OutOfRounds(0));
    EXPECT_TRUE(slot.OutOfRounds(1));
    slot.Spare[6] = 0x00010002;
    EXPECT_FALSE(slot.OutOfRounds(1));
    EXPECT_FALSE(slot.OutOfRounds(2));
}

TEST(UnitState, ResetsAndRefusesDeliveries) {
    ZqUnitState state;
    // Frame 0 is a real frame, so slot 1 counts as a unit.
    state.Slots[1].Frame = 0;
    state.Slots[3].Frame = 2;
    EXPECT_EQ(ZqUnitDelivery::Entries(&state), (std::vector{1, 3}));
    EXPECT_TRUE(ZqUnitDelivery::Entries(nullptr).empty());

    // Riding alone names no unit; the delivered slot has to be known as well.
    state.Riding = true;
    EXPECT_EQ(state.Ridden(), nullptr);
    EXPECT_FALSE(state.RedressOnEquip());
    state.DeliveredSlot = 3;
    EXPECT_EQ(state.Ridden(), &state.Slots[3]);
    // A result of 0 lets the delivery through, 482 refuses it while a unit is out, and 1787 when
    // the flag is set.
    EXPECT_EQ(ZqUnitDelivery::Check(state, false), 482);

    state.Reset();
    EXPECT_EQ(ZqUnitDelivery::Check(state, false), 0);
    EXPECT_EQ(ZqUnitDelivery::Check(state, true), 1787);
    EXPECT_TRUE(ZqUnitDelivery::Entries(&state).empty());
    EXPECT_EQ(state.Slots[2].Slot, 2);
    EXPECT_EQ(state.WeaponPart, UnitPart::Arms);
}

TEST(UnitState, DeliveryRoundsHalvesToEven) {
    // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2, stored as FE
    // FF.
    EXPECT_EQ(Body(ZqUnitDelivery::Build(1, 255, 2.5f, 3.5f, -2.5f)), (Bytes{1, 255, 2, 0, 4, 0, 0xFE, 0xFF}));
    // Infinity and NaN become 0, while a finite value that is too large is held at 32767.
    EXPECT_EQ(Body(ZqUnitDelivery::Build(0, 4, INFINITY, NAN, 1e9f)), (Bytes{0, 4, 0, 0, 0, 0, 0xFF, 0x7F}));
}

TEST(UnitWire, DownloadFillsOnlyWholeEntriesOfValidSlots) {
    const GameData data;
    data.Write("unit_speed.json", R"({"back": [{"i": 6, "bstcha": 40}]})");
    ZqUnitState state;
    // The count names six, but the list holds four, and one naming slot 7 counts for nothing.
    const _unit_download_result_zocl list{
        .byUnitNum = 6, .UnitList = {Entry(0, 1, 0x80000000, 6), Entry(7, 1, 0), Entry(2, 3, 250), Entry(3, 0, 0)}};
    const auto body = EncodeRecord(list);
    EXPECT_EQ(ZqUnitWire::ParseDownload(body, state), 3);
    const ZqUnitSlot& first = state.Slots[0];
    EXPECT_EQ(first.Frame, 1);
    EXPECT_EQ(first.Gauge, 500u);
    EXPECT_EQ(first.Parts, (UnitPartBytes{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(first.Bullet[0], 0x00050001u);
    EXPECT_EQ(first.Spare[7], 0x00020003u);
    EXPECT_EQ(first.PullingFee, INT32_MAX);
    // The booster isn't in the message: the last part, 6, is looked up in unit_speed.json.
    EXPECT_EQ(first.Booster, 40);
    EXPECT_EQ(state.Slots[2].PullingFee, 250);
    EXPECT_FALSE(state.Slots[1].Exists());
    EXPECT_EQ(state.Slots[3].Frame, 0);

    // The body is one count byte plus 63 bytes for each entry. Of the two whole entries left, the
    // second names slot 7, so the result is 1.
    ZqUnitState cut;
    // A body cut inside its third entry (slot 2) reads the two before it.
    EXPECT_EQ(ZqUnitWire::ParseDownload(ByteView(body).first(1 + 63 * 2 + 62), cut), 1);
    EXPECT_FALSE(cut.Slots[2].Exists());
    EXPECT_EQ(ZqUnitWire::ParseDownload({}, cut), 0);
}

TEST(UnitWire, ReadersRefuseShortBodies) {
    Bytes create(25);
    create[0] = 7;
    create[7] = 1;
    create[18] = 0xFE;
    create[19] = 0xFF;
    ZqUnitWire::Parked parked;
    EXPECT_TRUE(ZqUnitWire::ParseCreate(create, parked));
    EXPECT_EQ(parked.Index, 7);
    EXPECT_EQ(parked.Frame, 1);
    EXPECT_EQ(parked.X, -2);
    EXPECT_FALSE(ZqUnitWire::ParseCreate(ByteView(create).first(24), parked));
    // A refusal also clears the earlier result, so old values can't be taken for new ones.
    EXPECT_EQ(parked.Index, 0);

    Bytes fix(23);
    fix[6] = 3;
    fix[19] = 9;
    EXPECT_TRUE(ZqUnitWire::ParseFix(fix, parked));
    EXPECT_EQ(parked.Owner, 9u);
    EXPECT_EQ(parked.CreateType, 0);
    EXPECT_FALSE(ZqUnitWire::ParseFix(ByteView(fix).first(22), parked));

    uint32_t serial = 1;
    uint8_t code = 1;
    // The serial sits at offsets 2 to 5 and the code at 6, so six bytes are one too few.
    EXPECT_FALSE(ZqUnitWire::ParseDestroy(Bytes(6, 1), serial, code));
    EXPECT_EQ(serial, 0u);
    EXPECT_TRUE(ZqUnitWire::ParseDestroy(Bytes{0, 0, 5, 0, 0, 0, 2}, serial, code));
    EXPECT_EQ(serial, 5u);
    EXPECT_EQ(code, 2);

    Bytes ride(19);
    ride[8] = 4;
    ride[9] = 0x21;
    ZqUnitWire::Ride seen;
    EXPECT_TRUE(ZqUnitWire::ParseRide(ride, seen));
    EXPECT_TRUE(seen.Take);
    EXPECT_EQ(seen.Unit, 0x21u);
    EXPECT_FALSE(ZqUnitWire::ParseRide(ByteView(ride).first(18), seen));
}

TEST(UnitWire, AttackLengthMustMatchItsCount) {
    Bytes one(21);
    // Offset 9 is the critical flag and 10 the count. Each target takes 10 bytes from offset 11
    // on, with its serial one byte in and its damage five bytes in.
    one[9] = 1;
    one[10] = 1;
    one[12] = 0x44;
    one[16] = 30;
    ZqUnitWire::Attack attack;
    ASSERT_TRUE(ZqUnitWire::ParseAttack(one, attack));
    EXPECT_TRUE(attack.Critical);
    ASSERT_EQ(attack.List.size(), 1u);
    EXPECT_EQ(attack.List[0].Serial, 0x44u);
    EXPECT_EQ(attack.List[0].Damage, 30);

    // A byte too many is refused as well, since 22 isn't 11 + 10 * 1.
    one.push_back(0);
    EXPECT_FALSE(ZqUnitWire::ParseAttack(one, attack));
    // The length fits the count here, but 33 targets are more than the reader accepts.
    Bytes many(11 + 10 * 33);
    many[10] = 33;
    EXPECT_FALSE(ZqUnitWire::ParseAttack(many, attack));
    EXPECT_FALSE(ZqUnitWire::ParseAttack(Bytes(10), attack));
}

TEST(UnitWire, BuySetsUpANewUnitAndSellEmptiesIt) {
    const GameData data;
    data.Write("unit_speed.json", R"({"back": [{"i": 9, "bstcha": 12}],
        "frames": [{"i": 1, "hp": 800, "df": [1, 2, 3, 4, 5, 9]}]})");
    ZqUnitState state;
    Bytes buy(22);
    buy[1] = 1;
    buy[2] = 2;
    // Offset 1 is the frame and 2 the slot. Parts and gauge come from df and hp of frame 1 in the
    // file, and the booster from its last part, 9.
    EXPECT_EQ(ZqUnitWire::ApplyBuy(buy, &state), 0);
    const ZqUnitSlot& slot = state.Slots[2];
    EXPECT_EQ(slot.Parts, (UnitPartBytes{1, 2, 3, 4, 5, 9}));
    EXPECT_EQ(slot.Gauge, 800u);
    EXPECT_EQ(slot.Booster, 12);
    EXPECT_EQ(slot.Spare[5], ZqUnitSlot::EmptyBullet);

    buy[1] = 2;
    buy[2] = 0;
    EXPECT_EQ(ZqUnitWire::ApplyBuy(buy, &state), 0);
    // The file has no frame 2, so the new unit gets zero for each part.
    EXPECT_EQ(state.Slots[0].Parts, UnitPartBytes{});
    buy[1] = 4;
    buy[2] = 1;
    EXPECT_EQ(ZqUnitWire::ApplyBuy(buy, &state), -1);
    EXPECT_FALSE(state.Slots[1].Exists());
    // A failure code is returned from the first byte alone; only a success needs all 22 bytes.
    EXPECT_EQ(ZqUnitWire::ApplyBuy(Bytes{17}, &state), 17);
    EXPECT_EQ(ZqUnitWire::ApplyBuy(ByteView(buy).first(21), &state), -1);
    EXPECT_EQ(ZqUnitWire::ApplyBuy(buy, nullptr), -1);

    Bytes sell(24);
    sell[1] = 2;
    sell[2] = 0x34;
    sell[16] = 100;
    sell[20] = 7;
    // Selling the ridden unit empties its slot but leaves DeliveredSlot as it was. When the player
    // isn't riding, the delivered slot and the parked serial are cleared too.
    state.DeliveredSlot = 2;
    state.Riding = true;
    uint16_t key = 0;
    uint32_t rizazi = 0, gold = 0;
    EXPECT_EQ(ZqUnitWire::ApplySell(sell, &state, key, rizazi, gold), 0);
    EXPECT_EQ(key, 0x34);
    EXPECT_EQ(rizazi, 100u);
    EXPECT_EQ(gold, 7u);
    EXPECT_FALSE(state.Slots[2].Exists());
    EXPECT_EQ(state.DeliveredSlot, 2);

    sell[1] = 0;
    state.DeliveredSlot = 0;
    state.Riding = false;
    state.ParkedSerial = 5;
    EXPECT_EQ(ZqUnitWire::ApplySell(sell, &state, key, rizazi, gold), 0);
    EXPECT_EQ(state.DeliveredSlot, -1);
    EXPECT_EQ(state.ParkedSerial, 0u);
    EXPECT_EQ(ZqUnitWire::ApplySell(ByteView(sell).first(23), &state, key, rizazi, gold), -1);
    EXPECT_EQ(rizazi, 0u);
}

TEST(UnitWire, FeeIsCappedToTheSignedRange) {
    ZqUnitState state;
    EXPECT_TRUE(ZqUnitWire::ParseAlterFee(Bytes{1, 0xFF, 0xFF, 0xFF, 0xFF}, &state));
    EXPECT_EQ(state.Slots[1].PullingFee, INT32_MAX);
    EXPECT_TRUE(ZqUnitWire::ParseAlterFee(Bytes{3, 10, 0, 0, 0}, &state));
    EXPECT_EQ(state.Slots[3].PullingFee, 10);
    EXPECT_FALSE(ZqUnitWire::ParseAlterFee(Bytes{4, 10, 0, 0, 0}, &state));
    EXPECT_FALSE(ZqUnitWire::ParseAlterFee(Bytes{0, 10, 0, 0}, &state));
    EXPECT_FALSE(ZqUnitWire::ParseAlterFee(Bytes{0, 10, 0, 0, 0}, nullptr));
    // 0x100 marks a delivery result, and the low byte, 5, picks the text.
    EXPECT_EQ(ZqUnitWire::ResultText(0x105), ZqItemUse::UnitDeliveryText(5));
}

TEST(UnitWire, RequestsHaveTheirFixedLayouts) {
    struct Case {
        Bytes Frame;
        ZqOp Op;
        Bytes Body;
    };
    // BuildAttack shows the byte order: 0x01020304 goes out as 4, 3, 2, 1. BuildThrow ends with
    // six FF bytes after the 7.
    const Case cases[] = {
        {ZqUnitWire::BuildTake(), {23, 17}, {}},
        {ZqUnitWire::BuildLeave(-1, 2, 3), {23, 19}, {0xFF, 0xFF, 2, 0, 3, 0}},
        {ZqUnitWire::BuildReturn(), {23, 15}, {}},
        {ZqUnitWire::BuildAttack(0x01020304, 1, 1, 0x0506), {5, 4}, {4, 3, 2, 1, 1, 1, 6, 5}},
        {ZqUnitWire::BuildThrow(2, 0x0102, 0x0A0B0C0D, 7),
         {17, 102},
         {2, 2, 1, 0x0D, 0x0C, 0x0B, 0x0A, 7, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {ZqUnitWire::BuildBulletReplace(1, 7, 0), {23, 23}, {1, 7, 0}},
        {ZqUnitWire::BuildSell(2), {23, 3}, {2}},
        {ZqUnitDelivery::Build(2, 1, 0, 0, 0), {23, 13}, {2, 1, 0, 0, 0, 0, 0, 0}},
    };
    SentFrames sent;
    for (const Case& c : cases) {
        EXPECT_EQ(ZqItemUse::OpOf(c.Frame), c.Op);
        EXPECT_EQ(Body(c.Frame), c.Body) << c.Op.Type << "," << c.Op.Sub;
        EXPECT_TRUE(sent.Send(c.Op, c.Body)) << c.Op.Type << "," << c.Op.Sub;
    }
    // The message after the check is built only on failure, so front() isn't called on an empty
    // list.
    EXPECT_TRUE(sent.Refused.empty()) << sent.Refused.front();
}

}  // namespace
}  // namespace zq
