// The touch pointers: the floating stick and its rim, button presses and holds, slot taps, long presses and drags
// with the slot lock on and off, the ghost above the finger, cancelled touches that only let go, touches that began
// and ended in one frame, and which touches the world's camera is left.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Base/Format.h"
#include "Platform/Settings.h"
#include "Support/UI/UiFixture.h"
#include "UI/Touch/ZqTouchControls.h"
#include "UI/Touch/ZqTouchGestures.h"
#include "UI/Touch/ZqTouchMouse.h"

namespace zq {
namespace {

using Ptr = ZqTouchPointer;
using Kind = ZqTouchGestures::Kind;
constexpr Vec2i Screen{1280, 720};

struct TouchGesturesTest : testing::Test {
    UiFixture Ui{Screen};
    std::unique_ptr<ZqTouchControls> View;
    std::unique_ptr<ZqTouchGestures> Machine;
    /// What the game was asked, in order: "attack+", "slot12", "pick3", "cast4" and so on.
    std::vector<std::string> Asked;
    Vec2 Stick{0};
    bool OverGui = false;
    bool MenuShown = false;
    std::optional<Rect> TrackerBar;
    double Now = 0;

    TouchGesturesTest() {
        Settings::Current().DeleteKey(ZqTouchControls::SlotLockPref);
        ZqTouchControls::Sources sources;
        sources.LinkPage = [] { return 1; };
        View = std::make_unique<ZqTouchControls>(Ui.Canvases, 96, false, nullptr, std::move(sources));
        View->UpdateScreen(Screen, {0, 0, float(Screen.x), float(Screen.y)});
        ZqTouchGestures::Requests r;
        r.OverGui = [this](Vec2) { return OverGui; };
        r.InWorld = [] { return true; };
        r.Attack = [this](bool press) { Asked.push_back(press ? "attack+" : "attack"); };
        r.NextTarget = [this] { Asked.push_back("next"); };
        r.UsePotion = [this](int kind) { Asked.push_back("potion" + std::to_string(kind)); };
        r.SlotAt = [this](int slot) { Asked.push_back("slot" + std::to_string(slot)); };
        r.SlotPickAt = [this](int slot) { Asked.push_back("pick" + std::to_string(slot)); };
        r.DragCastAt = [this](int slot, Vec2) { Asked.push_back("cast" + std::to_string(slot)); };
        r.HintSlots = [this] { Asked.push_back("hint"); };
        r.Stick = [this](Vec2 v) { Stick = v; };
        r.SlotIcon = [](int) { return ZqTouchArt::MakeCircle(8); };
        r.MenuShown = [this] { return MenuShown; };
        r.MenuTap = [this](Vec2) { Asked.push_back("menu tap"); };
        r.Revive = [this] { Asked.push_back("revive"); };
        r.TrackerBar = [this] { return TrackerBar; };
        r.TrackerToggle = [this] { Asked.push_back("fold"); };
        r.TrackerMove = [this](Vec2 at, bool save) {
            Asked.push_back(Format("tracker {0:0} {1:0}{2}", at.x, at.y, save ? " saved" : ""));
        };
        r.HintUi = [this] { Asked.push_back("locked"); };
        Machine = std::make_unique<ZqTouchGestures>(*View, nullptr, std::move(r));
    }
    ~TouchGesturesTest() override { Settings::Current().DeleteKey(ZqTouchControls::SlotLockPref); }

    float Ppm() const { return View->Ppm(); }
    Vec2 Px(std::string_view id) const { return View->Buttons()[size_t(View->IndexOf(id))].At * Ppm(); }
    /// A point of the screen with no button near, left of the stick zone's edge or right of it.
    Vec2 Free(bool left) const {
        for (float y = 300; y < 500; y += 10)
            for (float x = left ? 60.0f : 700.0f; x < (left ? 480.0f : 1000.0f); x += 10)
                if (View->HitButton({x, y}) < 0) return {x, y};
        ADD_FAILURE() << "no free point";
        return {};
    }
    void Step(std::initializer_list<Ptr> pointers, double seconds = 1.0 / 60) {
        Now += seconds;
        const std::vector<Ptr> list(pointers);
        Machine->Frame(list, Now);
    }
    void Down(int id, Vec2 at) { Step({{id, at, Ptr::Began}}); }
    void Move(int id, Vec2 at, double seconds = 1.0 / 60) { Step({{id, at, Ptr::Held}}, seconds); }
    void Up(int id, Vec2 at, bool cancelled = false) { Step({{id, at, Ptr::Ended, cancelled}}); }
    Kind KindOf(int id) const {
        const ZqTouchGestures::Own* o = Machine->Find(id);
        return o ? o->K : Kind::Ignore;
    }
};

TEST_F(TouchGesturesTest, AFreeTouchOnTheLeftIsTheStickWhoseBaseFollowsPastTheRim) {
    const Vec2 at = Free(true);
    Down(1, at);
    EXPECT_EQ(KindOf(1), Kind::Stick);
    EXPECT_TRUE(View->StickShown());
    EXPECT_TRUE(Machine->Claims(at));
    // A second free touch there while the stick is busy belongs to the world.
    Down(2, at + Vec2(0, 40));
    EXPECT_EQ(KindOf(2), Kind::World);
    EXPECT_FALSE(Machine->Claims(at + Vec2(0, 40)));

    Move(1, at + Vec2(5 * Ppm(), 0));
    EXPECT_NEAR(Stick.x, 0.5f, 0.001f);
    EXPECT_NEAR(Stick.y, 0, 0.001f);
    Move(1, at + Vec2(25 * Ppm(), 0));
    EXPECT_NEAR(glm::length(Stick), 1, 0.001f);
    EXPECT_NEAR(View->StickCentre().x, at.x / Ppm() + 15, 0.01f);
    Up(1, at);
    EXPECT_EQ(Stick, Vec2(0));
    EXPECT_FALSE(View->StickShown());
    EXPECT_EQ(Machine->StickPointer(), ZqTouchGestures::None);
}

TEST_F(TouchGesturesTest, ButtonsActOnThePressAndAttackKeepsAttackingWhileHeld) {
    const struct {
        std::string Id;
        std::vector<std::string> Asked;
    } cases[] = {
        {"attack", {"attack+", "attack", "attack"}},
        {"target", {"next"}},
        {"pot_fp", {"potion1"}},
        // Page 1 is current: the first slot button uses slot 10 when it is let go.
        {"slot0", {"slot10"}},
        // The bar shows the page after it.
        {"bar2", {"slot22"}},
    };
    for (const auto& c : cases) {
        Asked.clear();
        Down(1, Px(c.Id));
        EXPECT_EQ(KindOf(1), Kind::Button) << c.Id;
        EXPECT_TRUE(Machine->Claims(Px(c.Id)));
        EXPECT_TRUE(View->Buttons()[size_t(View->IndexOf(c.Id))].Pressed);
        Move(1, Px(c.Id));
        Move(1, Px(c.Id));
        Up(1, Px(c.Id));
        EXPECT_FALSE(View->Buttons()[size_t(View->IndexOf(c.Id))].Pressed);
        EXPECT_EQ(Asked, c.Asked) << c.Id;
    }
    // Over the interface a touch is neither a button nor the stick.
    OverGui = true;
    Down(3, Px("attack"));
    EXPECT_EQ(KindOf(3), Kind::Ignore);
}

TEST_F(TouchGesturesTest, ALockedSlotHintsOnALongPressAndAnUnlockedOnePicksUpAndDropsOnAnother) {
    ASSERT_TRUE(View->SlotLock);
    Down(1, Px("slot2"));
    Move(1, Px("slot2"), 0.5);
    Move(1, Px("slot2"), 0.5);
    Up(1, Px("slot2"));
    // One hint and nothing picked up; letting go is still a tap.
    EXPECT_EQ(Asked, (std::vector<std::string>{"hint", "slot12"}));

    View->ToggleSlotLock();
    Asked.clear();
    Down(1, Px("slot2"));
    Move(1, Px("slot2"), 0.5);
    Up(1, Px("slot5"));
    EXPECT_EQ(Asked, (std::vector<std::string>{"pick12", "slot15"}));
    // Let go over the same slot, the picked content stays held.
    Asked.clear();
    Down(1, Px("slot2"));
    Move(1, Px("slot2"), 0.5);
    Up(1, Px("slot2"));
    EXPECT_EQ(Asked, (std::vector<std::string>{"pick12"}));
}

TEST_F(TouchGesturesTest, AnUnlockedSlotDraggedOntoTheWorldCastsWithItsGhostAboveTheFinger) {
    View->ToggleSlotLock();
    const Vec2 from = Px("slot1");
    const Vec2 to = from + Vec2(-6 * Ppm(), 20 * Ppm());
    ASSERT_LT(View->HitButton(to), 0);
    Down(1, from);
    Move(1, from + Vec2(-6 * Ppm(), 0));
    ASSERT_TRUE(View->GhostShown());
    EXPECT_NEAR(View->GhostAt().y, from.y / Ppm() + ZqTouchControls::GhostLiftMm, 0.01f);
    Move(1, to);
    Up(1, to);
    EXPECT_FALSE(View->GhostShown());
    EXPECT_EQ(Asked, (std::vector<std::string>{"cast11"}));
    // Dropped on a button or over the interface, the drag does nothing.
    Asked.clear();
    Down(1, from);
    Move(1, Px("slot4"));
    Up(1, Px("slot4"));
    Down(2, from);
    Move(2, to);
    OverGui = true;
    Up(2, to);
    EXPECT_TRUE(Asked.empty()) << Asked.front();
}

TEST_F(TouchGesturesTest, ALockedSlotSlidFromTheStickZoneBecomesTheStickAndFromElsewhereStaysAPress) {
    // Move the first slot into the stick zone.
    ZqTouchLayout::MoveTo(*View->Layout.Get("slot0"), {40, 60}, Vec2(Screen) / Ppm());
    View->MarkDirty();
    View->UpdateScreen(Screen, {0, 0, float(Screen.x), float(Screen.y)});
    const Vec2 left = Px("slot0");
    ASSERT_LT(left.x, 0.4f * float(Screen.x));
    Down(1, left);
    Move(1, left + Vec2(6 * Ppm(), 0));
    EXPECT_EQ(KindOf(1), Kind::Stick);
    EXPECT_TRUE(View->StickShown());
    Move(1, left + Vec2(8 * Ppm(), 0));
    EXPECT_NEAR(Stick.x, 0.8f, 0.01f);
    Up(1, left);
    EXPECT_TRUE(Asked.empty());

    // On the right a slid press uses its slot only when it ends on its own button.
    const Vec2 right = Px("slot3");
    Down(1, right);
    Move(1, right + Vec2(0, 6 * Ppm()));
    EXPECT_EQ(KindOf(1), Kind::Button);
    Up(1, right + Vec2(0, 6 * Ppm()));
    Down(1, right);
    Move(1, right + Vec2(0, 6 * Ppm()));
    Up(1, right);
    EXPECT_EQ(Asked, (std::vector<std::string>{"slot13"}));
}

TEST_F(TouchGesturesTest, ACancelledOrReplacedTouchOnlyLetsGo) {
    Down(1, Px("slot2"));
    Up(1, Px("slot2"), true);
    EXPECT_FALSE(View->Buttons()[size_t(View->IndexOf("slot2"))].Pressed);
    const Vec2 at = Free(true);
    Down(2, at);
    Move(2, at + Vec2(5 * Ppm(), 0));
    ASSERT_NE(Stick, Vec2(0));
    // The same id begins again without an end: the stick is let go before the new touch takes it.
    Down(2, Px("target"));
    EXPECT_EQ(Stick, Vec2(0));
    EXPECT_EQ(Machine->StickPointer(), ZqTouchGestures::None);
    EXPECT_EQ(KindOf(2), Kind::Button);
    Up(2, Px("target"), true);
    EXPECT_EQ(Asked, (std::vector<std::string>{"next"}));
}

TEST_F(TouchGesturesTest, GatheringDeliversATouchThatBeganAndEndedInOneFrameAndKeepsTheHeldOnes) {
    Ui.Input.TouchDown(4, Px("slot1"));
    Ui.Input.TouchUp(4, Px("slot1"));
    const Vec2 world = Free(false);
    Ui.Input.TouchDown(5, world);
    Ui.Frame();
    std::vector<Ptr> ptrs;
    Machine->Gather(Ui.Input.Touches(), nullptr, ptrs);
    ASSERT_EQ(ptrs.size(), 3u);
    EXPECT_EQ(ptrs[0].Phase, Ptr::Began);
    EXPECT_EQ(ptrs[1].Phase, Ptr::Ended);
    Machine->Frame(ptrs, 1);
    EXPECT_EQ(Asked, (std::vector<std::string>{"slot11"}));
    // The next frame only touch 5 is left, and it is held.
    ptrs.clear();
    Ui.Frame();
    Machine->Gather(Ui.Input.Touches(), nullptr, ptrs);
    ASSERT_EQ(ptrs.size(), 1u);
    EXPECT_EQ(ptrs[0].Id, 5);
    EXPECT_EQ(ptrs[0].Phase, Ptr::Held);
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

TEST_F(TouchGesturesTest, WhileTheMenuIsShownEveryNewTouchTapsItExceptOneOnTheRevive) {
    MenuShown = true;
    Down(1, Px("attack"));
    Up(1, Px("attack"));
    Down(2, Free(true));
    EXPECT_EQ(KindOf(2), Kind::Menu);
    Up(2, Free(true));
    EXPECT_EQ(Asked, (std::vector<std::string>{"menu tap", "menu tap"}));
    EXPECT_EQ(Machine->StickPointer(), ZqTouchGestures::None);

    View->SetReviveOffered(true);
    Asked.clear();
    const Vec2 revive = (View->SafeMm().Min() + View->SafeMm().Size() * Vec2(0.5f, 0.58f)) * Ppm();
    Down(3, revive);
    Up(3, revive);
    EXPECT_EQ(Asked, (std::vector<std::string>{"revive"}));
}

TEST_F(TouchGesturesTest, TheTrackerHandleFoldsOnATapAndADragOutsideTheEditorOnlySaysTheInterfaceIsLocked) {
    // The head bar at (68, 73) HUD units, 113 wide and 20 high.
    TrackerBar = Rect{68, 73, 113, 20};
    View->PlaceTrackerHandle(TrackerBar, false);
    ASSERT_TRUE(View->TrackerHandleShown());
    const Vec2 handle = View->TrackerHandleAt();
    EXPECT_NEAR(handle.x, View->HudMm() * 181 + 1 + 3.25f, 0.001f);
    EXPECT_NEAR(handle.y, 720 / Ppm() - View->HudMm() * 73 - 3.25f, 0.001f);
    const Vec2 at = handle * Ppm();
    // A touch 4.25 mm away still takes the handle.
    EXPECT_TRUE(View->OverTrackerHandle(at + Vec2(4.2f * Ppm(), 0)));
    EXPECT_FALSE(View->OverTrackerHandle(at + Vec2(4.3f * Ppm(), 0)));

    Down(1, at);
    EXPECT_EQ(KindOf(1), Kind::Tracker);
    Move(1, at + Vec2(2 * Ppm(), 0));
    Up(1, at + Vec2(2 * Ppm(), 0));
    Down(2, at);
    for (int step = 1; step <= 3; ++step)
        Move(2, at + Vec2(4 * float(step) * Ppm(), 0));
    Up(2, at + Vec2(12 * Ppm(), 0));
    EXPECT_EQ(Asked, (std::vector<std::string>{"fold", "locked"}));

    // In the editor the tracker follows the finger in HUD units, and is saved where the drag ends.
    View->Editing = true;
    Asked.clear();
    Down(3, at);
    Move(3, at + Vec2(10, -20) * View->HudMm() * Ppm());
    Up(3, at + Vec2(10, -20) * View->HudMm() * Ppm());
    EXPECT_EQ(Asked, (std::vector<std::string>{"tracker 78 93", "tracker 78 93 saved"}));
    // A window over the handle takes the touch, in the editor too.
    OverGui = true;
    Down(4, at);
    EXPECT_NE(KindOf(4), Kind::Tracker);
    Up(4, at);
    OverGui = false;

    // A hidden tracker takes its handle away.
    View->PlaceTrackerHandle(std::nullopt, false);
    EXPECT_FALSE(View->OverTrackerHandle(at));
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

TEST_F(TouchGesturesTest, AFingerDraggedOnTheInterfacePressesWhereItWentDownBeforeTheMouseFollowsIt) {
    ZqTouchMouse mouse(Ui.Input, &Ui.Canvases.Events(), [this] { return Now; });
    mouse.Create();
    ZqTouchGestures::Requests r;
    r.OverGui = [](Vec2) { return true; };
    r.InWorld = [] { return true; };
    ZqTouchGestures machine(*View, &mouse, std::move(r));
    const Vec2 start{300, 300}, far = start + Vec2(6 * Ppm(), 0);
    const auto step = [&](Ptr p) {
        Now += 1.0 / 60;
        const std::vector<Ptr> list{p};
        machine.Frame(list, Now);
        Ui.Frame();
    };
    step({1, start, Ptr::Began});
    step({1, far, Ptr::Held});
    // The frame that turns the touch into a drag presses at its start, not under the moved finger.
    EXPECT_TRUE(Ui.Input.Mouse().Pressed[0]);
    EXPECT_EQ(Ui.Input.Mouse().Position, start);
    step({1, far + Vec2(10, 0), Ptr::Held});
    EXPECT_TRUE(Ui.Input.Mouse().Held[0]);
    EXPECT_EQ(Ui.Input.Mouse().Position, far + Vec2(10, 0));
    step({1, far + Vec2(10, 0), Ptr::Ended});
    EXPECT_TRUE(Ui.Input.Mouse().Released[0]);
}

}  // namespace
}  // namespace zq
