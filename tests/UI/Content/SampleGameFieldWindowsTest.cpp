// What the miner and machine windows name in the sample game: their sprites at the sizes the windows draw them, and
// every text they show or say, in both languages with as many values in each. A missing one would draw nothing.
#include <algorithm>

#include <gtest/gtest.h>

#include "Game/Field/ZqMachine.h"
#include "Game/Field/ZqMiners.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "Support/Game/GameData.h"
#include "Support/LogCapture.h"
#include "Support/SampleGame.h"
#include "UI/Kit/ZqUiSkin.h"
#include "UI/Windows/Field/ZqMachineWindow.h"
#include "UI/Windows/Field/ZqMinerWindows.h"

namespace zq {
namespace {

// The miner feature's questions: collecting the miner, and buying the storage.
constexpr int TextAskCollect = 2626, TextAskStorage = 2624;

// Each row pairs a sprite address with the size expected of it. The addresses come mostly from the
// windows' own constants, while the sizes are literals, so a picture drawn at a new size needs its
// row here changed too.
TEST(SampleGameFieldWindows, EverySpriteIsThereAtTheSizeItIsDrawn) {
    // Declared before the game data so that it is in place while the data loads and is destroyed
    // after it.
    const ConsoleCapture console;
    const GameData data({"--data", SampleGameFolder().string()});
    ZqUiSkin skin(SampleGameFolder() / "Assets" / "out", false);
    const struct {
        ZqSpriteRef Ref;
        Vec2 Size;
    } sprites[] = {
        {ZqMinerStorageWindow::Background, {228, 340}},
        {ZqMinerControlWindow::Background, {227, 229}},
        {ZqMinerControlWindow::OreSheet, {22, 95}},
        {ZqMachineWindow::Background, {320, 470}},
        {ZqMachineWindow::ControlBack, {290, 263}},
        {ZqMachineWindow::Gauge, {254, 11}},
        {ZqMachineWindow::PendingBar, {254, 11}},
        {ZqMachineWindow::InventoryBack, {222, 346}},
        {ZqMachineWindow::OreSheet, {22, 95}},
        {ZqMachineWindow::TitleBar, {310, 22}},
        {ZqMachineWindow::TabSprite, {92, 22}},
        {ZqMachineWindow::TabDown, {92, 22}},
        {{11, 1, 5}, {104, 32}},
        {{11, 1, 10}, {104, 32}},
        {{1, 1, 6}, {110, 21}},
    };
    // The last three rows of the table are bare addresses in the order pack, group, frame: {11, 1,
    // 5} is frame 5 of group 1 in pack 11.
    for (const auto& s : sprites) {
        // A non-fatal check, so one run reports every bad row, each by its address, instead of
        // stopping at the first.
        EXPECT_NE(skin.Get(s.Ref), nullptr) << s.Ref.ToString();
        // The comparison is exact in both directions: a gauge of 254 x 12 would fail against its
        // row of 254 x 11.
        EXPECT_EQ(skin.Size(s.Ref.Pack, s.Ref.Group, s.Ref.Frame), s.Size) << s.Ref.ToString();
    }
}

// Nothing gathers the ids by itself: a text newly added to one of these classes is covered only
// once its constant joins the list.
TEST(SampleGameFieldWindows, EveryTextExistsInEnglishAndUkrainian) {
    const ConsoleCapture console;
    const GameData data({"--data", SampleGameFolder().string()});
    const int texts[] = {ZqMinerControlWindow::TextTitle,
                         ZqMinerControlWindow::TextSlot0,
                         ZqMinerControlWindow::TextSlot1,
                         ZqMinerControlWindow::TextOre,
                         ZqMinerStorageWindow::TextTitle,
                         TextAskCollect,
                         TextAskStorage,
                         ZqMiners::TextInstallSoon,
                         ZqMiners::TextCollectSoon,
                         ZqMiners::TextNotBattery,
                         ZqMiners::TextNoMiner,
                         ZqMiners::TextBagFull,
                         ZqMiners::TextToolWorn,
                         ZqMiners::TextNoArea,
                         ZqMiners::TextDestroyed,
                         ZqMiners::TextStopped,
                         ZqMiners::TextStoppedFull,
                         ZqMiners::TextAttacked,
                         ZqMachineWindow::TextTitle,
                         ZqMachineWindow::TextControlTab,
                         ZqMachineWindow::TextInventoryTab,
                         ZqMachineWindow::TextCaption,
                         ZqMachineWindow::TextGoldCaption,
                         ZqMachineWindow::TextTimeCaption,
                         ZqMachineWindow::TextGold,
                         ZqMachineWindow::TextCharge,
                         ZqMachineWindow::TextStart,
                         ZqMachineWindow::TextStop,
                         ZqMachineWindow::TextNoCharge,
                         ZqMachineWindow::TextLeft,
                         ZqMachineWindow::TextSeconds,
                         ZqMachineWindow::TextHoursMinutes,
                         ZqMachineWindow::TextMinutes,
                         ZqMachineWindow::TextWaiting,
                         ZqMachine::TextNoGold,
                         ZqMachine::TextStartNoCharge,
                         ZqMachine::TextStopped,
                         ZqMachine::TextRunOut,
                         ZqMachine::TextChargeRefused,
                         ZqMachine::TextChargeFailed,
                         ZqMachine::TextBusy,
                         ZqMachine::TextPowerFailed};
    for (const int id : texts) {
        // The language is shared state that the lookup reads, so it has to be set before each text
        // is fetched.
        ZqLang::Set("en");
        // Kept as a string of its own, because the language changes before the two texts are
        // compared.
        const std::string english = ZqStep3Data::Text(id);
        ZqLang::Set("uk");
        const std::string ukrainian = ZqStep3Data::Text(id);
        EXPECT_FALSE(english.empty()) << id;
        // Asked while Ukrainian is still the language set, and of ZqLang directly rather than
        // through ZqStep3Data, so it is the Ukrainian entry that must exist.
        EXPECT_TRUE(ZqLang::Text(id)) << id;
        // Percent signs stand in for the values a text takes: an English text with two of them
        // needs two in Ukrainian. Only their number is compared, not their kind or order.
        EXPECT_EQ(std::ranges::count(english, '%'), std::ranges::count(ukrainian, '%')) << id << ": " << ukrainian;
    }
    // The language outlives this test, so it is put back to English for whatever runs next in the
    // process. The checks in the loop don't return early, so this line is reached even after
    // failures.
    ZqLang::Set("en");
}

}  // namespace
}  // namespace zq
