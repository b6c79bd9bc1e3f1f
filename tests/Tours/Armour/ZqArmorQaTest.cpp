/*
 * Checks the helpers behind the armour tour without running a tour. Literal tables pin how options
 * are read, which item codes a race gets, and how a list of model files is named, counted,
 * compared and judged. Further tests load the sample game's data and follow item indexes through
 * CharacterFactory::ShapeFiles to file names, looking on disk for many of the files. Those tests
 * need the built sample game and stop at once without its item table. Lists of worn parts and of
 * model files share one slot order throughout: upper, lower, gloves, shoes, helmet, shield,
 * weapon, cloak.
 */
#include <gtest/gtest.h>

#include "Base/Text.h"
#include "Game/Items/ZqItemUse.h"
#include "Game/Tables/ZqTables.h"
#include "Support/Game/GameData.h"
#include "Support/SampleGame.h"
#include "Tours/Armour/ZqArmorQa.h"
#include "Tours/Harness/TourRoads.h"
#include "View/Characters/CharacterFactory.h"

namespace zq {
namespace {

using Role = ZqArmorQa::Role;

TEST(ArmourTour, OptionsFallBackToTheirDefaultsOnAnythingTheyDoNotKnow) {
    const struct {
        std::vector<std::string> Arguments;
        Role Role;
        int Race;
        double Minutes;
    } cases[] = {
        {{}, Role::Wearer, 0, 12},
        {{"-zqArmorQaRole", "observer", "-zqArmorQaRace", "4"}, Role::Observer, 4, 12},
        {{"-zqArmorQaRole", "look", "-zqArmorQaRace", "2"}, Role::Look, 2, 12},
        // Only the exact words choose a role.
        {{"-zqArmorQaRole", "Observer"}, Role::Wearer, 0, 12},
        {{"-zqArmorQaRole", "LOOK"}, Role::Wearer, 0, 12},
        {{"-zqArmorQaRace", "7"}, Role::Wearer, 0, 12},
        {{"-zqArmorQaRace", "x"}, Role::Wearer, 0, 12},
        {{"-zqArmorQaMinutes", "0.5"}, Role::Wearer, 0, 0.5},
        {{"-zqArmorQaMinutes", "soon"}, Role::Wearer, 0, 12},
        {{"-zqArmorQaMinutes", "-3"}, Role::Wearer, 0, 12},
        // The first occurrence wins; an option at the very end has no value.
        {{"-zqArmorQaRace", "3", "-zqArmorQaRace", "1"}, Role::Wearer, 3, 12},
        {{"-zqArmorQaRole"}, Role::Wearer, 0, 12},
    };
    // Each case lists only the options, and the program name is put in front of them here, as on a
    // real command line. The trace prints the whole list, so a failure shows which case it belongs
    // to.
    for (const auto& c : cases) {
        std::vector<std::string> arguments{"zqclient"};
        arguments.insert(arguments.end(), c.Arguments.begin(), c.Arguments.end());
        SCOPED_TRACE(testing::PrintToString(arguments));
        const ZqArmorQa::Options options = ZqArmorQa::Read(arguments);
        EXPECT_EQ(options.Role, c.Role);
        EXPECT_EQ(options.Race, c.Race);
        EXPECT_DOUBLE_EQ(options.Minutes, c.Minutes);
    }
    // These two options take free text and are handed back unchanged. A word that looks like a
    // role, such as Wearer, is just a value here.
    const std::vector<std::string> watching{"zqclient", "-zqArmorQaWatch", "Wearer", "-zqArmorQaMeet", "meet"};
    EXPECT_EQ(ZqArmorQa::Read(watching).Watch, "Wearer");
    EXPECT_EQ(ZqArmorQa::Read(watching).Meet, "meet");
}

TEST(ArmourTour, EachRaceGetsItsOwnSetShieldAndCloak) {
    const struct {
        uint8_t Race;
        std::array<std::string, 7> Codes;
        std::string_view Potion;
    } cases[] = {
        {0, {"iubwa04", "ilbwa04", "igbwa04", "isbwa04", "ihbwa04", "idbca04", "ikbb001"}, "ipbhp01"},
        {1, {"iubwa04", "ilbwa04", "igbwa04", "isbwa04", "ihbwa04", "idbca04", "ikbb001"}, "ipbhp01"},
        {2, {"iucwa04", "ilcwa04", "igcwa04", "iscwa04", "ihcwa04", "idbca04", "ikcc001"}, "ipchp01"},
        {3, {"iucwa04", "ilcwa04", "igcwa04", "iscwa04", "ihcwa04", "idbca04", "ikcc001"}, "ipchp01"},
        {4, {"iuawa04", "ilawa04", "igawa04", "isawa04", "ihawa04", "idaaa04", "ikaa001"}, "ipahp01"},
    };
    // Races 0 and 1 expect identical codes, and so do 2 and 3, while race 4 has its own. The order
    // is the five body pieces, then shield, then cloak, so entry 6 of this list is the cloak
    // although the cloak's part number is 7.
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.Race));
        EXPECT_EQ(ZqArmorQa::Codes(c.Race), c.Codes);
        EXPECT_EQ(TourRoads::PotionOf(c.Race), c.Potion);
    }
}

TEST(ArmourTour, PartsNameTheSlotsAndCountTheArmourOfTheFirstFive) {
    // A missing list has its own text, unlike a list with an empty entry, which prints a dash for
    // that slot.
    EXPECT_EQ(ZqArmorQa::Parts(nullptr), "(none)");
    // Position alone decides the slot name. The folder, written with either kind of slash, and the
    // .glb ending are cut off, so entry 6 prints as weapon=KNIFE.
    const std::vector<std::string> files{"Item/Armor/P_ARMOR_UPPER_001.glb",
                                         "Item/Armor/P_ARMOR_LOWER_001.glb",
                                         "Character/Player/P_DEFAULT_GLOVES_000.glb",
                                         "Item/Armor/P_ARMOR_SHOES_001.glb",
                                         "Item/Armor/P_ARMOR_HELMET_001.glb",
                                         "",
                                         "Item\\Weapon\\KNIFE.glb",
                                         "Item/Armor/P_ARMOR_CLOAK_001.glb",
                                         "Character/Player/P_DEFAULT_FACE_000.glb",
                                         "Character/Player/P_HAIR.glb"};
    // Ten entries, nine slot names: the extra hair file is left out.
    EXPECT_EQ(ZqArmorQa::Parts(&files),
              "upper=P_ARMOR_UPPER_001, lower=P_ARMOR_LOWER_001, gloves=P_DEFAULT_GLOVES_000, shoes=P_ARMOR_SHOES_001, "
              "helmet=P_ARMOR_HELMET_001, shield=-, weapon=KNIFE, cloak=P_ARMOR_CLOAK_001, face=P_DEFAULT_FACE_000");
    // Upper, lower, shoes and helmet are armour files, while the gloves show the default body,
    // which makes four of five. Swapping the upper for a default one below leaves three.
    EXPECT_EQ(ZqArmorQa::ArmourParts(files), 4);
    std::vector<std::string> three = files;
    three[0] = "Character/Player/P_DEFAULT_UPPER_000.glb";
    EXPECT_EQ(ZqArmorQa::ArmourParts(three), 3);
    // The cloak is not among the five that count.
    EXPECT_EQ(ZqArmorQa::ArmourParts({"", "", "", "", "", "", "", "Item/Armor/P_ARMOR_CLOAK_001.glb"}), 0);
}

TEST(ArmourTour, TheShapeComparesTheFirstEightEntriesOnly) {
    std::array<std::string, 10> expected{"a", "b", "c", "d", "e", "", "w", "k", "face", ""};
    std::vector<std::string> loaded(expected.begin(), expected.end());
    EXPECT_TRUE(ZqArmorQa::SameShape(expected, loaded));
    // Entry 8 is the face, which may differ freely, while entry 7, the cloak, must match even when
    // one side is merely empty.
    loaded[8] = "another face";
    EXPECT_TRUE(ZqArmorQa::SameShape(expected, loaded));
    loaded[7] = "";
    EXPECT_FALSE(ZqArmorQa::SameShape(expected, loaded));
    // The five entries that remain still equal a to e, so this failure comes from the length
    // alone: a list too short to hold the weapon and the cloak is no match and must not be read
    // past its end.
    loaded.resize(5);
    EXPECT_FALSE(ZqArmorQa::SameShape(expected, loaded));
}

TEST(ArmourTour, TheAppearanceCheckNamesEverySlotThatShowsTheWrongPart) {
    const std::string armour = "Item/Armor/DUDO_ARMOR_UPPER_001.glb";
    const std::string plain = "Character/Player/DUDO_DEFAULT_UPPER_000.glb";
    const std::string other = "Item/Armor/VANTOR_ARMOR_UPPER_001.glb";
    using Look = ZqArmorQa::SlotLook;
    // All five body slots share one upper file, and the full set is still expected to pass. The
    // check therefore goes by the race's prefix and by armour against default, not by whether a
    // lower slot shows a lower piece.
    std::array<Look, 8> dressed;
    for (size_t t = 0; t < 5; ++t)
        dressed[t] = {true, "Piece", armour};
    dressed[5] = {true, "Buckler", "Item/Shield/COM_ARMOR_SHIELD_001.glb"};
    dressed[6] = {true, "Knife", std::string()};
    dressed[7] = {true, "Mantle", "Item/Armor/DUDO_ARMOR_CLOAK_001.glb"};
    // Only the five body slots need a default file. Shield, weapon and cloak keep an untouched
    // SlotLook, and the bare body is expected to give no problem for them.
    std::array<Look, 8> bare;
    for (size_t t = 0; t < 5; ++t)
        bare[t] = {false, "", plain};

    // The array is taken by value, so each case changes one slot of its own copy and dressed and
    // bare stay intact for the next case.
    const auto with = [](std::array<Look, 8> slots, size_t t, Look look) {
        slots[t] = std::move(look);
        return slots;
    };
    // A worn body slot with the wrong file is reported with the item's name and the file shown, or
    // a dash if the list has no such entry. A worn shield or cloak without a file is only called
    // missing, and an empty body slot must show a default file. The helmet is excused for races 2
    // and 3 alone, which is why the same helmet look is tried with 2, 3 and 4.
    const struct {
        const char* Name;
        std::array<Look, 8> Slots;
        uint8_t Race;
        std::vector<std::string> Problems;
    } cases[] = {
        {"the full set", dressed, 0, {}},
        {"the default body", bare, 0, {}},
        {"a worn upper that shows the body",
         with(dressed, 0, {true, "Hauberk", plain}),
         0,
         {"upper (Hauberk) shows DUDO_DEFAULT_UPPER_000"}},
        {"another race's armour",
         with(dressed, 1, {true, "Greaves", other}),
         0,
         {"lower (Greaves) shows VANTOR_ARMOR_UPPER_001"}},
        {"no list at all", with(dressed, 2, {true, "Gauntlets", std::nullopt}), 0, {"gloves (Gauntlets) shows -"}},
        {"the helmet of the third race-sex", with(dressed, 4, {true, "Helm", plain}), 2, {}},
        {"the helmet of the fourth race-sex", with(dressed, 4, {true, "Helm", plain}), 3, {}},
        {"the helmet of the fifth race-sex",
         with(dressed, 4, {true, "Helm", plain}),
         4,
         {"helmet (Helm) shows DUDO_DEFAULT_UPPER_000"}},
        {"a shield without a file is missing, never shown wrong",
         with(dressed, 5, {true, "Buckler", ""}),
         0,
         {"shield missing"}},
        {"a cloak past the end of the list", with(dressed, 7, {true, "Mantle", std::nullopt}), 0, {"cloak missing"}},
        {"the weapon is never checked", with(dressed, 6, {true, "Knife", std::nullopt}), 0, {}},
        {"an empty lower that shows armour", with(bare, 1, {false, "", armour}), 0, {"lower not default"}},
        {"an empty shoe slot without a file", with(bare, 3, {false, "", std::nullopt}), 0, {"shoes not default"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The prefix stays DUDO for every race number, so between the three helmet cases nothing
        // but the race can change the result.
        EXPECT_EQ(ZqArmorQa::Problems(c.Slots, c.Race, "DUDO"), c.Problems);
    }
}

TEST(ArmourTour, AModelOfAnOlderOutfitFailsEvenWhenEverySlotLooksRight) {
    // The first argument says whether the model matches the worn items, the second lists the slot
    // problems. A pass needs a match and an empty list.
    EXPECT_EQ(ZqArmorQa::Verdict(true, {}), std::pair(true, std::string()));
    EXPECT_EQ(ZqArmorQa::Verdict(true, {"lower not default", "cloak missing"}),
              std::pair(false, std::string("lower not default; cloak missing")));
    EXPECT_EQ(ZqArmorQa::Verdict(false, {}), std::pair(false, std::string("model != shape of the worn items")));
    // When both go wrong, only the slot problems are told, since they say more; the general text
    // about the shape appears when there is no slot to name.
    EXPECT_EQ(ZqArmorQa::Verdict(false, {"shield missing"}), std::pair(false, std::string("shield missing")));
}

/// Every piece that the tour gives each race is in the sample game's item table, may be worn by that race, and
/// shows on it as an armour model of its own body that the game ships.
TEST(ArmourTour, EverySetPieceExistsAndShowsAsArmourOnItsRace) {
    const Path game = SampleGameFolder();
    ASSERT_TRUE(Files::IsFile(game / "ZqData" / "itemdb.json")) << "build the target sample_game first";
    const GameData data{{"--data", game.string()}};
    // The item table is read here as plain JSON, so the tour's codes are held against the data
    // itself and not against the tour's own idea of it.
    const Json items = MiniJson::Parse(Files::ReadText(game / "ZqData" / "itemdb.json"));
    // Section names lead to part numbers. Number 6, the weapon, is left out because the set has
    // none, and a section not listed here ends up as -1.
    const std::map<std::string, int, std::less<>> parts{{"UPPER", 0},  {"LOWER", 1},  {"GLOVES", 2}, {"SHOES", 3},
                                                        {"HELMET", 4}, {"SHIELD", 5}, {"CLOAK", 7}};
    struct Found {
        int Part = -1;
        int Index = -1;
        uint32_t Code = 0;
    };
    // A code that no table holds returns the defaults, with Part at -1, which the assertion below
    // catches. The search does not stop at a match, so a code found twice would give its last
    // place.
    const auto find = [&](std::string_view code) {
        Found found;
        for (const Json& table : items["tables"].Items()) {
            for (const Json& item : table["items"].Items()) {
                if (item["code"].ToStr() != code) continue;
                const auto part = parts.find(table["section"].ToStr());
                found = {part == parts.end() ? -1 : part->second, item["i"].ToInt(),
                         static_cast<uint32_t>(item["c"].ToInt())};
            }
        }
        return found;
    };
    for (uint8_t race = 0; race < 5; ++race) {
        const std::string prefix(ZqTables::PlayerModel(race).Prefix);
        CharacterFactory::Parts worn;
        worn.fill(CharacterFactory::Empty);
        const std::array<std::string, 7> codes = ZqArmorQa::Codes(race);
        for (size_t i = 0; i < codes.size(); ++i) {
            SCOPED_TRACE(Format("race {0} {1}", race, codes[i]));
            const Found found = find(codes[i]);
            // This has to be an assertion and come before the slot is filled: a Part of -1 cast to
            // size_t would index far outside the array.
            ASSERT_EQ(found.Part, ZqArmorQa::CodeTables[i]);
            // The counter-check below needs a race with a different set. Race 1 is tried against
            // 2, because race 0 wears the same codes, while races 2, 3 and 4 are tried against 0.
            EXPECT_TRUE(ZqItemUse::RaceOk(found.Code, race));
            // The worn pieces and the cloak are the race's own; the shield of the first four is shared.
            if (i != 5) EXPECT_FALSE(ZqItemUse::RaceOk(found.Code, race < 2 ? 2 : 0)) << "a set for every race";
            worn[static_cast<size_t>(found.Part)] = static_cast<uint16_t>(found.Index);
        }
        const std::array<std::string, 10> files = CharacterFactory::ShapeFiles(race, worn, -1, -1);
        std::vector<std::string> shown(files.begin(), files.end());
        SCOPED_TRACE(ZqArmorQa::Parts(&shown));
        // All five must be armour for every race here, including the helmets of races 2 and 3 that
        // the appearance check would let pass as default.
        EXPECT_EQ(ZqArmorQa::ArmourParts(shown), 5);
        for (const size_t t : {0, 1, 2, 3, 4, 7})
            EXPECT_NE(files[t].find("/" + prefix + "_ARMOR_"), std::string::npos) << ZqArmorQa::SlotNames[t];
        // The shield is looked at apart from the rest because its file need not carry the race's
        // prefix. Slot 6 is not checked, as no weapon was put on.
        EXPECT_NE(files[5].find("_ARMOR_SHIELD_"), std::string::npos);
        for (const size_t t : {0, 1, 2, 3, 4, 5, 7})
            EXPECT_TRUE(Files::IsFile(game / "Assets" / "out" / files[t])) << files[t];
    }
}

/// Item 16 of the first four parts dresses every body in its own armour, except the second body, whose first look
/// it is; no body's looks change for it, and the weapon beside it is a real one.
TEST(ArmourOutfit, ItemSixteenIsArmourOnEveryBodyButTheOneWhoseLookItIs) {
    const Path game = SampleGameFolder();
    ASSERT_TRUE(Files::IsFile(game / "ZqData" / "itemdb.json")) << "build the target sample_game first";
    const GameData data{{"--data", game.string()}};
    constexpr std::array<std::string_view, 4> Slots{"UPPER", "LOWER", "GLOVES", "SHOES"};
    // The look number is put behind two zeros, so look 3 of UPPER ends in _DEFAULT_UPPER_003.glb.
    // This gives three digits only for looks 0 to 9.
    const auto lookFile = [](std::string_view prefix, std::string_view slot, int look) {
        return Format("Character/Player/{0}_DEFAULT_{1}_{2}.glb", prefix, slot, Format("00{0}", look));
    };
    for (uint8_t race = 0; race < 5; ++race) {
        SCOPED_TRACE(Format("race {0}", race));
        const std::string prefix(ZqTables::PlayerModel(race).Prefix);
        CharacterFactory::Parts worn;
        worn.fill(CharacterFactory::Empty);
        for (size_t part = 0; part < 4; ++part)
            worn[part] = 16;
        worn[6] = 3;
        const std::array<std::string, 10> files = CharacterFactory::ShapeFiles(race, worn, -1, -1);
        for (size_t part = 0; part < 4; ++part) {
            // The same index 16 leads to two kinds of file: race 1 must show look 0 of its default
            // clothes, the other races their own armour numbered 001.
            const std::string expected = race == 1 ? lookFile(prefix, Slots[part], 0)
                                                   : Format("Item/Armor/{0}_ARMOR_{1}_001.glb", prefix, Slots[part]);
            EXPECT_EQ(files[part], expected);
            EXPECT_TRUE(Files::IsFile(game / "Assets" / "out" / files[part])) << files[part];
        }
        EXPECT_NE(files[6].find("_WEAPON_"), std::string::npos) << files[6];
        EXPECT_TRUE(Files::IsFile(game / "Assets" / "out" / files[6])) << files[6];

        // Every look of the body, worn as its base shape, still shows its own clothes.
        for (int look = 0; look < 5; ++look) {
            // Multiplying by 0x11111 repeats the look in five hex digits, so look 3 becomes
            // 0x33333 and all four parts checked below must show look 3.
            const CharacterFactory::Parts own =
                CharacterFactory::OwnParts(race, std::nullopt, uint32_t(look) * 0x11111);
            const std::array<std::string, 10> shown = CharacterFactory::ShapeFiles(race, own, -1, -1);
            for (size_t part = 0; part < 4; ++part)
                EXPECT_EQ(shown[part], lookFile(prefix, Slots[part], look)) << "look " << look;
        }
    }
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

/// The observer's reference: what the server says is worn, through the content's part files, never the shape
/// packets. A model built from a wrongly decoded shape differs from it.
TEST(ArmourTour, TheObserverHoldsTheModelToTheItemsTheServerSaysAreWorn) {
    const Path game = SampleGameFolder();
    ASSERT_TRUE(Files::IsFile(game / "ZqData" / "itemdb.json")) << "build the target sample_game first";
    const GameData data{{"--data", game.string()}};
    // Storage 1 means worn and 0 means in the bag, and an item is written as table:index, so 0:4
    // puts index 4 in part 0. The first line has no slot and must be skipped. If the bag line were
    // counted, part 7 would hold 1 and the comparison below would fail.
    const std::vector<std::string> reply = {
        "rizazi 0 gold 0",
        "slot 0 serial 11 item 0:4 amount 1 storage 1 dur 1 upt 0 dur 1",
        "slot 1 serial 12 item 1:4 amount 1 storage 1 dur 1 upt 0 dur 1",
        "slot 3 serial 13 item 7:1 amount 1 storage 0 dur 1 upt 0 dur 1",  // in the bag, not worn
        "slot x serial 14 item 2:z amount 1 storage 1 dur 1 upt 0 dur 1",  // unreadable
    };
    CharacterFactory::Parts worn;
    worn.fill(CharacterFactory::Empty);
    worn[0] = 4;
    worn[1] = 4;
    EXPECT_EQ(ZqArmorQa::WornParts(reply), worn);

    // The model is built from the same worn parts, so it must match; each later check then changes
    // one side only.
    const std::array<std::string, 10> files = CharacterFactory::ShapeFiles(0, worn, -1, -1);
    const std::vector<std::string> model(files.begin(), files.end());
    EXPECT_TRUE(ZqArmorQa::SameEquipment(0, worn, model));
    std::vector<std::string> swapped = model;
    std::swap(swapped[0], swapped[1]);
    EXPECT_FALSE(ZqArmorQa::SameEquipment(0, worn, swapped)) << "upper and lower read into each other's places";
    CharacterFactory::Parts bare;
    bare.fill(CharacterFactory::Empty);
    EXPECT_FALSE(ZqArmorQa::SameEquipment(0, bare, model)) << "armour shown that the server says is not worn";
    std::vector<std::string> otherHair = model;
    // Entry 4 is the helmet slot. SameShape would reject this change, but SameEquipment must not
    // compare that entry while no helmet is worn, as the server's item list cannot tell which hair
    // is right.
    otherHair[4] = "another hair";
    EXPECT_TRUE(ZqArmorQa::SameEquipment(0, worn, otherHair)) << "no helmet: the head shows the hair";
}

}  // namespace
}  // namespace zq
