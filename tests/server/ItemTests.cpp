/*
 * These tests drive a real server through headless clients and check what a character holds,
 * wears, sells and pays. A test usually changes the world with a console command or a request,
 * waits for the answering message, and then compares the answer's bytes with the inventory text
 * that the server prints. Waiting comes first because requests are answered only as the client is
 * pumped. Serials tie the checks together: a fresh character's knife is 0 and its return items are
 * 1, so the first gift or purchase becomes 2.
 */
#include <algorithm>
#include <ranges>
#include <set>

#include <gtest/gtest.h>

#include "Base/Text.h"
#include "Game/Exchange/ZqExchange.h"
#include "Game/Tables/ItemDef.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Tables/ZqTables.h"
#include "Net/Feeds/Character/ZqStep3Feed.h"
#include "Net/Feeds/World/ZqGameFeed.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/DownloadRecords.h"
#include "Protocol/Records/HotBarRecords.h"
#include "Protocol/Records/NpcRecords.h"
#include "Protocol/Records/ShopRecords.h"
#include "Protocol/Records/StorageRecords.h"
#include "Protocol/ZqWire.h"
#include "Support/server/LocalServer.h"

namespace zq {
namespace {

/// The body of the latest message of `op` to `client`, once `count` of them have come.
Bytes AwaitOn(HeadlessClient& client, ZqOp op, int count = 1) {
    // The count runs over everything the client has received since it was created, not since the
    // last request. A test that repeats a request must therefore ask for 2, 3 and so on; asking
    // for 1 again would return at once with the old answer.
    client.PumpUntil([&] { return std::ranges::count(client.Packets, op, &std::pair<ZqOp, Bytes>::first) >= count; },
                     op.ToString());
    // Searching from the back gives the newest match. With a count of at least 1, the wait above
    // guarantees that there is one to dereference; a count of 0 would not.
    const auto last = std::ranges::find(client.Packets | std::views::reverse, op, &std::pair<ZqOp, Bytes>::first);
    return last->second;
}

// Each test gets its own server with one character already in the world, so serials, money and
// violations start afresh and may be written as plain numbers.
struct Holding : testing::Test {
    Holding() { ada.EnterWorld("ada", "pw", "Ada"); }

    /// The body of the latest message of `op`, once it has come.
    Bytes Await(ZqOp op, int count = 1) { return AwaitOn(ada, op, count); }
    // The reply has one line per entry, in the form "slot 1 serial 2 item 13:0 amount 5 storage
    // 0". Tests search it for fragments, so the order of the fields matters to them.
    std::string Inventory() { return server.Server->Command(Format("/player inv {0}", ada.Session.Base.ZoneIndex)); }

    // The server must stay declared before the client: members are built in this order and
    // destroyed in reverse, and the client is constructed from the server.
    LocalServer server;
    HeadlessClient ada{server};
};

// Follows one box from a monster's drop to the bag: the new entry must get the next serial after
// the two downloaded ones, and the box must be used up by the first take.
TEST_F(Holding, LootIsTakenAndCountedOnFromTheDownload) {
    const BaseInfo& base = ada.Session.Base;
    // The drop is made directly on the server's features instead of by a fight. The monster
    // borrows the kind of the first one already spawned and stands 5 units from the character on
    // the X axis.
    const LootBox box = server.With([&](ServerContext&, ServerFeatures& features) {
        ZoneClient& client = *features.Clients.ByName("Ada");
        Monster& monster = features.Monsters.Spawn(*features.Monsters.All().front()->Kind, base.MapIndex,
                                                   {base.X + 5, base.Y, base.Z}, 0);
        return features.Items.DropLoot(monster, client);
    });
    // The client must have heard of the drop before it asks to take it.
    Await({3, 20});
    // With no stack named as the target, the take makes a new bag entry and is answered by {7,3}.
    // Naming a stack's serial leads to {7,4} instead, as the next test shows.
    ada.Session.Send(ZqStep3Feed::BuildTake(box.Index, NoItemSerial));
    const Bytes takenBody = Await({7, 3});
    ByteReader taken(takenBody);
    EXPECT_EQ(taken.U8(), ItemFeature::Ok);
    // The expected item is read from the server's own loot list, so the test does not depend on
    // which item the content puts first.
    const ServerContent::ItemName first = server.With(
        [](ServerContext&, ServerFeatures& features) { return features.Items.Loot().ListFor(1).front().Item; });
    EXPECT_EQ(taken.U8(), first.Table);
    // The result and the table take bytes 0 and 1; skipping ten more brings the reader to the
    // serial at byte 12.
    taken.Skip(10);
    // The worn weapon and the return items were counted 0 and 1 by the download.
    EXPECT_EQ(taken.U16(), 2);
    Await({3, 28});
    // Bag slots count from 0 and the return items lie in slot 0, so the loot lands in slot 1,
    // although its serial is 2.
    EXPECT_NE(Inventory().find(Format("slot 1 serial 2 item {0}:{1} amount 1", first.Table, first.Index)),
              std::string::npos)
        << Inventory();

    // The same box cannot be taken twice.
    ada.Session.Send(ZqStep3Feed::BuildTake(box.Index, NoItemSerial));
    // This is the second {7,3} of the session. Waiting for only one would return the earlier
    // success.
    EXPECT_EQ(Await({7, 3}, 2)[0], ItemFeature::NoItem);
}

// Five potions are given, two are thrown and the same two are taken back, so the stack goes 5, 3,
// 5 under one serial.
TEST_F(Holding, ABoxTakenOntoItsStackAnswersTheStacksNewSize) {
    const int zone = ada.Session.Base.ZoneIndex;
    const std::string gift = server.Server->Command(Format("/player give {0} ipbhp01 5", zone));
    // Seven is the length of "serial " with its space; the number conversion stops at the first
    // character that is not a digit.
    const uint16_t serial = static_cast<uint16_t>(std::stoi(gift.substr(gift.find("serial ") + 7)));
    ada.Session.Send(ZqStep3Feed::BuildThrow(StorageCode::Bag, serial, 2));
    uint16_t box = 0;
    ada.PumpUntil(
        [&] {
            // The box's index is looked up on the server after every pump. Zero stands for "not
            // found yet", and table 13 singles out the thrown potions.
            return server.With([&](ServerContext&, ServerFeatures& features) {
                for (const auto& [index, loot] : features.Items.Boxes()) {
                    if (loot.Item.Table == 13) box = index;
                }
                return box != 0;
            });
        },
        "the thrown box");
    // Passing the stack's serial asks for the box to be merged into it rather than entered
    // separately.
    ada.Session.Send(ZqStep3Feed::BuildTake(box, serial));
    const Bytes merged = Await({7, 4});
    ASSERT_EQ(merged.size(), 4u);
    EXPECT_EQ(merged[0], ItemFeature::Ok);
    // The serial is a 16-bit number with its low byte first: bytes 2 and 0 make serial 2.
    EXPECT_EQ(merged[1] | merged[2] << 8, serial);
    // Three potions stayed in the bag and two came back, so 5 is right; a 2 here would mean that
    // the answer carried the box's amount.
    EXPECT_EQ(merged[3], 5) << "the stack's size, not the box's";
    EXPECT_NE(Inventory().find(Format("serial {0} item 13:0 amount 5", serial)), std::string::npos) << Inventory();
}

// Runs through using, taking off, putting on and throwing in one session. The steps build on each
// other: the potion in slot 1 decides where the knife lands, and the second equip answer is
// counted after the first.
TEST_F(Holding, PotionsHealAndWornItemsComeOffAndGoOn) {
    const int zone = ada.Session.Base.ZoneIndex;
    EXPECT_EQ(server.Server->Command(Format("/player give {0} 13.0 2", zone)), "serial 2");
    const Bytes insertedBody = Await({17, 15});
    ByteReader inserted(insertedBody);
    EXPECT_EQ(inserted.U8(), StorageCode::Bag);
    server.Server->Command(Format("/player damage {0} 70", zone));
    // The damage has to be reported before the potion is drunk, since the healed value below
    // starts from the 30 points that are left.
    Await({11, 14});

    ada.Session.Send(ZqStep3Feed::BuildUsePotion(CombatKind::Player, 0, ada.Session.AvatarSerial, StorageCode::Bag, 2));
    const Bytes potionBody = Await({7, 8});
    ByteReader potion(potionBody);
    EXPECT_EQ(potion.U8(), ItemFeature::Ok);
    EXPECT_EQ(potion.U16(), 2);
    // The answer carries the hit points after healing, not the amount healed.
    EXPECT_EQ(potion.U16(), 30 + ItemFeature::PotionHeal);
    potion.Skip(4);
    // One of the two potions is left in the stack.
    EXPECT_EQ(potion.U8(), 1);

    ada.Session.Send(ZqStep3Feed::BuildUnequip(StorageCode::Worn, 0));
    EXPECT_EQ(Await({7, 14})[0], ItemFeature::Ok);
    // The knife keeps serial 0 when it moves. It takes bag slot 2, as the return items and the
    // potions fill slots 0 and 1; worn again, it goes back to slot 6.
    EXPECT_NE(Inventory().find("slot 2 serial 0 item 6:0 amount 1 storage 0"), std::string::npos) << Inventory();
    ada.Session.Send(ZqGameFeed::BuildEquip(0, StorageCode::Bag));
    EXPECT_EQ(Await({7, 10})[0], ItemFeature::Ok);
    EXPECT_NE(Inventory().find("slot 6 serial 0 item 6:0 amount 1 storage 1"), std::string::npos) << Inventory();

    // Return items cannot be worn; thrown, they lie on the ground.
    ada.Session.Send(ZqGameFeed::BuildEquip(1, StorageCode::Bag));
    EXPECT_EQ(Await({7, 10}, 2)[0], ItemFeature::Unfit);
    ada.Session.Send(ZqStep3Feed::BuildThrow(StorageCode::Bag, 1, 1));
    EXPECT_EQ(Await({7, 6})[0], ItemFeature::Ok);
    Await({3, 20});
    // Exactly one box lies on the ground: the refused equip before it dropped nothing.
    EXPECT_EQ(server.With([](ServerContext&, ServerFeatures& f) { return f.Items.Boxes().size(); }), 1u);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

// Tries the same sword at levels 1, 2 and 3, so that both sides of the limit are covered: level 2
// is the last refusal and level 3 the first success.
TEST_F(Holding, AnItemAboveTheWearersLevelStaysInTheBag) {
    const int zone = ada.Session.Base.ZoneIndex;
    EXPECT_EQ(server.Server->Command(Format("/player give {0} 6.1 1", zone)), "serial 2");  // a level 3 sword
    Await({17, 15});
    struct Step {
        int Level;
        uint8_t Answer;
        const char* Where;
    };
    // A refused sword stays in storage 0, whatever its slot. The accepted one must be in worn slot
    // 6, where the starting knife was.
    constexpr Step Steps[] = {
        {1, ItemFeature::EquipLevelLow, "serial 2 item 6:1 amount 1 storage 0"},
        {2, ItemFeature::EquipLevelLow, "serial 2 item 6:1 amount 1 storage 0"},
        {3, ItemFeature::Ok, "slot 6 serial 2 item 6:1 amount 1 storage 1"},
    };
    int answers = 0;
    for (const Step& step : Steps) {
        // The character enters at level 1, so the first step needs no command.
        if (step.Level > 1) server.Server->Command(Format("/gm as Ada lv {0}", step.Level));
        ada.Session.Send(ZqGameFeed::BuildEquip(2, StorageCode::Bag));
        // The whole body is compared, which also checks that the answer is a single byte. The
        // counter grows with each step because earlier answers remain in the packet list.
        EXPECT_EQ(Await({7, 10}, ++answers), Bytes{step.Answer}) << "level " << step.Level;
        EXPECT_NE(Inventory().find(step.Where), std::string::npos) << "level " << step.Level << "\n" << Inventory();
    }
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

// The three wearers share one server but each has a client of its own, so every packet count and
// every serial starts again with each turn of the loop.
TEST(ServerEquip, EachRaceWearsItsOwnGearAndAnotherRacesStaysInTheBag) {
    // The staff is for the two races of force users; the knife that every character starts with is for all.
    struct Wearer {
        const char* Name;
        uint8_t RaceSex;
        uint8_t StaffAnswer;
    };
    constexpr Wearer Wearers[] = {
        {"Ada", 1, ItemFeature::Ok},
        {"Bea", 3, ItemFeature::Ok},
        {"Cy", 4, ItemFeature::EquipRaceRefused},
    };
    LocalServer server;
    for (const Wearer& wearer : Wearers) {
        HeadlessClient client{server};
        client.EnterWorld(ToLower(wearer.Name), "pw", wearer.Name, wearer.RaceSex);
        const std::string inventory = Format("/player inv {0}", client.Session.Base.ZoneIndex);
        // The level is raised first; otherwise the level check could refuse the staff and hide
        // what the race check answers.
        server.Server->Command(Format("/gm as {0} lv 4", wearer.Name));  // the staff's level
        EXPECT_EQ(server.Server->Command(Format("/player give {0} 6.5 1", client.Session.Base.ZoneIndex)), "serial 2");
        AwaitOn(client, {17, 15});

        client.Session.Send(ZqGameFeed::BuildEquip(2, StorageCode::Bag));
        EXPECT_EQ(AwaitOn(client, {7, 10}), Bytes{wearer.StaffAnswer}) << wearer.Name;
        const bool worn = wearer.StaffAnswer == ItemFeature::Ok;
        // For a refusal only the storage is checked, while a success must also name worn slot 6.
        EXPECT_NE(server.Server->Command(inventory).find(worn ? "slot 6 serial 2 item 6:5 amount 1 storage 1"
                                                              : "serial 2 item 6:5 amount 1 storage 0"),
                  std::string::npos)
            << wearer.Name << "\n"
            << server.Server->Command(inventory);
        if (worn) continue;
        // A race that may not wear the staff still takes its starting knife off and puts it on again.
        client.Session.Send(ZqStep3Feed::BuildUnequip(StorageCode::Worn, 0));
        EXPECT_EQ(AwaitOn(client, {7, 14})[0], ItemFeature::Ok);
        client.Session.Send(ZqGameFeed::BuildEquip(0, StorageCode::Bag));
        // The refused staff was this client's first equip answer, so the knife's is the second.
        EXPECT_EQ(AwaitOn(client, {7, 10}, 2), Bytes{ItemFeature::Ok}) << wearer.Name;
        EXPECT_NE(server.Server->Command(inventory).find("slot 6 serial 0 item 6:0 amount 1 storage 1"),
                  std::string::npos)
            << server.Server->Command(inventory);
    }
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

// Two kinds of potion are drunk in quick succession: the first kind again at once, which is
// refused, and then the other, which is not held back by the first one's delay.
TEST_F(Holding, APotionKindWaitsForItsDelayAndEachKindMendsItsOwnPoints) {
    const int zone = ada.Session.Base.ZoneIndex;
    // Potion 0 mends hit points and potion 3 force points, each kind with its own delay.
    server.Server->Command(Format("/player give {0} 13.0 3", zone));
    server.Server->Command(Format("/player give {0} 13.3 3", zone));
    Await({17, 15}, 2);
    server.Server->Command(Format("/player damage {0} 70", zone));
    Await({11, 14});
    // The caller passes how many potion answers there should be by then, refusals included, so the
    // three calls use 1, 2 and 3.
    const auto drink = [&](uint16_t serial, int count) {
        ada.Session.Send(
            ZqStep3Feed::BuildUsePotion(CombatKind::Player, 0, ada.Session.AvatarSerial, StorageCode::Bag, serial));
        return Await({7, 8}, count);
    };
    EXPECT_EQ(drink(2, 1)[0], ItemFeature::Ok);
    const Bytes again = drink(2, 2);
    EXPECT_EQ(again[0], ItemFeature::TooSoon) << "the same kind within its delay";
    EXPECT_EQ(server.Violations(), 1) << "which a client that keeps the timers never sends";
    const Bytes other = drink(3, 3);
    ByteReader force(other);
    EXPECT_EQ(force.U8(), ItemFeature::Ok) << "another kind has its own delay";
    force.Skip(2);
    // The first potion raised the hit points from 30, the refused one added nothing, and the force
    // potion must leave them alone. The two skipped bytes are the serial.
    EXPECT_EQ(force.U16(), 30 + ItemFeature::PotionHeal) << "hit points as they were";
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

/// The bag and the worn items as the client counts their serials from a download: worn items by slot, then the
/// embellishments, then the bag's list. Each as "serial table:index".
std::set<std::string> CountedAsTheClientDoes(const HeadlessClient& client) {
    // The client must have entered the world already, because the bag's download is looked up
    // without a check that it came.
    std::set<std::string> items;
    // One counter runs through all three loops, so their order is the numbering itself. With two
    // worn items and one embellishment, the bag would start at serial 3.
    uint16_t serial = 0;
    const BaseInfo& base = client.Session.Base;
    for (size_t slot = 0; slot < BaseInfo::EquipCount; ++slot) {
        // A negative table marks an empty place, which uses up no serial.
        if (base.EquipTable[slot] >= 0)
            items.insert(Format("{0} {1}:{2}", serial++, base.EquipTable[slot], base.EquipIndex[slot]));
    }
    for (size_t slot = 0; slot < BaseInfo::EmbellishCount; ++slot) {
        if (base.EmbTable[slot] >= 0)
            items.insert(Format("{0} {1}:{2}", serial++, base.EmbTable[slot], base.EmbIndex[slot]));
    }
    // The first {3,6} is taken because that is the one sent on entry, from which the counting
    // starts.
    const Bytes bag = std::ranges::find(client.Packets, ZqOp{3, 6}, &std::pair<ZqOp, Bytes>::first)->second;
    // After a header of 3 bytes come records of 17, each opening with a table byte and a 16-bit
    // index, low byte first. A body of 37 bytes gives two items; an incomplete record at the end
    // is not read.
    for (size_t at = 3; at + 17 <= bag.size(); at += 17) {
        items.insert(Format("{0} {1}:{2}", serial++, bag[at], bag[at + 1] | bag[at + 2] << 8));
    }
    return items;
}

// Builds the same "serial table:index" texts from the console's reply, so the two sets can be
// compared directly. Amounts and slots are left out of both.
std::set<std::string> HeldOnTheServer(LocalServer& server, int zone) {
    std::set<std::string> items;
    const std::string reply = server.Server->Command(Format("/player inv {0}", zone));
    for (const std::string_view line : SplitLines(reply)) {
        const auto fields = AdminCommands::Split(line);
        // Split at the spaces, a line has its serial in field 3, its item in field 5 and its
        // storage in field 9. Shorter or other lines are passed over, and so are entries of
        // storage 5.
        if (fields.size() >= 10 && fields[0] == "slot" && fields[9] != "5") items.insert(fields[3] + " " + fields[5]);
    }
    return items;
}

// Serials last only for a session. Before the logout the sword is 3, the knife 0, the return items
// 1 and the potions 2; after the relog they are 0, 1, 2 and 3, and both sides must arrive at that
// alone.
TEST_F(Holding, SerialsAgreeWithTheServerAfterChangesAndARelog) {
    const int zone = ada.Session.Base.ZoneIndex;
    server.Server->Command(Format("/player give {0} 13.0 5", zone));
    server.Server->Command(Format("/player give {0} 6.1 1", zone));
    Await({17, 15}, 2);
    server.Server->Command("/gm as Ada lv 3");                      // the sword's level
    ada.Session.Send(ZqGameFeed::BuildEquip(3, StorageCode::Bag));  // the second weapon replaces the first
    Await({7, 10});
    // Only one return item is thrown, so the rest of its stack is still there after the relog.
    ada.Session.Send(ZqStep3Feed::BuildThrow(StorageCode::Bag, 1, 1));
    Await({7, 6});
    ada.Session.Logout();
    // The first session must be closed before the same account enters again.
    ada.PumpUntil(SessionState::Closed);

    HeadlessClient again(server);
    again.EnterWorld("ada", "pw", "Ada");
    const std::set<std::string> counted = CountedAsTheClientDoes(again);
    EXPECT_EQ(counted, HeldOnTheServer(server, again.Session.Base.ZoneIndex));
    EXPECT_EQ(counted, (std::set<std::string>{"0 6:1", "1 6:0", "2 22:0", "3 13:0"}));
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

// Saves hot bar links, the lock byte and a bag place in one session and reads them from the
// downloads of the next.
TEST_F(Holding, HotBarAndBagPlacesAreKeptForTheNextLogin) {
    // A link is stored as the code in the top four bits over a 12-bit index: code 4 with index 5
    // becomes 0x4005. The second change tries the largest index, where 1 and 4095 become 0x1FFF.
    const ZqStep3Feed::LinkChange changes[] = {{.Slot = 3, .Code = 4, .Index = 5},
                                               {.Slot = 49, .Code = 1, .Index = 4095}};
    ada.Session.Send(ZqStep3Feed::BuildLinkSlots(0x82, changes));
    const ZqStep3Feed::ItemSlot places[] = {{.Storage = StorageCode::Bag, .Serial = 1, .Slot = 7}};
    ada.Session.Send(ZqStep3Feed::BuildItemSlots(places));
    ada.Session.Logout();
    ada.PumpUntil(SessionState::Closed);

    HeadlessClient again(server);
    again.EnterWorld("ada", "pw", "Ada");
    const Bytes& sent =
        std::ranges::find(again.Packets, Op::linkboard_download_result, &std::pair<ZqOp, Bytes>::first)->second;
    const auto board = ZqMessages::TryRead<_linkboard_download_result_zocl>(sent);
    ASSERT_TRUE(board);
    EXPECT_EQ(board->wLinkBoard[3], 0x4005);
    EXPECT_EQ(board->wLinkBoard[49], 0x1FFF);
    // A slot that was never set must come back as the empty mark, so the changes touched only the
    // slots they named.
    EXPECT_EQ(board->wLinkBoard[0], HotBarFeature::EmptyLink);
    EXPECT_EQ(board->byLinkLock, 0x82);
    const Bytes& bag =
        std::ranges::find(again.Packets, Op::inven_download_result_zocl, &std::pair<ZqOp, Bytes>::first)->second;
    // The return items come first in the bag's list, as the knife is worn. Their place 7 is the
    // one sent above for serial 1.
    EXPECT_EQ(ZqWire::Read<_inven_download_result_zocl>(bag).ItemSlotInfo[0].sClientIndex, 7)
        << "the slot of the first bag entry";
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

// Takes one store through a purchase, two refused sales, a real sale, a limited good and an
// unknown good. The balance is carried from step to step, so a changed step alters the sums after
// it.
TEST_F(Holding, MerchantsSellTheirGoodsAndBuyThemBack) {
    const StoreEntry* alchemist = ZqTables::Store(0);
    ASSERT_TRUE(alchemist && alchemist->goods.size() >= 2);
    // Ordinary goods are stored as pairs of numbers, a table and a key, so good 0 is made of
    // elements 0 and 1.
    const ItemDef* potion = ZqStep3Data::ItemByKey(static_cast<ClientItemTable>(alchemist->goods[0]),
                                                   static_cast<uint32_t>(alchemist->goods[1]));
    ASSERT_TRUE(potion);
    // The potion has to be one that merges: the three bought pieces are expected as one entry with
    // one serial.
    ASSERT_TRUE(potion->Overlap());

    EXPECT_EQ(server.Server->Command("/gm as Ada show me the rizazi 1000"), "rizazi 1000 gold 0");
    const ZqStep3Feed::BuyLine lines[] = {{.Storage = 0, .GoodSerial = 0, .Amount = 3}};
    ada.Session.Send(ZqStep3Feed::BuildBuy(0, lines));
    const Bytes bought = Await({12, 2});
    const ByteReader in(bought);
    // The sum is unsigned, so three pieces must cost no more than 1000 or the expected value would
    // wrap around.
    const uint32_t afterBuying = 1000 - 3 * potion->Price;
    EXPECT_EQ(in.U32At(0), afterBuying);
    EXPECT_EQ(bought[17], 1);
    EXPECT_EQ(in.U16At(18), 2);  // counted on from the download's two items
    EXPECT_NE(Inventory().find(Format("serial 2 item 13:{0} amount 3", potion->Index)), std::string::npos)
        << Inventory();

    // A list with a bad line further down, or the same potions twice, sells nothing at all.
    const std::vector<std::vector<ZqStep3Feed::SellLine>> refused{
        {{.Storage = StorageCode::Bag, .Serial = 2, .Amount = 3},
         {.Storage = StorageCode::Bag, .Serial = 99, .Amount = 1}},
        {{.Storage = StorageCode::Bag, .Serial = 2, .Amount = 3},
         {.Storage = StorageCode::Bag, .Serial = 2, .Amount = 3}},
    };
    // The counter is kept for the real sale further down, whose answer is the third of the session
    // after the two refusals.
    int answers = 0;
    for (const auto& list : refused) {
        ada.Session.Send(ZqStep3Feed::BuildSell(0, list));
        const auto sold = ZqWire::Read<sell_store_result>(Await(Op::sell_store_result, ++answers));
        EXPECT_EQ(sold.bSucc, 0);
        EXPECT_EQ(sold.dwLeftRizazi, afterBuying);
        EXPECT_NE(Inventory().find(Format("serial 2 item 13:{0} amount 3", potion->Index)), std::string::npos)
            << Inventory();
    }

    const ZqStep3Feed::SellLine sale[] = {{.Storage = StorageCode::Bag, .Serial = 2, .Amount = 3}};
    ada.Session.Send(ZqStep3Feed::BuildSell(0, sale));
    const Bytes sold = Await({12, 5}, ++answers);
    EXPECT_NE(sold[0], 0);
    // Half the price is taken from the total, not from each piece. At a price of 5, three pieces
    // bring 15 / 2 = 7, whereas halving each first would give 6.
    EXPECT_EQ(ByteReader(sold).U32At(1), afterBuying + 3 * potion->Price / 2);
    EXPECT_EQ(Inventory().find("serial 2 "), std::string::npos) << Inventory();

    // The limited good is numbered after the ordinary list, and an ordinary good of the same place stays itself.
    ASSERT_GE(alchemist->limited.size(), 3u);
    // Limited goods come in threes: the table, the key and the number on hand.
    const ItemDef* limited = ZqStep3Data::ItemByKey(static_cast<ClientItemTable>(alchemist->limited[0]),
                                                    static_cast<uint32_t>(alchemist->limited[1]));
    ASSERT_TRUE(limited);
    EXPECT_EQ(StoreFeature::GoodOf(*alchemist, 0).Def, potion);
    // Half the length of the list is the number of ordinary goods, and so the number of the first
    // limited one. With 20 elements the ordinary goods are 0 to 9 and the limited one is 10.
    const auto ordinary = static_cast<uint32_t>(alchemist->goods.size() / 2);
    EXPECT_EQ(StoreFeature::GoodOf(*alchemist, ordinary).Def, limited);
    EXPECT_EQ(StoreFeature::GoodOf(*alchemist, ordinary + 1).Def, nullptr);
    // Exactly the price is added, so the purchase must bring the balance back to what it was after
    // the sale.
    server.Server->Command(Format("/gm as Ada show me the rizazi {0}", limited->Price));  // on top
    const ZqStep3Feed::BuyLine rare[] = {{.Storage = 0, .GoodSerial = ordinary, .Amount = 1}};
    ada.Session.Send(ZqStep3Feed::BuildBuy(0, rare));
    EXPECT_EQ(ByteReader(Await({12, 2}, 2)).U32At(0), afterBuying + 3 * potion->Price / 2) << "it paid its price";
    EXPECT_NE(Inventory().find(
                  Format("item {0}:{1} ", static_cast<int>(ZqStep3Data::ServerTable(limited->Table)), limited->Index)),
              std::string::npos)
        << Inventory();

    // A good that the store does not have is refused with the money as it was.
    const ZqStep3Feed::BuyLine none[] = {{.Storage = 0, .GoodSerial = 999, .Amount = 1}};
    ada.Session.Send(ZqStep3Feed::BuildBuy(0, none));
    EXPECT_EQ(Await({12, 3})[8], StoreFeature::NoGood);
    // Only the potions and the limited good count as purchases; the refused request does not.
    EXPECT_EQ(server.With([](ServerContext&, ServerFeatures& f) { return f.Stores.Purchases; }), 2);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// A battery and a bundle of ammunition carry an amount that does not merge: bought, each holds the whole charge of
/// its table entry, and the client, whose purchase answer names only serials, is told it.
TEST_F(Holding, ABatteryAndABundleComeFromTheMerchantWithTheirWholeCharge) {
    struct Good {
        ClientItemTable Table;
        uint32_t Key;
    };
    for (const Good good : {Good{ClientItemTable::Battery, 0}, Good{ClientItemTable::Bullet, 2}}) {
        const ItemDef* def = ZqStep3Data::ItemByKey(good.Table, good.Key);
        // These goods carry an amount but do not merge, unlike the potions of the previous test.
        ASSERT_TRUE(def && def->Stackable() && !def->Overlap());
        // With a charge of 1, the amount could not be told apart from the number of pieces bought.
        ASSERT_GT(def->Durability, 1);
        SCOPED_TRACE(def->NameEn);
        // A store of the map that sells it; the avatar is put beside its merchant.
        const auto [store, number] = server.With([&](ServerContext& context, ServerFeatures&) {
            ZoneClient& client = *context.Clients->ByName("Ada");
            for (const NpcPlace& npc : context.Content.Map(client.Character->Map)->Npcs) {
                const StoreEntry* entry = ZqTables::Store(npc.Store);
                // A merchant may have no store entry, in which case the loop body never runs and
                // the search goes on to the next one.
                for (uint32_t i = 0; entry && i < entry->goods.size() / 2; ++i) {
                    if (StoreFeature::GoodOf(*entry, i).Def != def) continue;
                    // The position is set on the server itself, so no walking is needed before the
                    // purchase.
                    client.Character->Pos = npc.At;
                    return std::pair{npc.Store, static_cast<int>(i)};
                }
            }
            return std::pair{-1, -1};
        });
        ASSERT_GE(store, 0) << "no merchant of the home map sells it";
        server.Server->Command(Format("/gm as Ada show me the rizazi {0}", def->Price));
        // Both counts are taken before the request, because the second good is bought in the same
        // session and the first one's messages are still in the list.
        const int bought = ada.Received({12, 2}), told = ada.Received(Op::adjust_amount_inform_zocl);
        const ZqStep3Feed::BuyLine line[] = {{.Storage = 0, .GoodSerial = uint32_t(number), .Amount = 1}};
        ada.Session.Send(ZqStep3Feed::BuildBuy(uint8_t(store), line));
        const uint16_t serial = ByteReader(Await({12, 2}, bought + 1)).U16At(18);
        const auto charge = ZqWire::Read<_adjust_amount_inform_zocl>(Await(Op::adjust_amount_inform_zocl, told + 1));
        EXPECT_EQ(charge.wSerial, serial);
        EXPECT_EQ(charge.dwNewDur, uint32_t(def->Durability));
        EXPECT_NE(Inventory().find(Format("serial {0} item {1}:{2} amount {3}", serial,
                                          int(ZqStep3Data::ServerTable(def->Table)), def->Index, def->Durability)),
                  std::string::npos)
            << Inventory();
    }
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

TEST_F(Holding, TheStackLimitArrivesWithTheWorldAndPricesFollowTheStoresPriceSet) {
    // (90,2): the largest stack, u16, then a byte that is not read.
    const Bytes limits = Await(Op::item_limits);
    ASSERT_EQ(limits.size(), 3u);
    EXPECT_EQ(ByteReader(limits).U16At(0), 99);
    ItemDef draught;
    draught.Price = 12;
    StoreEntry store;
    // A positive price set multiplies the price: 50 pieces at 12 cost 600 with set 1 and 1800 with
    // set 3. Zero and negative sets count as 1, so two pieces cost 24 with set 0.
    for (const auto& [set, pieces, price] : {std::tuple{3, 50u, 1800u}, {1, 50u, 600u}, {0, 2u, 24u}, {-4, 1u, 12u}}) {
        store.priceset = set;
        EXPECT_EQ(StoreFeature::PriceOf(store, draught, pieces), price) << set;
    }
}

TEST_F(Holding, GiftsNameAnItemByTableAndIndexOrByItsTextCode) {
    const int zone = ada.Session.Base.ZoneIndex;
    const ItemDef* jerkin = ZqStep3Data::ItemByKey(ClientItemTable::Upper, 80);
    ASSERT_TRUE(jerkin);
    const int table = static_cast<int>(ZqStep3Data::ServerTable(ClientItemTable::Upper));
    EXPECT_EQ(server.Server->Command(Format("/player give {0} iaup01 1", zone)), "serial 2");
    EXPECT_EQ(server.Server->Command(Format("/player give {0} {1}.{2} 1", zone, table, jerkin->Index)), "serial 3");
    // Each gift is an entry of its own, and both name the same item.
    const std::string inventory = Inventory();
    // The space after the index closes the number; without it, index 8 would also be found in
    // "80".
    EXPECT_NE(inventory.find(Format("serial 2 item {0}:{1} ", table, jerkin->Index)), std::string::npos) << inventory;
    EXPECT_NE(inventory.find(Format("serial 3 item {0}:{1} ", table, jerkin->Index)), std::string::npos) << inventory;
    EXPECT_NE(server.Server->Command(Format("/player give {0} nosuch 1", zone)).find("error: no item nosuch"),
              std::string::npos);
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

// The numbers that the console prints are the ones that a purchase sends, so the list must keep
// the stores' order: ordinary goods first, then the limited ones.
TEST(ServerConsole, ListsAStoresGoodsAsTheBuyRequestNamesThem) {
    LocalServer server;
    const StoreEntry* merchant = ZqTables::Store(0);
    ASSERT_TRUE(merchant);
    const std::string reply = server.Server->Command("/item goods 0");
    const auto lines = SplitLines(reply);
    ASSERT_FALSE(lines.empty()) << reply;
    const auto first = AdminCommands::Split(lines.front());
    // Fields up to the sixth are read below, so a shorter line has to stop the test here.
    ASSERT_GT(first.size(), 6u) << reply;
    EXPECT_EQ(first[0], "good");
    EXPECT_EQ(first[1], "0");
    const ItemDef* def = ZqStep3Data::ItemByKey(static_cast<ClientItemTable>(merchant->goods[0]),
                                                static_cast<uint32_t>(merchant->goods[1]));
    ASSERT_TRUE(def);
    EXPECT_EQ(first[2], Format("{0}:{1}", static_cast<int>(ZqStep3Data::ServerTable(def->Table)), def->Index));
    EXPECT_EQ(first[4], "limit");
    EXPECT_EQ(first[5], "-1");
    // Pairs and triples are counted apart: 20 ordinary elements and 6 limited ones give 10 + 2 =
    // 12 lines.
    ASSERT_EQ(lines.size(), merchant->goods.size() / 2 + merchant->limited.size() / 3);
    // The limited goods follow, numbered after the ordinary ones, with how many are on hand.
    ASSERT_GE(merchant->limited.size(), 3u);
    // The lines start at good 0, so the number of ordinary goods is also the position of the first
    // limited line.
    const auto limited = AdminCommands::Split(lines[merchant->goods.size() / 2]);
    EXPECT_EQ(limited[1], ToText(merchant->goods.size() / 2));
    EXPECT_EQ(limited[5], ToText(merchant->limited[2]));
    EXPECT_NE(server.Server->Command("/item goods 999").find("error: no such store"), std::string::npos);
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

TEST_F(Holding, TheMoneyAnswerServesTheExchangeAndTheRewardAlikeWithTheMoneyAfterIt) {
    const Bytes rate = Await(Op::economy_rate_inform_zocl);
    ASSERT_EQ(rate.size(), 21u);
    // Told on entering, as the exchange reads it: the rate, the tax and one guide value for each series.
    ZqExchange exchange;
    // The server's bytes go through the client's own reader, so this checks that both sides agree
    // on the layout as well as on the values.
    ASSERT_TRUE(exchange.OnRateInform(rate));
    EXPECT_EQ(exchange.Rate, MoneyDeskFeature::Rate);
    EXPECT_FLOAT_EQ(exchange.TaxRate, MoneyDeskFeature::TaxRate);
    for (const std::vector<int32_t>& series : exchange.Guide)
        EXPECT_EQ(series, std::vector<int32_t>{MoneyDeskFeature::GuideValue});
    EXPECT_EQ(server.Server->Command("/gm as Ada show me the rizazi 10000"), "rizazi 10000 gold 0");
    const auto send = [&](ZqOp op, uint32_t amount) {
        ada.Session.Send(ZqWire::Build(op, ByteWriter().U32(amount).Take()));
    };
    struct Step {
        ZqOp Op;
        uint32_t Amount;
        uint8_t Result;
        uint32_t Gold, Rizazi;
    };
    constexpr ZqOp Buy = Op::exchange_rizazi_for_gold_request_clzo, Sell = Op::exchange_gold_for_rizazi_request_clzo,
                   Reward = Op::exchange_gold_for_pvp_request_clzo;
    // The client names the race currency that it buys gold for at the plain rate; a tenth of it comes on top.
    constexpr uint32_t R = MoneyDeskFeature::Rate;
    // The tenth is charged in both directions. If the rate were 1000, buying 5 gold would take
    // 5500 and leave 4500, and selling 2 would add 1800 and make 6300.
    constexpr uint32_t Bought = 10000 - 5 * R - 5 * R / 10, Sold = Bought + 2 * R - 2 * R / 10;
    // The order matters, as each row starts from the balance of the one before. The third row asks
    // for an exchange of the entire balance, which fails only because of the tenth on top, and
    // every refusal must repeat the unchanged balance.
    const Step steps[] = {
        {Buy, 5 * R, MoneyDeskFeature::Ok, 5, Bought},      // 5 gold and the tenth on top
        {Sell, 2, MoneyDeskFeature::Ok, 3, Sold},           // 2 gold less the tenth
        {Buy, Sold, MoneyDeskFeature::NoMoney, 3, Sold},    // the tenth is not held
        {Sell, 4, MoneyDeskFeature::NoMoney, 3, Sold},      // more gold than is held
        {Reward, 1, MoneyDeskFeature::NoPvpCash, 3, Sold},  // the same answer, no mark
    };
    // One counter serves all three requests, since they share one answer message.
    int answers = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.Op.ToString() + " " + std::to_string(step.Amount));
        send(step.Op, step.Amount);
        const Bytes answer = Await(Op::exchange_money_result_zocl, ++answers);
        ASSERT_EQ(answer.size(), WireSize<_exchange_money_result_zocl>);
        const auto exchanged = ZqWire::Read<_exchange_money_result_zocl>(answer);
        EXPECT_EQ(exchanged.byErrCode, step.Result);
        EXPECT_EQ(exchanged.dwLeftGold, step.Gold);
        EXPECT_EQ(exchanged.dwLeftDalant, step.Rizazi);
    }
    // Adding nothing makes the command print the balance, which shows that the server holds what
    // its last answer said.
    EXPECT_EQ(server.Server->Command("/gm as Ada show me the rizazi 0"), Format("rizazi {0} gold 3", Sold));
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq
