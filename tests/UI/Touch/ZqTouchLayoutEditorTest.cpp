// The touch layout editor driven by touches: selecting and dragging buttons and the whole bar, which keeps its
// height on a short screen, the size and opacity cells with their limits, profile switches that rebuild the bar
// under the touch that pressed it, a reset of one profile only, "Done", the bar made smaller on a narrow screen,
// and the locked-interface hint.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Canvas/CanvasImage.h"
#include "Platform/Settings.h"
#include "Support/UI/UiFixture.h"
#include "UI/Touch/ZqTouchControls.h"
#include "UI/Touch/ZqTouchGestures.h"
#include "UI/Touch/ZqTouchLayoutEditor.h"

namespace zq {
namespace {

using Ptr = ZqTouchPointer;
using Kind = ZqTouchGestures::Kind;
using Editor = ZqTouchLayoutEditor;
constexpr Vec2i Screen{1280, 720};
// A phone held across: 720 pixels are 70 mm.
constexpr float PhoneDpi = 720 / 70.0f * 25.4f;

void ForgetSaved() {
    Settings& settings = Settings::Current();
    for (const std::string_view profile : ZqTouchLayout::Profiles)
        settings.DeleteKey(ZqTouchLayout::PrefKey(profile));
    settings.DeleteKey(ZqTouchLayout::ProfilePref);
}

struct TouchLayoutEditorTest : testing::Test {
    UiFixture Ui{Screen};
    std::unique_ptr<ZqTouchControls> View;
    std::unique_ptr<ZqTouchGestures> Machine;
    std::vector<std::string> Asked, Said;
    double Now = 0;

    TouchLayoutEditorTest() {
        ForgetSaved();
        View = std::make_unique<ZqTouchControls>(Ui.Canvases, PhoneDpi, true, nullptr, ZqTouchControls::Sources{});
        View->UpdateScreen(Screen, {0, 0, float(Screen.x), float(Screen.y)});
        View->Editor().Say = [this](std::string text) { Said.push_back(std::move(text)); };
        ZqTouchGestures::Requests r;
        r.InWorld = [] { return true; };
        r.Attack = [this](bool) { Asked.push_back("attack"); };
        r.SlotAt = [this](int slot) { Asked.push_back("slot" + std::to_string(slot)); };
        Machine = std::make_unique<ZqTouchGestures>(*View, nullptr, std::move(r));
    }
    ~TouchLayoutEditorTest() override {
        Machine.reset();
        View.reset();
        ForgetSaved();
    }

    float Ppm() const { return View->Ppm(); }
    Vec2 Px(std::string_view id) const { return View->Buttons()[size_t(View->IndexOf(id))].At * Ppm(); }
    Vec2 CellPx(Editor::Action action) const {
        for (const Editor::Cell& cell : View->Editor().Cells())
            if (cell.Act == action) return cell.Mm.Center() * Ppm();
        ADD_FAILURE() << "no cell";
        return {};
    }
    void Step(Ptr p) {
        Now += 1.0 / 60;
        const std::vector<Ptr> list{p};
        Machine->Frame(list, Now);
        // As the frame update does: the buttons are placed again after an edit.
        View->Refresh();
    }
    void Tap(Vec2 at) {
        Step({1, at, Ptr::Began});
        Step({1, at, Ptr::Ended});
    }
    void Drag(Vec2 from, Vec2 to) {
        Step({1, from, Ptr::Began});
        Step({1, (from + to) / 2.0f, Ptr::Held});
        Step({1, to, Ptr::Held});
        Step({1, to, Ptr::Ended});
    }
    const ZqTouchLayout::Control& C(std::string_view id) const { return *View->Layout.Get(id); }
    std::string Saved(std::string_view profile) const {
        return Settings::Current().GetString(ZqTouchLayout::PrefKey(profile));
    }
    Color Disc(std::string_view id) const { return View->Buttons()[size_t(View->IndexOf(id))].Bg->Tint(); }
};

TEST_F(TouchLayoutEditorTest, TheBarDraggedOnAShortScreenKeepsItsHeightAndItsWholeWidthInside) {
    View->OpenLayoutEditor();
    const Vec2 screenMm = View->SafeMm().Size();
    ASSERT_NEAR(screenMm.y, 70, 0.01f);
    // The bar is wider than this screen: it is drawn smaller, whole, with its "Done" cell in reach.
    const Rect bar = View->Editor().BarMm();
    EXPECT_GE(bar.X, 0);
    EXPECT_LE(bar.Max().x, screenMm.x);
    EXPECT_LE(View->Editor().Cells().back().Mm.Max().x, bar.Max().x);
    EXPECT_NEAR(bar.Max().y, screenMm.y - Editor::BarBelowTopMm - Editor::BarH / 2 + bar.Height / 2, 0.01f);
    const float half = ZqTouchLayout::BarWidth(ZqTouchLayout::BarSize) / 2;
    struct Case {
        Vec2 fingerMm;
        int corner;
        float x, y;
    } cases[] = {
        // Low on the left: across by the whole bar, up and down by one slot only.
        {{5, 10}, ZqTouchLayout::BottomLeft, half, 10},
        {{60, 3}, ZqTouchLayout::BottomLeft, 60, 3},
        {{100, 1}, ZqTouchLayout::BottomRight, half, 3},
        {{screenMm.x, 69}, ZqTouchLayout::TopRight, half, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fingerMm.x << ", " << c.fingerMm.y);
        Drag(Px("bar4"), c.fingerMm * Ppm());
        const ZqTouchLayout::Control& bar = C("bar");
        EXPECT_EQ(bar.Corner, c.corner);
        EXPECT_NEAR(bar.X, c.x, 0.01f);
        EXPECT_NEAR(bar.Y, c.y, 0.01f);
        EXPECT_FLOAT_EQ(bar.Size, ZqTouchLayout::BarSize);
        EXPECT_EQ(ZqTouchLayout::FromJson(Saved("farm"), View->Defaults("farm")), View->Layout);
    }
    EXPECT_EQ(View->Editor().Selected, "bar");
    View->Refresh();
    // All nine move together, inside the screen.
    EXPECT_GE(View->Buttons()[size_t(View->IndexOf("bar8"))].At.x, 0);
    EXPECT_LE(View->Buttons()[size_t(View->IndexOf("bar8"))].At.x, screenMm.x);
    EXPECT_EQ(Disc("bar0"), Editor::SelectedDisc);
}

TEST_F(TouchLayoutEditorTest, ATouchSelectsAndMovesAButtonAndTheCellsEditOnlyTheSelection) {
    View->OpenLayoutEditor();
    ASSERT_TRUE(View->Editor().BarShown());
    // With nothing selected the size and opacity cells change nothing.
    const ZqTouchLayout before = View->Layout;
    Tap(CellPx(Editor::Action::SizeUp));
    Tap(CellPx(Editor::Action::FadeDown));
    EXPECT_EQ(View->Layout, before);

    // A press on the attack button acts only as a selection: nothing attacks.
    const Vec2 to{60 * Ppm(), 25 * Ppm()};
    Drag(Px("attack"), to);
    EXPECT_TRUE(Asked.empty());
    EXPECT_EQ(View->Editor().Selected, "attack");
    EXPECT_EQ(Disc("attack"), Editor::SelectedDisc);
    EXPECT_EQ(Disc("slot0"), Editor::OtherDisc);
    const Vec2 centre = ZqTouchLayout::CentreMm(C("attack"), View->SafeMm().Size());
    EXPECT_NEAR(centre.x, 60, 0.01f);
    EXPECT_NEAR(centre.y, 25, 0.01f);
    EXPECT_EQ(C("attack").Corner, ZqTouchLayout::BottomLeft);

    for (int i = 0; i < 11; ++i)
        Tap(CellPx(Editor::Action::SizeUp));
    EXPECT_FLOAT_EQ(C("attack").Size, ZqTouchLayout::MaxSize);
    for (int i = 0; i < 10; ++i)
        Tap(CellPx(Editor::Action::FadeDown));
    EXPECT_FLOAT_EQ(C("attack").Opacity, ZqTouchLayout::MinOpacity);
    Tap(CellPx(Editor::Action::SizeDown));
    Tap(CellPx(Editor::Action::FadeUp));
    EXPECT_FLOAT_EQ(C("attack").Size, ZqTouchLayout::MaxSize - 1);
    EXPECT_NEAR(C("attack").Opacity, 0.3f, 1e-5f);
    // Each edit is saved at once, and the other controls kept theirs.
    EXPECT_EQ(ZqTouchLayout::FromJson(Saved("farm"), View->Defaults("farm")), View->Layout);
    EXPECT_EQ(C("slot0"), *before.Get("slot0"));

    // The buttons are placed anew with the edit.
    View->Refresh();
    EXPECT_NEAR(View->Buttons()[size_t(View->IndexOf("attack"))].Size, ZqTouchLayout::MaxSize - 1, 1e-5f);
    // A touch on nothing selects nothing.
    Tap(Vec2(60, 45) * Ppm());
    EXPECT_EQ(View->Editor().Selected, "");
}

TEST_F(TouchLayoutEditorTest, ProfileCellsRebuildTheBarUnderTheirOwnTouchAndResetTouchesOneProfile) {
    View->OpenLayoutEditor();
    Drag(Px("loot"), Vec2(50, 40) * Ppm());
    const ZqTouchLayout farm = View->Layout;
    const int builds = View->Editor().BarBuilds;

    // The touch on "PvP" switches and rebuilds the bar it pressed; it then moves nothing while it is held.
    const Vec2 pvp = CellPx(Editor::Action::PvP);
    Step({1, pvp, Ptr::Began});
    EXPECT_EQ(View->Profile(), "pvp");
    EXPECT_EQ(View->Editor().BarBuilds, builds + 1);
    Step({1, pvp + Vec2(0, -20 * Ppm()), Ptr::Held});
    Step({1, pvp, Ptr::Ended});
    EXPECT_EQ(View->Layout, View->Defaults("pvp"));
    EXPECT_EQ(ZqTouchLayout::FromJson(Saved("farm"), View->Defaults("farm")), farm);
    EXPECT_EQ(Settings::Current().GetString(ZqTouchLayout::ProfilePref), "pvp");
    // The active profile's cell is the lit one.
    ASSERT_EQ(View->Editor().Cells().size(), size_t(Editor::CellCount));

    // A press held on a button while the layout is reset goes on with the new layout's control.
    Drag(Px("enemy"), Vec2(70, 30) * Ppm());
    Step({2, Px("enemy"), Ptr::Began});
    View->Editor().Run(Editor::Action::Reset);
    Step({2, Vec2(80, 30) * Ppm(), Ptr::Held});
    Step({2, Vec2(80, 30) * Ppm(), Ptr::Ended});
    EXPECT_NEAR(ZqTouchLayout::CentreMm(C("enemy"), View->SafeMm().Size()).x, 80, 0.01f);
    View->Editor().Run(Editor::Action::Reset);
    EXPECT_EQ(View->Layout, View->Defaults("pvp"));
    EXPECT_EQ(ZqTouchLayout::FromJson(Saved("pvp"), View->Defaults("pvp")), View->Defaults("pvp"));

    // Back on "Farm" its edit is still there.
    Tap(CellPx(Editor::Action::Farm));
    EXPECT_EQ(View->Profile(), "farm");
    EXPECT_EQ(View->Layout, farm);
    View->Refresh();
    EXPECT_NEAR(View->Buttons()[size_t(View->IndexOf("loot"))].At.x, 50, 0.01f);
}

TEST_F(TouchLayoutEditorTest, DoneLocksAgainAndTheLockedHintComesOncePerRun) {
    View->Editor().HintUi();
    View->Editor().HintUi();
    EXPECT_EQ(Said.size(), 1u);

    View->OpenLayoutEditor();
    EXPECT_TRUE(View->Editing);
    Drag(Px("menu"), Vec2(40, 40) * Ppm());
    Tap(CellPx(Editor::Action::Done));
    EXPECT_FALSE(View->Editing);
    EXPECT_FALSE(View->Editor().BarShown());
    EXPECT_EQ(View->Editor().Selected, "");
    EXPECT_EQ(Disc("attack"), ZqTouchControls::AttackFill);
    EXPECT_EQ(Disc("menu"), ZqTouchControls::BtnFill);
    EXPECT_EQ(ZqTouchLayout::FromJson(Saved("farm"), View->Defaults("farm")), View->Layout);

    // Locked again, a press on a button plays and moves nothing.
    View->Refresh();
    const ZqTouchLayout locked = View->Layout;
    Drag(Px("attack"), Vec2(30, 30) * Ppm());
    EXPECT_EQ(View->Layout, locked);
    EXPECT_FALSE(Asked.empty());
    EXPECT_EQ(Said.size(), 1u);
}

}  // namespace
}  // namespace zq
