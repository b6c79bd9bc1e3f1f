/*
 * Tests the loading of items, skills, texts and upgrade values from JSON files and the lookups on
 * them. GameData supplies the files; tables are read on the first lookup, and writing a file again
 * makes the next lookup read it afresh. A missing file just means empty tables. A broken
 * itemdb.json makes lookups throw, whereas a broken upgrades.json yields zeros, and either is
 * logged once.
 */
#include <gmock/gmock.h>

#include "Game/Tables/ZqStep3Data.h"
#include "Support/Game/GameData.h"
#include "Support/LogCapture.h"

namespace zq {
namespace {

using testing::ElementsAre;

TEST(ItemTables, AreFoundByBothNumberings) {
    const GameData data;
    data.WriteItems({
        {ClientItemTable::Shield, R"([{"i": 2, "k": -1, "n": "Old"}, {"i": 2, "k": 4000000000, "n": "New"}])"},
        {ClientItemTable{64}, R"([{"i": 1}])"},
    });
    // Two items share index 2 and the later one wins by index, yet both can still be found by key.
    // Keys are unsigned 32-bit numbers, so -1 in the file is 0xFFFFFFFF.
    EXPECT_EQ(ZqStep3Data::ItemOf(ServerItemTable::Shield, 2)->Name(), "New");
    EXPECT_EQ(ZqStep3Data::ItemByKey(ClientItemTable::Shield, 0xFFFFFFFF)->NameEn, "Old");
    EXPECT_EQ(ZqStep3Data::ItemByKey(ClientItemTable::Shield, 4000000000)->NameEn, "New");
    // Table 64 is in the file but out of range, so it is ignored rather than stored.
    EXPECT_EQ(ZqStep3Data::Item(ClientItemTable{64}, 1), nullptr);
    EXPECT_EQ(ZqStep3Data::Item(ClientItemTable{-1}, 1), nullptr);
    EXPECT_EQ(ZqStep3Data::ClientTable(ServerItemTable::Face), ClientItemTable::Face);
    // Goes through every byte value, since numbers that name no table must survive the round trip
    // as well.
    for (int number = 0; number < 256; ++number) {
        const auto table = static_cast<ServerItemTable>(number);
        EXPECT_EQ(ZqStep3Data::ServerTable(ZqStep3Data::ClientTable(table)), table);
    }
}

TEST(ItemTables, FillOrSkipListsOfTheWrongShape) {
    const GameData data;
    data.WriteItems({{ClientItemTable::Bullet, R"([
        {"i": 1, "atk": [1, 2, 3], "fatk": [4, 5], "ef": [[3, 0.5], [5], [3, 2]], "he": [[1, 2], [7, 1, 9]],
         "mt": [1, 2, 3, 4, 5, 6, 7], "xl": [0, [2, 30]], "bt": [257], "nf": 5, "uk": 3, "p": 1e30},
        {"i": 2, "ua": [1, 2], "uk": 3, "um": 1}])"}});

    const ItemDef& item = *ZqStep3Data::Item(ClientItemTable::Bullet, 1);
    // An attack needs exactly two numbers; a list of three is dropped whole, not cut.
    EXPECT_FALSE(item.Attack);
    EXPECT_THAT(item.ForceAttack.value(), ElementsAre(4, 5));
    // A malformed pair keeps its place with code 0, so later effects do not move up. Code 3
    // appears twice and its values add up: 0.5 + 2 = 2.5.
    EXPECT_THAT(item.EffectCodes, ElementsAre(3, 0, 3));
    EXPECT_EQ(item.EffectSum(3), 2.5f);
    // These entries need three numbers; the one with two keeps its place as -1.
    EXPECT_THAT(item.HaveCodes, ElementsAre(-1, 7));
    // Seven materials are cut to six. Expert limits always come in pairs, so the plain 0 below
    // becomes 0, 0.
    EXPECT_EQ(item.TowerMats.size(), 6u);
    EXPECT_THAT(item.ExpertLimits, ElementsAre(0, 0, 2, 30));
    // Bullet types are single bytes, so 257 wraps to 1, while the price of 1e30 is held at the
    // largest int.
    EXPECT_THAT(item.BulletTypes, ElementsAre(1));
    EXPECT_EQ(item.Price, INT32_MAX);
    EXPECT_EQ(item.UpgSlot, 0);
    EXPECT_TRUE(item.Groundable() && !item.Sellable() && !item.Storable());
    EXPECT_TRUE(item.Stackable() && !item.Overlap());
    EXPECT_THAT(ZqStep3Data::Item(ClientItemTable::Bullet, 2)->UpgAllow, ElementsAre(1, 2));
}

TEST(ItemTables, GiveAReachOnlyOnceLoaded) {
    const GameData data;
    // With no file there are no player entries and so no reach; -1 says so.
    EXPECT_EQ(ZqStep3Data::GeneralAttackRange(0, 0xFFFF), -1);
    data.WriteItems({{ClientItemTable::Weapon, R"([{"i": 1, "rng": 40}, {"i": 2}])"}});
    EXPECT_EQ(ZqStep3Data::GeneralAttackRange(0, 0xFFFF), 14);
    // The weapon's 40 comes out as 43. A weapon without a range counts like bare hands, index
    // 0xFFFF, and gives 14.
    EXPECT_EQ(ZqStep3Data::GeneralAttackRange(0, 1), 43);
    EXPECT_EQ(ZqStep3Data::GeneralAttackRange(0, 2), 14);
    EXPECT_EQ(ZqStep3Data::GeneralAttackRange(5, 1), -1);
}

TEST(ItemTables, AreEmptyWhenMissingAndFailEveryLookupWhenBroken) {
    const GameData data;
    EXPECT_EQ(ZqStep3Data::Item(ClientItemTable::Weapon, 0), nullptr);
    // A missing file counts as loaded with nothing in it, so this is not a failure.
    EXPECT_TRUE(ZqStep3Data::ItemsReady());
    EXPECT_EQ(ZqStep3Data::ItemsFailure(), std::nullopt);

    data.Write("itemdb.json", R"({"tables": [)");
    EXPECT_THROW(ZqStep3Data::Item(ClientItemTable::Weapon, 0), JsonError);
    // The failure sticks: later lookups throw too instead of finding an empty table.
    EXPECT_THROW(ZqStep3Data::ItemByKey(ClientItemTable::Weapon, 0), JsonError);
    EXPECT_FALSE(ZqStep3Data::ItemsReady());
}

TEST(ItemTables, ReadTheFileAsItsWholeDocumentWould) {
    const GameData data;
    // A repeated key counts once, with its last value; the table's number may follow its items.
    data.Write("itemdb.json", R"({
        "tables": [{"table": 1, "items": [{"i": 9}]}],
        "note": {"made by": ["hand", {"at": [2, 3]}]},
        "tables": [
            {"items": [{"i": 1, "n": "Early"}], "items": [{"i": 2, "n": "Late", "ef": [[3, 1]], "ef": [[4, 2]]}],
             "table": 9, "table": 2},
            {"table": 70, "items": [{"i": 1}]},
            {"table": 3, "items": {"i": 1}, "extra": [[[]]]}],
        "players": [{"w": 1}], "players": [{}, {"w": 2, "r": 3}]})");

    // The second "tables" replaces the first completely, so item 9 is gone. In the same way the
    // second "items" drops item 1, and table 2 replaces table 9.
    EXPECT_EQ(ZqStep3Data::Item(ClientItemTable{1}, 9), nullptr);
    EXPECT_EQ(ZqStep3Data::Item(ClientItemTable{2}, 1), nullptr);
    const ItemDef& item = *ZqStep3Data::Item(ClientItemTable{2}, 2);
    EXPECT_EQ(item.NameEn, "Late");
    EXPECT_EQ(item.Table, ClientItemTable{2});
    // The repeated effect list replaces the earlier one; appending would give 3 and 4.
    EXPECT_THAT(item.EffectCodes, ElementsAre(4));
    // Items that are not a list leave the table empty without making the file fail.
    EXPECT_EQ(ZqStep3Data::Item(ClientItemTable{3}, 1), nullptr);
    EXPECT_EQ(ZqStep3Data::GeneralAttackRange(0, 0xFFFF), 14);
    // Player 1 has its own values and reaches 4, while the empty entry of player 0 gets the
    // default 14. Player 2 has no entry in the last list.
    EXPECT_EQ(ZqStep3Data::GeneralAttackRange(1, 0xFFFF), 4);
    EXPECT_EQ(ZqStep3Data::GeneralAttackRange(2, 0xFFFF), -1);

    // Valid JSON of the wrong overall shape gives empty tables, not an exception.
    data.Write("itemdb.json", R"([{"table": 1, "items": [{"i": 1}]}])");
    EXPECT_EQ(ZqStep3Data::Item(ClientItemTable{1}, 1), nullptr);
    EXPECT_EQ(ZqStep3Data::GeneralAttackRange(0, 0xFFFF), -1);
}

TEST(ItemTables, FailAndSayOnceWhereTheFileIsBroken) {
    // Positions count bytes from 0. Values the tables do not use, such as "odd" and "x", must be
    // well-formed too. In the nesting case three levels are open before the run of brackets starts
    // at 43, so the one at 296 is level 257, the first beyond 256.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"tables": [{"table": 1, "items": [{"i": 1, "n": "Cut)", "json: unterminated string"},
        {R"({"tables": [{"table": 1, "items": [{"i": 1})", "json: ',' or ']' expected at 43"},
        {R"({"odd": {"x": [1, }, "tables": []})", "json: unexpected '}' at 18"},
        {R"({"tables": [{"table": 1, "items": [{"i": 1, "p": tru}]}]})", "json: unexpected 't' at 49"},
        {R"({"tables": [{"table": 1, "items": [], "x": )" + std::string(300, '['), "json: nested too deeply at 296"},
        {R"({"tables": []} {})", "json: trailing data at 15"},
    };
    for (const auto& [text, message] : cases) {
        const GameData data;
        const ConsoleCapture console;
        data.Write("itemdb.json", text);
        EXPECT_THAT([] { ZqStep3Data::Item(ClientItemTable::Weapon, 1); },
                    testing::ThrowsMessage<JsonError>(testing::StrEq(message)));
        EXPECT_FALSE(ZqStep3Data::ItemsReady());
        // Item and ItemsReady have both asked for the tables by now, but the message is logged
        // only once.
        EXPECT_EQ(console.Count("[zq] itemdb.json: " + message), 1) << console.Text();
        EXPECT_EQ(ZqStep3Data::ItemsFailure(), "itemdb.json: " + message);
    }
}

TEST(SkillTables, TakeStatesAndBonusesFromTheirBlocks) {
    const GameData data;
    data.Write("skills.json", R"({"force": [{"i": 5, "race": [0, 1], "dst": [1, 0, 0, 1], "dur": [10, -1], "blocks": [
        {"kind": 0, "lv": [9, 0, 0, 0, 0, 0, 8]},
        {"kind": 3, "p": 1, "lv": [70, 4, 4], "v": [2.5, 0, 1.5]},
        {"kind": 2, "p": 1, "lv": [70, 4, 4], "v": [0, 0, 1]},
        {"kind": 2, "p": 2, "lv": [12, 13]},
        {"kind": 4, "p": 2, "lv": [14]}]}]})");

    // Skills are found by their "i", not by their place in the list: this one stands first but has
    // index 5.
    EXPECT_EQ(ZqStep3Data::Sf(SfDef::ForceType, 0), nullptr);
    EXPECT_EQ(ZqStep3Data::Sf(3, 5), nullptr);
    const SfDef& force = *ZqStep3Data::Sf(SfDef::ForceType, 5);
    EXPECT_EQ(force.Code(), 0x1005);
    EXPECT_TRUE(force.UsableBy(1) && !force.UsableBy(0) && !force.UsableBy(5));
    EXPECT_TRUE(force.OnSelf() && force.OnEnemy() && !force.OnArea());
    // A duration of -1 is kept as the largest unsigned number.
    EXPECT_EQ(force.DurationMs[1], 0xFFFFFFFF);
    // At level 1 the code 70 is left out along with its 2.5, and at level 2 both bonuses are 0, so
    // neither level holds an entry.
    EXPECT_TRUE(force.Plus[0].empty() && force.Plus[1].empty());
    // At level 3 both blocks give code 4 a bonus, 1.5 and 1, which add up.
    EXPECT_EQ(force.PlusAt(3, 4), 2.5f);
    // States come from the block of kind 2 with p 2. The 14 stands in a block of kind 4 and is no
    // state.
    EXPECT_TRUE(force.HasState(8, 12) && force.HasState(2, 13) && !force.HasState(1, 14));
    // Level 9 is past the seven listed values and gets the last one, 8.
    EXPECT_EQ(force.AttackTypeAt(9), 8);
    EXPECT_TRUE(force.HasBlockKind(4) && !force.HasBlockKind(1) && !force.HasBlockKind(99));
}

TEST(GameTexts, GiveWayToATranslation) {
    const GameData data;
    data.Write("texts.json", R"({"1": "one", "2": "two", "abc": "x", "12": 5})");
    data.Write("lang/en.json", R"({"2": "Two!"})");
    EXPECT_EQ(ZqStep3Data::Text(1), "one");
    // The translation replaces only the texts it contains; text 1 keeps its original wording.
    EXPECT_EQ(ZqStep3Data::Text(2), "Two!");
    // A value that is not a string counts as an empty text, which differs from an absent one: that
    // gives nullopt.
    EXPECT_EQ(ZqStep3Data::Texts(12), "");
    EXPECT_EQ(ZqStep3Data::Texts(3), std::nullopt);
}

TEST(GameTexts, NameTheCurrencyOfEachRaceAndOnlyThose) {
    const GameData data;
    // Texts 9 and 13 lie just outside the three currencies and must never be picked.
    data.Write("texts.json", R"({"9": "Gold", "10": "Rizazi", "11": "Disena", "12": "CP", "13": "other"})");
    // Two race-and-sex codes a race; a code out of range stays with the nearest race.
    const std::pair<int, std::string_view> cases[] = {{0, "Rizazi"}, {1, "Rizazi"}, {2, "Disena"}, {3, "Disena"},
                                                      {4, "CP"},     {5, "CP"},     {9, "CP"},     {-1, "Rizazi"}};
    for (const auto& [raceSex, name] : cases)
        EXPECT_EQ(ZqStep3Data::CurrencyName(raceSex), name) << raceSex;
}

TEST(DataFiles, AreReportedOnceWhenBrokenAndNotAtAllWhenMissing) {
    const GameData data;
    const ConsoleCapture console;
    EXPECT_EQ(ZqStep3Data::TalicValue(0, 1), 0);
    data.Write("upgrades.json", R"({"talics": [7, [0.5, 1.5]]})");
    // Levels count from 1, so level 2 is the second number, 1.5, and level 0 gives 0. The stray 7,
    // which is not a list, does no harm.
    EXPECT_EQ(ZqStep3Data::TalicValue(0, 2), 1.5f);
    EXPECT_EQ(ZqStep3Data::TalicValue(0, 0), 0);
    EXPECT_TRUE(console.Lines().empty());

    data.Write("upgrades.json", "{");
    EXPECT_EQ(ZqStep3Data::TalicValue(0, 1), 0);
    EXPECT_EQ(ZqStep3Data::TalicValue(0, 2), 0);
    // Both lookups fell back to 0, but the broken file was reported once.
    EXPECT_EQ(console.Count("[zq] table upgrades.json: json: "), 1);
}

}  // namespace
}  // namespace zq
