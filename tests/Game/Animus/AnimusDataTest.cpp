/*
 * Checks the lookups on animus.json and the byte layout of the animus messages. The data tests
 * hold a GameData fixture, write a table through it and then query ZqAnimusData's static
 * functions, which follow each rewrite of the file. The wire test needs no file: it compares built
 * frames byte by byte and feeds hand-written bodies to the parsers, whole and cut short.
 */
#include <tuple>

#include <gtest/gtest.h>

#include "Game/Animus/ZqAnimusData.h"
#include "Game/Animus/ZqAnimusWire.h"
#include "Support/Game/GameData.h"
#include "Support/LogCapture.h"

namespace zq {
namespace {

using Data = ZqAnimusData;

// In this table "exp" is the upper bound of a level, not its start. Fields are left out on purpose
// so that the defaults show: kind 1 has no name, and "scale" and "hp_rec_ms" are mostly absent.
constexpr std::string_view Table = R"({"grade_levels": [10, 20], "kinds": [
    {"kind": 0, "name": "Paimon", "models": ["a.glb", "", ""],
     "levels": [{"lv": 1, "exp": 100, "hp": 50, "fp": 20, "hp_rec": 5},
                {"lv": 2, "exp": 300, "hp": 80, "fp": 30, "scale": 1.5},
                {"lv": 3, "exp": 600, "hp": 90, "fp": 40}]},
    {"kind": 1, "models": ["", "b.glb"], "levels": [{"lv": 1, "exp": 50}, {"lv": 2, "exp": 50}]}]})";

TEST(AnimusData, AnswersNothingWithoutItsFile) {
    const GameData data;
    EXPECT_EQ(Data::Of(0), nullptr);
    EXPECT_EQ(Data::Model(0, 1), nullptr);
    EXPECT_EQ(Data::Name(0), "?");
    // Without a file, grades still come from built-in thresholds, and a level must exceed a
    // threshold to pass it: 20 stays in grade 0, 21 is in grade 1.
    EXPECT_EQ(Data::Grade(20), 0);
    EXPECT_EQ(Data::Grade(21), 1);
    EXPECT_EQ(Data::Grade(50), 3);
    EXPECT_EQ(Data::ExpRatio(0, 10), 0.0f);
}

TEST(AnimusData, FindsLevelsGradesAndModels) {
    const GameData data;
    data.Write("animus.json", Table);
    EXPECT_EQ(Data::Of(-1), nullptr);
    EXPECT_EQ(Data::Of(2), nullptr);
    EXPECT_EQ(Data::Name(0), "Paimon");
    EXPECT_EQ(Data::Name(1), "?");
    // The bound itself belongs to the next level: 99 is level 1, 100 is level 2. Beyond the last
    // bound the last level holds, so 5000 is still level 3.
    const std::pair<uint32_t, int> levels[] = {{0, 1}, {99, 1}, {100, 2}, {599, 3}, {5000, 3}};
    for (const auto& [exp, level] : levels) {
        EXPECT_EQ(Data::LevelOf(0, exp)->lv, level) << exp;
    }
    // Level 2 runs from 100 to 300, so 200 lies (200 - 100) / (300 - 100) = 0.5 of the way.
    EXPECT_EQ(Data::ExpRatio(0, 200), 0.5f);
    EXPECT_EQ(Data::ExpRatio(0, 100), 0.0f);
    EXPECT_EQ(Data::ExpRatio(0, 50), 0.5f);  // the first level starts at 0
    EXPECT_EQ(Data::ExpRatio(1, 60), 1.0f);  // a bound that does not rise
    EXPECT_EQ(Data::LevelStartExp(0, 3), 300);
    EXPECT_EQ(Data::LevelOf(0, 0)->hp_rec_ms, 2000);
    EXPECT_EQ(Data::LevelOf(0, 0)->scale, 1.0f);
    EXPECT_EQ(Data::ByLevel(0, 2)->scale, 1.5f);

    EXPECT_EQ(Data::Grade(15), 1);
    EXPECT_EQ(Data::Grade(25), 2);
    EXPECT_EQ(*Data::Model(0, 25), "a.glb");  // grade 2 falls back to the path below it
    // Level 1 is grade 0, whose path is empty, and there is no lower path to fall back to. Level
    // 99 is grade 2, which this kind's list of two does not reach, so grade 1's path answers.
    EXPECT_EQ(Data::Model(1, 1), nullptr);
    EXPECT_EQ(*Data::Model(1, 99), "b.glb");

    // Level 9 passes more than three of these thresholds, but the grade stops at 3. An empty list
    // gives grade 0 and does not bring the built-in thresholds back.
    data.Write("animus.json", R"({"grade_levels": [5, 6, 7, 8, 9]})");
    EXPECT_EQ(Data::Grade(9), 3);
    data.Write("animus.json", R"({"grade_levels": []})");
    EXPECT_EQ(Data::Grade(99), 0);
}

TEST(AnimusData, SaysOnceThatItsFileIsBroken) {
    const GameData data;
    const ConsoleCapture console;
    // The text breaks off after a complete entry, yet nothing of it is used: kind 0 is absent and
    // grades use the built-in thresholds. The second query must not log the error again.
    data.Write("animus.json", R"({"kinds": [{"name": "A"}], )");
    EXPECT_EQ(Data::Of(0), nullptr);
    EXPECT_EQ(Data::Grade(41), 2);
    EXPECT_EQ(console.Count("[zq] animus.json: json: "), 1);
}

TEST(AnimusWire, ReadsEachMessageAndRefusesShortOnes) {
    using namespace ZqAnimusWire;
    // A frame starts with its whole length as a little-endian 16-bit number, then 22 and the
    // message number. Here 500 is 0x01F4 and goes out as F4 01.
    EXPECT_EQ(BuildRecall(0x1234, 500, 300), (Bytes{12, 0, 22, 1, 0x34, 0x12, 0, 0, 0xF4, 0x01, 0x2C, 0x01}));
    EXPECT_EQ(BuildTarget(1, 515, 7), (Bytes{11, 0, 22, 7, 1, 3, 2, 7, 0, 0, 0}));
    EXPECT_EQ(BuildReturn(), (Bytes{4, 0, 22, 3}));

    const Bytes placed = ByteWriter().U16(9).U16(3).U32(77).I16(-1).I16(2).I16(3).U8(4).U8(0).U8(0).U32(5).Take();
    Create create;
    ASSERT_TRUE(ParseFix(placed, create));  // the kind first
    EXPECT_EQ(create.RecIndex, 9);
    EXPECT_EQ(create.Index, 3);
    EXPECT_EQ(create.Master, 5u);
    ASSERT_TRUE(ParseCreate(placed, create));  // the object index first
    EXPECT_EQ(create.RecIndex, 3);
    EXPECT_EQ(create.X, -1);
    // A body one byte short is refused and the result is cleared, so the serial 77 of the earlier
    // parse does not linger.
    EXPECT_FALSE(ParseFix(Bytes(placed.begin(), placed.end() - 1), create));
    EXPECT_EQ(create.Serial, 0u);

    const Bytes moving =
        ByteWriter().U16(9).U16(3).U32(77).I16(1).I16(2).I16(3).I16(40).I16(50).U8(6).U16(0).U32(5).F32(2.5f).Take();
    float speed = 0;
    ASSERT_TRUE(ParseRealMove(moving, create, speed));
    EXPECT_EQ(std::tuple(create.RecIndex, create.Index, create.Serial, create.Z), std::tuple(9, 3, 77u, 3));
    EXPECT_EQ(std::tuple(create.TX, create.TZ, create.Level, create.Master), std::tuple(40, 50, 6, 5u));
    EXPECT_TRUE(create.Moving);
    EXPECT_EQ(speed, 2.5f);
    EXPECT_FALSE(ParseRealMove(Bytes(moving.begin(), moving.end() - 1), create, speed));
    EXPECT_EQ(speed, 0.0f);

    Recall recall;
    ASSERT_TRUE(ParseRecall(ByteWriter().U8(0).U32(8).U16(100).U16(50).U32(900).U16(70).U8(1).Take(), recall));
    EXPECT_EQ(std::tuple(recall.Serial, recall.Hp, recall.Fp, recall.Exp, recall.LeftFp),
              std::tuple(8u, 100, 50, 900u, 70));  // a longer body is read as far as the message goes

    // Both start at non-zero values so that a refused parse visibly resets the serial.
    uint32_t serial = 1;
    uint8_t code = 1;
    EXPECT_FALSE(ParseDestroy(Bytes(6), serial, code));
    EXPECT_EQ(serial, 0u);
    // The serial follows two leading bytes and the code comes last, seven bytes in all.
    ASSERT_TRUE(ParseDestroy(Bytes{0, 0, 7, 0, 0, 0, 3}, serial, code));
    EXPECT_EQ(serial, 7u);
    EXPECT_EQ(code, 3);

    // The count claims nine entries and five follow, each of 1 + 4 + 4 + 5 = 14 bytes. Kind -128
    // marks an empty slot, and the fifth entry, kind 7, is beyond the limit.
    ByteWriter list;
    list.U8(9);
    for (const int8_t kind : {int8_t{2}, int8_t{-128}, int8_t{5}, int8_t{6}, int8_t{7}})
        list.I8(kind).U32(10).U32(0x00200010).Append(Bytes(5));
    const std::vector<Download> items = ParseDownload(list.View());
    ASSERT_EQ(items.size(), 3u);  // four slots at most, the empty one skipped
    EXPECT_EQ(items[1].Kind, 5);
    EXPECT_EQ(items[0].Param, 0x00200010u);
    // Thirty bytes hold the count, two entries of 14 and one stray byte, so the claimed four are
    // cut to what is really there.
    Bytes thirty(list.View().begin(), list.View().begin() + 30);
    thirty[0] = 4;
    EXPECT_EQ(ParseDownload(thirty).size(), 1u);  // two whole entries, one of them empty
    EXPECT_TRUE(ParseDownload({}).empty());

    EXPECT_EQ(ResultText(0), 654);
    EXPECT_EQ(ResultText(9), 647);
    EXPECT_EQ(ResultText(15), 3201);
    // An unknown code gets the same text as code 0.
    EXPECT_EQ(ResultText(200), 654);
}

}  // namespace
}  // namespace zq
