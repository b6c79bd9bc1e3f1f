/*
 * Checks the values the game takes from the unit files and the formulas built on them.
 * ZqUnitRecords and ZqUnitData each read units.json on their own, while unit_speed.json and the
 * item tables add or replace values. Parts, bullets and frames that the files don't know answer
 * with 0 or an empty name.
 */
#include <gtest/gtest.h>

#include "Game/Units/ZqUnitData.h"
#include "Game/Units/ZqUnitRecords.h"
#include "Support/Game/GameData.h"
#include "Support/LogCapture.h"

namespace zq {
namespace {

constexpr std::string_view UnitsJson = R"({
    "parts": [{"name": ["Cap"], "def": [100], "fr": [24], "ms": [168165122]}, {"def": [100]}, {"def": [100]},
              {"def": [100, 19], "clip": [2, 255], "range": [90, 90]}, {"def": [100]}, {"def": [100], "bst": [2]}],
    "bullets": ["Shell", "Slug"], "bul": {"price": [5, 6]},
    "frames": [{"i": 0, "name": "Walker", "seed": 1}, {"i": 0, "seed": 3}]})";

TEST(UnitTables, AnswerFromTheFileAndWithDefaultsBeyondIt) {
    const GameData data;
    data.Write("units.json", UnitsJson);
    data.WriteItems({{ClientItemTable::UnitBullet, R"([{"i": 0, "p": 50}])"}, {ClientItemTable{39}, R"([{"p": 70}])"}});

    EXPECT_TRUE(ZqUnitRecords::Allowed(0, 0, 3));
    EXPECT_FALSE(ZqUnitRecords::Allowed(0, 0, 4));
    // 168165122 is 0x0A05FF02: the low half holds the kinds 2 and 255, the high half the levels 5
    // and 10.
    EXPECT_EQ(ZqUnitRecords::Masteries(0, 0), (ZqUnitRecords::MasteryNeeds{{{2, 5}, {255, 10}}}));
    // Six parts of 100 give 100, so the defenses are weighted rather than summed. A part of 255
    // adds nothing.
    EXPECT_EQ(ZqUnitRecords::UnitDefense(UnitPartBytes{}), 100u);
    EXPECT_EQ(ZqUnitRecords::UnitDefense(UnitPartBytes{0, 255, 255, 1, 0, 0}), 21u);
    EXPECT_EQ(ZqUnitRecords::PartPrice(UnitPart::Arms, 0), 70);
    // The item table's 50 goes before the 5 in units.json. Bullet 1 isn't in the item table and
    // falls back to 6.
    EXPECT_EQ(ZqUnitRecords::BulletPrice(0), 50);
    EXPECT_EQ(ZqUnitRecords::BulletPrice(1), 6);
    EXPECT_EQ(ZqUnitRecords::BulletPrice(0xFFFF), 0);
    EXPECT_EQ(ZqUnitRecords::Count(6), 0);
    EXPECT_TRUE(ZqUnitData::HasWeapon(UnitPart::Arms, 0));
    EXPECT_FALSE(ZqUnitData::HasWeapon(UnitPart::Arms, 1));
    EXPECT_EQ(ZqUnitData::PartName(0, -1), "");
}

TEST(UnitTables, TakeASpeedFromEitherFile) {
    const GameData data;
    data.Write("units.json", UnitsJson);
    data.Write("unit_speed.json", R"({"back": [{"i": 4, "bstcha": 30}],
        "frames": [{"i": 0, "seed": 9}, {"i": 1, "seed": 2, "hp": 800, "df": [1]}, {"i": 1, "seed": 2, "df": [1, 2, 3, 4, 5, 255]}]})");
    // For frame 0 the later seed in units.json counts, not the 9 of the other file: 3 * 15 = 45.
    // The booster adds its bst of 2, so (3 + 2) * 15 = 75.
    EXPECT_EQ(ZqUnitData::Speed(0, UnitPartBytes{}, false), 45);
    EXPECT_EQ(ZqUnitData::Speed(0, UnitPartBytes{}, true), 75);
    EXPECT_EQ(ZqUnitData::Speed(1, {}, true), 30);
    EXPECT_EQ(ZqUnitData::Speed(2, UnitPartBytes{}, true), 0);
    // Two entries for one frame complete each other: hp comes from the first and df from the
    // second, because the first lists one part instead of six.
    EXPECT_EQ(ZqUnitData::FrameHp(1), 800);
    EXPECT_EQ(ZqUnitData::BoosterMax(4), 30);
    EXPECT_EQ(ZqUnitData::DefaultParts(1), (UnitPartBytes{1, 2, 3, 4, 5, 255}));
}

// The workshop's records and the play records read the file each on their own, and each names a broken one.
TEST(UnitTables, SayOnceForEachReaderThatTheFileIsBroken) {
    const GameData data;
    data.Write("units.json", "{");
    const ConsoleCapture console;
    EXPECT_EQ(ZqUnitRecords::Count(0), 0);
    EXPECT_EQ(ZqUnitRecords::BulletCount(), 0);
    EXPECT_EQ(ZqUnitData::PartName(0, 0), "");
    EXPECT_EQ(ZqUnitData::BulletName(0), "");
    // Each reader is asked twice but reports once. The word in brackets keeps the two searched
    // prefixes from matching each other's line.
    EXPECT_EQ(console.Count("[zq] units.json (tuning): "), 1);
    EXPECT_EQ(console.Count("[zq] units.json: "), 1);
}

TEST(UnitFormulas, GradeMasteriesAndMobility) {
    EXPECT_EQ(ZqUnitRecords::MasteryLevel(2, 15000, 1), 2);
    EXPECT_EQ(ZqUnitRecords::MasteryLevel(2, 15000, 4), 11);
    EXPECT_EQ(ZqUnitRecords::MasteryLevel(4, 15000, 0), 16);
    EXPECT_EQ(ZqUnitRecords::MasteryLevel(8, 80, 0), 5);
    EXPECT_EQ(ZqUnitRecords::MasteryLevel(6, 44, 0), 11);
    // However many points there are, the level stops at 99.
    EXPECT_EQ(ZqUnitRecords::MasteryLevel(7, UINT32_MAX, 0), 99);
    EXPECT_EQ(ZqUnitRecords::MobilityText(2.4f), 87);
    EXPECT_EQ(ZqUnitRecords::MobilityText(2.41f), 88);
}

TEST(UnitFormulas, NeverWrapAFee) {
    EXPECT_EQ(ZqUnitRecords::WithTax(1000, 0.1f), 1100);
    // The flag adds 1000 to a base of 10000: (500 + 10000 + 1000) * 1.1 = 12650. Without it,
    // (990000 + 10000) * 1.1 = 1100000.
    EXPECT_EQ(ZqUnitRecords::DeliveryFee(500, 0.1f, true), 12650u);
    EXPECT_EQ(ZqUnitRecords::DeliveryFee(990000, 0.1f, false), 1100000u);
    // Results outside the unsigned 32-bit range are held at its ends: a tax of -5 would give
    // -40000 and ends at 0. NaN counts as no tax.
    EXPECT_EQ(ZqUnitRecords::DeliveryFee(INT32_MAX, 1e30f, false), UINT32_MAX);
    EXPECT_EQ(ZqUnitRecords::DeliveryFee(0, -5, false), 0u);
    EXPECT_EQ(ZqUnitRecords::DeliveryFee(0, NAN, false), 10000u);
}

}  // namespace
}  // namespace zq
