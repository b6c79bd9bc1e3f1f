#include <set>
#include <stdexcept>

#include <gtest/gtest.h>

#include "Game/Tables/ZqStep3Data.h"
#include "Support/server/LocalServer.h"
#include "server/People/LootTable.h"

namespace zq {
namespace {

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
            top = kind.Level < 30 ? std::max(top, kind.Level) : top;
            for (const LootTable::Drop& drop : loot.ListFor(kind.Level)) {
                EXPECT_NE(ZqStep3Data::ItemOf(ServerItemTable{drop.Item.Table}, drop.Item.Index), nullptr)
                    << int{drop.Item.Table} << ":" << drop.Item.Index;
                EXPECT_GE(drop.Amount, 1u);
            }
        }
        std::set<std::pair<uint8_t, uint16_t>> items;
        std::set<uint8_t> currencies;
        for (const LootTable::Drop& drop : loot.ListFor(top)) {
            if (drop.PouchAmount > 0) {
                currencies.insert(drop.PouchCurrency);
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
        LootTable loot(context.Content);
        const std::vector<LootTable::Drop> list = loot.ListFor(1);
        ASSERT_GE(list.size(), 3u);
        EXPECT_EQ(list[0].PouchAmount, 0u) << "a first kill brings an item";
        EXPECT_GT(list[1].PouchAmount, 0u) << "a second brings money";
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
    bare.ItemCodes.clear();
    const LootTable pouches(bare);
    for (const LootTable::Drop& drop : pouches.ListFor(8))
        EXPECT_GT(drop.PouchAmount, 0u);
}

}  // namespace
}  // namespace zq
