/*
 * Runs a Step3Model through play as the server would drive it: requests leave through the Send
 * hook and are recorded, answers come in as wire text through Feed, and the tests compare items,
 * money and messages afterwards. Most tests begin with EnterWorld, which gives the model the worn
 * cloak and the bag that the serials refer to. Two clocks are in use: session times requests,
 * delays and cooldowns, while real times the potion effect. The remaining tests check the stacking
 * and cooldown rules without a model.
 */
#include <vector>

#include <gtest/gtest.h>

#include "Game/Character/Step3Model.h"
#include "Game/Character/ZqUnequipDrop.h"
#include "Game/Items/ZqItemUse.h"
#include "Game/Player/LocalPlayer.h"
#include "Net/Connection/ZqRecvRules.h"
#include "Net/Feeds/Character/ZqStep3Feed.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/DownloadRecords.h"
#include "Protocol/Records/HotBarRecords.h"
#include "Protocol/ZqWire.h"
#include "Support/Game/GameData.h"
#include "Support/Net/WireNotation.h"

namespace zq {
namespace {

// Item tables of the fixture: a potion that stacks, a cloak, and a sword.
constexpr std::string_view Potions = R"([{"i": 1, "n": "Tonic", "p": 10}])";
constexpr std::string_view Cloaks = R"([{"i": 2, "n": "Cape", "p": 100}, {"i": 3, "n": "Mantle", "p": 120}])";

/// A character model fed through the real character feed, with every sent frame kept.
class Character : public testing::Test {
protected:
    // Writes the item tables before a test looks up any item, and replaces the model's outward
    // calls with recorders. The serial 77 is the player's own, and messages below use it to mean
    // the player.
    Character() {
        data.WriteItems({{ClientItemTable::Potion, Potions}, {ClientItemTable::Cloak, Cloaks}});
        data.Write("potion_effects.json", R"({"items": {"1": {"ms": 3000}}})");
        model.SelfSerial = 77;
        model.RealNow = [this] { return real; };
        model.Send = [this](const Bytes& frame) {
            sent.push_back(ZqWire::TryRead(frame)->Op);
            bodies.push_back(Bytes(ZqWire::TryRead(frame)->Body.begin(), ZqWire::TryRead(frame)->Body.end()));
            return true;
        };
        model.Message = [this](const std::string& line) { lines.push_back(line); };
        model.Box = [this](const std::string& text) { boxes.push_back(text); };
        // No trade is open, and the first bag is the one shown.
        model.Trading = [] { return false; };
        model.CurrentBag = [] { return 0; };
    }

    /// Hands the model a message as the connection would: only a body that the receive rules let through.
    void Feed(ZqOp op, ByteView body) {
        std::string why;
        ASSERT_EQ(ZqRecvRules::Check(op, body, why), RecvVerdict::Accept) << why;
        ASSERT_TRUE(ZqStep3Feed::Dispatch(op, body, model)) << op.Type;
    }
    // Empties bodies together with sent, so that the two lists keep matching entry by entry.
    std::vector<ZqOp> TakeSent() {
        bodies.clear();
        return std::exchange(sent, {});
    }
    /// A bag list of two items: 5 potions in slot 0 and a cloak in slot 1.
    void EnterWorld() {
        BaseInfo base;
        base.EquipTable.fill(-1);
        base.EmbTable.fill(-1);
        // Wears cloak 3, the Mantle, from table 7. The base comes before the bag list because
        // serials are counted across both.
        base.EquipTable[0] = 7;
        base.EquipIndex[0] = 3;
        model.InitBase(base, 1000, 50);
        // In this body b13 w1 d5 b0 is table 13, index 1, count 5, slot 0, and b7 w2 d1 b1 is one
        // cloak of index 2 in slot 1.
        Feed({3, 6}, Wire("b0 b1 b2 b13 w1 d5 b0 d0 b0 d0 b7 w2 d1 b1 d0 b0 d0"));
    }

    GameData data;
    ManualClock session{100000};
    float real = 10;
    // Built from session, so it has to be declared after it: members are initialised in the order
    // of their declaration.
    Step3Model model{session.AsClock()};
    std::vector<ZqOp> sent;
    std::vector<Bytes> bodies;
    std::vector<std::string> lines;
    std::vector<std::string> boxes;
};

// The download carries no serials. The model numbers items as they are listed, worn ones first, so
// the Mantle gets 0, the potions 1 and the Cape 2. Later messages name items by these numbers, so
// a different order would make them hit the wrong item.
TEST_F(Character, CountsTheDownloadSerialsInListingOrder) {
    EnterWorld();
    const HeldItem worn = model.Inventory.EquipOf(ServerItemTable::Cloak);
    ASSERT_TRUE(worn);
    EXPECT_EQ(worn->Serial, 0);
    EXPECT_EQ(model.Inventory.BagAt(0)->Serial, 1);
    EXPECT_EQ(model.Inventory.BagAt(1)->Serial, 2);
    EXPECT_TRUE(model.Inventory.InventoryLoaded);
    EXPECT_EQ(model.Inventory.FreeBagSlot(), 2);
}

/// A new base download forgets the sets in force before it tells its listeners, so a window that redraws on the
/// change shows no set of the previous download.
TEST_F(Character, ABaseDownloadForgetsTheSetsBeforeItSaysSo) {
    model.OnSetResult(0, 12, 3);
    std::vector<size_t> setsSeen;
    const Subscription seen = model.Changed.Connect([&] { setsSeen.push_back(model.ActiveSets.size()); });
    EnterWorld();
    ASSERT_FALSE(setsSeen.empty());
    // The first notification is the one that counts. Later ones could see an empty list even if
    // the sets were cleared too late.
    EXPECT_EQ(setsSeen.front(), 0u);
    EXPECT_TRUE(model.ActiveSets.empty());
}

TEST_F(Character, BuyEquipDrinkAndSellLeaveTheRightItemsAndMoney) {
    EnterWorld();
    // Buy 3 potions on slot 5: the server names the new serial.
    const ItemDef* tonic = ZqStep3Data::ItemOf(ServerItemTable::Potion, 1);
    ASSERT_EQ(model.Store.Cart.AddBuy(9, tonic, 3, 5), 0);
    const ZqStep3Feed::BuyLine line{0, 9, 3};
    ASSERT_TRUE(model.Store.BuyList({{tonic, 3}}, {&line, 1}, 4));
    EXPECT_EQ(TakeSent(), std::vector<ZqOp>{ZqOp(12, 1)});
    // Sending the purchase puts nothing in the bag yet, so slot 2 is still the first free one.
    EXPECT_EQ(model.Inventory.FreeBagSlot(), 2);
    // The answer brings the new money, 1000 - 3 * 10 = 970, and serial 40. Slot 5 and the count of
    // 3 are not in it and come from the order that was remembered.
    Feed({12, 2}, Wire("d970 d50 z9 b1 w40"));
    EXPECT_EQ(model.Rizazi, 970u);
    EXPECT_EQ(model.Items.Find(40)->Slot, 5);
    EXPECT_EQ(model.Items.Find(40)->Dur, 3u);
    // The summary is a system line, not a box that would hold the keys until answered.
    const std::vector<Step3Store::SummaryLine> bought{{tonic->Name(), 3}};
    EXPECT_EQ(lines, std::vector<std::string>{Step3Store::TradeResultText(false, true, 0, &bought, 30, 0, 0)});

    // Put on the bag cloak: the old one goes to the slot the new one came from.
    model.Inventory.Equipped(2);
    EXPECT_EQ(model.Inventory.EquipOf(ServerItemTable::Cloak)->Serial, 2);
    EXPECT_EQ(model.Items.Find(0)->Storage, StorageCode::Bag);
    EXPECT_EQ(model.Items.Find(0)->Slot, 1);

    // Drink one of the five: the effect starts and ends on the real clock.
    ASSERT_TRUE(model.Inventory.Use(model.Items.Find(1), CombatKind::Player, 0, 77));
    Feed({7, 8}, Wire("b0 w1 w100 w50 w40 b4"));
    EXPECT_EQ(model.Items.Find(1)->Dur, 4u);
    ASSERT_TRUE(model.Inventory.Potion);
    // The effect lasts 3000 ms and began at 10, so it is over at exactly 13.
    real += 3;
    model.Inventory.TickPotion(real);
    EXPECT_FALSE(model.Inventory.Potion);

    // Sell the whole stack of four.
    TakeSent();
    lines.clear();
    ASSERT_TRUE(model.Store.Sell(4, model.Items.Find(1)));
    EXPECT_EQ(bodies.back().back(), 4);
    // Four potions at 10 each bring 40, so 970 becomes 1010.
    Feed({12, 5}, Wire("b1 d1010 d50 z9 b0"));
    EXPECT_FALSE(model.Items.Contains(1));
    EXPECT_EQ(model.Rizazi, 1010u);
    EXPECT_EQ(model.Store.Sells, 1);
    const std::vector<Step3Store::SummaryLine> sold{{tonic->Name(), 4}};
    EXPECT_EQ(lines, std::vector<std::string>{Step3Store::TradeResultText(true, true, 0, &sold, 40, 0, 0)});
    // A refused purchase is told the same way.
    ASSERT_TRUE(model.Store.Buy(4, 0, ServerItemTable::Potion, 1, 1));
    Feed({12, 3}, Wire("d1010 d50 b19"));
    EXPECT_EQ(lines.back(), Step3Store::TradeResultText(false, false, 19, nullptr, 0, 0, 0));
    // Neither trade nor refusal opened a box in the whole test.
    EXPECT_EQ(boxes, std::vector<std::string>{});
}

TEST_F(Character, ASecondTakeOffOrThrowWaitsForTheFirstAnswer) {
    EnterWorld();
    model.Inventory.Equipped(2);
    const HeldItem cape = model.Items.Find(2);
    // The request is only remembered at this point; the answer that completes it carries a result
    // but no item.
    ASSERT_TRUE(model.Inventory.Unequip(cape, 7, 0));
    // Wears the Mantle while the Cape is still waiting for its answer. A second request accepted
    // now would leave it unclear which of the two the answer means, so it is refused and counted.
    model.Inventory.Equipped(0);
    EXPECT_FALSE(model.Inventory.Unequip(model.Items.Find(0), 8, 0));
    EXPECT_EQ(model.Inventory.UnequipRefusals, 1);
    Feed({7, 14}, Wire("b0"));
    // The answer moves the Cape, for which the request was made, to slot 7 and leaves the Mantle
    // worn.
    EXPECT_EQ(cape->Storage, StorageCode::Bag);
    EXPECT_EQ(cape->Slot, 7);
    EXPECT_EQ(model.Items.Find(0)->Storage, StorageCode::Worn);

    // An answer that never comes blocks only for a while.
    ASSERT_TRUE(model.Inventory.Unequip(model.Items.Find(0), 8, 0));
    session.Advance(Step3Items::PendingTimeoutMs);
    EXPECT_TRUE(model.Inventory.Unequip(model.Items.Find(0), 9, 0));

    const HeldItem potions = model.Items.Find(1);
    // A take-off is still unanswered here, yet the throw goes out: the two kinds of request wait
    // separately. A second throw has to wait for the first.
    ASSERT_TRUE(model.Loot.Throw(potions, 2));
    EXPECT_FALSE(model.Loot.Throw(potions, 1));
    Feed({7, 6}, Wire("b0"));
    // Two of the five potions were thrown, so 3 remain.
    EXPECT_EQ(potions->Dur, 3u);
}

TEST_F(Character, LootAppearsIsTakenAndJoinsItsStack) {
    EnterWorld();
    std::vector<std::pair<uint16_t, bool>> changes;
    const Subscription s =
        model.Loot.BoxChanged.Connect([&](uint16_t box, bool gone) { changes.push_back({box, gone}); });
    // Two potions lie at 100, 0, 100 in box 300, and d77 makes the player their owner.
    Feed({3, 20}, Wire("b13 w1 b2 w300 d77 z7 b0 w100 w0 w100 b0"));
    const GroundRef box = model.Loot.Ground.at(300);
    EXPECT_EQ(model.Loot.NearestLoot({90, 0, 90}), box);

    TakePlan plan;
    // From the origin the box is about 141 away, so nothing is sent and the plan says to walk
    // closer. From 80, 0, 100 it is 20 away and the request goes out.
    EXPECT_FALSE(model.Loot.Take(box, {0, 0, 0}, plan));
    EXPECT_EQ(plan.Step, TakePlan::TakeStep::Approach);
    EXPECT_TRUE(model.Loot.Take(box, {80, 0, 100}, plan));
    // The plan names serial 1, the potion stack already in the bag, so the loot joins it and needs
    // no free slot.
    EXPECT_EQ(plan.AddSerial, 1);
    // Asking again at once is refused, but after 500 ms a repeat is allowed even though no answer
    // has come.
    EXPECT_FALSE(model.Loot.Take(box, {80, 0, 100}, plan));
    session.Advance(500);
    EXPECT_TRUE(model.Loot.Take(box, {80, 0, 100}, plan));

    Feed({7, 4}, Wire("b0 w1 b7"));
    // The answer gives the new total of the stack, 7, and not the 2 that were added.
    EXPECT_EQ(model.Items.Find(1)->Dur, 7u);
    Feed({3, 28}, Wire("w300"));
    EXPECT_TRUE(model.Loot.Ground.empty());
    EXPECT_EQ(changes, (std::vector<std::pair<uint16_t, bool>>{{300, false}, {300, true}}));

    // A box of another race that was released is nobody's.
    Feed({3, 20}, Wire("b13 w1 b2 w301 d5 z7 b1 w100 w0 w100 b2"));
    EXPECT_FALSE(model.Loot.MayTake(model.Loot.Ground.at(301).get()));
}

TEST_F(Character, HotBarAndDelaysAreRestoredAtEntryAndOnlySentChangesCountAsKnown) {
    data.Write("skills.json", R"({"skill": [{"i": 3, "delay": 4000, "mastery": 2,
        "blocks": [{"kind": 3, "p": 1, "lv": [20], "v": [2]}]}]})");
    _linkboard_download_result_zocl board{.byLinkLock = 226};
    board.wLinkBoard.fill(Step3HotBar::Empty);
    // A link packs its kind above a 12-bit index: 4097 is 1 * 4096 + 1, kind 1 with index 1.
    board.wLinkBoard[0] = 4097;
    Feed(Op::linkboard_download_result, EncodeRecord(board));
    EXPECT_EQ(model.HotBar.Links[0], 4097);
    EXPECT_EQ(model.HotBar.LinkPage, 2);
    EXPECT_EQ(model.HotBar.LockByte(), 226);
    _sf_delay_download_result_zocl delays;
    // Effect code 0 is a real one, used for the skill below, so unused places are marked with 0xFF
    // instead of being left at 0.
    for (auto& place : delays.EFF)
        place.byEffectCode = 0xFF;
    for (auto& place : delays.MAS)
        place.byEffectCode = 0xFF;
    delays.EFF[0] = {.byEffectCode = 0, .wEffectIndex = 3, .dwRemainTime = 2500};
    Feed(Op::sf_delay_download_result_zocl, EncodeRecord(delays));
    const SfDef* skill = ZqStep3Data::Sf(0, 3);
    ASSERT_TRUE(skill);
    // The remaining time comes from the message, 2500, and not from the skill's full delay of
    // 4000.
    EXPECT_EQ(model.Cooldowns.RemainingOwn(skill, session.NowMs()), 2500);

    for (int slot = 0; slot < 50; ++slot)
        model.HotBar.SetLink(slot, 0, slot);
    ASSERT_TRUE(model.HotBar.FlushLinks(true));
    // One message holds at most 49 links. All 50 slots were changed, so one stays in LinkDiff for
    // the next flush; if it counted as known, the server would never hear of it.
    EXPECT_EQ(bodies.back()[1], 49);
    EXPECT_EQ(model.HotBar.LinkDiff().size(), 1u);
    session.Advance(5000);
    ASSERT_TRUE(model.HotBar.FlushLinks(false));
    EXPECT_EQ(bodies.back()[1], 1);
    EXPECT_TRUE(model.HotBar.LinkDiff().empty());

    // A link keeps 12 bits of its index: item serial 4101 would name item 5, so it is never linked.
    model.HotBar.Links.fill(Step3HotBar::Empty);
    // 4101 is 4096 + 5 and doesn't fit in 12 bits, so both calls leave the bar unchanged.
    EXPECT_EQ(model.HotBar.ToggleLink(4, 4101), -1);
    model.HotBar.SetLink(7, 4, 4101);
    // 4095 is the largest index that fits. The link lands on the first slot of the page shown, 2 *
    // 10 = 20, and the count of 49 empty slots proves that the refused links stored nothing.
    EXPECT_EQ(model.HotBar.ToggleLink(4, 4095), model.HotBar.LinkPage * 10);
    EXPECT_EQ(std::ranges::count(model.HotBar.Links, Step3HotBar::Empty), 49);

    // A buff of the skill raises the run speed by two steps.
    ManualClock moves;
    ZqMover mover(1, [](Bytes) { return true; });
    LocalPlayer player(mover, moves.AsClock(), {}, 0);
    // The player asks the model for the bonus through this hook, so an effect that starts or ends
    // changes Speed without the player being told.
    player.AddSpeed = [this] { return model.Effects.RunSpeedBonus(); };
    const float before = player.Speed();
    Feed({17, 10}, Wire("b1 w3 w60"));
    // Two steps add 30, which makes 15 a step.
    EXPECT_FLOAT_EQ(player.Speed(), before + 30);
    Feed({17, 11}, Wire("w3 d0"));
    EXPECT_FLOAT_EQ(player.Speed(), before);
}

TEST_F(Character, PartyAndMoneyFollowTheServer) {
    model.OnPartyList(0, {{1, 10, "Ann"}, {2, 20, "Bo"}});
    // The member listed first is the leader, so the boss is Ann's serial 10.
    EXPECT_EQ(model.Group.PartyBoss, 10u);
    // A value of -1 means unchanged: the level becomes 30 while the health rate keeps its full
    // 10000.
    model.OnPartyMember(20, -1, -1, -1, 30);
    EXPECT_EQ(model.Group.Party[1].Level, 30);
    EXPECT_EQ(model.Group.Party[1].HpRate, 10000);
    // Serial 77 is the player, so this clears the whole party instead of removing one member.
    model.OnPartyLeave(77, false);
    EXPECT_FALSE(model.Group.InParty());
    EXPECT_EQ(model.Group.PartyBoss, 0u);
    model.OnPartyQuestion(true, 3, 4);
    EXPECT_FALSE(model.Group.AnswerParty(false));
    // Declining uses the question up, so accepting afterwards finds nothing to answer.
    EXPECT_FALSE(model.Group.AnswerParty(true));
    // Gold comes first here and Rizazi second, while the purchase answers begin with Rizazi.
    Feed({11, 19}, Wire("b0 d5 d6"));
    EXPECT_EQ(model.Gold, 5u);
    EXPECT_EQ(model.Rizazi, 6u);
}

TEST(StackRules, SplitAndFit) {
    EXPECT_EQ(ZqStackRules::Chunks(600, 255), (std::vector<int>{255, 255, 90}));
    // A cap of 0 is treated as 1; otherwise the splitting would never use up the count.
    EXPECT_EQ(ZqStackRules::Chunks(5, 0), (std::vector<int>{1, 1, 1, 1, 1}));
    EXPECT_TRUE(ZqStackRules::Chunks(0, 10).empty());
    EXPECT_TRUE(ZqStackRules::Fits(98, 1, 99));
    EXPECT_FALSE(ZqStackRules::Fits(99, 1, 99));
    // Adding nothing does not count as fitting, even to an empty stack.
    EXPECT_FALSE(ZqStackRules::Fits(0, 0, 99));
    EXPECT_EQ(ZqStackRules::Room(120, 99), 0);
    // Four letters of 10 need 40 but have 30, so 20 shrinks to 20 * 30 / 40 = 15. The next case
    // would come to 4 and stops at the smallest size, 8.
    EXPECT_EQ(ZqStackRules::FitPx(20, 4, 10, 30), 15);
    EXPECT_EQ(ZqStackRules::FitPx(20, 5, 10, 10), 8);
    int cap = 0;
    EXPECT_FALSE(ZqStackRules::TryReadLimits(Bytes{0, 0, 1}, cap));
    // A refused message still sets the cap, to the default of 99.
    EXPECT_EQ(cap, 99);
    // The bytes 0x20, 0x4E are 20000 with the low byte first, which is cut to 9999.
    EXPECT_TRUE(ZqStackRules::TryReadLimits(Bytes{0x20, 0x4E, 0}, cap));
    EXPECT_EQ(cap, 9999);
}

TEST(Cooldowns, ShareGroupsAndTheGlobalDelay) {
    SfCooldowns cooldowns;
    const SfDef a{.Type = 1, .Index = 1, .Mastery = 2};
    const SfDef b{.Type = 1, .Index = 2, .Mastery = 2};
    const SfDef c{.Type = 1, .Index = 3, .Mastery = 5};
    cooldowns.Started(&a, 1000, 3000);
    EXPECT_EQ(cooldowns.Remaining(&a, 1000), 3000);
    // Skill b was not used but shares type and mastery with a, so it waits the same 3000 ms. Skill
    // c has another mastery and waits only for the global delay of 1000.
    EXPECT_EQ(cooldowns.Remaining(&b, 1000), 3000);
    EXPECT_EQ(cooldowns.Remaining(&c, 1000), 1000);
    cooldowns.Restore(1, 9, 10000, 4000, 50000);
    const SfDef restored{.Type = 1, .Index = 9};
    // Of a delay of 10000 there were 4000 left at time 50000, so a restored delay goes on from
    // there and does not start over.
    EXPECT_EQ(cooldowns.RemainingOwn(&restored, 50000), 4000);
    const SfDef classSkill{.Type = 2, .Index = 1, .Mastery = 2};
    EXPECT_FALSE(SfCooldowns::SharesMastery(&classSkill));
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

TEST_F(Character, WornItemsDropOnBagSlotsByTheirRules) {
    EnterWorld();
    const HeldItem worn = model.Inventory.EquipOf(ServerItemTable::Cloak);
    using ZqUnequipDrop::Act;
    // Slot 1 holds the other cloak, so the two change places. Slot 0 holds potions, which can't be
    // worn in its stead.
    EXPECT_EQ(ZqUnequipDrop::Decide(&model, worn, 1, false, false).Act, Act::Swap);
    EXPECT_EQ(ZqUnequipDrop::Decide(&model, worn, 0, false, false).Text, ZqUnequipDrop::TextNotSame);
    // Slot 5 is empty, so the open trade is the sole reason for this refusal; without it the same
    // drop takes the cloak off.
    EXPECT_EQ(ZqUnequipDrop::Decide(&model, worn, 5, false, true).Text, ZqUnequipDrop::TextTrading);
    EXPECT_EQ(ZqUnequipDrop::Decide(&model, worn, 5, false, false).Act, Act::Unequip);
    EXPECT_EQ(ZqUnequipDrop::Decide(&model, worn, 20, false, false).Act, Act::None);

    const HeldItem first = std::make_shared<InvItem>(InvItem{.Storage = 2, .Table = ServerItemTable::Ring, .Slot = 0});
    const HeldItem second = std::make_shared<InvItem>(InvItem{.Storage = 2, .Table = ServerItemTable::Ring, .Slot = 0});
    const HeldItem rings[] = {first, second};
    EXPECT_EQ(ZqUnequipDrop::EmbAt(rings, 0), first);
    // Both rings say slot 0, so the place is found by counting items of the same table: the second
    // ring is at place 1.
    EXPECT_EQ(ZqUnequipDrop::EmbAt(rings, 1), second);
    const HeldItem bagRing = std::make_shared<InvItem>(InvItem{.Table = ServerItemTable::Ring, .Serial = 9});
    // Rings have the places 0 and 1, so a drop on 2 gives no decision.
    EXPECT_FALSE(ZqUnequipDrop::EmbellishDrop(bagRing, 2, nullptr, false));
    const std::optional<UseDecision> drop = ZqUnequipDrop::EmbellishDrop(bagRing, 1, nullptr, false);
    ASSERT_TRUE(drop);
    EXPECT_EQ(drop->EmbSlot, 1);

    // Kind 4 links an item by its serial, here the Cape with serial 2. The bar ends at slot 49, so
    // 50 finds nothing.
    model.HotBar.SetLink(3, 4, 2);
    EXPECT_EQ(ZqItemUse::LinkedItem(&model, 3), model.Items.Find(2));
    EXPECT_FALSE(ZqItemUse::LinkedItem(&model, 50));
}

}  // namespace
}  // namespace zq
