/*
 * Tests the loot lists, the pouches of money and the home towns' shops against a running
 * LocalServer, whose state is reached through server.With. The list tests use LootTable directly:
 * what it holds for a level, how Next walks it for one killer, and when its constructor throws.
 * The pouch test goes the whole way instead: it sets the purse on the server, lets a client send
 * the take, and compares both the answer byte and the purse. The shop test joins the maps' NPCs,
 * the stores' goods and the client's item table.
 */
#include <ranges>
#include <set>
#include <stdexcept>

#include <gtest/gtest.h>

#include "Game/Exchange/ZqExchange.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Tables/ZqTables.h"
#include "Game/Units/ZqUnitRecords.h"
#include "Net/Feeds/Character/ZqStep3Feed.h"
#include "Protocol/Catalogue/Op.h"
#include "Support/server/LocalServer.h"
#include "server/People/LootTable.h"

namespace zq {
namespace {

// value() throws when the code has no item, so a missing code ends the test here instead of
// comparing a default item.
ServerContent::ItemName Named(const ServerContent& content, std::string_view code) {
    return content.ItemByCode(code).value();
}

// Every entry that a monster of the sample game deals out is an item that the client knows, and a run of kills of
// the strongest monster brings each kind of loot that the economy lives on.
TEST(Loot, EveryMonsterDealsItemsThatExistAndARunBringsEveryKind) {
    LocalServer server;
    server.With([&](ServerContext& context, ServerFeatures& features) {
        const LootTable& loot = features.Items.Loot();
        int top = 1;
        for (const MonsterKind& kind : context.Content.Monsters) {
            SCOPED_TRACE(kind.Code);
            // Levels of 30 and above leave top as it stands, so levels 5, 28 and 40 give 28.
            top = kind.Level < 30 ? std::max(top, kind.Level) : top;
            for (const LootTable::Drop& drop : loot.ListFor(kind.Level)) {
                // Pouch entries are not skipped here, so the item of a pouch must resolve in the
                // client's table too.
                EXPECT_NE(ZqStep3Data::ItemOf(ServerItemTable{drop.Item.Table}, drop.Item.Index), nullptr)
                    << int{drop.Item.Table} << ":" << drop.Item.Index;
                EXPECT_GE(drop.Amount, 1u);
            }
        }
        std::set<std::pair<uint8_t, uint16_t>> items;
        std::set<uint8_t> currencies;
        for (const LootTable::Drop& drop : loot.ListFor(top)) {
            // A drop is either money or an item, and a PouchAmount above zero is what tells them
            // apart.
            if (drop.PouchAmount > 0) {
                currencies.insert(drop.PouchCurrency);
                // Entry 1 of the level 1 list is its first pouch. Amounts are compared within one
                // currency only, and the strict comparison needs top to be above 1, or the list
                // would be measured against itself.
                if (drop.PouchCurrency == loot.ListFor(1)[1].PouchCurrency)
                    EXPECT_GT(drop.PouchAmount, loot.ListFor(1)[1].PouchAmount) << "a stronger monster pays more";
            } else {
                items.insert({drop.Item.Table, drop.Item.Index});
            }
        }
        EXPECT_EQ(currencies.size(), 2u) << "gold and the race currency";
        for (const std::string_view code : {"ipbhp01", "ioore01", "ibbat01", "irres01", "iabrk01"}) {
            const ServerContent::ItemName item = Named(context.Content, code);
            EXPECT_TRUE(items.contains({item.Table, item.Index})) << code;
        }
    });
}

TEST(Loot, EachKillerIsDealtTheListInTurn) {
    LocalServer server;
    server.With([&](ServerContext& context, ServerFeatures&) {
        // A table of its own, so that no kill counted elsewhere on the server has moved a killer's
        // place in the list.
        LootTable loot(context.Content);
        const std::vector<LootTable::Drop> list = loot.ListFor(1);
        ASSERT_GE(list.size(), 3u);
        EXPECT_EQ(list[0].PouchAmount, 0u) << "a first kill brings an item";
        EXPECT_GT(list[1].PouchAmount, 0u) << "a second brings money";
        // One kill more than the list is long shows the wrap: with five entries, kill 5 must bring
        // entry 0 again.
        for (size_t kill = 0; kill < list.size() + 1; ++kill) {
            const LootTable::Drop drop = loot.Next(1, 7);
            EXPECT_EQ(drop.Item.Index, list[kill % list.size()].Item.Index) << kill;
            EXPECT_EQ(drop.PouchAmount, list[kill % list.size()].PouchAmount) << kill;
        }
        EXPECT_EQ(loot.Next(1, 8).PouchAmount, list[0].PouchAmount) << "another killer starts at the top";
    });
}

TEST(Loot, AListThatNamesAMissingItemIsRefusedAtStartUp) {
    LocalServer server;
    // Held by value, so the changes made to its copies below never reach the server's own content.
    const ServerContent content = server.With([](ServerContext& context, ServerFeatures&) { return context.Content; });
    ServerContent lacking = content;
    lacking.ItemCodes.erase("ibbat01");
    try {
        LootTable loot(lacking);
        ADD_FAILURE() << "a loot list with a missing item was built";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("ibbat01"), std::string::npos) << error.what();
    }
    // A game without an item table drops money alone.
    ServerContent bare = content;
    // Losing one code is an error, but losing all of them is a valid setup, so this constructor
    // must not throw.
    bare.ItemCodes.clear();
    const LootTable pouches(bare);
    for (const LootTable::Drop& drop : pouches.ListFor(8))
        EXPECT_GT(drop.PouchAmount, 0u);
}

/// A pouch is taken while the purse stays within its cap, up to the cap itself; one that would carry the purse over
/// it answers that the purse is full and stays on the ground, for gold and for the race currency alike.
TEST(Loot, APouchFillsThePurseUpToItsCapAndNoFurther) {
    LocalServer server;
    HeadlessClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    struct Case {
        uint8_t Currency;
        int64_t Cap;
    };
    for (const Case& c : {Case{1, ZqExchange::MaxGold}, Case{0, ZqExchange::MaxRizazi}}) {
        SCOPED_TRACE(c.Currency == 1 ? "gold" : "race currency");
        constexpr uint32_t Pouch = 500;
        const auto purse = [&] {
            return server.With([&](ServerContext&, ServerFeatures& features) {
                const CharacterRecord& character = *features.Clients.ByName("Ada")->Character;
                return int64_t{c.Currency == 1 ? character.Gold : character.Rizazi};
            });
        };
        // Writes the record directly, with no pouch involved. The amount is narrowed to 32 bits,
        // so it must be neither negative nor larger than that.
        const auto fill = [&](int64_t amount) {
            server.With([&](ServerContext&, ServerFeatures& features) {
                CharacterRecord& character = *features.Clients.ByName("Ada")->Character;
                (c.Currency == 1 ? character.Gold : character.Rizazi) = static_cast<uint32_t>(amount);
            });
        };
        // One pouch serves both takes of a round: the refused take has to leave it lying for the
        // second.
        const uint16_t box = server.With([&](ServerContext&, ServerFeatures& features) {
            return features.Items.DropPouch(*features.Clients.ByName("Ada"), 1, c.Currency, Pouch).Index;
        });
        // The count is read before sending, so an answer left from an earlier take cannot end the
        // wait. The search then runs from the back, since the first money_take in Packets may be
        // that older answer.
        const auto take = [&] {
            const int before = ada.Received(Op::money_take);
            ada.Session.Send(ZqStep3Feed::BuildTake(box, NoItemSerial));
            ada.PumpUntil([&] { return ada.Received(Op::money_take) > before; }, "the pouch's answer");
            const auto last =
                std::ranges::find(ada.Packets | std::views::reverse, Op::money_take, &std::pair<ZqOp, Bytes>::first);
            return last->second.at(0);
        };
        // With a pouch of 500 this purse would end at the cap plus 1; one gold less, as set
        // further down, ends exactly at the cap.
        fill(c.Cap - Pouch + 1);
        EXPECT_EQ(take(), ItemFeature::WalletFull) << "one over the cap";
        EXPECT_EQ(purse(), c.Cap - Pouch + 1);
        EXPECT_TRUE(server.With([&](ServerContext&, ServerFeatures& features) { return features.Items.FindBox(box); }))
            << "the pouch stays on the ground";
        fill(c.Cap - Pouch);
        EXPECT_EQ(take(), ItemFeature::PouchTaken) << "up to the cap";
        EXPECT_EQ(purse(), c.Cap);
        fill(0);
    }
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// Every home town has a merchant who sells each battle unit's key at the price of the item table, so that every
/// race can buy every unit.
TEST(Shops, EveryHomeTownSellsEachUnitKey) {
    LocalServer server;
    server.With([&](ServerContext& context, ServerFeatures&) {
        int homes = 0;
        for (const MapPlace& map : context.Content.Maps) {
            if (!map.HomeOfRace) continue;
            SCOPED_TRACE(map.Code);
            ++homes;
            std::set<int> keys;
            for (const NpcPlace& npc : map.Npcs) {
                const StoreEntry* store = ZqTables::Store(npc.Store);
                // Goods are a flat row of table and key pairs, hence the step of two. The at + 1
                // bound drops an unpaired last number, and an NPC without a store skips the loop.
                for (size_t at = 0; store && at + 1 < store->goods.size(); at += 2) {
                    const ItemDef* def = ZqStep3Data::ItemByKey(static_cast<ClientItemTable>(store->goods[at]),
                                                                static_cast<uint32_t>(store->goods[at + 1]));
                    if (def && def->Table == ZqUnitRecords::KeyTable) keys.insert(def->Index);
                }
            }
            for (uint8_t frame = 0; frame < 2; ++frame) {
                const ItemDef* key = ZqUnitRecords::KeyItem(frame);
                // A failed ASSERT leaves only the lambda, but that also skips the remaining maps
                // and the count of homes.
                ASSERT_NE(key, nullptr) << "frame " << int{frame};
                EXPECT_TRUE(keys.contains(key->Index)) << "frame " << int{frame};
                EXPECT_GT(key->Price, 0) << "frame " << int{frame};
            }
        }
        // Without this count the test would pass with nothing checked if no map were marked as a
        // home.
        EXPECT_EQ(homes, 3) << "one for each race";
    });
}

}  // namespace
}  // namespace zq
