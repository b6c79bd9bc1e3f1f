#include <map>

#include <gtest/gtest.h>

#include "Game/MoneyLoot/ZqMoneyLoot.h"
#include "Support/Game/GameData.h"

namespace zq {
namespace {

TEST(MoneyLoot, NamesPouchesForTheViewersRace) {
    const GameData data;
    EXPECT_EQ(ZqMoneyLoot::Roman(0), "0");
    EXPECT_EQ(ZqMoneyLoot::Roman(6), "VI");
    EXPECT_EQ(ZqMoneyLoot::Roman(7), "7");
    const ZqMoneyBox pouch{3, 2, 1500};
    EXPECT_EQ(ZqMoneyLoot::GroundName(&pouch, 0), "Coin pouch III: 1,500 Rizazi");
    EXPECT_EQ(ZqMoneyLoot::GroundName(nullptr, 0), std::nullopt);
    EXPECT_EQ(ZqMoneyLoot::CurrencyName(1, 2), "Gold");
    EXPECT_EQ(ZqMoneyLoot::CurrencyName(2, 1), "Disena");
    EXPECT_EQ(ZqMoneyLoot::CurrencyName(2, 2), "CP");
    EXPECT_FALSE(ZqMoneyLoot::NeedsBagRoom(&pouch, true));
    EXPECT_TRUE(ZqMoneyLoot::NeedsBagRoom(nullptr, true));
}

TEST(MoneyLoot, AttachesPouchesOnlyToBoxesInSight) {
    std::map<uint16_t, std::shared_ptr<ZqMoneyBox>> ground{{4, nullptr}};
    const ZqMoneyLoot::GroundMoney lookup = [&](uint16_t box) -> std::shared_ptr<ZqMoneyBox>* {
        const auto found = ground.find(box);
        return found == ground.end() ? nullptr : &found->second;
    };
    EXPECT_FALSE(ZqMoneyLoot::ApplyBox(lookup, {.Box = 5, .Tier = 1, .Amount = 10}));
    ASSERT_TRUE(ZqMoneyLoot::ApplyBox(lookup, {.Box = 4, .Tier = 1, .Amount = 10}));
    const std::shared_ptr<ZqMoneyBox> first = ground[4];
    ASSERT_TRUE(ZqMoneyLoot::ApplyBox(lookup, {.Box = 4, .Tier = 2, .Amount = 20}));
    EXPECT_EQ(ground[4]->Amount, 20u);
    EXPECT_EQ(first->Amount, 10u);  // a view that held the old pouch keeps it whole
}

TEST(MoneyLoot, CountsOnlyPouchesTaken) {
    const GameData data;
    int32_t pouches = 0;
    std::vector<std::string> lines;
    ZqMoneyLoot::Character character{
        .RaceSex = 2, .MoneyPouches = &pouches, .Message = [&](const std::string& line) { lines.push_back(line); }};
    int credited = 0;
    const Subscription watch = ZqMoneyLoot::Credited().Connect([&](const MoneyTakeMsg&) { ++credited; });
    EXPECT_EQ(ZqMoneyLoot::OnTake(&character, {.Result = 1, .Currency = 2}), "You cannot carry more Disena.");
    EXPECT_EQ(pouches, 0);
    EXPECT_EQ(credited, 0);
    EXPECT_EQ(ZqMoneyLoot::OnTake(&character, {.Tier = 2, .Currency = 1, .Amount = 1234, .Flags = 3}),
              "+1,234 Gold (party share of Coin pouch II)");
    EXPECT_EQ(ZqMoneyLoot::OnTake(nullptr, {.Tier = 1, .Currency = 2, .Amount = 5, .Flags = 1}),
              "+5 Rizazi (Coin pouch I, auto-loot)");
    EXPECT_EQ(pouches, 1);
    EXPECT_EQ(credited, 2);
    EXPECT_EQ(lines.size(), 2u);
}

}  // namespace
}  // namespace zq
