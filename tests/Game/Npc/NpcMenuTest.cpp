/*
 * Checks the rules behind an NPC's window: which buttons a store offers, whether a recipe can be
 * made from the bag, and when the window closes because the player has walked off. Prepare fills
 * the materials and the overlap value that BuildCombine then turns into a frame. ZqNpcWindowRange
 * keeps state between calls: Opening arms it, and Tick reports the closing once.
 */
#include <gtest/gtest.h>

#include "Game/Character/Step3Model.h"
#include "Game/Npc/ZqNpcMenu.h"
#include "Game/Tables/TableRecords.h"
#include "Support/Game/GameData.h"
#include "Support/Game/SentFrames.h"

namespace zq {
namespace {

TEST(NpcMenu, OffersTheStoresButtons) {
    const auto buttons = [](int index, std::vector<int32_t> menu) {
        const StoreEntry store{.index = index, .menu = std::move(menu)};
        return ZqNpcMenu::Buttons(&store);
    };
    // For store 89, button 21 is put in after button 1, or at the front when there is no 1, and a
    // menu that already has 21 is left as it is. Store 91 gets no such button.
    EXPECT_EQ(buttons(89, {3, 1, 5}), (std::vector<int32_t>{3, 1, 21, 5}));
    EXPECT_EQ(buttons(89, {3, 5}), (std::vector<int32_t>{21, 3, 5}));
    EXPECT_EQ(buttons(89, {21, 3}), (std::vector<int32_t>{21, 3}));
    EXPECT_EQ(buttons(91, {3, 1}), (std::vector<int32_t>{3, 1}));
    // Twelve entries are cut to ten buttons.
    EXPECT_EQ(buttons(1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}).size(), 10u);
    EXPECT_EQ(ZqNpcMenu::ActionOf(13), NpcAction::Bind);
    EXPECT_EQ(ZqNpcMenu::ActionOf(53), NpcAction::None);
    // 41 gives 7 and 52 gives 12, so the recipe number is not the action code less one fixed
    // offset.
    EXPECT_EQ(ZqNpcMenu::RecipeOf(41), 7);
    EXPECT_EQ(ZqNpcMenu::RecipeOf(52), 12);
    EXPECT_TRUE(ZqNpcMenu::ClosesWindow(29));
    EXPECT_FALSE(ZqNpcMenu::ClosesWindow(39));
    EXPECT_FALSE(ZqNpcMenu::Enabled(6, false, true, false));
    EXPECT_EQ(ZqNpcMenu::LabelText(101), 3593);
    EXPECT_EQ(ZqNpcMenu::LabelText(102), -1);
}

TEST(NpcMenu, PreparesARecipeFromSeparateStacks) {
    const GameData data;
    data.WriteItems({{ClientItemTable::Ore, R"([{"i": 2}])"}, {ClientItemTable::Potion, R"([{"i": 5}])"}});
    ManualClock clock;
    Step3Model character(clock.AsClock());
    character.BagNum = 1;
    character.Rizazi = 100;
    const ServerItemTable ore = ZqStep3Data::ServerTable(ClientItemTable::Ore);
    character.Items.Put(std::make_shared<InvItem>(InvItem{.Table = ore, .Index = 2, .Serial = 1, .Dur = 5, .Slot = 0}));
    character.Items.Put(std::make_shared<InvItem>(InvItem{.Table = ore, .Index = 2, .Serial = 2, .Dur = 3, .Slot = 1}));
    ZqNpcMenu::Mats mats;
    uint16_t overlap = 0;
    // The mats run in threes: table, index and amount. This recipe therefore asks twice for 3
    // pieces of ore 2.
    const NpcRecipe recipe{.index = 4, .table = 13, .item = 5, .fee = 50, .mats = {16, 2, 3, 16, 2, 3}};
    ASSERT_EQ(ZqNpcMenu::Prepare(&recipe, &character, &mats, overlap), ZqNpcMenu::RecipeCheck::Ok);
    // Serial 1 holds 5 pieces and covers the first need. The 2 left over can't cover the second,
    // so that one is taken from serial 2.
    EXPECT_EQ(mats, (ZqNpcMenu::Mats{{1, 3}, {2, 3}}));
    EXPECT_EQ(overlap, 0xFFFF);
    // A third need of 3 makes 9 pieces in all, while the bag holds 8.
    const NpcRecipe three{.fee = 0, .mats = {16, 2, 3, 16, 2, 3, 16, 2, 3}};
    EXPECT_EQ(ZqNpcMenu::Prepare(&three, &character, &mats, overlap), ZqNpcMenu::RecipeCheck::NoMaterial);
    character.Items.Put(
        std::make_shared<InvItem>(InvItem{.Table = ore, .Index = 2, .Serial = 3, .Dur = 300, .Slot = 2}));
    // The new stack holds 300 pieces, but an amount of 300 for one material is refused all the
    // same.
    const NpcRecipe heavy{.fee = 0, .mats = {16, 2, 300}};
    EXPECT_EQ(ZqNpcMenu::Prepare(&heavy, &character, &mats, overlap), ZqNpcMenu::RecipeCheck::NoMaterial);
    // One more than the 100 the character owns. With no materials asked for, the fee alone
    // decides.
    const NpcRecipe dear{.fee = 101, .mats = {}};
    EXPECT_EQ(ZqNpcMenu::Prepare(&dear, &character, &mats, overlap), ZqNpcMenu::RecipeCheck::NoMoney);

    SentFrames zone;
    for (const Bytes& frame :
         {ZqNpcMenu::BuildCombine(4, 0xFFFF, ZqNpcMenu::Mats{{1, 3}, {2, 3}}), ZqNpcMenu::BuildBind(12)}) {
        // Reads the built frame back into op and body, so that a frame with a broken header fails
        // here too.
        const FrameView view = *ZqWire::TryRead(frame);
        EXPECT_TRUE(zone.Send(view.Op, view.Body)) << view.Op.ToString();
    }
}

TEST(NpcWindowRange, ClosesOnceWhenThePlayerWalksAway) {
    // While the window is opening, a tick with false as its first argument doesn't close it, even
    // at 100 units. After that, 29 stays open and 30 closes, and further ticks stay quiet until
    // Opening is called again. With 30 as the last argument the limit moves out: 35 stays open and
    // 36 closes.
    ZqNpcWindowRange range;
    range.Opening();
    EXPECT_FALSE(range.Tick(false, glm::vec3(100, 0, 0), {}, 0));  // still opening
    EXPECT_FALSE(range.Tick(true, glm::vec3(29, 0, 0), {}, 0));
    EXPECT_TRUE(range.Tick(true, glm::vec3(30, 0, 0), {}, 0));
    EXPECT_FALSE(range.Tick(true, glm::vec3(30, 0, 0), {}, 0));
    range.Opening();
    EXPECT_FALSE(range.Tick(true, glm::vec3(35, 0, 0), {}, 30));
    EXPECT_TRUE(range.Tick(true, glm::vec3(36, 0, 0), {}, 30));
}

}  // namespace
}  // namespace zq
