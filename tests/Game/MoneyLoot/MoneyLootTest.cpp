/*
 * Checks how money pouches on the ground are named, attached to loot boxes and credited when
 * taken. ApplyBox hangs a pouch on a ground box the model already knows, and OnTake turns the
 * server's answer into a text line, a pouch count and the shared Credited signal. Neither adds
 * money to the character. Both accept a null model, and the tests pin down what still happens
 * then.
 */
#include <gtest/gtest.h>

#include "Game/Character/Step3Model.h"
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
    // Currency 2 changes its name with the race, while currency 1 is called Gold here.
    EXPECT_EQ(ZqMoneyLoot::CurrencyName(2, 1), "Disena");
    EXPECT_EQ(ZqMoneyLoot::CurrencyName(2, 2), "CP");
    GroundItem ground;
    EXPECT_TRUE(ZqMoneyLoot::NeedsBagRoom(&ground));
    ground.Money = std::make_shared<ZqMoneyBox>(pouch);
    EXPECT_FALSE(ZqMoneyLoot::NeedsBagRoom(&ground));
    // With no item to look at, room is required; a pouch is the one case here that needs none.
    EXPECT_TRUE(ZqMoneyLoot::NeedsBagRoom(nullptr));
}

TEST(MoneyLoot, AttachesPouchesOnlyToBoxesInSight) {
    ManualClock clock;
    Step3Model model(clock.AsClock());
    model.Loot.Ground[4] = std::make_shared<GroundItem>();
    EXPECT_FALSE(ZqMoneyLoot::ApplyBox(nullptr, {.Box = 4, .Tier = 1, .Amount = 10}));
    // Box 5 is not on the ground, so the message is dropped and no box is created for it.
    EXPECT_FALSE(ZqMoneyLoot::ApplyBox(&model, {.Box = 5, .Tier = 1, .Amount = 10}));
    ASSERT_TRUE(ZqMoneyLoot::ApplyBox(&model, {.Box = 4, .Tier = 1, .Amount = 10}));
    const std::shared_ptr<ZqMoneyBox> first = model.Loot.Ground[4]->Money;
    ASSERT_TRUE(ZqMoneyLoot::ApplyBox(&model, {.Box = 4, .Tier = 2, .Amount = 20}));
    EXPECT_EQ(model.Loot.Ground[4]->Money->Amount, 20u);
    EXPECT_EQ(first->Amount, 10u);  // a view that held the old pouch keeps it whole
}

TEST(MoneyLoot, CountsOnlyPouchesTaken) {
    const GameData data;
    ManualClock clock;
    Step3Model model(clock.AsClock());
    model.RaceSex = 2;
    std::vector<std::string> lines;
    model.Message = [&](const std::string& line) { lines.push_back(line); };
    int credited = 0;
    const Subscription watch = ZqMoneyLoot::Credited().Connect([&](const MoneyTakeMsg&) { ++credited; });
    // A refused take gives a line but leaves the count and the signal alone. Race-sex 2 belongs to
    // race 1, hence Disena.
    EXPECT_EQ(ZqMoneyLoot::OnTake(&model, {.Result = 1, .Currency = 2}), "You cannot carry more Disena.");
    EXPECT_EQ(model.MoneyPouches, 0);
    EXPECT_EQ(credited, 0);
    // Flags 1 alone reads as auto-loot; 3 also has the second bit, and then the party share is
    // named instead.
    EXPECT_EQ(ZqMoneyLoot::OnTake(&model, {.Tier = 2, .Currency = 1, .Amount = 1234, .Flags = 3}),
              "+1,234 Gold (party share of Coin pouch II)");
    EXPECT_EQ(ZqMoneyLoot::OnTake(nullptr, {.Tier = 1, .Currency = 2, .Amount = 5, .Flags = 1}),
              "+5 Rizazi (Coin pouch I, auto-loot)");
    EXPECT_EQ(model.MoneyPouches, 1);
    EXPECT_EQ(model.Rizazi, 0u);  // the money comes by its own message
    // The signal fires for the take without a model too, but that take has no model to count the
    // pouch or receive the line. So there are two signals, one pouch and two lines, the refusal
    // being the other line.
    EXPECT_EQ(credited, 2);
    EXPECT_EQ(lines.size(), 2u);
}

}  // namespace
}  // namespace zq
