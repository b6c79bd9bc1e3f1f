/*
 * Drives the tuning of a battle unit through whole commits, with small game tables and hand-built
 * server answers. The fixture parses a unit download into a unit state, loads the tuning from a
 * key, and Frame passes what Advance yields through the send rules. Confirm starts a commit,
 * Advance gives out one request, and the matching result call applies the answer to the unit state
 * before the next request can leave. The later tests need no frames and check loading, candidates,
 * targets and repair.
 */
#include <memory>

#include <gtest/gtest.h>

#include "Game/Items/InvItem.h"
#include "Game/Units/ZqUnitTuning.h"
#include "Game/Units/ZqUnitWire.h"
#include "Protocol/Records/CountedRecord.h"
#include "Protocol/Records/UnitRecords.h"
#include "Protocol/ZqWire.h"
#include "Support/Game/GameData.h"
#include "Support/Game/SentFrames.h"

namespace zq {
namespace {

// Head parts 0 and 1; nine upper parts, the last needing level 30; an arms gun firing type 1 and a shoulder
// launcher firing type 2; back 0 carries two packs and back 1 one. Bullets 0 and 2 are type 1, bullet 1 type 2.
constexpr std::string_view UnitsJson = R"({
    "parts": [{"name": ["H0", "H1"], "fr": [15, 15]},
              {"name": ["U", "U", "U", "U", "U", "U", "U", "U", "U"], "fr": [15, 15, 15, 15, 15, 15, 15, 15, 15],
               "lv": [0, 0, 0, 0, 0, 0, 0, 0, 30]},
              {"name": ["L"], "fr": [15]},
              {"name": ["G"], "fr": [15], "wpt": [1], "mag": [1]},
              {"name": ["M", "N"], "fr": [15, 15], "wpt": [2, 2], "mag": [1, 0], "ms": [0, 327680]},
              {"name": ["B0", "B1"], "fr": [15, 15], "spare": [2, 1]}],
    "bullets": ["Shell", "Rocket", "Heavy"],
    "bul": {"fr": [15, 15, 15], "wpt": [1, 2, 1], "dur": [100, 50, 30]}})";

/// The unit download of one unit in slot 1 with every part at index 0 and nothing loaded.
Bytes Download() {
    _unit_download_result_zocl list{.byUnitNum = 1, .UnitList = {{{.bySlotIndex = 1, .dwGauge = 400}}}};
    // A zero would read as bullet 0 with no rounds rather than as an empty place, so magazines and
    // packs are filled with the empty marker.
    list.UnitList[0].dwBullet.fill(ZqUnitSlot::EmptyBullet);
    list.UnitList[0].dwSpare.fill(ZqUnitSlot::EmptyBullet);
    return EncodeCounted(list, &_unit_download_result_zocl::UnitList, 1);
}

// The low byte of Upt is the slot: 0x0101 and 0xFF01 both name slot 1.
std::shared_ptr<const InvItem> Key(uint32_t upt, uint8_t storage = StorageCode::Bag,
                                   ServerItemTable table = ServerItemTable::UnitKey) {
    return std::make_shared<InvItem>(InvItem{.Storage = storage, .Table = table, .Upt = upt});
}

class UnitTuning : public ::testing::Test {
protected:
    UnitTuning() {
        data.Write("units.json", UnitsJson);
        data.Write("unit_speed.json", R"({"frames": [{"i": 0, "hp": 800}], "back": [{"i": 1, "bstcha": 25}]})");
        data.WriteItems(
            {{ClientItemTable{36}, R"([{"i": 0, "p": 100}, {"i": 1, "p": 200}])"},
             {ClientItemTable{37}, R"([{"i": 0}, {"i": 1}, {"i": 2}, {"i": 3}, {"i": 4}, {"i": 5},
                                                  {"i": 6}, {"i": 7}, {"i": 8}])"},
             {ClientItemTable{40}, R"([{"i": 0}, {"i": 1}])"},
             {ClientItemTable{41}, R"([{"i": 0}, {"i": 1}])"},
             {ClientItemTable::UnitBullet, R"([{"i": 0, "p": 10}, {"i": 1, "p": 20}, {"i": 2, "p": 1000}])"}});
        // The download has to be parsed before Load, which refuses a slot that holds no unit.
        EXPECT_EQ(ZqUnitWire::ParseDownload(Download(), units), 1);
        EXPECT_TRUE(tuning.Load(Key(0x0101)));
    }

    /// One frame of the window: whatever the commit asks to send goes through the send rules.
    void Frame() {
        if (std::optional<Bytes> frame = tuning.Advance()) {
            const auto view = ZqWire::TryRead(*frame);
            ASSERT_TRUE(view);
            sent.Send(view->Op, view->Body);
        }
    }

    /// Runs frames, and answers that the first new frame is the only one they sent.
    Bytes OnlyNewFrame(size_t before) {
        // Five frames, so that a request sent twice, or a next one sent before the answer came,
        // would raise the count above before + 1.
        for (int i = 0; i < 5; ++i)
            Frame();
        EXPECT_EQ(sent.Frames.size(), before + 1);
        EXPECT_TRUE(sent.Refused.empty());
        return sent.Frames.size() > before ? sent.Frames[before] : Bytes{};
    }

    GameData data;
    ZqUnitState units;
    // Works on the units above, which therefore have to be declared first: an answer given to
    // tuning shows up in units.Slots.
    ZqUnitTuning tuning{units};
    SentFrames sent;
    uint32_t rizazi = 0, gold = 0;
};

TEST_F(UnitTuning, SendsItsRequestsStrictlyInTurn) {
    ASSERT_TRUE(tuning.Pick(1));  // head part 1
    tuning.Tab = 1;
    EXPECT_EQ(tuning.Candidates(), (std::vector{0, 2}));
    ASSERT_TRUE(tuning.Pick(0));  // shell into the gun
    ASSERT_TRUE(tuning.SelectTarget(2));
    // Target 2 is pack 0, behind the two magazines. A pack takes bullets for either weapon, here
    // types 1 and 2, so all three are offered.
    EXPECT_EQ(tuning.Candidates(), (std::vector{0, 1, 2}));
    ASSERT_TRUE(tuning.Pick(1));  // rockets into pack 0
    // A tenth is added to each price: head part 1 is 200 + 20, bullet 0 is 10 + 1 and bullet 1 is
    // 20 + 2. The sum is 253, so 252 falls one short and exactly 253 is enough.
    EXPECT_EQ(tuning.Fee(), 220 + 11 + 22);
    EXPECT_EQ(tuning.Confirm(252), ZqUnitTuning::TextNoMoney);
    ASSERT_EQ(tuning.Confirm(253), 0);
    EXPECT_FALSE(tuning.Pick(0));  // the copy is frozen while the commit runs

    EXPECT_EQ(OnlyNewFrame(0), ZqWire::Build({23, 5}, Bytes{1, 1, 0, 1}));
    // The answer also carries the magazines. Both come back empty, so the shell picked for the gun
    // still has to be requested.
    const auto answer = EncodeRecord(_unit_part_tuning_result_zocl{
        .bySlotIndex = 1, .byPart = {1}, .dwBullet = {0xFFFFFFFF, 0xFFFFFFFF}, .dwLeftDalant = 90, .dwLeftGold = 4});
    EXPECT_EQ(tuning.OnTuningResult(answer, rizazi, gold), 0);
    EXPECT_EQ(rizazi, 90u);
    EXPECT_EQ(gold, 4u);
    EXPECT_EQ(units.Slots[1].Parts[UnitPart::Head], 1);

    // One byte per magazine behind the slot: bullet 0 for the gun, 255 for the launcher, which is
    // not to be filled.
    EXPECT_EQ(OnlyNewFrame(1), ZqWire::Build({23, 9}, Bytes{1, 0, 255}));
    const auto filled = EncodeRecord(_unit_bullet_fill_result_zocl{.bySlotIndex = 1, .byBulletIndex = {0, 255}});
    EXPECT_EQ(tuning.OnBulletResult(filled, rizazi, gold), 0);
    // A load keeps the bullet index in its low 16 bits and the rounds above them: bullet 0 with
    // its full 100 rounds.
    EXPECT_EQ(units.Slots[1].Bullet[0], 100u << 16);

    EXPECT_EQ(OnlyNewFrame(2), ZqWire::Build({23, 11}, Bytes{1, 1, 0, 1}));
    using Packed = _unit_pack_fill_result_zocl;
    const Packed packs{.bySlotIndex = 1, .byPackNum = 1, .List = {{{.bySpareIndex = 0, .byBulletIndex = 1}}}};
    const Bytes packed = EncodeCounted(packs, &Packed::List, 1);
    EXPECT_EQ(tuning.OnPackResult(packed, rizazi, gold), 0);
    // Bullet 1 comes with 50 rounds. Packs are the last step, so their answer ends the commit
    // without another frame.
    EXPECT_EQ(units.Slots[1].Spare[0], 1u | 50u << 16);
    EXPECT_TRUE(tuning.Finished);
    EXPECT_EQ(tuning.Commits, 1);
    EXPECT_EQ(tuning.Step, 0);
    EXPECT_FALSE(tuning.Differs());
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(sent.Frames.size(), 3u);
}

TEST_F(UnitTuning, SkipsStepsWithNothingLeftToSend) {
    // A magazine alone goes out at once, and the commit ends on the frame after its answer.
    tuning.Tab = 1;
    ASSERT_TRUE(tuning.Pick(1));  // heavy shells
    ASSERT_EQ(tuning.Confirm(10000), 0);
    EXPECT_EQ(OnlyNewFrame(0), ZqWire::Build({23, 9}, Bytes{1, 2, 255}));
    const auto filled = EncodeRecord(_unit_bullet_fill_result_zocl{.bySlotIndex = 1, .byBulletIndex = {2, 255}});
    EXPECT_EQ(tuning.OnBulletResult(filled, rizazi, gold), 0);
    Frame();
    EXPECT_EQ(tuning.Commits, 1);

    // A part tuning whose answer already loads the picked magazine sends no fill.
    tuning.Tab = 0;
    tuning.SelectCategory(UnitPart::Back);
    ASSERT_TRUE(tuning.Pick(1));
    tuning.Tab = 1;
    ASSERT_TRUE(tuning.Pick(0));
    ASSERT_EQ(tuning.Confirm(10000), 0);
    EXPECT_EQ(OnlyNewFrame(1), ZqWire::Build({23, 5}, Bytes{1, 1, 5, 1}));
    // The back is now part 1, and magazine 0 holds 100 rounds of bullet 0.
    const auto answer = EncodeRecord(_unit_part_tuning_result_zocl{
        .bySlotIndex = 1, .byPart = {0, 0, 0, 0, 0, 1}, .dwBullet = {100u << 16, 0xFFFFFFFF}});
    EXPECT_EQ(tuning.OnTuningResult(answer, rizazi, gold), 0);
    EXPECT_EQ(units.Slots[1].Booster, 25);
    Frame();
    EXPECT_EQ(sent.Frames.size(), 2u);
    EXPECT_EQ(tuning.Commits, 2);
}

TEST_F(UnitTuning, AFailedAnswerKeepsTheCopyForAnotherTry) {
    ASSERT_TRUE(tuning.Pick(1));
    ASSERT_EQ(tuning.Confirm(1000), 0);
    OnlyNewFrame(0);
    // An empty body gives 255 but leaves the wait running. It is not counted either: Errors stands
    // at 1 after the short body that follows.
    EXPECT_EQ(tuning.OnTuningResult({}, rizazi, gold), 255);
    EXPECT_TRUE(tuning.Waiting);
    EXPECT_EQ(tuning.OnTuningResult(Bytes{0, 1, 1}, rizazi, gold), 255);
    EXPECT_EQ(tuning.Errors, 1);
    // A failed answer ends the commit and keeps the pick, so Confirm can start over and a request
    // goes out again.
    EXPECT_EQ(tuning.Step, 0);
    EXPECT_TRUE(tuning.Pending(UnitPart::Head));
    ASSERT_EQ(tuning.Confirm(1000), 0);
    OnlyNewFrame(1);
    Bytes refused(32);
    refused[0] = 7;
    EXPECT_EQ(tuning.OnTuningResult(refused, rizazi, gold), 7);
    EXPECT_EQ(tuning.Errors, 2);
    EXPECT_EQ(units.Slots[1].Parts[UnitPart::Head], 0);
    EXPECT_EQ(tuning.Confirm(1000), 0);
}

TEST_F(UnitTuning, PackFillAppliesOnlyThePairsThatArrived) {
    // The count at byte 18 claims eight pairs, but 25 bytes leave room for three from byte 19 on:
    // 19 + 3 * 2 = 25. Reading stops where the body ends, and the pair for pack 9 is dropped while
    // those around it still apply.
    Bytes packed(25);
    packed[1] = 1;
    packed[18] = 8;
    for (uint8_t pair = 0; pair < 3; ++pair) {
        packed[19 + 2 * pair] = pair == 1 ? 9 : pair;  // pack 9 does not exist
        packed[20 + 2 * pair] = 2;
    }
    EXPECT_EQ(tuning.OnPackResult(packed, rizazi, gold), 0);
    EXPECT_EQ(units.Slots[1].Spare[0], 2u | 30u << 16);
    EXPECT_EQ(units.Slots[1].Spare[2], 2u | 30u << 16);
    EXPECT_EQ(units.Slots[1].Spare[1], ZqUnitSlot::EmptyBullet);
    EXPECT_EQ(tuning.Commits, 0);
}

TEST_F(UnitTuning, LoadsOnlyAUnitThatIsHomeAndInTheBag) {
    ZqUnitTuning other(units);
    EXPECT_FALSE(other.Load(nullptr));
    EXPECT_FALSE(other.Load(Key(4)));
    EXPECT_FALSE(other.Load(Key(2)));  // no unit there
    EXPECT_FALSE(other.Load(Key(1, 1)));
    EXPECT_FALSE(other.Load(Key(1, StorageCode::Bag, ServerItemTable::Bag)));
    units.DeliveredSlot = 1;
    EXPECT_FALSE(other.Load(Key(1)));
    units.DeliveredSlot = -1;
    EXPECT_TRUE(other.Load(Key(0xFF01)));
    EXPECT_FALSE(other.Load(Key(1)));
    EXPECT_EQ(ZqUnitTuning::KeySlot(nullptr), -1);
}

TEST_F(UnitTuning, StripAndTargetsFollowTheWorkingParts) {
    tuning.SelectCategory(UnitPart::Upper);
    tuning.SelectCategory(6);
    EXPECT_EQ(tuning.Category, UnitPart::Upper);
    EXPECT_EQ(tuning.Candidates().size(), 8u);  // the last needs level 30
    tuning.AvatarLevel = [] { return 30; };
    // The strip shows five of the nine candidates, so the last offset is 9 - 5 = 4 and 7 is cut
    // down to it. Place 4 then shows part 4 + 4 = 8, and place 5 lies past the end.
    tuning.SetOffset(7);
    EXPECT_EQ(tuning.Offset(), 4);
    EXPECT_EQ(tuning.CandidateAt(4), 8);
    EXPECT_EQ(tuning.CandidateAt(5), -1);
    EXPECT_FALSE(tuning.CanNext());
    EXPECT_TRUE(tuning.CanPrev());

    tuning.SelectCategory(UnitPart::Shoulder);
    // The table packs this need as 5 * 65536 + 0 = 327680, the level above the mastery number;
    // level 4 falls short.
    tuning.MasteryOf = [](int) { return 4; };  // part 1 needs level 5 in mastery 0
    EXPECT_EQ(tuning.Candidates(), (std::vector{0}));

    tuning.Tab = 1;
    EXPECT_TRUE(tuning.SelectTarget(3));
    tuning.SelectCategory(UnitPart::Back);
    tuning.Tab = 0;
    ASSERT_TRUE(tuning.Pick(1));  // a back with one pack
    tuning.Tab = 1;
    // Target 3 is pack 1, which the picked back does not have. Ammunition cannot be picked either
    // until a target that exists is selected.
    EXPECT_FALSE(tuning.SelectTarget(3));
    EXPECT_FALSE(tuning.Pick(0));
    EXPECT_TRUE(tuning.SelectTarget(2));
    ASSERT_TRUE(tuning.Pick(0));
    EXPECT_TRUE(tuning.PressAmmo(2));
    EXPECT_FALSE(tuning.Pending(ZqUnitTuning::PackCode));
    EXPECT_FALSE(tuning.MagazineLocked(1));
    tuning.SetWorking(UnitPart::Shoulder, 1);  // a launcher without magazines
    EXPECT_TRUE(tuning.TargetLocked(1));
    EXPECT_EQ(tuning.MagazineCount(0), 1);
}

TEST_F(UnitTuning, RepairsAWornFrame) {
    EXPECT_FLOAT_EQ(tuning.Durability(), 0.5f);
    ASSERT_TRUE(tuning.CanRepair());
    EXPECT_EQ(tuning.BuildRepair(), ZqWire::Build({23, 7}, Bytes{1}));
    Bytes repaired(14);
    // Byte 0 is the result, byte 1 the slot, and bytes 2 and 3 the low end of the new gauge,
    // 0x0320 = 800, the full hp of the frame. The money left starts at byte 10.
    repaired[1] = 1;
    repaired[2] = 0x20;
    repaired[3] = 3;
    repaired[10] = 60;
    EXPECT_EQ(tuning.OnRepairResult(ByteView(repaired).first(13), rizazi), 255);
    EXPECT_EQ(tuning.OnRepairResult(repaired, rizazi), 0);
    EXPECT_EQ(rizazi, 60u);
    EXPECT_FALSE(tuning.CanRepair());
    repaired[0] = 3;
    EXPECT_EQ(tuning.OnRepairResult(repaired, rizazi), 3);
    tuning.Unload();
    EXPECT_EQ(tuning.BuildRepair(), std::nullopt);
    EXPECT_EQ(tuning.Durability(), 0);
}

}  // namespace
}  // namespace zq
