// The touch overlay's quick menu, slot lock messages and target effect row: the grid that fits the safe area, the
// cells' places, a tap that closes the menu and runs the cell under it (or nothing), a failing entry, the lock's
// messages and its once-only hint, and the row of the target's effects under its window.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Element.h"
#include "Engine/Canvas/Label.h"
#include "Platform/Settings.h"
#include "Support/UI/UiFixture.h"
#include "UI/Touch/ZqTouchControls.h"
#include "UI/Touch/ZqTouchLayoutEditor.h"
#include "UI/Touch/ZqTouchQuickMenu.h"
#include "UI/Touch/ZqTouchTargetRow.h"
#include "UI/Touch/ZqTouchTutorial.h"

namespace zq {
namespace {

using Grid = ZqTouchQuickMenu::Grid;
constexpr Vec2i Screen{1280, 720};

TEST(ZqTouchQuickMenuGrid, TakesTheFirstColumnCountWithLargeEnoughCellsElseTheBestScore) {
    const struct {
        int Count;
        float W, H;
        int Columns, Rows;
        Vec2 Cell;
    } cases[] = {
        // Four columns of the largest cells fit at once.
        {14, 150, 70, 4, 4, {30, 9.5f}},
        {21, 150, 70, 4, 6, {30, 9.1833f}},
        // Six rows of four are too low here: five columns in five rows are not.
        {21, 150, 60, 5, 5, {28.36f, 9.26f}},
        // A phone's 81 x 46 mm at 1280 x 720 and 400 dpi: no count reaches 22 x 8, five columns score best.
        {21, 79.3f, 43.7f, 5, 5, {14.22f, 6}},
        // Nothing to show still makes one row.
        {0, 150, 70, 4, 1, {30, 9.5f}},
    };
    for (const auto& c : cases) {
        const Grid g = ZqTouchQuickMenu::MenuGrid(c.Count, c.W, c.H);
        EXPECT_EQ(g.Columns, c.Columns) << c.Count << " in " << c.W;
        EXPECT_EQ(g.Rows, c.Rows) << c.Count << " in " << c.W;
        EXPECT_NEAR(g.Cell.x, c.Cell.x, 0.01f) << c.Count << " in " << c.W;
        EXPECT_NEAR(g.Cell.y, c.Cell.y, 0.01f) << c.Count << " in " << c.W;
        EXPECT_NEAR(g.Panel.x, float(g.Columns + 1) * 1.2f + float(g.Columns) * g.Cell.x + 1, 0.01f);
        EXPECT_NEAR(g.Panel.y, float(g.Rows + 1) * 1.2f + float(g.Rows) * g.Cell.y + 6.5f, 0.01f);
    }
}

struct TouchQuickMenuTest : testing::Test {
    UiFixture Ui{Screen};
    std::unique_ptr<ZqTouchControls> View;
    std::unique_ptr<ZqTouchQuickMenu> Menu;
    std::vector<std::string> Said, Ran, Failed;
    int Clicks = 0;
    int EntryCount = 14;

    TouchQuickMenuTest() {
        Settings::Current().DeleteKey(ZqTouchControls::SlotLockPref);
        ZqTouchControls::Sources sources;
        sources.Say = [this](const std::string& text) { Said.push_back(text); };
        sources.CloseMenu = [this] { Menu->Close(); };
        View = std::make_unique<ZqTouchControls>(Ui.Canvases, 96, false, nullptr, std::move(sources));
        View->UpdateScreen(Screen, {0, 0, float(Screen.x), float(Screen.y)});
        ZqTouchQuickMenu::Hooks hooks;
        hooks.Entries = [this] {
            std::vector<ZqTouchQuickMenu::Entry> entries;
            for (int i = 0; i < EntryCount; ++i) {
                const std::string name = "entry " + std::to_string(i);
                entries.push_back(
                    {name, [this, name] { Ran.push_back(name); }, i % 2 ? ZqTouchArt::MakeCircle(8) : nullptr});
            }
            entries.push_back({"broken", [] { throw std::runtime_error("no window"); }, nullptr});
            return entries;
        };
        hooks.Title = [] { return std::string(); };
        hooks.Click = [this] { ++Clicks; };
        hooks.Failed = [this](const std::string& what) { Failed.push_back(what); };
        Menu = std::make_unique<ZqTouchQuickMenu>(*View, std::move(hooks));
    }
    ~TouchQuickMenuTest() override { Settings::Current().DeleteKey(ZqTouchControls::SlotLockPref); }

    Vec2 CellPx(size_t k) const { return Menu->Cells[k].Mm.Center() * View->Ppm(); }
};

TEST_F(TouchQuickMenuTest, OpensCentredWithItsCellsInOrderAndATapRunsTheCellUnderItOrNothing) {
    Menu->Open();
    ASSERT_TRUE(Menu->Shown());
    EXPECT_EQ(Clicks, 1);
    ASSERT_EQ(Menu->Cells.size(), 15u);
    const Rect safe = View->SafeMm();
    const Element& panel = *Menu->Panel();
    EXPECT_NEAR(panel.Layout().Position.x, safe.Center().x, 0.01f);
    EXPECT_NEAR(panel.Layout().Position.y, safe.Center().y, 0.01f);
    const Label* title = panel.FindDeep("title")->As<Label>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->Text(), "Game system");
    // Four columns at 96 dpi: the second cell is right of the first, the fifth under the first.
    const Rect first = Menu->Cells[0].Mm, second = Menu->Cells[1].Mm, fifth = Menu->Cells[4].Mm;
    EXPECT_NEAR(second.X - first.X, first.Width + ZqTouchQuickMenu::MenuGap, 0.01f);
    EXPECT_NEAR(first.Y - fifth.Y, first.Height + ZqTouchQuickMenu::MenuGap, 0.01f);
    EXPECT_NEAR(first.X, panel.Layout().Position.x - panel.Layout().SizeDelta.x / 2 + 0.5f + 1.2f, 0.01f);
    EXPECT_EQ(Menu->Labels[3], "entry 3");

    Menu->Tap(CellPx(5));
    EXPECT_FALSE(Menu->Shown());
    EXPECT_EQ(Ran, (std::vector<std::string>{"entry 5"}));

    // A tap between the cells closes the menu and runs nothing; so does the menu button pressed again.
    Menu->Open();
    Menu->Tap((Menu->Cells[0].Mm.Max() + Vec2(ZqTouchQuickMenu::MenuGap / 2, 0)) * View->Ppm());
    EXPECT_FALSE(Menu->Shown());
    Menu->Open();
    Menu->Open();
    EXPECT_FALSE(Menu->Shown());
    EXPECT_EQ(Ran.size(), 1u);
}

TEST_F(TouchQuickMenuTest, EachOpeningIsBuiltAfreshAndAFailingEntryIsReportedWithTheMenuClosed) {
    Menu->Open();
    Menu->Close();
    EntryCount = 3;
    Menu->Open();
    ASSERT_EQ(Menu->Cells.size(), 4u);
    EXPECT_EQ(Menu->Panel()->FindDeep("cell") != nullptr, true);
    Menu->Tap(CellPx(3));
    EXPECT_FALSE(Menu->Shown());
    EXPECT_EQ(Failed, (std::vector<std::string>{"no window"}));
    EXPECT_TRUE(Ran.empty());
}

TEST_F(TouchQuickMenuTest, TheLayoutEditorAndTheTutorialCloseTheMenuAsTheyStart) {
    Menu->Open();
    View->OpenLayoutEditor();
    EXPECT_TRUE(View->Editing);
    EXPECT_FALSE(Menu->Shown());
    Menu->Open();
    View->OpenTutorial();
    EXPECT_FALSE(View->Editing) << "the tutorial ends the editor";
    EXPECT_GE(View->Tutorial().Shown(), 0);
    EXPECT_FALSE(Menu->Shown());
    View->Tutorial().Close(false);
}

TEST_F(TouchQuickMenuTest, TheLockSaysWhatItDoesAndTheLockedHintComesOnceUntilTheNextToggle) {
    ASSERT_TRUE(View->SlotLock);
    View->HintSlots();
    View->HintSlots();
    View->ToggleSlotLock();
    View->ToggleSlotLock();
    View->HintSlots();
    ASSERT_EQ(Said.size(), 4u);
    EXPECT_EQ(Said[0], "The slots are locked: tap the lock by the Attack button to move skills");
    EXPECT_EQ(Said[1], "Slots unlocked: hold a skill and drop it on another slot to move it");
    EXPECT_EQ(Said[2], "Slots locked: the skills stay in place");
    EXPECT_EQ(Said[3], Said[0]);
    // Twice toggled, the saved lock is as it started.
    EXPECT_EQ(Settings::Current().GetInt(ZqTouchControls::SlotLockPref, -1), 1);
}

TEST_F(TouchQuickMenuTest, TheTargetRowCentresItsIconsUnderTheTargetWindowAndSkipsThoseWithoutAnIcon) {
    ZqTouchTargetRow row(*View);
    const SpritePtr icon = ZqTouchArt::MakeCircle(8);
    std::vector<ZqTouchTargetRow::Icon> icons;
    for (int k = 0; k < 3; ++k)
        icons.push_back({icon, true});
    icons.push_back({nullptr, false});
    for (int k = 0; k < 2; ++k)
        icons.push_back({icon, false});
    const Rect frame{100, 40, 200, 50};
    row.Refresh(icons, frame);
    ASSERT_EQ(row.Shown(), 5);
    const std::vector<Vec2> at = row.ShownAt();
    EXPECT_NEAR(at.front().x, -12.25f, 0.001f);
    EXPECT_NEAR(at.back().x, 11.75f, 0.001f);
    EXPECT_EQ(row.Images()[2]->Tint(), ZqTouchTargetRow::FirstListTint);
    EXPECT_EQ(row.Images()[3]->Tint(), Color::White);
    const float f = View->HudMm();
    EXPECT_NEAR(row.RowAt().x, f * 200, 0.001f);
    EXPECT_NEAR(row.RowAt().y, 720 / View->Ppm() - f * 90 - 0.8f, 0.001f);

    // Fewer effects hide the rest; no target window hides all, and the images stay for the next target.
    icons.resize(2);
    row.Refresh(icons, frame);
    EXPECT_EQ(row.Shown(), 2);
    EXPECT_FALSE(row.Images()[4]->Owner()->ActiveSelf());
    row.Refresh(icons, std::nullopt);
    EXPECT_EQ(row.Shown(), 0);
    EXPECT_EQ(row.Images().size(), 5u);
    EXPECT_FALSE(row.Images()[0]->Owner()->ActiveSelf());
}

TEST(ZqTouchControlsDensity, AScreenThatReportsNoDensityTakesThePhonesOrTheDesktopsDefault) {
    EXPECT_EQ(ZqTouchControls::DpiOr(0, true), 400);
    EXPECT_EQ(ZqTouchControls::DpiOr(-1, false), 96);
    EXPECT_EQ(ZqTouchControls::DpiOr(326, true), 326);
    EXPECT_EQ(ZqTouchControls::DpiOr(120, false), 120);
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

TEST(ZqTouchControlsSmallScreen, TheDefaultArrangementKeepsEveryButtonAndTheWholeBarOnAPhonesSmallScreen) {
    for (const std::string_view profile : ZqTouchLayout::Profiles)
        Settings::Current().DeleteKey(ZqTouchLayout::PrefKey(profile));
    UiFixture ui{Screen};
    // 1280 x 720 at 400 dpi is 81 x 46 mm: the row of slots and the bar reach past the left edge as the Parts lay
    // them out for a larger phone.
    ZqTouchControls view(ui.Canvases, 400, true, nullptr, {});
    view.UpdateScreen(Screen, {0, 0, float(Screen.x), float(Screen.y)});
    const Vec2 screenMm = Vec2(Screen) / view.Ppm();
    for (const ZqTouchControls::Btn& b : view.Buttons()) {
        ASSERT_TRUE(b.Shown) << b.Id;
        EXPECT_GE(b.At.x - b.Size / 2, -0.001f) << b.Id;
        EXPECT_LE(b.At.x + b.Size / 2, screenMm.x + 0.001f) << b.Id;
        EXPECT_GE(b.At.y - b.Size / 2, -0.001f) << b.Id;
        EXPECT_LE(b.At.y + b.Size / 2, screenMm.y + 0.001f) << b.Id;
    }
    // The attack button and its arc stay where the Parts put them.
    EXPECT_NEAR(view.Buttons()[size_t(view.IndexOf("attack"))].At.x, screenMm.x - 14, 0.001f);
}

}  // namespace
}  // namespace zq
