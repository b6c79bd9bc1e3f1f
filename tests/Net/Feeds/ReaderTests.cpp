/*
 * Feeds hand-written bodies to readers of the character, war, field, mail, loot, notice and quest
 * feeds and compares the decoded records. What a reader gives back for a body that is too short
 * differs: an empty optional, a DataError, a default value or an empty list. Fields are mostly
 * numbered in the order of the expected record, so a number out of order in a body shows where the
 * wire order differs. The field feed also has a switch whose state outlives a test, so the test
 * that turns it off must turn it on again.
 */
#include <gtest/gtest.h>

#include "Base/ScopeExit.h"
#include "Net/Feeds/Character/ZqStep3Feed.h"
#include "Net/Feeds/Rules/FeatureRules.h"
#include "Net/Feeds/Services/ZqMailFeed.h"
#include "Net/Feeds/Services/ZqMoneyLootFeed.h"
#include "Net/Feeds/Services/ZqNoticeFeed.h"
#include "Net/Feeds/Services/ZqQuestFeed.h"
#include "Net/Feeds/World/ZqFieldFeed.h"
#include "Net/Feeds/World/ZqWarFeed.h"
#include "Protocol/Catalogue/Op.h"
#include "Support/Net/RecordingSink.h"

namespace zq {
namespace {

TEST(SkillLevels, BeginJustAfterTheFourthPowers) {
    using namespace ZqStep3Feed;
    // The thresholds lie at or just above 200 times a fourth power: 200 * 1 = 200, 200 * 16 =
    // 3200, 200 * 81 = 16200 against 16202. level steps up in the second check, so the first one
    // still compares with the level below.
    for (int level = 2; const uint32_t firstUse : {200, 3200, 16202, 51205, 125010, 259217}) {
        EXPECT_EQ(SfLevel(firstUse - 1), level - 1);
        EXPECT_EQ(SfLevel(firstUse), level++);
    }
    EXPECT_EQ(SfLevel(UINT32_MAX), 7);

    EXPECT_EQ(SfLevelPercent(0), 0);
    EXPECT_EQ(SfLevelPercent(199), 99.5f);
    // Progress is measured between the plain powers, here 3200 and 16200, so 16201 would exceed
    // 100 and is held at 99.99. The next use, 16202, is 2 of 35000, or 0.0057 percent.
    EXPECT_EQ(SfLevelPercent(16201), 99.99f);
    EXPECT_NEAR(SfLevelPercent(16202), 0.0057, 0.0001);
    EXPECT_EQ(SfLevelPercent(259217), 99.99f);

    EXPECT_EQ(SfLevelPercentText(5), "5.00%");
    // The fill is not the plain ratio: half of 116 would be 58, yet it is 56. Near 100 percent it
    // reaches 1, and a width of 0 gives 0.
    EXPECT_FLOAT_EQ(SfLevelBarFill(50, 116), 56.0f / 116);
    EXPECT_EQ(SfLevelBarFill(99.99f, 116), 1);
    EXPECT_EQ(SfLevelBarFill(50, 0), 0);
}

TEST(AttackReaders, FillTheSharedRecord) {
    // The first number of the record, 6 here, is not in the body; tower and trap attacks put 4 and
    // 7 there, while the siege reader takes it from its first byte.
    EXPECT_EQ(Show(ZqWarFeed::TryKeeperAttack(Wire("d2 b1 b3 b0 d4 w5 b1 w7")).value()),
              "{6 2 0 1 0 0 [{0 4 5 1 7}] 0}");
    EXPECT_FALSE(ZqWarFeed::TryKeeperAttack(Wire("z5")));

    EXPECT_EQ(Show(ZqFieldFeed::TowerAttack(Wire("d2 b3 b1 b1 d5 w6"))), "{4 2 3 1 0 0 [{1 5 6 0 0}] 0}");
    EXPECT_EQ(Show(ZqFieldFeed::TrapAttack(Wire("d2 b0 b3 b1 d4 w5 b0 w0"))), "{7 2 0 0 0 0 [{1 4 5 0 0}] 0}");
    // A short trap body throws, where the keeper and siege readers return an empty optional, so
    // callers must handle both ways.
    EXPECT_THROW(ZqFieldFeed::TrapAttack(Wire("z5")), DataError);

    EXPECT_EQ(Show(ZqSiegeRules::ParseAttack(Wire("b1 d2 b3 x1 b0 x4 b1 b1 d4 w5 b1 w6")).value()),
              "{1 2 3 0 0 0 [{1 4 5 1 6}] 0}");
    // The head takes 13 bytes, the last being the number of targets: 12 cut it short, and 14 leave
    // a byte that a count of zero does not explain.
    EXPECT_FALSE(ZqSiegeRules::ParseAttack(Wire("z12")));
    EXPECT_FALSE(ZqSiegeRules::ParseAttack(Wire("z14")));
}

TEST(WarFeed, ReadsTheMoveToTheStoneAndNames) {
    const auto move = ZqWarFeed::TryStoneMapMove(Wire("b50 b1 w-2 w3 w4")).value();
    EXPECT_EQ(Fields(move.Map, move.X, move.Y, move.Z), "1 -2 3 4");
    EXPECT_FALSE(ZqWarFeed::TryStoneMapMove(Wire("z8")));
    EXPECT_FALSE(ZqWarFeed::TryStoneMapMove(Wire("b50 z6")));

    EXPECT_EQ(ZqWarFeed::NameAt(Wire("x3 t3:Bob"), 3), "Bob");
    // A name field is 17 bytes wide and may lack its ending zero; the reader stops at the end of
    // the field, and an offset behind the body gives an empty name.
    EXPECT_EQ(ZqWarFeed::NameAt(Wire("b97*30"), 3), std::string(17, 'a'));
    EXPECT_EQ(ZqWarFeed::NameAt(Wire("x3"), 9), "");
}

TEST(MailFeed, ReadsMailAndAnswers) {
    using namespace ZqMailFeed;
    const MailEntry entry = ParseDelivery(Wire("b1 d2 t17:Ann t21:Hi b1 b0 b2")).value();
    EXPECT_EQ(entry, (MailEntry{1, 2, "Ann", "Hi", true, false, 2}));
    EXPECT_TRUE(entry.Unread());
    // A delivery is exactly 46 bytes: 1 + 4 + 17 + 21 + 3.
    EXPECT_FALSE(ParseDelivery(Wire("z45")));
    EXPECT_FALSE(ParseDelivery(Wire("z47")));

    const MailContent returned = ParseReturn(Wire("b1 d2 t17:Bob t21:Hi t201:Text b6 w3 d4 d5 d7")).value();
    EXPECT_EQ(returned, (MailContent{2, 1, "Text", "Bob", "Hi", ServerItemTable::Weapon, 3, 4, 5, 7}));
    EXPECT_TRUE(returned.HasItem() && returned.HasGold());

    // Table 255 becomes None, and HasItem then answers false although the item's index 3 is kept.
    const MailContent opened = ParseContent(Wire("b1 d2 t201:Text b255 w3 d4 d5 d0")).value();
    EXPECT_EQ(opened, (MailContent{2, 1, "Text", "", "", ServerItemTable::None, 3, 4, 5, 0}));
    EXPECT_FALSE(opened.HasItem() || opened.HasGold());

    const SendResult sent = ParseSendResult(Wire("b1 d2")).value();
    const Answer deleted = ParseDelete(Wire("d4 b3")).value();
    const Answer confirmed = ParseReturnConfirm(Wire("b5 d6")).value();
    EXPECT_EQ(Fields(sent.Err, sent.Gold, deleted.Err, deleted.Serial, confirmed.Err, confirmed.Serial), "1 2 3 4 5 6");
}

TEST(MoneyLootFeed, ReadsPouches) {
    using namespace ZqMoneyLootFeed;
    EXPECT_EQ(TryBox(Wire("w1 b2 b3 d4 x1")), (MoneyBoxMsg{1, 2, 3, 4}));
    EXPECT_FALSE(TryBox(Wire("w1 b2 b3 d0 x1")));

    const MoneyTakeMsg taken = TryTake(Wire("b1 b3 b4 d5 d6 b7 b2")).value();
    EXPECT_EQ(taken, (MoneyTakeMsg{1, 3, 4, 5, 6, 7, 2}));
    EXPECT_TRUE(taken.PartyShare() && !taken.AutoLoot());
    EXPECT_FALSE(TryTake(Wire("z12")));
}

TEST(NoticeFeed, ReadsTexts) {
    using namespace ZqNoticeFeed;
    EXPECT_EQ(TryGmMsg(Wire("w2 t3:hi")), "hi");
    // An empty message is still a message, unlike the next two: a length of 10 needs 11 bytes with
    // the ending zero, and 1281 is over the limit although its bytes are there.
    EXPECT_EQ(TryGmMsg(Wire("w0 z1")), "");
    EXPECT_FALSE(TryGmMsg(Wire("w10 z9")));
    EXPECT_FALSE(TryGmMsg(Wire("w1281 z1282")));
    // Ten slots of 65 bytes are read; the third has 64 bytes left, so it stays empty instead of
    // giving a cut text.
    EXPECT_EQ(Show(CryMessages(Wire("t65:Go t65:Stop t64:Cut"))), "['Go' 'Stop' '' '' '' '' '' '' '' '']");
}

TEST(NoticeFeed, ReadsTheRadarWithoutImplausibleBlips) {
    using namespace ZqNoticeFeed;
    const RadarList page = TryRadar(Wire("b0 b3  b1 f2 f3  b4 f5 fnan  b6 f7 f8")).value();
    EXPECT_FALSE(page.End);
    EXPECT_EQ(page.Blips, (std::vector<RadarBlip>{{1, 2, 3}, {6, 7, 8}}));
    // 51 blips of 9 bytes do fill 459, so the count is what fails; the next body is one byte short
    // of a blip.
    EXPECT_FALSE(TryRadar(Wire("b1 b51 z459")));
    EXPECT_FALSE(TryRadar(Wire("b1 b1 z8")));
    EXPECT_EQ(RadarDelay(Wire("d5000")), 5000u);
    EXPECT_EQ(RadarDelay(Wire("x3")), 0u);
}

TEST(NoticeFeed, ReadsRecallsAndChoosesTheirTexts) {
    using namespace ZqNoticeFeed;
    const RecallOutcome outcome = RecallResult(Wire("b14 t17:Ann"));
    EXPECT_EQ(Fields(outcome.Name, RecallResultText(outcome.Code)), "'Ann' 3235");
    // The body is one byte short of its 18, and the 14 in it is not used: the text differs from
    // the one for 14 above.
    EXPECT_EQ(RecallResultText(RecallResult(Wire("b14 z16")).Code), 2038);

    const RecallQuestion question = RecallRequest(Wire("w300 t17:Bob"));
    EXPECT_EQ(Fields(question.Id, question.Name), "300 'Bob'");

    const RecallFailure failure = RecallError(Wire("b12 d5"));
    EXPECT_EQ(Fields(RecallErrorText(failure.Code), failure.MapCode), "3236 5");
    EXPECT_EQ(RecallError(Wire("z4")).MapCode, -1);
}

TEST(NoticeFeed, ReadsFanfaresAndChoosesTheirTexts) {
    using namespace ZqNoticeFeed;
    const Fanfare fanfare = TryFanfare(Wire("b2 b41 b6 w3 d4 t17:Ann b1")).value();
    EXPECT_EQ(fanfare, (Fanfare{2, 41, ServerItemTable::Weapon, 3, 4, "Ann", true}));
    EXPECT_EQ(Fields(fanfare.ParmaType(), fanfare.Grade()), "1 10");

    const std::pair<Fanfare, FanfareWording> cases[] = {
        {{0, 0}, {2803}},       {{1, 4}, {2803}}, {{2, 0}, {}}, {{1, 5}, {2804, true}},
        {{6, 1}, {2804, true}}, {{0, 1}, {}},     {{7, 1}, {}}, {{1, 2}, {}},
    };
    for (const auto& [each, wording] : cases) {
        EXPECT_EQ(FanfareText(each), wording) << Fields(each.TakeType, each.SubType);
    }
}

TEST(QuestFeed, ReadsTheListAndItsChanges) {
    using namespace ZqQuestFeed;
    const QuestSlotInfo slot{1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(Slot(Wire("x2 b1 b2 w3 w4 w5 w6 d7"), 2), slot);
    // Index 5 is beyond the three numbers and yields the last of them.
    EXPECT_EQ(Fields(slot.Num(0), slot.Num(1), slot.Num(5)), "4 5 6");
    // The count says 3 but the bytes hold two slots of 14, so two come back.
    EXPECT_EQ(Download(Wire("b0 b3 z14 b1 b2 w3 w4 w5 w6 d7")), (std::vector<QuestSlotInfo>{{}, slot}));
    EXPECT_TRUE(Download(Wire("b1 b1 z14")).empty());
    EXPECT_TRUE(Download(Wire("b0")).empty());

    const Progress progress = Process(Wire("b1 b2 w3"));
    const Failure failure = Fail(Wire("b4 b5"));
    EXPECT_EQ(Fields(progress.Slot, progress.Act, progress.Count, failure.Code, failure.Slot), "1 2 3 4 5");
    const WaitedEvent event = Waited(Wire("b1 d2 b3"));
    EXPECT_EQ(Fields(event.EventType, event.EventIndex, event.NodeIndex), "1 2 3");
    const Reward reward = RewardItem(Wire("b1 w2 d3 d4 w5 b6"));
    EXPECT_EQ(Fields(reward.Table, reward.ItemIndex, reward.Dur, reward.Lv, reward.Serial, reward.Reason),
              "1 2 3 4 5 6");
    EXPECT_EQ(QuestItem(Wire("b1 w2 d3 d4")).Lv, 4u);
}

TEST(FieldFeed, TheLastOptionOverridesTheVariable) {
    using Arguments = std::vector<std::string>;
    EXPECT_TRUE(ZqFieldFeed::DecideEnabled("", {}));
    EXPECT_FALSE(ZqFieldFeed::DecideEnabled("0", {}));
    // Options are matched without regard to case, and the later of two wins.
    EXPECT_TRUE(ZqFieldFeed::DecideEnabled("0", Arguments{"-zqNoField", "-ZQFIELD"}));
    EXPECT_FALSE(ZqFieldFeed::DecideEnabled("1", Arguments{"-zqField", "-zqnofield"}));
}

TEST(FieldFeed, SwitchedOffItKnowsOnlyClassChange) {
    using namespace ZqFieldFeed;
    EXPECT_EQ(Rules().size(), 52u);
    EXPECT_EQ(Fields(ObjOf(IdTower), ObjOf(IdTrap), ObjOf(IdMiner), ObjOf(CombatKind{10})), "10 11 12 255");

    SetEnabled(false);
    // The switch is shared state; restoring it on leaving the scope keeps later tests from seeing
    // the short rule list, even when this one throws.
    const ScopeExit restore([] { SetEnabled(true); });
    EXPECT_EQ(Rules().size(), 7u);
    EXPECT_EQ(Rules().back().Op, Op::can_select_class_result);
    EXPECT_EQ(ObjOf(IdTower), ObjKind::None);
    EXPECT_TRUE(IsStructure(ObjKind::Tower) && !IsStructure(ObjKind::Unit));
}

TEST(FieldFeed, ReadsStructures) {
    using namespace ZqFieldFeed;
    // A create body has no number for the field that w8 fills in TowerFix, so the reader puts -1
    // there; MinerFix puts 0.
    EXPECT_EQ(TowerCreate(Wire("w1 w2 d3 w5 w-6 w7 d4")), (StructureAppear{IdTower, 1, 2, 3, 4, 5, -6, 7, true, -1}));
    EXPECT_EQ(TowerFix(Wire("w2 w1 d3 w5 w6 w7 w8 d4")), (StructureAppear{IdTower, 1, 2, 3, 4, 5, 6, 7, false, 8}));
    EXPECT_EQ(TrapCreate(Wire("w2 w1 d3 w5 w6 w7 d4 b9")),
              (StructureAppear{IdTrap, 1, 2, 3, 4, 5, 6, 7, true, -1, false, 9}));
    EXPECT_EQ(TrapFix(Wire("w2 w1 d3 w5 w6 w7 w8 d4 b1 b9")),
              (StructureAppear{IdTrap, 1, 2, 3, 4, 5, 6, 7, false, 8, true, 9}));
    EXPECT_EQ(MinerInstall(Wire("d3 w1 d4 w2 w8 f5 f6 f7 b9")),
              (StructureAppear{IdMiner, 1, 2, 3, 4, 5, 6, 7, true, -1, false, 0, 0, 8, 9}));
    EXPECT_EQ(MinerFix(Wire("d3 w1 f5 f6 f7 b9 w2 w8 d4")),
              (StructureAppear{IdMiner, 1, 2, 3, 4, 5, 6, 7, false, 0, false, 0, 9, 8}));
    EXPECT_TRUE(FinitePos({.X = 999'999}));
    EXPECT_FALSE(FinitePos({.Z = 1'000'000}));
}

TEST(FieldFeed, FindsAPlaceForEachStackOfTheMiner) {
    using Storage = std::map<int, ZqFieldFeed::StoredOre>;
    uint16_t serial = 100;
    const auto nextSerial = [&] { return serial++; };
    Storage storage{{30, {}}};

    // The first stack gets place 5 as asked. The second asks for 5 too and takes the first free
    // place, 0; the third asks for 45, beyond the 40 places, and gets 1. The old entry at 30 is
    // gone, since a download replaces the storage.
    EXPECT_TRUE(ZqFieldFeed::AmpDownload(Wire("b1 b4  b5 x1 w1 b2  b5 x1 w3 b4  b45 x1 w5 b6"), nextSerial, storage));
    EXPECT_EQ(storage, (Storage{{5, {1, 2, 100}}, {0, {3, 4, 101}}, {1, {5, 6, 102}}}));

    // The storage holds 40 stacks: a 41st behind them is past the message's list and is never read.
    serial = 0;
    EXPECT_FALSE(ZqFieldFeed::AmpDownload(Wire("b0 b41 z205"), nextSerial, storage));
    EXPECT_EQ(Fields(storage.size(), serial), "40 40");
}

TEST(FieldFeed, ReadsTheMachineAndDropsStacksOutsideIt) {
    using namespace ZqFieldFeed;
    // A stack on page 1 at place 39 lands at 1 * 40 + 39 = 79, the last slot; page 2 would start
    // at 80 and is dropped. Of 261 just the low byte, 5, is kept.
    const MachineState machine = MachineInfo(Wire("x10 b1 b2 d3 b5  d1 b39 b17 w4 d261  d2 b0 b17 w6 d7")).value();
    EXPECT_EQ(Fields(machine.Working, machine.Ore, machine.Gauge), "1 2 3");
    EXPECT_EQ(machine.Slots[79], (MachineSlot{ServerItemTable::Ore, 4, 5}));
    EXPECT_EQ(std::ranges::count(machine.Slots, MachineSlot{}), 79);
    EXPECT_FALSE(MachineInfo(Wire("z16")));
}

}  // namespace
}  // namespace zq
