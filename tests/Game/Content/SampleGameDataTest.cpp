// The sample game's tables, texts, walls, portals and key maps, read through the game's own loaders.
#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>

#include <gtest/gtest.h>

#include "Base/Clock.h"
#include "Base/Text.h"
#include "Game/Auction/ZqAuction.h"
#include "Game/Character/Step3Model.h"
#include "Game/Character/ZqCharInfo.h"
#include "Game/Field/ZqMiners.h"
#include "Game/Field/ZqMining.h"
#include "Game/Items/InvItem.h"
#include "Game/Items/ZqItemUse.h"
#include "Game/Keys/ZqKeyMap.h"
#include "Game/Mail/ZqMail.h"
#include "Game/Make/ZqMake.h"
#include "Game/Navigation/ZqPortals.h"
#include "Game/Navigation/ZqWalls.h"
#include "Game/Navigation/ZqWidths.h"
#include "Game/Presentation/ZqTipText.h"
#include "Game/Tables/DataFile.h"
#include "Game/Tables/ZqField.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Tables/ZqTables.h"
#include "Game/Text/ZqItemResults.h"
#include "Game/Text/ZqLang.h"
#include "Game/Units/ZqUnitData.h"
#include "Game/Units/ZqUnitRecords.h"
#include "Support/Game/GameData.h"
#include "Support/LogCapture.h"
#include "Support/SampleGame.h"

namespace zq {
namespace {

/// The sample game's folder as the game's own, with the console watched from before the first read.
class SampleGameData : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(Data() / "maps.json")) << "build the target sample_game first";
    }

    static Path Game() { return SampleGameFolder(); }
    static Path Data() { return Game() / "ZqData"; }
    static Path Assets() { return Game() / "Assets" / "out"; }
    static Path Client() { return Game() / "Assets" / "client"; }

    static Json ReadJson(const Path& file) { return MiniJson::Parse(Files::ReadText(file)); }

    ConsoleCapture _console;
    GameData _data{{"--data", SampleGameFolder().string()}};
};

std::string ProblemLines(const ConsoleCapture& console) {
    return console.Text();
}

TEST_F(SampleGameData, EveryTableLoadsWithoutAWord) {
    EXPECT_GE(ZqTables::Maps().size(), 9u);
    EXPECT_NE(ZqTables::Monster(0), nullptr);
    EXPECT_GE(ZqTables::Stores().size(), 91u);
    EXPECT_NE(ZqTables::Recipe(7), nullptr);
    EXPECT_NE(ZqStep3Data::Item(ClientItemTable::Potion, 0), nullptr);
    EXPECT_FALSE(ZqStep3Data::SfList(SfDef::SkillType).empty());
    EXPECT_FALSE(ZqStep3Data::SfList(SfDef::ForceType).empty());
    EXPECT_FALSE(ZqStep3Data::SfList(SfDef::ClassSkillType).empty());
    EXPECT_EQ(ZqStep3Data::Text(106), "OK");
    EXPECT_GT(ZqWidths::Monster(0), 0);
    EXPECT_FALSE(ZqField::Classes().empty());
    EXPECT_FALSE(ZqTables::PartGlb(6, 0).empty());
    EXPECT_EQ(ZqUnitRecords::Count(3), 2);
    EXPECT_GT(ZqUnitData::FrameHp(0), 0);
    EXPECT_TRUE(ZqItemResults::Text(7, 18, 103).has_value());
    EXPECT_GT(ZqStep3Data::TalicValue(0, 7), 0);
    EXPECT_NE(ZqField::MineIndexAt(0, -4440, 5260), ZqField::NoMineArea);
    for (const MapEntry& map : ZqTables::Maps()) {
        SCOPED_TRACE(map.code);
        EXPECT_NE(ZqPortals::FromTable(map.index), nullptr);
        const std::optional<Path> walls = ZqWalls::FindEbp(Client(), map.folder);
        ASSERT_TRUE(walls);
        EXPECT_GT(ZqWalls::Load(*walls).Count(), 0);
    }
    for (const int mode : {0, 1}) {
        EXPECT_FALSE(ZqKeyMap::Load(Data(), mode).All().empty());
    }
    ZqLang::Set("uk");
    EXPECT_EQ(ZqLang::Codes(), (std::vector<std::string>{"en", "uk"}));
    EXPECT_EQ(ZqStep3Data::Text(106), "Гаразд");
    EXPECT_EQ(ZqStep3Data::Item(ClientItemTable::Weapon, 0)->Name(), "Мисливський ніж");
    EXPECT_EQ(_console.CountAt(NetLogLevel::Warning) + _console.CountAt(NetLogLevel::Error), 0)
        << ProblemLines(_console);
}

TEST_F(SampleGameData, MapsPortalsAndMonstersPointAtWhatExists) {
    for (const MapEntry& map : ZqTables::Maps()) {
        SCOPED_TRACE(map.code);
        EXPECT_TRUE(std::filesystem::exists(Assets() / map.json));
        for (const ZqPortal& portal : *ZqPortals::FromTable(map.index)) {
            SCOPED_TRACE(portal.Code);
            if (portal.LinkMap == "0" && portal.Code.starts_with("dp_bd")) continue;  // a dungeon door
            ASSERT_NE(ZqTables::Map(portal.LinkMapIndex), nullptr);
            const std::vector<ZqPortal>* far = ZqPortals::FromTable(portal.LinkMapIndex);
            ASSERT_NE(far, nullptr);
            ASSERT_LT(portal.LinkPortalIndex, std::ssize(*far));
            // A portal leads to one that leads back.
            EXPECT_EQ(far->at(portal.LinkPortalIndex).LinkMapIndex, map.index);
        }
    }
    // The map's own portal file says the same as the table.
    for (const MapEntry& map : ZqTables::Maps()) {
        SCOPED_TRACE(map.code);
        const std::vector<ZqPortal> own = ZqPortals::Load(Client(), map.folder);
        const std::vector<ZqPortal>& listed = *ZqPortals::FromTable(map.index);
        ASSERT_EQ(own.size(), listed.size());
        for (size_t i = 0; i < own.size(); ++i) {
            EXPECT_EQ(own[i].Code, listed[i].Code);
            EXPECT_EQ(own[i].LinkMap, listed[i].LinkMap);
            EXPECT_EQ(own[i].UseRace, listed[i].UseRace);
            if (listed[i].LinkMap == "0") continue;
            const std::vector<ZqPortal>& far = *ZqPortals::FromTable(listed[i].LinkMapIndex);
            EXPECT_EQ(own[i].LinkPortal, far.at(static_cast<size_t>(listed[i].LinkPortalIndex)).Code);
        }
    }
    for (const std::string_view code : {"00000", "00001", "00002", "00102", "00F00"}) {
        bool found = false;
        for (int index = 0; const MonsterEntry* monster = ZqTables::Monster(index); ++index) {
            EXPECT_TRUE(std::filesystem::exists(Assets() / monster->glb)) << monster->glb;
            found = found || monster->code == code;
        }
        EXPECT_TRUE(found) << code;
    }
}

TEST_F(SampleGameData, StoresSellAndCraftWhatTheItemTableHolds) {
    for (const StoreEntry& store : ZqTables::Stores()) {
        if (store.name.empty()) continue;
        SCOPED_TRACE(store.name);
        EXPECT_TRUE(std::filesystem::exists(Assets() / store.glb)) << store.glb;
        EXPECT_FALSE(store.menu.empty());
        ASSERT_EQ(store.goods.size() % 2, 0u);
        for (size_t good = 0; good < store.goods.size(); good += 2) {
            const auto table = static_cast<ClientItemTable>(store.goods[good]);
            EXPECT_NE(ZqStep3Data::ItemByKey(table, static_cast<uint32_t>(store.goods[good + 1])), nullptr)
                << store.goods[good] << ":" << store.goods[good + 1];
        }
    }
    for (int index = 0; const NpcRecipe* recipe = ZqTables::Recipe(index); ++index) {
        SCOPED_TRACE(index);
        EXPECT_NE(ZqStep3Data::Item(static_cast<ClientItemTable>(recipe->table), recipe->item), nullptr);
        ASSERT_EQ(recipe->mats.size() % 3, 0u);
        for (size_t mat = 0; mat < recipe->mats.size(); mat += 3) {
            EXPECT_NE(ZqStep3Data::Item(static_cast<ClientItemTable>(recipe->mats[mat]), recipe->mats[mat + 1]),
                      nullptr);
        }
    }
    // Each home map has its hero, and the gem trader's parcel turns into the master's gift.
    for (const auto [store, race] : {std::pair{88, 0}, {89, 1}, {90, 2}}) {
        ASSERT_NE(ZqTables::Store(store), nullptr);
        EXPECT_EQ(ZqTables::Store(store)->race, race);
        EXPECT_TRUE(std::ranges::count(ZqTables::Store(store)->menu, 22) == 1);
    }
    EXPECT_EQ(ZqTables::Recipe(7)->mats, (std::vector<int32_t>{20, 362, 1}));
    EXPECT_EQ(ZqTables::Recipe(7)->table, 31);
}

// Every item's table is read in the server's numbering by the use rules and the mail's refusals; the item data numbers
// the tables its own way below 19, so each section is checked through the conversion that the client applies. The
// list holds every section that the sample game ships: a section that it does not name fails, so that a new one is
// given its meaning here before it can pass unread.
TEST_F(SampleGameData, ItemTablesMeanWhatTheUseRulesAndTheMailReadInThem) {
    struct Section {
        std::string_view Name;
        UseKind Kind;
        int MailRefusal;  ///< What attaching one to a mail answers: 0 allows it.
    };
    constexpr Section Sections[] = {
        {"UPPER", UseKind::Equip, 0},
        {"LOWER", UseKind::Equip, 0},
        {"GLOVES", UseKind::Equip, 0},
        {"SHOES", UseKind::Equip, 0},
        {"HELMET", UseKind::Equip, 0},
        {"WEAPON", UseKind::Equip, 0},
        {"SHIELD", UseKind::Equip, 0},
        {"CLOAK", UseKind::Equip, 0},
        {"RING", UseKind::Embellish, 0},
        {"AMULET", UseKind::Embellish, 0},
        {"BULLET", UseKind::Embellish, 0},
        {"TOOL", UseKind::MakeTool, 0},
        {"POTION", UseKind::Potion, 0},
        {"BAG", UseKind::Bag, 0},
        {"BATTERY", UseKind::None, 0},
        {"ORE", UseKind::None, 0},
        {"RESOURCE", UseKind::None, 0},
        {"FORCE", UseKind::Force, 0},
        {"UNITKEY", UseKind::UnitKey, 2768},
        {"UNIT_HELMET", UseKind::None, 0},
        {"UNIT_UPPER", UseKind::None, 0},
        {"UNIT_LOWER", UseKind::None, 0},
        {"UNIT_ARMS", UseKind::None, 0},
        {"UNIT_SHOULDER", UseKind::None, 0},
        {"UNIT_BACK", UseKind::None, 0},
        {"UNIT_BULLET", UseKind::None, 0},
        {"GIFT", UseKind::None, 0},
        {"MAP", UseKind::Map, 2770},
        {"TOWN", UseKind::Town, 0},
        {"DUNGEON", UseKind::None, 0},
        {"ANIMUS", UseKind::Animus, 0},
        {"TOWER", UseKind::GuardTower, 0},
        {"TRAP", UseKind::Trap, 0},
        {"SIEGEKIT", UseKind::SiegeKit, 0},
        {"TICKET", UseKind::None, 2769},
        {"DUNGEONSEAL", UseKind::None, 0},
        {"RECOVERY", UseKind::Recovery, 0},
        {"MATERIAL", UseKind::Box, 0},
        {"FIRECRACKER", UseKind::Firecracker, 0},
        {"MINER", UseKind::Miner, 0},
        {"RADAR", UseKind::Radar, 0},
        {"NPCLINK", UseKind::NpcLink, 0},
    };
    std::set<UseKind> kinds;
    std::set<std::string_view> seen;
    const Json items = ReadJson(Data() / "itemdb.json");
    for (const Json& table : items["tables"].Items()) {
        const std::string name = table.Str("section");
        SCOPED_TRACE(name);
        const auto expected = std::ranges::find(Sections, std::string_view(name), &Section::Name);
        if (expected == std::end(Sections)) {
            ADD_FAILURE() << "the item table's section " << name << " (table " << table.Int("table")
                          << ") is not listed here";
            continue;
        }
        EXPECT_TRUE(seen.insert(expected->Name).second) << "a section twice";
        for (const Json& entry : table["items"].Items()) {
            const ItemDef* def = ZqStep3Data::Item(static_cast<ClientItemTable>(table.Int("table")), entry.Int("i"));
            ASSERT_NE(def, nullptr) << entry.Str("code");
            const ServerItemTable server = ZqStep3Data::ServerTable(def->Table);
            const UseKind kind = ZqItemUse::Classify(server);
            kinds.insert(kind);
            EXPECT_EQ(kind, expected->Kind) << entry.Str("code") << " in server table " << TableNumber(server);
            // The unit key's table is refused before the item's own trade flag is read, the others after it.
            const InvItem held{.Table = server, .Index = static_cast<uint16_t>(entry.Int("i")), .Serial = 1};
            const int refusal = expected->MailRefusal == 2768 || def->Tradable ? expected->MailRefusal : 2767;
            EXPECT_EQ(ZqMail::AttachCheck(&held, false, false), refusal) << entry.Str("code");
        }
    }
    EXPECT_EQ(seen.size(), std::size(Sections)) << "a listed section that the sample game no longer ships";
    EXPECT_EQ(TableNumber(ZqStep3Data::ServerTable(ZqStep3Data::ItemOf(ServerItemTable{ZqMail::TblTicket}, 0)->Table)),
              ZqMail::TblTicket)
        << "the airship passes lie where the mail looks for tickets";
    for (int kind = static_cast<int>(UseKind::Equip); kind < static_cast<int>(UseKind::Unequip); ++kind) {
        EXPECT_TRUE(kinds.contains(static_cast<UseKind>(kind))) << "no item of use kind " << kind;
    }
}

TEST_F(SampleGameData, ItemsSkillsAndClassesReferToEachOther) {
    for (const SfDef& force : ZqStep3Data::SfList(SfDef::ForceType)) {
        if (force.OnEnemy()) EXPECT_GT(force.Range, 0) << force.NameEn;
    }
    for (int index = 0; index < 2; ++index) {
        const ItemDef* orb = ZqStep3Data::Item(ClientItemTable::Force, index);
        ASSERT_NE(orb, nullptr);
        const auto forces = ZqStep3Data::SfList(SfDef::ForceType);
        EXPECT_TRUE(std::ranges::any_of(forces, [&](const SfDef& sf) {
            return sf.Key == static_cast<uint32_t>(orb->ForceRecord);
        })) << orb->NameEn;
    }
    for (uint8_t raceSex = 0; raceSex < 5; ++raceSex) {
        const ClassDef* start = ZqField::ClassByCode(ZqTables::StartClass(raceSex));
        ASSERT_NE(start, nullptr) << int{raceSex};
        for (const ClassDef* next : ZqField::NextClasses(start)) {
            EXPECT_EQ(ZqField::ClassSkills(next).size(), next->skills.size()) << next->code;
            for (const ClassDef::Reward& reward : next->rewards) {
                EXPECT_NE(ZqStep3Data::ItemByKey(reward.kind, reward.key), nullptr) << next->code;
            }
        }
    }
    // The skill that the mastery checks cast buffs the caster for a minute and a half.
    const SfDef* focus = ZqStep3Data::Sf(SfDef::SkillType, 3);
    ASSERT_NE(focus, nullptr);
    EXPECT_TRUE(focus->OnSelf());
    EXPECT_EQ(focus->DurationMs[0], 90000u);
}

// Each class that character creation offers is one of the class table, which the making tools and the character
// window read: its name stands in both languages there, and a specialist, who builds, may use every making tool.
TEST_F(SampleGameData, EachClassOfCreationIsNamedAndItsBuildersMayUseTheMakingTools) {
    const Json creation = ReadJson(Data() / "creation.json");
    ASSERT_FALSE(creation["classes"].Members().empty());
    int specialists = 0;
    for (const auto& [code, strengths] : creation["classes"].Members()) {
        SCOPED_TRACE(code);
        const ClassDef* found = ZqField::ClassByCode(code);
        ASSERT_NE(found, nullptr) << "no class definition";
        ZqLang::Set("en");
        const std::optional<std::string> english = ZqCharInfo::ClassName(code);
        ZqLang::Set("uk");
        const std::optional<std::string> ukrainian = ZqCharInfo::ClassName(code);
        ZqLang::Set("en");
        ASSERT_TRUE(english && ukrainian) << "no name for the character window";
        EXPECT_NE(*english, *ukrainian);
        EXPECT_EQ(*english, found->name);
        if (found->type != 3) continue;
        ++specialists;
        const std::vector<int32_t> classes{static_cast<int32_t>(found - ZqField::Classes().data())};
        for (int kind = ZqMake::Weapon; kind <= ZqMake::Bullet; ++kind)
            EXPECT_TRUE(ZqMake::ClassMayUse(kind, classes)) << "tool " << kind;
    }
    EXPECT_GT(specialists, 0);
}

TEST_F(SampleGameData, EachRaceMayUseItsStartingGearAndWhatItsClassesGive) {
    const ItemDef* knife = ZqStep3Data::Item(ClientItemTable::Weapon, 0);
    const ItemDef* staff = ZqStep3Data::Item(ClientItemTable::Weapon, 5);
    ASSERT_TRUE(knife && staff);
    for (uint8_t raceSex = 0; raceSex < 5; ++raceSex) {
        EXPECT_TRUE(ZqItemUse::RaceOk(knife->Code, raceSex)) << int{raceSex};
        // The staff is for the peoples of force users, whose codes are below 4.
        EXPECT_EQ(ZqItemUse::RaceOk(staff->Code, raceSex), raceSex < 4) << int{raceSex};
        for (const ClassDef* next : ZqField::NextClasses(ZqField::ClassByCode(ZqTables::StartClass(raceSex)))) {
            for (const ClassDef::Reward& reward : next->rewards) {
                const ItemDef* item = ZqStep3Data::ItemByKey(reward.kind, reward.key);
                EXPECT_TRUE(item && ZqItemUse::RaceOk(item->Code, raceSex)) << next->code << " " << reward.key;
            }
        }
    }
}

// A new force user of each people with forces, with the first-lesson staff in the bag, learns the starter attack
// orb and its people's mending orb, and the class and mastery rule lets it cast both at once.
TEST_F(SampleGameData, ANewForceUserOfEachPeopleMayCastTheStarterForces) {
    const ItemDef* staff = ZqStep3Data::Item(ClientItemTable::Weapon, 10);
    ASSERT_NE(staff, nullptr);
    EXPECT_EQ(staff->WeaponType, 9);
    EXPECT_EQ(staff->Level, 1);
    constexpr int Dart = 4, DawnMend = 2, DuskMend = 3;
    for (uint8_t raceSex = 0; raceSex < 4; ++raceSex) {
        EXPECT_TRUE(ZqItemUse::RaceOk(staff->Code, raceSex)) << int{raceSex};
        const ClassDef* mage = ZqField::ClassByCode(raceSex < 2 ? "BFB0" : "CFB0");
        ASSERT_NE(mage, nullptr);
        ManualClock clock;
        Step3Model model(clock.AsClock());
        model.RaceSex = raceSex;
        model.Abilities.ClassIndexOf = [mage] { return mage->index; };
        const int mend = raceSex < 2 ? DawnMend : DuskMend;
        model.OnForces({{.Index = static_cast<uint16_t>(Dart)}, {.Index = static_cast<uint16_t>(mend)}}, {0, 0});
        for (const int orb : {Dart, mend}) {
            const ItemDef* item = ZqStep3Data::Item(ClientItemTable::Force, orb);
            ASSERT_NE(item, nullptr) << orb;
            EXPECT_EQ(item->Level, 1) << item->NameEn;
            const SfDef* force = ZqStep3Data::Sf(SfDef::ForceType, Step3Abilities::ForceRecordOf(orb));
            ASSERT_NE(force, nullptr) << item->NameEn;
            EXPECT_EQ(force->Attack, orb == Dart) << force->NameEn;
            EXPECT_TRUE(model.Abilities.Learned(force)) << force->NameEn;
            EXPECT_EQ(model.Abilities.ClassMasteryRule(force), 0) << force->NameEn << " race " << int{raceSex};
        }
    }
}

TEST_F(SampleGameData, KeyMapsBindWhatTheShortcutsPromise) {
    struct Expected {
        int Mode;
        std::string_view Action;
        std::string_view Key;
    };
    constexpr Expected Bindings[] = {
        {0, "INVENTORY", "I"},
        {0, "SKILL_WINDOW", "S"},
        {0, "FORCE_WINDOW", "F"},
        {0, "AVATAR_INFO_WINDOW", "C"},
        {0, "OPTION_WINDOW", "O"},
        {0, "PARTY_WINDOW", "P"},
        {0, "GUILD_WINDOW", "G"},
        {0, "MINIMAP", "M"},
        {0, "MACRO_WINDOW", "Y"},
        {0, "CHATING_MODE", "T"},
        {0, "RADAR_WINDOW", "R"},
        {0, "COMBAT_MODE", "A"},
        {0, "MOVE_MODE", "W"},
        {0, "AUTO_ATTACK_MODE", "Z"},
        {0, "HIDE_UI", "ALT+H"},
        {0, "KEYBOARD_MOVE_METHOD", "H"},
        {0, "ALL_WINDOW_CLOSE", "F12"},
        {0, "CANCEL_TARGET", "ESC"},
        {0, "SLOT_1", "F1"},
        {0, "CHANGE_BELT_KEY", "\\"},
        {0, "ATTACK", "SPACE"},
        {0, "ITEM_LOOTING", "X"},
        {0, "SKY_CAMERA_MODE", "ALT+S"},
        {1, "SKILL_WINDOW", "L"},
        {1, "SKY_CAMERA_MODE", "ALT+S"},
        {1, "KEYBOARD_MOVE_METHOD", "H"},
        {1, "MOVE_UP", "W"},
        {1, "ITEM_LOOTING", "X"},
        {1, "ATTACK", "SPACE"},
    };
    const ZqKeyMap maps[] = {ZqKeyMap::Load(Data(), 0), ZqKeyMap::Load(Data(), 1)};
    for (const Expected& expected : Bindings) {
        const ZqKeyMap& map = maps[expected.Mode];
        bool seen = false;
        for (const auto& [action, binding] : map.All()) {
            if (ZqKeyMap::ActionName(action) != expected.Action) continue;
            seen = true;
            EXPECT_EQ(binding.ToString(), expected.Key) << expected.Mode << " " << expected.Action;
        }
        EXPECT_TRUE(seen) << expected.Action;
    }
    for (const ZqKeyMap& map : maps) {
        std::set<std::string> keys;
        for (const auto& [action, binding] : map.All()) {
            if (binding.Bound()) EXPECT_TRUE(keys.insert(binding.ToString()).second) << binding.ToString();
        }
    }
}

TEST_F(SampleGameData, WalkersHaveTheirItemsModelsAndClips) {
    for (int category = 0; category < 6; ++category) {
        for (int index = 0; index < ZqUnitRecords::Count(category); ++index) {
            SCOPED_TRACE(Format("{0}:{1}", category, index));
            EXPECT_NE(ZqUnitRecords::PartItem(category, index), nullptr);
            EXPECT_FALSE(ZqUnitData::PartName(category, index).empty());
        }
    }
    for (int frame = 0; frame < 2; ++frame) {
        EXPECT_NE(ZqUnitRecords::KeyItem(frame), nullptr);
        EXPECT_TRUE(ZqUnitData::DefaultParts(static_cast<uint8_t>(frame)).has_value());
    }
    for (int bullet = 0; bullet < ZqUnitRecords::BulletCount(); ++bullet) {
        EXPECT_NE(ZqUnitRecords::BulletItem(bullet), nullptr);
    }
    const Json units = ReadJson(Data() / "units.json");
    for (const Json& part : units["parts"].Items()) {
        for (const Json& glb : part["glb"].Items()) {
            EXPECT_TRUE(std::filesystem::exists(Assets() / glb.ToStr())) << glb.ToStr();
        }
    }
    EXPECT_FALSE(units["events"].Items().empty());
}

/// The item that a (client table, index) pair of a data file names.
const ItemDef* ItemAt(const Json& table, const Json& index) {
    return ZqStep3Data::Item(static_cast<ClientItemTable>(table.ToInt()), index.ToInt());
}

// The quest, making, combining, animus and ground-model files are read by models that other parts of the game
// build; until then their references are checked here, on the raw files.
TEST_F(SampleGameData, FilesOfLaterModelsReferToWhatExists) {
    const Json quests = ReadJson(Data() / "quests.json");
    for (const int index : {1, 21, 41}) {
        const Json* quest = nullptr;
        for (const Json& candidate : quests["quests"].Items()) {
            if (candidate.Int("i") == index) quest = &candidate;
        }
        ASSERT_NE(quest, nullptr) << index;
        // The first quest of each race ends with that race's training bag.
        const Json& last = (*quest)["items"].Items().back();
        EXPECT_EQ(last.Int("t"), 14);
        EXPECT_EQ(last.Int("i"), index / 20);
    }
    for (const Json& quest : quests["quests"].Items()) {
        SCOPED_TRACE(quest.Str("c"));
        for (const char* key : {"name", "brief", "desc", "done"}) {
            for (const Json& id : quest[key].Items())
                EXPECT_TRUE(quests["texts"].Has(ToText(id.ToInt())));
        }
        for (const Json& item : quest["items"].Items())
            EXPECT_NE(ItemAt(item["t"], item["i"]), nullptr);
        for (const Json& act : quest["acts"].Items()) {
            if (act.Has("m")) EXPECT_NE(ZqTables::Monster(act.Int("m")), nullptr);
        }
    }
    const Json make = ReadJson(Data() / "make.json");
    for (const Json& recipe : make["recipes"].Items()) {
        EXPECT_NE(ItemAt(recipe[1], recipe[2]), nullptr) << recipe[0].ToInt();
        for (size_t material = 7; material + 2 < recipe.Size(); material += 3) {
            if (recipe[material + 2].ToInt() > 0) EXPECT_NE(ItemAt(recipe[material], recipe[material + 1]), nullptr);
        }
    }
    const Json combine = ReadJson(Data() / "combine.json");
    for (const Json& recipe : combine["recipes"].Items()) {
        for (size_t material = 4; material + 4 < recipe.Size(); material += 5) {
            if (recipe[material].ToInt() == 255) continue;
            const auto table = static_cast<ClientItemTable>(recipe[material].ToInt());
            EXPECT_NE(ZqStep3Data::ItemByKey(table, ToUInt32(recipe[material + 2])), nullptr) << recipe[0].ToInt();
        }
    }
    const Json animus = ReadJson(Data() / "animus.json");
    for (const Json& kind : animus["kinds"].Items()) {
        for (const Json& model : kind["models"].Items())
            EXPECT_TRUE(std::filesystem::exists(Assets() / model.ToStr()));
    }
    const Json potions = ReadJson(Data() / "potion_effects.json");
    for (const JsonMember& potion : potions["items"].Members()) {
        EXPECT_NE(ZqStep3Data::Item(ClientItemTable::Potion, ParseInt<int>(potion.Key).value_or(-1)), nullptr);
    }
    const Json sets = ReadJson(Data() / "setitems.json");
    for (const Json& set : sets["sets"].Items()) {
        for (size_t part = 0; part + 1 < set[1].Size(); part += 2) {
            const auto table = static_cast<ClientItemTable>(set[1][part].ToInt());
            EXPECT_NE(ZqStep3Data::ItemByKey(table, ToUInt32(set[1][part + 1])), nullptr);
        }
    }
}

std::vector<std::string> Matches(std::string_view text, const std::regex& pattern) {
    std::vector<std::string> found;
    const std::string copy(text);
    for (auto match = std::sregex_iterator(copy.begin(), copy.end(), pattern); match != std::sregex_iterator();
         ++match) {
        found.push_back(match->str());
    }
    return found;
}

/// The printf-style fields of a text, in order, since a caller fills them by position.
std::vector<std::string> Fields(std::string_view text) {
    static const std::regex field("%[-+ 0#]*[0-9]*(\\.[0-9]+)?[dsuxXfc%]|\\{[0-9]+[^}]*\\}");
    return Matches(text, field);
}

/// The named fields of a data text, such as %MONSTER, which the quest journal fills in.
std::vector<std::string> NamedFields(std::string_view text) {
    static const std::regex field("%[A-Z_]+");
    return Matches(text, field);
}

// The stand-in server opens a farm zone at each herd of four or more and keys it by its map and herd; the sample game
// names each of them in English, and the Ukrainian file translates that name.
TEST_F(SampleGameData, TheFarmZonesHaveNamesInBothLanguages) {
    constexpr std::string_view Zones[] = {"NeutralB.1",   "NeutralC.1",   "NeutralC.3",   "NeutralA.1", "NeutralBS1.1",
                                          "NeutralAS1.1", "NeutralCS1.1", "Platform01.1", "Sette.1"};
    std::map<std::string_view, std::string> english;
    for (const char* language : {"en", "uk"}) {
        ZqLang::Set(language);
        for (const std::string_view zone : Zones) {
            const std::string name = ZqLang::Data("autofarm_zone", zone);
            EXPECT_NE(name, zone) << language;
            if (english.contains(zone)) EXPECT_NE(name, english[zone]) << language << " " << zone;
            english.emplace(zone, name);
        }
    }
    ZqLang::Set("en");
}

// Ukrainian declines a name after a preposition ("до Алхіміка"), while a format can only put in its plain form. So no
// Ukrainian format puts a name right after one, bare or in quotes: it asks "Кому: %s" instead. The few that do take a
// number or a time; "на", "за" and "через" take only amounts and times here, and are left out.
TEST_F(SampleGameData, NoUkrainianFormatPutsANameAfterAPreposition) {
    const std::regex afterPreposition(
        "(^|\\s|\\(|«)(до|До|з|З|із|Із|зі|від|Від|для|Для|біля|у|У|в|В|при|над|під|перед|між|без|про|Про|по|По|після|"
        "Після|серед|проти|щодо|Щодо|замість|крім|окрім|повз|навколо|крізь):?\\s+(«|\")?(%s|%[A-Z]+)");
    const std::set<std::string> numbers = {"901242", "902109", "905203", "905408"};
    for (const char* file : {"uk.json", "data.uk.json"}) {
        const Json texts = ReadJson(Data() / "lang" / file);
        ASSERT_FALSE(texts.Members().empty()) << file;
        // The data texts stand in groups (quest, npc, ...), the numbered ones at the top.
        std::vector<JsonMember> all;
        for (const JsonMember& entry : texts.Members()) {
            if (entry.Value.IsString()) all.push_back(entry);
            for (const JsonMember& inner : entry.Value.Members())
                all.push_back(inner);
        }
        for (const JsonMember& text : all) {
            if (!text.Value.IsString() || numbers.contains(text.Key)) continue;
            EXPECT_FALSE(std::regex_search(text.Value.ToStr(), afterPreposition))
                << file << " " << text.Key << ": " << text.Value.ToStr();
        }
    }
}

// Some numbered texts are read in more than one place; each must read right in all of them, in both languages.
TEST_F(SampleGameData, SharedTextsReadRightWhereverTheyAreShown) {
    for (const char* language : {"en", "uk"}) {
        SCOPED_TRACE(language);
        ZqLang::Set(language);
        const ItemDef* potion = ZqStep3Data::Item(ClientItemTable::Potion, 0);
        ASSERT_NE(potion, nullptr);
        ASSERT_TRUE(potion->Stackable());
        const InvItem stack{.Table = ServerItemTable::Potion, .Index = 0, .Serial = 3, .Dur = 5};
        const std::string amountLine = ZqTipText::Label(899) + "5\n";
        EXPECT_NE(ZqTipText::ItemTip(potion, &stack, 0, nullptr).find(amountLine), std::string::npos)
            << "a stack's tip counts its amount";
        // The auction heads its amount column with it too; the tips' time labels are other texts.
        EXPECT_EQ(ZqAuction::ColumnText(ZqAuction::ColumnMode(4)), 899);
        for (const int time : {1616, 2415, 2962})
            EXPECT_NE(ZqStep3Data::Text(899), ZqStep3Data::Text(time)) << "an amount is no time";

        // The skill list titles its grades 982 to 985; the elements are 70 to 73 (and 1932 to 1934).
        std::set<std::string> grades, elements;
        for (int id = 982; id <= 985; ++id)
            grades.insert(ZqStep3Data::Text(id));
        for (int id = 70; id <= 73; ++id)
            elements.insert(ZqStep3Data::Text(id));
        EXPECT_EQ(grades.size(), 4u) << "four grades, four titles";
        for (const std::string& grade : grades)
            EXPECT_FALSE(elements.contains(grade)) << grade << " titles a grade but names an element";
        std::set<std::string> searched;
        for (const ZqAuction::Cat& cat : ZqAuction::SubClasses(6, 0))
            searched.insert(ZqStep3Data::Text(cat.Text));
        EXPECT_EQ(searched, elements) << "the auction's element classes";

        // An upgrade that took is not told as the failure that every unlisted code falls back to.
        EXPECT_NE(ZqItemResults::Text(7, 18, 0), ZqItemResults::Text(7, 18, 50));
    }
    ZqLang::Set("en");
}

/// The auction's search names what the stand-in shelves there: the Supplies division (2) holds the shields and
/// cloaks and names its first two classes after them, and the draughts stand in the Potions division (7). The
/// second player of the tours finds a listing by the division's name, and a word left from the potions' old place
/// would send him, or a player, to the wrong shelf.
TEST_F(SampleGameData, TheAuctionsDivisionsAndClassesNameWhatTheyHold) {
    constexpr int Supplies = 2, Potions = 7;
    const struct {
        std::string_view Language;
        std::string_view SuppliesName, PotionsName;
        std::vector<std::string> SupplyClasses;
    } cases[] = {
        {"en", "Supplies", "Potions", {"Shields", "Cloaks"}},
        {"uk", "Припаси", "Зілля", {"Щити", "Плащі"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Language);
        ZqLang::Set(c.Language);
        EXPECT_EQ(ZqStep3Data::Text(ZqAuction::DivisionTexts[Supplies]), c.SuppliesName);
        EXPECT_EQ(ZqStep3Data::Text(ZqAuction::DivisionTexts[Potions]), c.PotionsName);
        std::vector<std::string> classes;
        for (const ZqAuction::Cat& cat : ZqAuction::Classes(Supplies))
            classes.push_back(cat.Name());
        ASSERT_GE(classes.size(), c.SupplyClasses.size());
        classes.resize(c.SupplyClasses.size());
        EXPECT_EQ(classes, c.SupplyClasses);
    }
    ZqLang::Set("en");
}

TEST_F(SampleGameData, TranslationsKeepTheFieldsOfTheirEnglish) {
    const Json english = ReadJson(Data() / "texts.json");
    const Json englishUi = ReadJson(Data() / "lang" / "en.json");
    const Json ukrainian = ReadJson(Data() / "lang" / "uk.json");
    ASSERT_GT(ukrainian.Members().size(), 20u);
    for (const auto& [id, text] : ukrainian.Members()) {
        const Json& source = english.Has(id) ? english[id] : englishUi[id];
        ASSERT_TRUE(source.IsString()) << id << " has no English";
        EXPECT_EQ(Fields(text.ToStr()), Fields(source.ToStr())) << id;
        EXPECT_EQ(std::ranges::count(text.ToStr(), '\n'), std::ranges::count(source.ToStr(), '\n')) << id;
        EXPECT_FALSE(IsBlank(text.ToStr())) << id;
    }
    // Both the game's numbered texts and the client's own are shown in Ukrainian, so none may fall back.
    for (const Json* texts : {&english, &englishUi}) {
        for (const auto& [id, text] : texts->Members()) {
            EXPECT_TRUE(ukrainian[id].IsString()) << id << " \"" << text.ToStr() << "\" has no Ukrainian";
        }
    }
}

// The three peoples are named by the first three texts; every text whose English names a people names it in its
// Ukrainian by the same word, so that the character window, the lobby and the creation call a race alike.
TEST_F(SampleGameData, EveryTextNamesAPeopleByOneUkrainianName) {
    const Json ukrainian = ReadJson(Data() / "lang" / "uk.json");
    const std::pair<std::string, std::string> peoples[] = {
        {"Zivoror", ukrainian["0"].ToStr()}, {"Rivo", ukrainian["1"].ToStr()}, {"Davadezi", ukrainian["2"].ToStr()}};
    for (const Path& file : {Data() / "texts.json", Data() / "lang" / "en.json"}) {
        const Json texts = ReadJson(file);
        for (const auto& [id, text] : texts.Members()) {
            for (const auto& [english, name] : peoples) {
                if (!std::regex_search(text.ToStr(), std::regex("\\b" + english + "\\b"))) continue;
                const std::string translated = ukrainian[id].IsString() ? ukrainian[id].ToStr() : "";
                EXPECT_NE(translated.find(name), std::string::npos)
                    << id << " \"" << text.ToStr() << "\" reads \"" << translated << "\", not " << name;
            }
        }
    }
}

// Outside every mining area the mode button of hand mining and the setting down of a drill are refused with one text;
// it tells the player to go into a mine, and speaks of digging by hand as well as of the drill.
TEST_F(SampleGameData, OutsideAMineDiggingAndTheDrillAreSentIntoOne) {
    static_assert(ZqMining::TextNoArea == ZqMiners::TextNoArea);
    const struct {
        const char* Language;
        std::vector<std::string> Words;
    } cases[] = {{"en", {"mine", "dig", "drill"}}, {"uk", {"копальн", "копа", "бур"}}};
    for (const auto& c : cases) {
        ZqLang::Set(c.Language);
        const std::string text = ZqStep3Data::Text(ZqMining::TextNoArea);
        for (const std::string& word : c.Words)
            EXPECT_NE(text.find(word), std::string::npos)
                << c.Language << ": \"" << text << "\" says nothing of " << word;
    }
    ZqLang::Set("en");
}

TEST_F(SampleGameData, EveryDataNameHasItsUkrainian) {
    const Json english = ReadJson(Data() / "lang" / "data.en.json");
    const Json ukrainian = ReadJson(Data() / "lang" / "data.uk.json");
    ASSERT_FALSE(english.Members().empty());
    for (const auto& [section, entries] : english.Members()) {
        for (const auto& [source, text] : entries.Members()) {
            SCOPED_TRACE(section + ": " + source);
            const Json& translated = ukrainian[section][source];
            if (!translated.IsString()) {
                ADD_FAILURE() << "no Ukrainian";
                continue;
            }
            EXPECT_FALSE(IsBlank(translated.ToStr()));
            EXPECT_EQ(NamedFields(translated.ToStr()), NamedFields(source));
            EXPECT_EQ(Fields(translated.ToStr()), Fields(source));
        }
    }
    // A name in the tables that the translations do not know would stay English on screen.
    ZqLang::Set("uk");
    const Json items = ReadJson(Data() / "itemdb.json");
    for (const Json& table : items["tables"].Items()) {
        for (const Json& row : table["items"].Items()) {
            const ItemDef* item = ZqStep3Data::Item(static_cast<ClientItemTable>(table.Int("table")), row.Int("i"));
            ASSERT_NE(item, nullptr) << row.Str("n");
            EXPECT_NE(item->Name(), item->NameEn);
        }
    }
}

}  // namespace
}  // namespace zq
