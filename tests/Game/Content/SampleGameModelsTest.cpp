// The sample game's quest, making, combining, item-use, set, class and dungeon files, read by the models that use
// them.
#include <gtest/gtest.h>

#include "Game/Animus/ZqAnimusData.h"
#include "Game/Character/ZqCharInfo.h"
#include "Game/Character/ZqSetItems.h"
#include "Game/Combine/ZqCombine.h"
#include "Game/DarkHole/ZqDarkHole.h"
#include "Game/Items/ZqItemUse.h"
#include "Game/Make/ZqMake.h"
#include "Game/Quests/ZqQuestData.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Support/Game/GameData.h"
#include "Support/LogCapture.h"
#include "Support/SampleGame.h"

namespace zq {
namespace {

// Quest, combine, make, set and dungeon state is static, so it outlives a test. SetUp clears it
// after the members below are built, and TearDown clears it again while the sample data folder is
// still in place, so that neither earlier nor later tests in the process share these tables.
class SampleGameModels : public testing::Test {
protected:
    void SetUp() override {
        ZqQuestData::Reset();
        ZqCombine::Reset();
        ZqMake::Reset();
        ZqSetItems::Reset();
        ZqDarkHole::ResetForTests();
    }
    void TearDown() override { SetUp(); }

    // Declared before _data, so it already listens while GameData is built and is destroyed after
    // it.
    ConsoleCapture _console;
    GameData _data{{"--data", SampleGameFolder().string()}};
};

TEST_F(SampleGameModels, QuestsMakingCombiningAndTheRestLoadAndReferToWhatExists) {
    // The first quest of each race, in its race's book, with its texts and its placeholders filled.
    for (const auto [index, race] : {std::pair{1, 0}, {21, 1}, {41, 2}}) {
        SCOPED_TRACE(index);
        const QuestDef* quest = ZqQuestData::Get(index);
        ASSERT_NE(quest, nullptr);
        EXPECT_FALSE(quest->Title().empty());
        EXPECT_FALSE(quest->BriefText().empty());
        // Asserted, not merely expected, because the next lines take the value of Acts[0], which
        // would throw if that act were empty.
        ASSERT_GT(quest->ActCount(), 0);
        // A '%' left in the finished text means that a placeholder was not filled.
        const std::string aim = ZqQuestData::ActText(&quest->Acts[0].value(), true);
        EXPECT_EQ(aim.find('%'), std::string::npos) << aim;
        EXPECT_NE(std::ranges::find(ZqQuestData::Book(race), index), ZqQuestData::Book(race).end());
        for (const QuestRewardItem& reward : quest->Items)
            EXPECT_NE(reward.Def(), nullptr);
    }
    // A record that is counted but not loaded, or the reverse, shows up here as unequal numbers.
    EXPECT_EQ(ZqQuestData::RecordCount(), ZqQuestData::Loaded());

    // The ores, the draughts, the jewel, the coffer, the three race packages and the mend-orb recipe.
    ASSERT_EQ(ZqCombine::Recipes().size(), 8u);
    EXPECT_FALSE(ZqCombine::LinkList(1).empty());
    // Each link is a pair of table number and item key, and both together must lead to an item
    // that exists.
    for (const auto& [table, key] : ZqCombine::LinkList(1)) {
        EXPECT_NE(ZqStep3Data::ItemByKey(static_cast<ClientItemTable>(table), key), nullptr);
    }

    ASSERT_FALSE(ZqMake::Recipes().empty());
    for (const MakeRecipe& recipe : ZqMake::Recipes())
        EXPECT_NE(recipe.Output(), nullptr) << recipe.Index;
    EXPECT_TRUE(ZqMake::ClassMayUse(0, std::vector<int32_t>{0}));

    ASSERT_NE(ZqAnimusData::Of(0), nullptr);
    EXPECT_NE(ZqAnimusData::Name(0), "?");
    EXPECT_NE(ZqAnimusData::Model(0, 50), nullptr);
    EXPECT_GT(ZqAnimusData::LevelOf(0, 0)->hp, 0);

    ASSERT_EQ(ZqSetItems::Count(), 1);
    EXPECT_FALSE(ZqSetItems::SetsOf(ZqStep3Data::Item(ClientItemTable::Upper, 80)).empty());

    EXPECT_EQ(ZqItemUse::Data::Potion(6).CooldownMs, 60000);
    EXPECT_EQ(ZqItemUse::Data::Potion(3).Kind, 1);
    EXPECT_TRUE(ZqDarkHole::Desc("DH_BURROW_01").has_value());
    EXPECT_EQ(ZqCharInfo::ClassName("BWB0"), "Vale Warrior");
    EXPECT_GT(ZqCharInfo::Limit("BWB0", 30, 0), ZqCharInfo::Limit("BWB0", 1, 0));

    // Checked last, so that a warning or error logged by any of the calls above counts as well.
    EXPECT_EQ(_console.CountAt(NetLogLevel::Warning) + _console.CountAt(NetLogLevel::Error), 0) << _console.Text();
}

}  // namespace
}  // namespace zq
