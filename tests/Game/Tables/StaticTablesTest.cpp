/*
 * Tests lookups in the static game tables: maps, monsters, stores, body parts, classes, mining
 * areas, music areas and big maps. Each test writes small JSON files with deliberate gaps and odd
 * entries, then asks for values at the edges. Lookups that find nothing answer with a null
 * pointer, an empty name, a special number or a default, and do not throw.
 */
#include <gtest/gtest.h>

#include "Game/Tables/ZqAreas.h"
#include "Game/Tables/ZqField.h"
#include "Game/Tables/ZqMiniMaps.h"
#include "Game/Tables/ZqTables.h"
#include "Support/Game/GameData.h"

namespace zq {
namespace {

TEST(StaticTables, SearchMapsButNotMonstersOrStores) {
    const GameData data;
    data.Write("maps.json", R"({"maps": [{"index": 0}, {"index": 7, "code": "pit"}]})");
    data.Write("monsters.json", R"({"monsters": [{"index": 0, "war": 2.5}, {"index": 5}]})");
    data.Write("stores.json", R"({"stores": [{"goods": [6, 4000000000]}], "recipes": [{"fee": 9}]})");
    EXPECT_EQ(ZqTables::Map(7)->code, "pit");
    // Maps are found by their "index", so 7 works from second place. Monsters go by position: the
    // one with index 5 stands second and is not found as 5.
    EXPECT_EQ(ZqTables::Map(1), nullptr);
    EXPECT_EQ(ZqTables::Monster(0)->war, 2.5f);
    // The file gives no level, so the default of 1 applies.
    EXPECT_EQ(ZqTables::Monster(0)->level, 1);
    EXPECT_EQ(ZqTables::Monster(5), nullptr);
    EXPECT_EQ(ZqTables::Store(0)->goods.at(1), 4000000000);
    // The default depends on the kind of goods: all bits set for a weapon, 0 for an animus.
    EXPECT_EQ(ZqTables::Store(0)->GoodUpt(ServerItemTable::Weapon), 0xFFFFFFFF);
    EXPECT_EQ(ZqTables::Store(0)->GoodUpt(ServerItemTable::Animus), 0u);
    EXPECT_EQ(ZqTables::Recipe(0)->fee, 9);
}

TEST(StaticTables, FindAPartsModelForARace) {
    const GameData data;
    // Model 0x200005, which race-sex 3 wears as 0x300005.
    data.Write("items.json", R"({
        "meshes": {"id": [3145733], "glb": ["rivo_upper_5.glb"]},
        "parts": [{"model": [2097157, 3145733], "glb": ["own.glb", "later.glb"], "exact": [0, 1]},
                  {"model": [2097157]}, {}, {}, {}, {"model": [2097157]}]})");
    // 2097157 is 0x200005. For race-sex 3 it becomes 0x300005, or 3145733, which the mesh list
    // holds; race-sex 2 keeps 0x200005, which it lacks.
    EXPECT_EQ(ZqTables::PartGlbForRace(0, 0, 3), "rivo_upper_5.glb");
    EXPECT_EQ(ZqTables::PartGlbForRace(0, 0, 2), "");
    EXPECT_EQ(ZqTables::PartGlbForRace(1, 0, 3), "") << "the file names another body part";
    // Part 5 accepts the file although its name says "upper", unlike part 1.
    EXPECT_EQ(ZqTables::PartGlbForRace(5, 0, 3), "rivo_upper_5.glb");
    bool exact = false;
    EXPECT_EQ(ZqTables::PartGlb(0, 1, &exact), "later.glb");
    EXPECT_TRUE(exact);
    EXPECT_EQ(ZqTables::PartModel(9, 0), -1);
    // Not every model is changed for the race: 0x200705 and 0x210005 stay as they are, unlike
    // 0x200005 above.
    EXPECT_EQ(ZqTables::RaceModel(0x200705, 3), 0x200705);
    EXPECT_EQ(ZqTables::RaceModel(0x210005, 3), 0x210005);
}

TEST(StaticTables, ReadTheWeaponKindFromAFileName) {
    EXPECT_EQ(ZqTables::WeaponKind("Item/Weapon/DUDODIR_WEAPON_SWORD_01.glb"), "SWORD");
    EXPECT_EQ(ZqTables::WeaponKind("x_weapon_bow"), "BOW");
    // The kind starts right after _WEAPON_ and its first character is taken even if it is an
    // underscore, which would otherwise end it.
    EXPECT_EQ(ZqTables::WeaponKind("A_WEAPON__X"), "_X");
    // Only the name after the last slash or backslash is searched, and here the marker is in the
    // folder.
    EXPECT_EQ(ZqTables::WeaponKind("a_weapon_b\\shield.glb"), "NONE");
}

TEST(StaticTables, HaveAnswersForAnUnknownRace) {
    EXPECT_EQ(ZqTables::PlayerSpeed(4, false), 37.5f);
    EXPECT_EQ(ZqTables::PlayerSpeed(9, true), 60);
    EXPECT_EQ(ZqTables::PlayerModel(5).Prefix, "DUDODIR");
    EXPECT_EQ(ZqTables::StartClass(7), "AWB0");
    EXPECT_EQ(ZqTables::RaceName(6), "race 6");
}

TEST(FieldData, FindsThePlacingSkillThroughTheClassHistory) {
    const GameData data;
    data.Write("classes.json", R"({"classes": [
        {"index": 1, "code": "BWB0", "dt": 10, "children": [99, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30]},
        {"index": 3, "dt": 30, "skills": [404, 501]}, {"index": 7, "skills": [502]}]})");
    data.Write("skills.json", R"({"class": [
        {"i": 8, "key": 501, "blocks": [{"kind": 1, "lv": []}, {"kind": 1, "lv": [42]}, {"kind": 1, "lv": [43]}]},
        {"i": 9, "key": 502, "blocks": [{"kind": 1, "lv": [42]}]}]})");
    const uint16_t history[] = {3, 0xFFFF, 7};
    // 0xFFFF marks an empty slot in the history and is not counted.
    EXPECT_EQ(ZqField::Promotions(history), 2);
    // Class 1 has no skills, so the history is searched. Class 3 lists 404, which no skill has,
    // and 501, whose first block is empty and whose second holds 42, giving skill 8.
    EXPECT_EQ(ZqField::PlacementSkill(1, history, 42), 8);
    // The current class is asked before its history: class 7 answers with 9 although class 3 would
    // give 8.
    EXPECT_EQ(ZqField::PlacementSkill(7, history, 42), 9);
    // Only the first filled block counts, so the 43 in the third is not found.
    EXPECT_EQ(ZqField::PlacementSkill(1, history, 43), -1);
    // Children name a class by its "dt": 30 is class 3, and 99 is nobody. Repeats are kept, but
    // the list holds ten at most. The explicit length 6 takes in the closing zero byte, which is
    // trimmed like the space.
    EXPECT_EQ(ZqField::NextClasses(ZqField::ClassByCode(std::string_view(" BWB0\0", 6))).size(), 10u);
    EXPECT_EQ(ZqField::ClassByCode("bwb0"), nullptr);
}

TEST(FieldData, KnowsStructuresAndMiningAreas) {
    const GameData data;
    data.Write("field.json", R"({"traps": [{"hp": 70}], "mine_areas": {"4": [[1, 2], [0, 0, 100, 100]], "x": []}})");
    EXPECT_EQ(ZqField::Of(ObjKind::Trap, 0)->hp, 70);
    EXPECT_EQ(ZqField::Of(ObjKind::Unit, 0), nullptr);
    // The malformed [1, 2] is dropped and takes no number, so the rectangle is area 0. Its edges
    // belong to it: 100 is inside, 101 is not, and 255 means no area.
    EXPECT_EQ(ZqField::MineIndexAt(4, 100, 50), 0);
    EXPECT_EQ(ZqField::MineIndexAt(4, 101, 50), 255);
    EXPECT_TRUE(ZqField::MineAllowedAt(4, 255));
    // Map 5 lists no mining areas, so mining is refused there, while map 4 accepts even 255.
    EXPECT_FALSE(ZqField::MineAllowedAt(5, 255));
    EXPECT_NEAR(ZqField::InFront({0, 5, 0}, 90, 10).x, -10, 1e-4);
}

TEST(FieldData, NamesATextAtTheEdgesOfEachRunOfCodes) {
    EXPECT_EQ(ZqField::TowerErrorText(11), 1259);
    EXPECT_EQ(ZqField::TowerErrorText(12), 1264);
    EXPECT_EQ(ZqField::TowerErrorText(16), 1263);
    EXPECT_EQ(ZqField::TrapErrorText(22), 3233);
    EXPECT_EQ(ZqField::MineErrorText(11), 1248);
    // 0 means that the code has no text.
    EXPECT_EQ(ZqField::MineErrorText(14), 0);
    EXPECT_EQ(ZqField::SelectClassText(5), 1405);
    EXPECT_EQ(ZqField::InitClassText(-1), 2069);
}

std::string AreaAt(std::string_view map, float x, float z) {
    const ZqAreas::Area* area = ZqAreas::At(map, x, z);
    return area ? area->Name : "none";
}

TEST(MusicAreas, CoverTheMapUpToAndIncludingItsEdges) {
    const GameData data;
    data.Write("bgm_areas.json", R"({"maps": {
        "Town": {"w": 3, "h": 2, "bounds_xz": [0, 0, 30, 20], "rle": [2, 1, -5, 0, 1, 2, 1, 9, 1, 1, 7],
                 "areas": [{"name": "fields"}, {"name": "market"}, {"name": "gate"}]},
        "Vast": {"w": 2e9, "h": 2e9, "bounds_xz": [0, 0, 1, 1], "rle": [2e9, 0], "areas": [{"name": "void"}]},
        "Flat": {"w": 1, "h": 1, "bounds_xz": [0, 0, 0, 0], "areas": [{}]},
        "Bad": {"w": 0, "h": 1, "bounds_xz": [0, 0, 1, 1]}}})");
    // Runs are pairs of count and area, laid row by row over cells of 10 by 10. They give market,
    // market, gate, then 9, then market; the negative run and the odd 7 at the end are skipped,
    // and the sixth cell falls to area 0. Map names match in any case.
    EXPECT_EQ(AreaAt("TOWN", 0, 0), "market");
    // x = 30 would be column 3 of 0 to 2; the far edge counts as part of the last column.
    EXPECT_EQ(AreaAt("town", 30, 5), "gate");
    EXPECT_EQ(AreaAt("town", 5, 15), "none") << "a cell of an unlisted area";
    EXPECT_EQ(AreaAt("town", 15, 20), "market");
    EXPECT_EQ(AreaAt("town", 25, 15), "fields") << "a cell that no run reaches";
    EXPECT_EQ(AreaAt("town", 31, 5), "none");
    // This map has 4e18 cells, far too many to unpack, so the answer must come from the runs
    // alone.
    EXPECT_EQ(AreaAt("vast", 1, 1), "void");
    // Bounds without any width leave nothing to divide by, so there is no area.
    EXPECT_EQ(AreaAt("flat", 0, 0), "none");
    EXPECT_FALSE(ZqAreas::HasMap("bad"));
}

TEST(BigMaps, PlaceAPositionWithNorthUp) {
    const GameData data;
    data.Write("minimap.json", R"({"maps": [{"w": 1}, {"i": 2}, {"i": 2, "w": 400, "h": 200, "ox": 10, "oy": 20}]})");
    // The second entry for map 2 has the sizes and is the one returned.
    const MiniMapDef* picture = ZqMiniMaps::Get(2);
    EXPECT_EQ(ZqMiniMaps::Get(-1), nullptr);
    // x is 10 + 0.25 * 400 = 110. z runs upwards on the picture, so y is 20 + (1 - 0.75) * 200 =
    // 70. The height of 7 plays no part.
    EXPECT_EQ(ZqMiniMaps::ToPicture(picture, {25, 7, 75}, {0, 0, 0}, {100, 0, 100}), glm::vec2(110, 70));
    // Bounds of zero width cannot be scaled, so there is no position.
    EXPECT_EQ(ZqMiniMaps::ToPicture(picture, {25, 7, 75}, {0, 0, 0}, {0, 0, 100}), std::nullopt);
}

}  // namespace
}  // namespace zq
