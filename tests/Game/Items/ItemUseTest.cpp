/*
 * Drives ZqItemUse::Decide, which takes an item and a UseContext and gives back a decision: a
 * kind, a text number, flags and possibly a frame to send. The ItemUse cases change the fixture's
 * context step by step and look at which rule wins, so the order of lines within a case matters.
 * What depends on the item comes from item_use.json or from item tables written into the test's
 * own data folder. The remaining cases cover race and level rules, cooldowns, server switches and
 * battle clocks, with times passed in as plain numbers.
 */
#include <memory>

#include <gtest/gtest.h>

#include "Game/Character/ZqSkillRules.h"
#include "Game/Combat/ZqBattleMode.h"
#include "Game/Items/ZqItemCooldown.h"
#include "Game/Items/ZqItemUse.h"
#include "Game/Services/ZqFeatures.h"
#include "Game/Services/ZqServerFeatures.h"
#include "Game/Units/ZqUnitWire.h"
#include "Net/Feeds/Character/ZqStep3Feed.h"
#include "Protocol/ZqWire.h"
#include "Support/Game/GameData.h"
#include "Support/LogCapture.h"

namespace zq {
namespace {

// Strips the frame head. An unreadable or empty frame gives empty bytes, so a use that was refused
// shows up as a failed comparison rather than a crash.
Bytes Body(ByteView frame) {
    const auto view = ZqWire::TryRead(frame);
    return view ? Bytes(view->Body.begin(), view->Body.end()) : Bytes{};
}

ItemRef Held(ServerItemTable table, uint16_t index, uint16_t serial, uint8_t storage = StorageCode::Bag, int slot = 0) {
    return std::make_shared<InvItem>(
        InvItem{.Storage = storage, .Table = table, .Index = index, .Serial = serial, .Dur = 1, .Slot = slot});
}

/// Every item-use test gets its own data folder, so item_use.json is read from there.
class ItemUse : public testing::Test {
protected:
    // The use data is static and outlives a fixture, so it is dropped before and after each test.
    // The data member is built before this body runs and destroyed after the destructor's body, so
    // both resets happen while the folder object exists.
    ItemUse() { ZqItemUse::Data::ResetForTests(); }
    ~ItemUse() override { ZqItemUse::Data::ResetForTests(); }

    // Writing comes first, then the reset: the next lookup reads the new file, where entries
    // loaded earlier would otherwise stay in use.
    void WriteUseFile(std::string_view text) {
        data.Write("ui/item_use.json", text);
        ZqItemUse::Data::ResetForTests();
    }

    GameData data;
    UseContext context{.Hp = 10, .MaxHp = 100, .FreeBagSlots = 3};
};

TEST_F(ItemUse, RequestsHaveTheirFixedLayouts) {
    struct Case {
        Bytes Frame;
        ZqOp Op;
        Bytes Body;
    };
    // Two-byte numbers go low byte first, so 0x0102 appears as 2, 1. Pairs of 0xFF fill places
    // that hold nothing, such as the -1 given to BuildUnitDelivery and the tail of the trap
    // request.
    const Case cases[] = {
        {ZqItemUse::BuildSiegeRelease(), {28, 4}, {0}},
        {ZqItemUse::BuildFirecracker(0x0102), {7, 37}, {2, 1, 0, 0}},
        {ZqItemUse::BuildEmbellish(0x0102, 0xFFFF), {7, 11}, {0, 2, 1, 0, 0xFF, 0xFF}},
        {ZqItemUse::BuildAnimusInvenChange(7), {13, 4}, {0, 7, 0, 0, 0xFF, 0xFF}},
        {ZqItemUse::BuildForceInvenChange(7), {13, 2}, {0, 7, 0, 0, 0xFF, 0xFF}},
        {ZqItemUse::BuildNpcLink(0x0102), {7, 59}, {0, 2, 1, 0}},
        {ZqItemUse::BuildExchange(0x0304, 0x0102), {7, 30}, {4, 3, 2, 1}},
        {ZqItemUse::BuildRadar(5), {7, 49}, {0, 5, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {ZqItemUse::BuildUnitDelivery(2, 255, -1, 3, 4), {23, 13}, {2, 255, 0xFF, 0xFF, 3, 0, 4, 0}},
        {ZqItemUse::BuildTrap(0xFFFF, 1, 2, 3, 9),
         {17, 27},
         {0xFF, 0xFF, 1, 0, 2, 0, 3, 0, 9, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {ZqUnitWire::BuildSell(3), {23, 3}, {3}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZqItemUse::OpOf(c.Frame), c.Op);
        EXPECT_EQ(Body(c.Frame), c.Body) << c.Op.Type << "," << c.Op.Sub;
    }
    EXPECT_EQ(ZqItemUse::OpOf({}), ZqOp{});
}

TEST_F(ItemUse, DataFileEntriesFallBackToDefaults) {
    // Potion 2 has three targets instead of four, and recovery 2 has three numbers instead of two.
    // Such an entry is replaced by the defaults as a whole, its readable parts included.
    WriteUseFile(R"({"potion": {"1": [1, [1, 1, 0, 0], 3000], "2": [0, [1, 1, 0], 5]},
        "recovery": {"1": [4, 5], "2": [1, 2, 3]}, "npclink": {"1": "1", "2": "yes"}, "trap": {"7": 1},
        "map": {"3": "M01"}, "npclink_svc": {"1": "trunk"}})");
    EXPECT_EQ(ZqItemUse::Data::Potion(1), (ZqItemUse::Data::PotionEntry{1, {1, 1, 0, 0}, 3000}));
    EXPECT_EQ(ZqItemUse::Data::Potion(2), ZqItemUse::Data::PotionEntry{});
    EXPECT_EQ(ZqItemUse::Data::Recovery(1), (std::array{4, 5}));
    EXPECT_EQ(ZqItemUse::Data::Recovery(2), (std::array{0, 0}));
    EXPECT_TRUE(ZqItemUse::Data::NpcLinkReusable(1));
    EXPECT_FALSE(ZqItemUse::Data::NpcLinkReusable(2));
    EXPECT_EQ(ZqItemUse::Data::TrapType(7), 1);
    EXPECT_EQ(ZqItemUse::Data::TrapType(8), 0);
    EXPECT_EQ(ZqItemUse::Data::MapCode(21, 3), "M01");
    EXPECT_EQ(ZqItemUse::Data::MapCode(22, 3), std::nullopt);
    EXPECT_EQ(ZqItemUse::Data::NpcLinkService(1), "trunk");

    // A broken file reads as an empty one, without a word.
    const ConsoleCapture console;
    WriteUseFile(R"({"trap": {"7": 1)");
    EXPECT_EQ(ZqItemUse::Data::TrapType(7), 0);
    EXPECT_EQ(ZqItemUse::Data::Potion(1), ZqItemUse::Data::PotionEntry{});
    EXPECT_EQ(console.Count("item_use.json"), 0);
}

TEST_F(ItemUse, TheFirstRuleThatAppliesDecides) {
    const ItemRef trunkPotion = Held(ServerItemTable::Potion, 1, 4, StorageCode::Trunk);
    EXPECT_TRUE(ZqItemUse::Decide(trunkPotion, &context).Silent());
    context.Dead = true;
    // Death is checked ahead of where the item lies, so the potion that was passed over in silence
    // now gets a text.
    EXPECT_EQ(ZqItemUse::Decide(trunkPotion, &context).Text, 446);
    context.Dead = false;

    context.Trading = true;
    const UseDecision worn = ZqItemUse::Decide(Held(ServerItemTable::Upper, 1, 2, StorageCode::Worn), &context);
    EXPECT_EQ(worn.Kind, UseKind::Unequip);
    EXPECT_EQ(worn.Text, 1388);
    context.Trading = false;
    context.FreeBagSlots = 0;
    EXPECT_EQ(ZqItemUse::Decide(Held(ServerItemTable::Upper, 1, 2, StorageCode::Worn), &context).Text, 347);
    context.FreeBagSlots = 1;

    context.InBattle = true;
    EXPECT_EQ(ZqItemUse::Decide(Held(ServerItemTable{22}, 1, 2), &context).Text, 2247);
    EXPECT_EQ(ZqItemUse::Decide(Held(ServerItemTable{21}, 1, 2), &context).Kind, UseKind::Map);
    context.InBattle = false;

    for (const int table : {14, 16, 17, 18, 20, 23, 28, 29, 36, 200}) {
        const UseDecision d = ZqItemUse::Decide(Held(ServerItemTable(table), 1, 2), &context);
        EXPECT_EQ(d.Kind, UseKind::None) << table;
        EXPECT_TRUE(d.Silent()) << table;
    }
    context.BagNum = 5;
    EXPECT_EQ(ZqItemUse::Decide(Held(ServerItemTable::Bag, 0, 2), &context).Text, 350);
    context.BagNum = 4;
    EXPECT_EQ(ZqItemUse::OpOf(ZqItemUse::Decide(Held(ServerItemTable::Bag, 0, 2), &context).Frame), (ZqOp{7, 21}));
}

TEST(ItemRace, TheRaceFieldOfTheCodeNamesWhoMayUseTheItem) {
    // Which of the race-sex codes 0 to 4 a race field allows, as a mask; the weapon type beside it is ignored.
    struct Case {
        uint32_t Field;
        unsigned Allowed;
    };
    constexpr Case Cases[] = {
        {0, 0b00001}, {1, 0b00010}, {3, 0b01000}, {4, 0b10000},  {5, 0b11111},
        {7, 0b00011}, {8, 0b01100}, {9, 0b01111}, {10, 0b11111}, {0xFF, 0b11111},
    };
    for (const Case& c : Cases) {
        for (uint8_t raceSex = 0; raceSex < 5; ++raceSex) {
            const bool allowed = (c.Allowed >> raceSex & 1) != 0;
            // The race field starts at bit 20, and 0x0B00 puts a weapon type below it. The plus
            // turns the uint8_t into an int, which would otherwise print as a character.
            EXPECT_EQ(ZqItemUse::RaceOk(c.Field << 20 | 0x0B00, raceSex), allowed) << c.Field << " " << +raceSex;
        }
    }
}

TEST_F(ItemUse, AnItemOfAnotherRaceIsRefusedBeforeItsLevel) {
    // 9437184 is 9 << 20, race-sex codes 0 to 3, and 10485760 is 10 << 20, codes 0 to 4. Item 1
    // also asks for level 5, which the context does not reach. With code 4 both rules fail and the
    // race text 154 wins; with code 3 the level text 155 is left.
    data.WriteItems({{ClientItemTable::Weapon, R"([{"i": 1, "c": 9437184, "lv": 5}, {"i": 2, "c": 10485760}])"}});
    context.RaceSex = 4;
    EXPECT_EQ(ZqItemUse::Decide(Held(ServerItemTable::Weapon, 1, 3), &context).Text, 154);
    const UseDecision shared = ZqItemUse::Decide(Held(ServerItemTable::Weapon, 2, 4), &context);
    EXPECT_EQ(shared.Text, 0);
    EXPECT_EQ(ZqItemUse::OpOf(shared.Frame), (ZqOp{7, 9}));
    context.RaceSex = 3;
    EXPECT_EQ(ZqItemUse::Decide(Held(ServerItemTable::Weapon, 1, 3), &context).Text, 155);
}

TEST(ItemLevel, BindsWornPiecesAndCountsWhatCarriedItemsAdd) {
    struct Case {
        ClientItemTable Table;
        int32_t ItemLevel;
        int Level;
        bool TooLow;
    };
    // Reaching the level exactly is enough, and 0 asks for none. Bullets and potions are not bound
    // by their level, so one of level 9 passes at level 1.
    constexpr Case Cases[] = {
        {ClientItemTable::Weapon, 3, 1, true},  {ClientItemTable::Weapon, 3, 2, true},
        {ClientItemTable::Weapon, 3, 3, false}, {ClientItemTable::Upper, 5, 4, true},
        {ClientItemTable::Amulet, 2, 1, true},  {ClientItemTable::Bullet, 9, 1, false},
        {ClientItemTable::Potion, 9, 1, false}, {ClientItemTable::Weapon, 0, 1, false},
    };
    for (const Case& c : Cases) {
        const ItemDef def{.Table = c.Table, .Level = c.ItemLevel};
        EXPECT_EQ(ZqItemUse::LevelTooLow(def, c.Level), c.TooLow) << static_cast<int>(c.Table) << " " << c.Level;
    }

    // Units times amount, in bag order, each item's own cap applied as the sum reaches it.
    const ItemDef charm{.HaveCodes = {ZqItemUse::EquipLevelEffect}, .HaveUnits = {1}, .HaveMax = {2}};
    const ItemDef stone{.HaveCodes = {7, ZqItemUse::EquipLevelEffect}, .HaveUnits = {5, 2}, .HaveMax = {9, 9}};
    const ItemDef plain{};
    // The second number of an entry is its place in the bag. The charms at 2 come before the stone
    // at 4: 3 x 1 is cut to 2, then 1 x 2 makes 4, under the stone's cap of 9. The entry without a
    // definition adds nothing.
    const float bonus = ZqItemUse::CarriedEffect(
        {{&stone, 4, 1, 1}, {&charm, 2, 2, 3}, {&plain, 1, 3, 1}, {nullptr, 0, 4, 1}}, ZqItemUse::EquipLevelEffect);
    EXPECT_EQ(bonus, 4) << "the charms' three make two at their cap, then the stone adds two";
    // With the stone at place 0 the sum is already 2 when the charms come, and 2 + 3 = 5 is cut to
    // their cap of 2. The cap holds for the running sum, so the order changes the result.
    EXPECT_EQ(ZqItemUse::CarriedEffect({{&stone, 0, 1, 1}, {&charm, 2, 2, 3}}, ZqItemUse::EquipLevelEffect), 2)
        << "the stone's two and the charms' three are capped at the charm's two";
    EXPECT_EQ(ZqItemUse::CarriedEffect({{&plain, 0, 1, 1}}, ZqItemUse::EquipLevelEffect), 0);
}

TEST_F(ItemUse, ATwoHandedWeaponTakesTheShieldOffFirst) {
    // 256 is 1 << 8 and 768 is 3 << 8: the weapon type lies from bit 8 up. Type 1 needs both
    // hands, while type 3 leaves the shield on.
    data.WriteItems({{ClientItemTable{6}, R"([{"i": 1, "c": 256}, {"i": 2, "c": 768}])"}});
    context.Shield = Held(ServerItemTable::Shield, 0, 7, StorageCode::Worn);
    const UseDecision twoHanded = ZqItemUse::Decide(Held(ServerItemTable::Weapon, 1, 3), &context);
    EXPECT_EQ(twoHanded.PreUnequip, context.Shield);
    EXPECT_EQ(ZqItemUse::OpOf(twoHanded.Frame), (ZqOp{7, 9}));
    EXPECT_FALSE(ZqItemUse::Decide(Held(ServerItemTable::Weapon, 2, 3), &context).PreUnequip);

    context.FreeBagSlots = 0;
    const UseDecision full = ZqItemUse::Decide(Held(ServerItemTable::Weapon, 1, 3), &context);
    EXPECT_EQ(full.Text, 347);
    EXPECT_FALSE(full.PreUnequip);
    EXPECT_TRUE(full.Frame.empty());
}

TEST_F(ItemUse, RingsFillTheFreeSlotOrReplaceTheFirstFound) {
    const ItemRef ring = Held(ServerItemTable::Ring, 1, 9);
    // Rings go into slots 0 and 1, and the amulet below starts at 2. Slot 1 is taken here, so slot
    // 0 is the free one.
    context.Embellish = {Held(ServerItemTable::Ring, 1, 4, StorageCode::Embellishment, 1)};
    EXPECT_EQ(ZqItemUse::Decide(ring, &context).EmbSlot, 0);
    context.Embellish = {Held(ServerItemTable::Ring, 1, 4, StorageCode::Embellishment, 0)};
    EXPECT_EQ(ZqItemUse::Decide(ring, &context).EmbSlot, 1);
    context.Embellish.push_back(Held(ServerItemTable::Ring, 1, 5, StorageCode::Embellishment, 1));
    const UseDecision third = ZqItemUse::Decide(ring, &context);
    EXPECT_EQ(third.EmbSlot, 0);
    EXPECT_EQ(third.Swap, context.Embellish[0]);
    EXPECT_EQ(Body(third.Frame), (Bytes{0, 9, 0, 0, 4, 0}));
    context.Embellish.clear();
    EXPECT_EQ(ZqItemUse::Decide(Held(ServerItemTable::Amulet, 1, 9), &context).EmbSlot, 2);
}

TEST_F(ItemUse, PotionsGoWhereTheirEntryAllows) {
    // The list of four holds the allowed targets, the player first. Potion 1 allows just that,
    // potion 2 nothing, and potion 3 differs from 1 in its leading 13, with which AutoPotionSends
    // refuses it.
    WriteUseFile(R"({"potion": {"1": [0, [1, 0, 0, 0], 0], "2": [0, [0, 0, 0, 0], 0], "3": [13, [1, 0, 0, 0], 0]}})");
    const ItemRef selfOnly = Held(ServerItemTable::Potion, 1, 2);
    context.SelfSerial = 77;
    context.TargetClass = 2;
    context.TargetSerial = 88;
    const UseDecision onSelf = ZqItemUse::Decide(selfOnly, &context);
    EXPECT_EQ(Body(onSelf.Frame), Body(ZqStep3Feed::BuildUsePotion(CombatKind::Player, 0, 77, 0, 2)));
    context.TargetClass = 4;
    EXPECT_TRUE(ZqItemUse::Decide(Held(ServerItemTable::Potion, 2, 2), &context).Silent());
    context.TargetClass = 0;

    context.Hp = 100;
    const UseDecision full = ZqItemUse::Decide(selfOnly, &context);
    EXPECT_EQ(full.Text, 160);
    EXPECT_TRUE(full.Frame.empty());  // a potion at full HP sends nothing
    context.Hp = 65535;
    context.MaxHp = 65000;
    EXPECT_FALSE(ZqItemUse::Decide(selfOnly, &context).Frame.empty());
    context.PotionCooling = [](int kind) { return kind == 0; };
    EXPECT_EQ(ZqItemUse::Decide(selfOnly, &context).Text, 159);
    EXPECT_FALSE(ZqItemUse::AutoPotionSends(selfOnly, &context));
    context.PotionCooling = nullptr;
    EXPECT_TRUE(ZqItemUse::AutoPotionSends(selfOnly, &context));
    EXPECT_FALSE(ZqItemUse::AutoPotionSends(Held(ServerItemTable::Potion, 3, 2), &context));
}

TEST_F(ItemUse, SiegeKitsAndNuclearTraps) {
    WriteUseFile(R"({"trap": {"5": 1}})");
    // The number is a serial, not an item index: the same kit releases the siege, and another kit
    // of the same index is refused.
    context.SiegeKitInUse = 4;
    EXPECT_TRUE(ZqItemUse::Decide(Held(ServerItemTable{27}, 1, 4), &context).Release);
    EXPECT_EQ(ZqItemUse::Decide(Held(ServerItemTable{27}, 1, 5), &context).Text, 1530);
    context.TrapSkill = 3;
    EXPECT_EQ(ZqItemUse::Decide(Held(ServerItemTable::Trap, 5, 6), &context).Text, 3100);
    context.RaceLeader = true;
    // A race leader may lay the nuclear trap without a trap skill. The -1 goes out as 0xFFFF in
    // the first field, hence the 0xFF below.
    context.TrapSkill = -1;
    const UseDecision nuke = ZqItemUse::Decide(Held(ServerItemTable::Trap, 5, 6), &context);
    EXPECT_TRUE(nuke.Nuclear);
    EXPECT_EQ(Body(nuke.Frame)[0], 0xFF);
}

TEST_F(ItemUse, ALogGateLetsEachSilentUseThroughOnce) {
    ZqItemUse::LogGate gate;
    const ItemRef face = Held(ServerItemTable::Face, 1, 2);
    const UseDecision silent = ZqItemUse::Decide(face, &context);
    EXPECT_TRUE(gate.ShouldLog(face.get(), &silent));
    EXPECT_FALSE(gate.ShouldLog(face.get(), &silent));
    EXPECT_EQ(gate.Suppressed, 1);
    EXPECT_EQ(silent.ToString(), "0 text 0 box 0 confirm 0 open  frame -");
}

TEST(ItemCooldown, RunsFromOneDownToZero) {
    // The first number is the end time and the second the length. A length of 0 is raised to 1, so
    // that Fraction has something to divide by.
    const ZqItemCooldown cooldown(1000, 0);
    EXPECT_EQ(cooldown.Total, 1);
    const ZqItemCooldown potion(10000, 4000);
    // It ends at 10000 and lasts 4000, so it starts at 6000, and at 8000 half of it is left.
    EXPECT_DOUBLE_EQ(potion.Fraction(6000), 1.0);
    EXPECT_DOUBLE_EQ(potion.Fraction(8000), 0.5);
    EXPECT_DOUBLE_EQ(potion.Fraction(10000), 0.0);
    EXPECT_EQ(potion.LeftMs(12000), 0);
    EXPECT_FALSE(ZqItemCooldown::None.Running(0));
}

TEST(ServerFeatures, SetTheSwitchesFromAWellFormedMessage) {
    GameData data;
    ZqServerFeatures::ResetForTests();
    uint32_t flags = 7;
    // The message is four bytes of flags and a closing byte that must be 1, with nothing behind
    // it. A failed read sets flags to 0 rather than leaving the 7.
    EXPECT_FALSE(ZqServerFeatures::TryRead(Bytes{3, 0, 0, 0, 0}, flags));
    EXPECT_EQ(flags, 0u);
    EXPECT_FALSE(ZqServerFeatures::TryRead(Bytes{3, 0, 0, 0, 1, 1}, flags));
    ASSERT_TRUE(ZqServerFeatures::TryRead(Bytes{3, 0, 0, 0, 1}, flags));
    ZqServerFeatures::Apply(flags);
    EXPECT_TRUE(ZqFeatures::Units());
    EXPECT_TRUE(ZqSkillRules::MasterSkills());
    // Apply replaces the switches instead of adding to them: BuyMerge is 4, so the two bits of the
    // 3 from before are cleared.
    ZqServerFeatures::Apply(ZqServerFeatures::BuyMerge);
    EXPECT_FALSE(ZqFeatures::Units());
    EXPECT_FALSE(ZqSkillRules::MasterSkills());
    EXPECT_EQ(ZqServerFeatures::Flags(), 4u);
    EXPECT_TRUE(ZqServerFeatures::Known());
    ZqServerFeatures::ResetForTests();
}

TEST(BattleMode, LastsUntilTheLaterEnd) {
    ZqBattleMode battle;
    battle.Attacked(0);
    EXPECT_TRUE(battle.Active(14999));
    battle.Attacked(1000);
    // Attacked holds for 15000 ms, here until 16000. Hit holds for 10000 and ends at 21000, so at
    // 13000 there are 8000 left.
    battle.Hit(11000);
    EXPECT_EQ(battle.LeftMs(13000), 8000);
    EXPECT_TRUE(battle.Active(20999));
    EXPECT_EQ(battle.LeftMs(100000), 0);
    battle.Clear();
    EXPECT_FALSE(battle.Active(11000));
    EXPECT_FALSE(ZqBattleMode::BlocksItemTable(ServerItemTable{21}));

    ZqBattleClock clock;
    clock.Show(10, true, 0);
    EXPECT_EQ(clock.Seconds(12), 0);
    clock.Show(10, false, 0);
    // With false the clock counts up from 10, and 12.9 seconds add 12 whole ones; with true it
    // counted down and stopped at 0.
    EXPECT_EQ(clock.Seconds(12.9f), 22);
    clock.ShowBanner(0, 1);
    EXPECT_TRUE(clock.Tick(4));
    EXPECT_TRUE(clock.Open);
    clock.ShowBanner(1, 5);
    // Tick turns true once the banner has run out. Two seconds after its start at 5 it still
    // shows; at 7.9 it is over and the clock is closed.
    EXPECT_FALSE(clock.Tick(7));
    EXPECT_TRUE(clock.Tick(7.9f));
    EXPECT_FALSE(clock.Open);
    EXPECT_EQ(clock.Closes, 1);
}

}  // namespace
}  // namespace zq
