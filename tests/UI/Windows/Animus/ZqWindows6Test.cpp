// The animus recall window and control panel over the sample game: the art and texts they name, the list's rows with
// their points and marks, scrolling by whole rows, the height's limits, the experience bar in tenths and the command
// strip's slide.
#include <gtest/gtest.h>

#include "Engine/Canvas/CanvasImage.h"
#include "Game/Animus/ZqAnimusData.h"
#include "Game/Animus/ZqAnimusFlow.h"
#include "Game/Character/Step3Model.h"
#include "Game/Items/InvItem.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Support/SampleGame.h"
#include "Support/UI/UiFixture.h"
#include "UI/Kit/ZqUiMouse.h"
#include "UI/Kit/ZqUiWindow.h"
#include "UI/Windows/Animus/ZqWindows6.h"

namespace zq {
namespace {

constexpr ServerItemTable StoneTable{24};

// The windows look at the same character and animus state as the tests do. A test changes these
// and then calls ShowRecall, Refresh or Tick, since the windows take the change over at that
// point; serials of right-clicked stones are gathered in Clicked.
class Windows6Test : public testing::Test {
protected:
    Windows6Test() {
        Windows = std::make_unique<ZqWindows6>(*Ui.Ui, Ui.Ui->Screen, State);
        Windows->Step3 = [this]() -> const Step3Model* { return &Character; };
        Windows->RightClicked = [this](int serial) { Clicked.push_back(serial); };
    }
    /// An animus stone of that kind with full points of its first level.
    void AddStone(uint16_t serial, uint16_t kind, uint32_t exp = 0, int slot = 0) {
        // There is no level row for an unknown kind, and such a stone gets 0 points. Otherwise FP
        // goes into the upper 16 bits and HP into the lower: 20 FP and 240 HP make 20 x 65536 +
        // 240 = 1310960. HP has to fit into 16 bits or it would run into the FP.
        const ZqAnimusData::Level* row = ZqAnimusData::LevelOf(kind, exp);
        const uint32_t points = row ? uint32_t(row->fp) << 16 | uint32_t(row->hp) : 0;
        Character.Inventory.Insert(ZqAnimusFlow::StorageAnimus, StoneTable, kind, serial, exp, slot, points);
    }

    UiFixture Ui{{1280, 720}, SampleGameFolder()};
    Step3Model Character{[] { return int64_t{0}; }};
    // Shared with the windows, so tests assign to *State and never put another object into the
    // pointer; the windows would go on reading the old one.
    std::shared_ptr<ZqAnimusState> State = std::make_shared<ZqAnimusState>();
    // Declared below Character, whose address its Step3 callback hands out, so that the windows
    // are destroyed first.
    std::unique_ptr<ZqWindows6> Windows;
    std::vector<int> Clicked;
};

TEST_F(Windows6Test, EveryTextAndSpriteItNamesIsInTheSampleGame) {
    for (const int id : {ZqWindows6::TitleText, 974, 975, 925})
        EXPECT_FALSE(ZqStep3Data::Text(id).empty()) << id;
    // These sprites are pinned to their exact size. The four in the loop after them only have to
    // exist.
    const struct {
        ZqSpriteRef Ref;
        Vec2 Size;
    } sprites[] = {{{1, 4, 0}, {217, 22}},  {{1, 4, 2}, {218, 14}},  {ZqWindows6::Digits, {126, 9}},
                   {{4, 0, 1}, {130, 11}},  {{4, 0, 2}, {130, 11}},  {{13, 0, 0}, {162, 29}},
                   {{13, 0, 1}, {140, 8}},  {{13, 0, 2}, {140, 8}},  {{13, 0, 3}, {140, 3}},
                   {{13, 1, 0}, {201, 52}}, {{13, 1, 1}, {201, 52}}, {{13, 1, 2}, {89, 3}},
                   {{13, 2, 0}, {30, 30}},  {{13, 2, 1}, {30, 30}},  {{13, 2, 2}, {30, 30}}};
    for (const auto& [ref, size] : sprites)
        EXPECT_EQ(Ui.Ui->SpriteSize(ref), size) << ref.ToString();
    for (const ZqSpriteRef ref :
         {ZqSpriteRef{1, 0, 0}, ZqSpriteRef{1, 0, 5}, ZqSpriteRef{1, 2, 0}, ZqSpriteRef{1, 2, 3}})
        EXPECT_TRUE(Ui.Ui->Skin.Get(ref)) << ref.ToString();
    // "?" is the name given to a kind that the table does not know.
    for (int kind = 0; kind < 4; ++kind)
        EXPECT_NE(ZqAnimusData::Name(kind), "?") << kind;
}

TEST_F(Windows6Test, BothWindowsArePlacedByTheirLayoutsInTheSampleGame) {
    const struct {
        const char* Class;
        Element& Root;
        std::vector<std::string> Ids;
    } windows[] = {
        {"CGUIRecallWindow", Windows->RecallRoot(), {"title_bar", "help_button", "close_button", "resize_grip"}},
        {"CGUIMobControl", Windows->MobRoot(), {"back", "frame", "hp_bar", "fp_bar", "exp_bar", "command_toggle"}},
    };
    for (const auto& [name, root, ids] : windows) {
        // The layout as the sample game has it, read apart from the window under test.
        Element& scratch = ZqUi::NewRect("scratch", Ui.Ui->Screen, 0, 0, 1, 1);
        // A second reading of the same layout by class name, on a scratch element, gives the
        // expected values without asking the windows that are being tested.
        const ZqUiWindow layout(*Ui.Ui, name, scratch, {1, 1}, false);
        for (const std::string& id : ids) {
            // The id has to be in the layout before its rectangle and sprite are compared, or the
            // comparison would say nothing about the sample game.
            ASSERT_TRUE(layout.Has(id)) << name << " " << id;
            const Element* built = root.Find(id);
            ASSERT_NE(built, nullptr) << name << " " << id;
            const Vec2 at = built->Layout().Position, size = built->Layout().SizeDelta;
            // Layout rectangles count y downwards and elements count it upwards, hence the minus
            // sign.
            EXPECT_EQ(Vec4(at.x, -at.y, size.x, size.y), layout.RectOf(id)) << name << " " << id;
            EXPECT_TRUE(layout.SpriteOf(id).Valid()) << name << " " << id;
        }
        scratch.Destroy();
    }
}

TEST_F(Windows6Test, RowsShowEachStoneInSlotOrderWithItsPointsAndTheSummonedOneIsMarked) {
    // The stones go in as 7, 5, 9 but lie in slots 1, 0, 2, so the expected list 5, 7, 9 can come
    // from the slots and not from the order of insertion.
    AddStone(7, 1, 0, 1);
    AddStone(5, 0, 15, 0);
    AddStone(9, 9, 0, 2);  // a kind that neither table knows
    Windows->ShowRecall(true);
    ASSERT_EQ(Windows->RecallSerials(), (std::vector<int>{5, 7, 9}));
    const ZqWindows6::EntryTexts first = Windows->EntryOf(0);
    EXPECT_EQ(first.Name, "Brook Stone");
    EXPECT_EQ(first.Level, "Lv 1");
    EXPECT_EQ(first.Hp, "     240 / 240");
    // Stone 5 was added with 15 experience, a quarter of the 60 that its first level takes.
    EXPECT_EQ(first.Exp, "25.00%");
    EXPECT_EQ(Windows->EntryOf(2).Name, "?") << "no definition and no kind: the unknown name";
    EXPECT_FALSE(Windows->Row(2)->Icon->Enabled());
    EXPECT_TRUE(Windows->Row(0)->Icon->Enabled());
    EXPECT_EQ(Windows->EntryOf(5).Name, "") << "a row that does not exist is all empty";

    // Out, the summoned row shows the animus's own points and is tinted; a pending request dims it instead.
    *State = {.ItemSerial = 7, .Kind = 1, .ObjectSerial = 44, .Hp = 100, .Fp = 20, .Exp = 0};
    // Serial 7 is the row at index 1. Its current HP now comes from the state, 100, while the 240
    // after the slash is still the level's most.
    Windows->Refresh(true);
    EXPECT_EQ(Windows->EntryOf(1).Hp, "     100 / 240");
    EXPECT_EQ(Windows->EntryOf(1).Back, Color::FromBytes(160, 80, 80, 128));
    EXPECT_EQ(Windows->EntryOf(0).Back.A, 0);
    // The same stone is now both summoned and waiting for an answer, which shows that the dimming
    // wins over the tint.
    State->RequestPending = true;
    State->RequestItem = 7;
    Windows->Refresh(true);
    EXPECT_EQ(Windows->EntryOf(1).Back, Color::FromBytes(0, 0, 0, 176));
}

TEST_F(Windows6Test, TheListScrollsByWholeRowsOnlyWhenItOutgrowsTheWindow) {
    for (uint16_t s = 1; s <= 4; ++s)
        AddStone(s, 0, 0, s);
    Windows->ShowRecall(true);
    // Four rows of 56 make 224, less than the view, so a scroll by a whole row has to leave the
    // list at 0.
    Windows->ScrollRecall(56);
    EXPECT_FALSE(Windows->ScrollBar()->ActiveSelf()) << "224 of content fit in 341";
    EXPECT_EQ(Windows->RecallScroll(), 0);
    for (uint16_t s = 5; s <= 6; ++s)
        AddStone(s, 0, 0, s);
    // At the least height the view is 119, and six rows of 56 make 336, so 217 can be scrolled.
    Windows->SetRecallHeight(ZqWindows6::MinRecallHeight);
    Windows->Refresh(true);
    EXPECT_TRUE(Windows->ScrollBar()->ActiveSelf());
    // Offsets go to the nearest whole row, and a half goes to the even one: 28 is half a row and
    // gives 0, 84 is one and a half and gives 112. The end of the list is the exception: 400 is
    // held to 217, which is no multiple of 56.
    const std::pair<float, float> snaps[] = {{28, 0}, {84, 112}, {400, 336 - 119}};
    for (const auto& [offset, snapped] : snaps) {
        // ScrollRecall takes a distance, so the present scroll is subtracted to arrive at the
        // offset wanted.
        Windows->ScrollRecall(offset - Windows->RecallScroll());
        EXPECT_EQ(Windows->RecallScroll(), snapped) << offset;
    }
}

TEST_F(Windows6Test, ThumbAndHeightStayWithinTheirLimits) {
    // The track is the bar less 16, here 113 - 16 = 97. The thumb is the track less the overflow,
    // but at least 20: an overflow of 21 leaves 76, one of 217 leaves 20. Its top runs from 8 over
    // the free track, so the far end is 8 + 97 - 20 = 85, and a position of 500 counts as 217.
    const struct {
        float Content, ViewH, BarH, Pos;
        ZqWindows6::ThumbPlace Want;
    } thumbs[] = {{224, 341, 335, 0, {0, 0, 0}},
                  {336, 119, 113, 0, {217, 20, 8}},
                  {336, 119, 113, 500, {217, 20, 85}},
                  {140, 119, 113, 21, {21, 76, 29}}};
    for (const auto& t : thumbs) {
        const ZqWindows6::ThumbPlace got = ZqWindows6::Thumb(t.Content, t.ViewH, t.BarH, t.Pos);
        EXPECT_EQ(std::tie(got.Range, got.Height, got.Top), std::tie(t.Want.Range, t.Want.Height, t.Want.Top))
            << t.Content << " " << t.Pos;
    }
    // Heights are rounded to whole units with halves going to the even one, so 300.5 gives 300 and
    // 301.5 gives 302. They are held between 173 and the screen's height less 50.
    const std::pair<float, float> heights[] = {{10, 173}, {300.5f, 300}, {301.5f, 302}, {5000, 720 - 50}};
    for (const auto& [asked, got] : heights) {
        Windows->SetRecallHeight(asked);
        EXPECT_EQ(Windows->RecallHeight(), got) << asked;
    }
    // The last height asked for, 5000, left the window at 670; the grip is 20 high and so begins
    // at 650.
    EXPECT_EQ(Windows->Grip()->Layout().Position.y, -(720 - 50 - 20.0f)) << "the grip follows the bottom edge";
}

TEST_F(Windows6Test, RightClicksReachTheOwnerOnlyFromARowThatHoldsAStone) {
    AddStone(3, 0);
    Windows->ShowRecall(true);
    Ui.Frame();
    Ui.Frame();
    // Moving, pressing and releasing each get a frame of their own, so that the UI sees three
    // separate steps and has the row under the pointer before the button goes down.
    const auto rightClick = [this](const Element* at) {
        Ui.Input.MoveMouse(at->ScreenRect().Center());
        Ui.Frame();
        Ui.Input.PressMouse(1);
        Ui.Frame();
        Ui.Input.ReleaseMouse(1);
        Ui.Frame();
    };
    rightClick(Windows->Row(0)->Back);
    EXPECT_EQ(Clicked, std::vector<int>{3});
    // The items are cleared directly, so the inventory's version is raised by hand along with
    // them.
    Character.Items.Clear();
    ++Character.InventoryVersion;
    Windows->Refresh(true);
    EXPECT_EQ(Windows->Row(0)->Serial, -1);
    PointerEvent press;
    // The press is handed straight to the row's mouse handler, past the search for what lies under
    // the pointer. The row's serial of -1 alone has to keep it from the owner.
    ZqUiMouse::Of(*Windows->Row(0)->Back).RightDown(press);
    EXPECT_EQ(Clicked.size(), 1u) << "an unused row does nothing";
}

TEST_F(Windows6Test, ThePanelFollowsTheAnimusWithItsExperienceInTenthsAndItsStripSlides) {
    Windows->Tick(0.1f);
    EXPECT_FALSE(Windows->MobVisible()) << "nothing out";
    // 25% is two and a half tenths: the two full tenths fill 18 of the bar's 89 units, and the
    // half puts the line at 45. Experience beyond the table fills the bar, leaves no line and
    // reads 99.99%, not 100%.
    const struct {
        uint32_t Exp;
        float Fill, Line;
        std::string Text;
    } cases[] = {{15, 18.0f / 89, 45, "25.00%"}, {10'000'000, 1, 0, "99.99%"}};
    for (const auto& c : cases) {
        *State = {.ItemSerial = 1, .Kind = 0, .ObjectSerial = 9, .Hp = 99999, .Fp = 10, .Exp = c.Exp};
        // A step of 0 brings the panel up to date without moving any animation.
        Windows->Tick(0);
        ASSERT_TRUE(Windows->MobVisible());
        EXPECT_FLOAT_EQ(Windows->MobExpFill(), c.Fill) << c.Exp;
        EXPECT_EQ(Windows->MobExpLine(), c.Line) << c.Exp;
        EXPECT_EQ(Windows->MobTexts()[3], c.Text);
        EXPECT_EQ(Windows->MobTexts()[4], "Brook");
    }
    // The state still holds the second case, whose experience belongs to a much higher level: its
    // most is 2200, and the 99999 is cut to that.
    EXPECT_EQ(Windows->MobTexts()[1], "  2200 / 2200") << "HP is held to the level's most";

    // Opening takes 0.2 seconds, so 0.1 is half of the way. Closing is faster, 0.15 seconds, and
    // the same 0.1 takes back two thirds.
    Windows->HoverToggle(true);
    Windows->Tick(0.1f);
    EXPECT_FLOAT_EQ(Windows->StripOut(), 0.5f);
    Windows->Tick(0.5f);
    EXPECT_FLOAT_EQ(Windows->StripOut(), 1) << "never beyond open";
    Windows->HoverToggle(false);
    Windows->Tick(0.1f);
    EXPECT_NEAR(Windows->StripOut(), 1 - 0.6666667f, 1e-5f);
    // An object serial of 0 is enough to hide the panel, whatever the other fields still say.
    State->ObjectSerial = 0;
    Windows->Tick(0.1f);
    EXPECT_FALSE(Windows->MobVisible()) << "home again";
}

}  // namespace
}  // namespace zq
