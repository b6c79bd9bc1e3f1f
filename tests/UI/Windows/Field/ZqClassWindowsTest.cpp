// The class change and reward windows on the sample game's skin, driven by pointer events: the candidates stand in
// centred rows of four, a press picks one and OK hands it over, and a reward is picked by its icon.
#include <array>

#include <gtest/gtest.h>

#include "Engine/Canvas/Element.h"
#include "Engine/Canvas/Label.h"
#include "Game/Tables/ItemDef.h"
#include "Game/Tables/ZqField.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Support/SampleGame.h"
#include "Support/UI/UiFixture.h"
#include "UI/Windows/Field/ZqClassWindows.h"

namespace zq {
namespace {

// The classes and items are made up here, so codes, names and amounts are known to the tests,
// while the sprites come from the sample game. The windows are given pointers into Defs and Items,
// which stay in place for the whole test. Confirmed and Closed record what the class window
// reports.
class ClassWindowsTest : public testing::Test {
protected:
    ClassWindowsTest() {
        for (int k = 0; k < ZqClassWindows::Classes; ++k) {
            Defs[k].code = "C" + std::to_string(k);
            Defs[k].name = "Class " + std::to_string(k);
            Defs[k].index = k;
            Defs[k].icon = k % 7;
        }
        // Seven items, one more than the reward window has slots.
        for (int k = 0; k < 7; ++k) {
            Items[k].Table = ClientItemTable(6);
            Items[k].Index = k;
            Items[k].IconIndex = k;
            Items[k].IconPage = 0;
        }
    }
    // The pointers lead into Defs, so count must not go past ZqClassWindows::Classes.
    std::vector<const ClassDef*> First(int count) const {
        std::vector<const ClassDef*> list;
        for (int k = 0; k < count; ++k)
            list.push_back(&Defs[k]);
        return list;
    }
    // The first frame lays out a window that was only just opened, and the second lets the pointer
    // arrive before the button goes down. A null element ends only this helper, so the test goes
    // on after the failure.
    void Click(const Element* at) {
        ASSERT_NE(at, nullptr);
        Ui.Frame();
        Ui.Input.MoveMouse(at->ScreenRect().Center());
        Ui.Frame();
        Ui.Input.PressMouse(0);
        Ui.Input.ReleaseMouse(0);
        Ui.Frame();
    }

    UiFixture Ui{{1280, 720}, SampleGameFolder()};
    std::array<ClassDef, ZqClassWindows::Classes> Defs;
    std::array<ItemDef, 7> Items;
    std::vector<std::string> Confirmed;
    int Closed = 0;
    ZqClassWindows Windows{
        *Ui.Ui, Ui.Ui->Screen,
        ZqClassWindows::Requests{.ClassOk = [this](const ClassDef& c) { Confirmed.push_back(c.code); },
                                 .ClassClosed = [this] { ++Closed; }}};
};

TEST_F(ClassWindowsTest, EveryTextAndSpriteTheyNameIsInTheSampleGame) {
    using W = ZqClassWindows;
    for (const int id : {W::TextTitle, W::TextOk, W::TextCancel, W::TextRewardTitle, W::TextRewardLine,
                         W::TextRewardHint, W::TextRewardOk})
        EXPECT_FALSE(ZqStep3Data::Text(id).empty()) << id;
    for (const ZqSpriteRef ref : {W::Background, W::Selection, W::ClassIcons, W::RewardTop, W::RewardBottom,
                                  W::RewardHighlight, ZqSpriteRef{1, 4, 0}, ZqSpriteRef{1, 0, 0}, ZqSpriteRef{1, 1, 0}})
        EXPECT_TRUE(Ui.Ui->Skin.Get(ref)) << ref.ToString();
    EXPECT_EQ(Ui.Ui->SpriteSize(W::Background), Vec2(W::W, W::H));
    EXPECT_EQ(Ui.Ui->SpriteSize(W::Selection), Vec2(W::ClassCell + 2, W::ClassCell + 2));
    // Every class of the sample game has its own cell on the icon sheet.
    const Vec2 sheet = Ui.Ui->SpriteSize(W::ClassIcons);
    // Icons are numbered along the rows of the sheet, so the number divided by the columns gives
    // the row: with ten columns, icon 23 would lie in row 2. That row must be one the sheet has.
    const int columns = static_cast<int>(sheet.x / W::ClassCell);
    for (const ClassDef& c : ZqField::Classes())
        EXPECT_LT(c.icon / columns, static_cast<int>(sheet.y / W::ClassCell)) << c.code;
}

TEST_F(ClassWindowsTest, CandidatesStandInCentredRowsOfFour) {
    struct Case {
        int Count;
        std::vector<float> Left;  // of each shown cell, from the window's left edge
    };
    // Cells stand 48 apart and a full row starts at 18. Each cell missing from a row moves its
    // start by half a step, 24: a row of two starts at 66 and a single cell at 90. Only the last
    // row can be short, as with 5 and 10.
    const Case cases[] = {
        {1, {90}},
        {2, {66, 114}},
        {5, {18, 66, 114, 162, 90}},
        {10, {18, 66, 114, 162, 18, 66, 114, 162, 66, 114}},
    };
    for (const Case& c : cases) {
        // The same window is opened again without closing, so cells must be placed anew each time
        // and not keep the spot of the case before.
        Windows.OpenClass(First(c.Count), &Defs[0]);
        for (int k = 0; k < ZqClassWindows::Classes; ++k) {
            const Element& cell = *Windows.ClassCellAt(k);
            ASSERT_EQ(cell.ActiveSelf(), k < c.Count) << c.Count << " classes, cell " << k;
            // Left has an entry for each shown cell only, so the hidden ones must not be looked up
            // in it.
            if (k >= c.Count) continue;
            EXPECT_EQ(cell.Layout().Position.x, c.Left[k]) << c.Count << " classes, cell " << k;
            // Rows go down by 48 from 257, so the tenth cell, in the third row, lies at 353.
            EXPECT_EQ(-cell.Layout().Position.y, 257 + 48 * (k / 4)) << c.Count << " classes, cell " << k;
        }
        EXPECT_EQ(Windows.ClassSelected(), 0) << "opening selects the first";
    }
}

TEST_F(ClassWindowsTest, APressPicksAClassOkConfirmsItAndCancelCloses) {
    Windows.OpenClass(First(3), &Defs[0]);
    ASSERT_TRUE(Windows.ClassVisible());
    Click(Windows.ClassCellAt(2));
    EXPECT_EQ(Windows.ClassSelected(), 2);
    EXPECT_EQ(Windows.ClassName(), Defs[2].Name());
    Click(Windows.ClassOkButton());
    EXPECT_EQ(Confirmed, std::vector<std::string>{"C2"});

    // OK has left the window open, since its cancel button can still be clicked, and Closed
    // becoming 1 shows that only cancel reported a close.
    Click(Windows.ClassOkButton()->Parent()->FindDeep("btn_cancel"));
    EXPECT_FALSE(Windows.ClassVisible());
    EXPECT_EQ(Closed, 1);
    Windows.CloseClass();
    EXPECT_EQ(Closed, 1) << "a closed window is not closed again";
}

TEST_F(ClassWindowsTest, ARewardIsPickedByItsIconAndOnlyOkWithOneHandsItOver) {
    std::vector<ZqClassChange::Reward> offered;
    // Only the second reward comes in a number above one, so its slot alone should show a count; a
    // single item has an empty label.
    for (int k = 0; k < 7; ++k)
        offered.emplace_back(&Items[k], k == 1 ? 5 : 1);
    std::vector<int> picked;
    Windows.OpenReward(offered, [&picked](int reward) { picked.push_back(reward); });
    ASSERT_TRUE(Windows.RewardVisible());
    for (int k = 0; k < ZqClassWindows::Rewards; ++k)
        EXPECT_TRUE(Windows.RewardSlot(k)->ActiveSelf()) << "six of the seven are offered";
    const auto count = [this](int k) { return Windows.RewardSlot(k)->FindDeep("count")->As<Label>()->Text(); };
    EXPECT_EQ(count(0), "");
    EXPECT_EQ(count(1), "5");

    // Without a choice OK neither closes the window nor calls back, so the player cannot lose the
    // reward by pressing too early.
    Click(Windows.RewardOkButton());
    EXPECT_TRUE(Windows.RewardVisible()) << "nothing chosen yet";
    EXPECT_TRUE(picked.empty());
    // The centre of a slot is its icon, which also shows the tooltip.
    Click(Windows.RewardSlot(1));
    EXPECT_EQ(Windows.RewardSelected(), 1);
    Click(Windows.RewardOkButton());
    EXPECT_FALSE(Windows.RewardVisible());
    // The callback gets the reward's place in the offered list, and gets it once: the earlier
    // press on OK must not have left an entry.
    EXPECT_EQ(picked, std::vector<int>{1});
}

}  // namespace
}  // namespace zq
