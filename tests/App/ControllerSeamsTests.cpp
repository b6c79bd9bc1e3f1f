/*
 * Starts the whole client app inside a test, steps it by hand and checks the places where the
 * start-up, a login's features and the HUD meet. Tests make their app through Start, change
 * session state, options, input or incoming packets, and run frames where the checked value needs
 * them; bound callables are asked directly. Some of the state is static, such as the loading mode,
 * the drag lock and the ground models, so it can outlive an app, and TearDown puts part of it
 * back.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/RaceManagerFeature.h"
#include "App/Features/TouchFeature.h"
#include "App/Play/OptionsLink.h"
#include "App/Shell/FrameClock.h"
#include "Base/Bytes.h"
#include "Base/Hook.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Input/InputSystem.h"
#include "Game/Race/ZqRaceManager.h"
#include "Game/Services/ZqProf.h"
#include "Net/Session/ZqSession.h"
#include "Support/LogCapture.h"
#include "Support/SampleGame.h"
#include "Support/ScopedPlatform.h"
#include "UI/CashShop/ZqCashSaleNotice.h"
#include "UI/Common/ZqTooltip.h"
#include "UI/Hud/HudEvents.h"
#include "UI/Hud/HudPill.h"
#include "UI/Hud/HudPills.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Input/ZqInput.h"
#include "UI/Kit/ZqUiMouse.h"
#include "UI/Kit/ZqUiSkin.h"
#include "UI/Touch/ZqTouchControls.h"
#include "View/Assets/Ground/ZqGroundModels.h"
#include "View/Assets/ZqLoading.h"
#include "View/Map/Graphics/GraphicsOptions.h"

namespace zq {
namespace {

/// The real controller with an in-world screen, started without engine or server and run frame by frame: what the
/// login's features bind on the screen is what the running client shows.
class ControllerSeamTest : public ::testing::Test {
protected:
    // Deferred is forced off whatever the caller passes, and Quit is replaced between construction
    // and Start, so that a quit request during the start-up already meets the empty handler. The
    // checks here are not fatal: a failed start is reported, but the test goes on with the
    // returned app.
    ZqGameApp& Start(RunOptions options = {}, ZqGameConfig config = {}) {
        options.Deferred = false;
        _app = std::make_unique<ZqGameApp>(_log, std::move(config), std::move(options));
        _app->App.Quit = [](int) {};
        _app->Start();
        EXPECT_TRUE(_app->Started);
        EXPECT_TRUE(_app->Hud) << "the start-up makes the in-world screen";
        return *_app;
    }
    // Time runs on across calls, because _now is kept in the fixture: 30 frames add half a second,
    // and a test may add to _now itself to skip a wait.
    void Frames(int count) {
        for (int frame = 0; frame < count; ++frame) {
            _now += 1.0 / 60;
            _app->Frame(1.0 / 60, 1.0 / 60, _now);
        }
    }
    // The app goes first, while the fixture's members still stand; the static state is reset after
    // it, so that nothing the app does while it ends can change it again for the next test.
    void TearDown() override {
        _app.reset();
        ZqLoading::Legacy = false;
        ZqMobileBack::Reset();
        ZqGroundModels::Reset();
    }

    ScopedPlatform _platform;
    CanvasSystem _canvases;
    // Handed to the app, so it is declared before it and outlives it.
    MemoryLog _log;
    std::unique_ptr<ZqGameApp> _app;
    double _now = 0;
};

TEST_F(ControllerSeamTest, TheLoginFeedsThePlainLoadingPictureWithTheSessionsState) {
    ZqGameApp& app = Start();
    ZqLoading::Legacy = true;
    app.Session()->State = SessionState::MapLoading;
    Frames(30);
    EXPECT_TRUE(app.Hud->OldLoadingVisible()) << "a first entry fades the black picture in";
    EXPECT_EQ(app.Hud->LoadingShown(), "black");
    app.Session()->State = SessionState::Offline;
    Frames(1);
    EXPECT_FALSE(app.Hud->OldLoadingVisible()) << "the black picture goes at once when the load ends";
}

TEST_F(ControllerSeamTest, TheOwnPlatesGradeIconIsTheRaceManagersClassGrade) {
    ZqGameApp& app = Start();
    const HudLogin& login = app.Hud->Login();
    ASSERT_TRUE(login.OwnGradeIcon) << "the login's race manager binds the own grade icon";
    EXPECT_EQ(login.OwnGradeIcon(), -1) << "no grade before the race manager knows one";
    app.Session()->Selected = CharacterSlot{.Name = "Marta", .RaceSex = 3};
    FeatureOf<RaceManagerFeature>(*app.OfLogin()).EnsureRaceMgr().PvpClass = 4;
    EXPECT_EQ(login.OwnGradeIcon(), ZqRaceManager::GradeIconCell(4, 1));
    // Without this the comparison above would also hold if both sides were -1.
    EXPECT_GE(login.OwnGradeIcon(), 0);
}

TEST_F(ControllerSeamTest, TheTooltipStandsAsideWhileTheLoginHoldsAnObject) {
    ZqGameApp& app = Start();
    bool held = false;
    // The answer stays registered as long as this object lives. It captures held by reference, so
    // it is declared after held and ends before it.
    Subscription holding = app.App.Queries.Add(Query::Holding, [&] { return held; });
    ZqTooltip& tip = *app.Hud->Tooltip;
    ASSERT_TRUE(tip.Holding) << "the in-world screen binds the tooltip's held-object rule";
    EXPECT_FALSE(tip.Holding());
    held = true;
    EXPECT_TRUE(tip.Holding());
}

TEST_F(ControllerSeamTest, OnThePhoneTheBackKeyThatHidTheKeyboardIsNoEsc) {
    ZqGameApp& app = Start({.Phone = true});
    InputSystem keys;
    // The app keeps a plain pointer to a local of this test, so it is set back to null at the end:
    // TearDown destroys the app only after the local is gone.
    app.App.Devices = &keys;
    keys.SetTextInput(true);
    Frames(1);
    // The keyboard was up in the last frame, and it closes and Escape comes with no frame between,
    // as one press of the back key does.
    keys.SetTextInput(false);
    keys.TapKey(Key::Escape);
    keys.Settle();
    EXPECT_FALSE(ZqMobileBack::Esc(&keys, true, app.App.Clock.Real)) << "the press that hid the keyboard";
    // Moves the time past the grace period; the frame after it carries the new time into the app
    // before the key is pressed again.
    _now += ZqMobileBack::Grace + 0.05;
    Frames(1);
    keys.TapKey(Key::Escape);
    keys.Settle();
    EXPECT_TRUE(ZqMobileBack::Esc(&keys, true, app.App.Clock.Real)) << "a later press is Esc";
    app.App.Devices = nullptr;
}

TEST_F(ControllerSeamTest, TurningTheHdInterfaceSwitchesTheSkinAndAnotherChangeLeavesIt) {
    ZqGameConfig config;
    config.AssetsRoot = SampleGameFolder() / "Assets" / "out";
    ZqGameApp& app = Start({}, std::move(config));
    ZqUiSkin& skin = app.Hud->Ui.Skin;
    ASSERT_TRUE(skin.HdAvailable()) << "the sample game has HD interface art";
    GraphicsOptions options = app.PlayerOptions.Gfx.Clone();
    options.uiHd = false;
    app.PlayerOptions.ApplyGraphics(options.Clone());
    EXPECT_FALSE(skin.UseHd);
    // A change of something else keeps what the skin uses, also when a tour set it by hand.
    skin.UseHd = true;
    // The HD option stays false here while the skin was set to true by hand, so a skin that copied
    // the option at each change would fall back to false.
    options.viewDistance += 100;
    app.PlayerOptions.ApplyGraphics(options.Clone());
    EXPECT_TRUE(skin.UseHd);
    skin.UseHd = false;
    options.uiHd = true;
    app.PlayerOptions.ApplyGraphics(options.Clone());
    EXPECT_TRUE(skin.UseHd);
}

TEST_F(ControllerSeamTest, TheSkinKnowsTheScreensHeightForItsLargestArt) {
    _canvases.SetScreenSize({2560, 1600});
    Start();
    ASSERT_TRUE(ZqUiSkin::ScreenHeight);
    EXPECT_EQ(ZqUiSkin::ScreenHeight(), 1600);
}

TEST_F(ControllerSeamTest, TheStartUpReadsTheGroundItemsTableAhead) {
    const int before = ZqGroundModels::Preloads;
    Start();
    // Compared with the count from before, as the counter is static. It is read straight after
    // Start, with no frame run, so the count must rise within the start-up.
    EXPECT_GT(ZqGroundModels::Preloads, before) << "the loading set-up of the start-up reads it on a worker";
}

TEST_F(ControllerSeamTest, TheJumpWaitsWhileTheLoadingGateHoldsTheInput) {
    ZqGameApp& app = Start();
    FrameClock clock(app);
    ZqProf::ResetTotals();
    // The last argument is the hold. Whether the jump ran is seen from its name in the profiler's
    // totals; the held run must leave none, so the second run needs no reset.
    app.App.Frame.Run(TickRank::Pad, TickRank::Cursor, true);
    clock.EndFrame(10);
    EXPECT_EQ(ZqProf::Totals(100).find("jump"), std::string::npos) << "held: " << ZqProf::Totals(100);
    app.App.Frame.Run(TickRank::Pad, TickRank::Cursor, false);
    clock.EndFrame(10);
    EXPECT_NE(ZqProf::Totals(100).find("jump"), std::string::npos) << "free: " << ZqProf::Totals(100);
}

/// The pills stand left of the radar, where the phone's top-right buttons do: a pill over the menu button took its
/// presses and hid it. With the buttons on, the pills stand below them and the event column below both.
TEST_F(ControllerSeamTest, TheStatusPillsStandBelowTheTopRightTouchButtonsAndTheEventColumnBelowThem) {
    ZqGameApp& app = Start({.Phone = true});
    InputSystem fingers;
    app.App.Devices = &fingers;
    Frames(2);
    const ZqTouchControls* view = FeatureOf<TouchFeature>(*app.OfLogin()).Overlay();
    ASSERT_TRUE(view && view->TopRightHud) << "the phone's login shows the top-right buttons";
    // The map's mutant event, announced: its pill shows.
    ByteWriter state;
    // Seven single bytes, one of two and four of four make a body of 25 bytes, written in the
    // order in which the handler reads them.
    state.U8(1).U8(2).U8(0).U8(2).U8(5).U8(80).U8(0).U16(40).U32(900).I32(600).U32(7).U32(0);
    const Bytes body = state.Take();
    ASSERT_TRUE(app.App.Router.Route({90, 48}, ByteView(body.data(), body.size())));
    Frames(3);
    const HudPill& pill = *app.Hud->Pills->Mutant;
    ASSERT_TRUE(pill.Visible());
    // In the HUD's units from the top left, as the buttons' area is given.
    const Vec2 place = pill.Pill()->Layout().Position;
    // The layout's y is negative going down, so it is negated: a pill at y -120 has its top at
    // 120.
    const Rect at{place.x, -place.y, pill.Width(), HudPill::H};
    const Rect& buttons = *view->TopRightHud;
    // The boxes overlap only if they do so on both axes. The comparisons are strict, so a pill
    // whose top is exactly the buttons' lower edge passes.
    EXPECT_FALSE(at.Max().x > buttons.Min().x && at.Min().x < buttons.Max().x && at.Max().y > buttons.Min().y &&
                 at.Min().y < buttons.Max().y)
        << "the mutant pill at " << at.X << ", " << at.Y << " over the buttons down to " << buttons.Max().y;
    const std::optional<float> pills = app.Hud->Pills->Bottom();
    ASSERT_TRUE(pills);
    EXPECT_GE(app.Hud->EventWin->TouchTopRightBottom().value_or(0), *pills) << "the event column under the pills";
    app.App.Devices = nullptr;
}

TEST_F(ControllerSeamTest, TheTouchButtonsAreWiredAndWhatTheyBindOnTheInterfaceEndsWithTheirLogin) {
    ZqGameApp& app = Start({.Phone = true});
    InputSystem fingers;
    app.App.Devices = &fingers;
    Frames(2);
    TouchFeature& first = FeatureOf<TouchFeature>(*app.OfLogin());
    ASSERT_TRUE(first.Overlay()) << "the phone's login shows the buttons";
    // Only a run by touch makes the pad, the buttons, their tutorial and quick menu: the controller binds them all.
    std::vector<std::string> touchUnbound;
    // Asks the hook registry for what is still unbound, so a new touch hook with one of these
    // prefixes is covered without a change here.
    for (const std::string& name : HookRegistry::Current().Unbound())
        if (name.starts_with("ZqTouch") || name.starts_with("ZqPadCommands")) touchUnbound.push_back(name);
    EXPECT_TRUE(touchUnbound.empty()) << testing::PrintToString(touchUnbound);
    ASSERT_TRUE(ZqUiDrag::LockedDragTried);
    ASSERT_TRUE(ZqCashSaleNotice::TouchTop);
    ASSERT_TRUE(app.Hud->EventWin->TouchTopRightBottom);
    EXPECT_TRUE(ZqUiDrag::Locked);

    // The old login lives on until the next frame; none of it may answer for the run's interface meanwhile.
    app.ReplaceLogin();
    // No frame runs between the replacement and the checks, so the old login still exists and the
    // hooks must have been released by the replacement itself, not by its destruction. The
    // reference first must not be used once frames run again.
    app.StartLogin();
    EXPECT_FALSE(ZqUiDrag::Locked) << "windows move again while no login has buttons";
    EXPECT_FALSE(ZqUiDrag::LockedDragTried);
    EXPECT_FALSE(ZqCashSaleNotice::TouchTop);
    EXPECT_FALSE(app.Hud->EventWin->TouchTopRightBottom);

    Frames(2);
    TouchFeature& second = FeatureOf<TouchFeature>(*app.OfLogin());
    ASSERT_TRUE(second.Overlay());
    ASSERT_TRUE(ZqUiDrag::LockedDragTried) << "the next login binds its own";
    // Calling the static hook must raise the count of the second login's feature, which shows
    // whose handler is bound and not merely that one is.
    ZqUiDrag::LockedDragTried();
    EXPECT_EQ(second.LockedDragTried, 1);
    app.App.Devices = nullptr;
}

}  // namespace
}  // namespace zq
