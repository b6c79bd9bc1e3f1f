#include <gtest/gtest.h>

#include "App/Features/OptionsFeature.h"
#include "App/Integrity/ZqIntegrity.h"
#include "App/Shell/ClientMain.h"
#include "Base/Format.h"
#include "Base/Json.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Core/Engine.h"
#include "Engine/Render/Graphics.h"
#include "Hand.h"
#include "Platform/Launch.h"
#include "Platform/Settings.h"
#include "PlayRoad.h"
#include "Support/Engine/TestEngine.h"
#include "UI/Common/ZqSlider.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Options/ZqDisplayPage.h"
#include "UI/Options/ZqOptionWindow.h"
#include "UI/Options/ZqOptions.h"
#include "View/Characters/ZqPhysicsFx.h"
#include "View/Map/Environment/ZqEnvironment.h"
#include "View/Sound/ZqSound.h"

namespace zq {
namespace {

/// Stores the player's options where the next run of the client reads them.
void StoreOptions(std::string_view json) {
    Settings& settings = Settings::Current();
    settings.Open(Launch::Current().SettingsFolder() / "settings.json");
    settings.SetString(ZqOptions::Key, json);
    settings.FlushNow();
    settings.Close();
}

/// What the server holds of a player's chat blocks, as whisper, party and trade.
std::array<bool, 3> BlocksOnServer(LocalServer& server, const ZqGameApp& app) {
    const uint32_t avatar = app.Session()->AvatarSerial;
    return server.With([avatar](ServerContext&, ServerFeatures& features) {
        const ZoneClient* client = features.Clients.ByAvatar(avatar);
        return client ? std::array{client->WhispersBlocked, client->PartyAsksBlocked, client->TradeAsksBlocked}
                      : std::array{false, false, false};
    });
}

/// Blocks ticked in an earlier run reach the zone server as soon as the player is in the world, without the options
/// window being touched.
TEST(OptionsInWorld, StoredChatBlocksAreSentOnEnteringTheWorld) {
    LocalServer server;
    PlayRoad road(server, "blocker", "1024x640");
    StoreOptions(R"({"tellBlock":true,"tradeBlock":true})");
    std::array<bool, 3> held{};
    road.Then("the blocks on the server", [&](ZqGameApp& app) {
        held = BlocksOnServer(server, app);
        return held[0];
    });
    EXPECT_EQ(road.Play(), "");
    EXPECT_EQ(held, (std::array{true, false, true}));
}

/// The options window of the running client, played by the mouse and the keyboard at both screen sizes: the screen's
/// options button opens it at the top, the whisper box reaches the server, a press on the brightness track sets the
/// step under it, the small title button opens the graphics page and its physics button steps the level, the voice
/// button opens the voice page, and the window's key closes it.
TEST(OptionsInWorld, TheWindowOpensFromTheScreenAndItsRowsActOnTheGame) {
    for (const std::string_view size : {"1280x720", "1024x640"}) {
        SCOPED_TRACE(size);
        // The store outlives a run in this process; each run starts from the defaults, as a new player's does.
        ZqOptions::V = {};
        LocalServer server;
        PlayRoad road(server, "optioner", std::string(size));
        Hand hand;
        bool prepared = false;
        ZqOptionWindow* window = nullptr;
        PhysicsLevel physics = PhysicsLevel::Off;
        road.Then("the hand's steps", [&](ZqGameApp& app) {
            if (!prepared) {
                ZqHud* hud = app.Hud.get();
                window = app.OptionWindow.Window();
                if (!hud || !hud->Visible() || !window) return false;
                prepared = true;
                hand.Click([hud] { return hud->Root()->FindDeep("btn_options"); });
                hand.Do([window] { return window->Visible(); });
                hand.Wait(3);
                hand.Do([size] { return PlayRoad::Shot(Format("options-{0}.png", size)), true; });
                hand.Click([window] { return window->CheckOf("tellBlock"); });
                hand.Do([&] { return BlocksOnServer(server, app)[0]; });
                hand.Click([window]() -> const Element* {
                    ZqSlider* gamma = window->SliderOf("gamma");
                    return gamma ? &gamma->Track().Parent()->Child(2) : nullptr;  // its right arrow
                });
                hand.Do([] { return ZqOptions::V.gamma == 5; });
                hand.Click([window] { return window->Root()->FindDeep("graphics_button"); });
                hand.Do([window] { return window->AdvancedVisible(); });
                hand.Do([&physics] { return physics = ZqPhysicsFx::Level(), true; });
                hand.Click([window] { return window->PhysicsButton(); });
                hand.Wait(3);
                hand.Do([size] { return PlayRoad::Shot(Format("options-graphics-{0}.png", size)), true; });
                // The voice page of the login hangs on the window's right edge.
                hand.Click([window] { return window->Root()->FindDeep("voice_button"); });
                hand.Do([window] {
                    const Element* page = window->Root()->FindDeep("CGUIOptionWindow (voice)");
                    return page && page->IsActive();
                });
                hand.Wait(3);
                hand.Do([size] { return PlayRoad::Shot(Format("options-voice-{0}.png", size)), true; });
                hand.Tap(Key::O);
                hand.Do([window] { return !window->Visible(); });
                return false;
            }
            return hand.Frame(*CanvasSystem::Current().Input());
        });
        EXPECT_EQ(road.Play(), "") << hand.Steps.size() << " steps of the hand left";
        EXPECT_NE(ZqPhysicsFx::Level(), physics) << "the physics button stepped the level";
        EXPECT_TRUE(ZqOptions::V.tellBlock);
    }
}

/// The mean brightness of the world's picture left of the options window, where no window of the screen lies.
double WorldBrightness() {
    const Image shot = Engine::Current().GetGraphics().CaptureScreen();
    double sum = 0;
    int count = 0;
    for (int y = shot.Height / 4; y < shot.Height * 3 / 4; y += 2) {
        for (int x = shot.Width / 20; x < shot.Width / 4; x += 2, ++count)
            sum += Brightness(shot.At(x, y));
    }
    return count ? sum / count : 0;
}

/// Sums how far two pictures of the same region lie apart.
double Difference(const Image& a, const Image& b) {
    double sum = 0;
    for (int y = a.Height / 4; y < a.Height * 3 / 4; y += 2) {
        for (int x = a.Width / 20; x < a.Width / 4; x += 2)
            sum += std::abs(Brightness(a.At(x, y)) - Brightness(b.At(x, y)));
    }
    return sum;
}

/// Brightness, sharpness and the effect volume set by the mouse in the running client: the brighter step lifts the
/// world's pixels, sharpness makes them glow, the volume reaches the sound player; and the next run of the client
/// finds all three as they were left.
TEST(OptionsInWorld, PictureAndSoundOptionsChangeTheGameAndSurviveARestart) {
    LocalServer server;
    GameFolder game;
    game.WriteList(ZqIntegrity::BuildManifest(SampleGameFolder() / "ZqData", SampleGameFolder() / "Assets" / "out"));
    TempDir home;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const std::vector<std::string> arguments = {"--home",   home.Root().string(),
                                                "--data",   game.Root().string(),
                                                "--size",   "1024x640",
                                                "-zqHost",  "127.0.0.1",
                                                "-zqPort",  std::to_string(server.Server->LoginPort()),
                                                "-zqAuto",  "-zqAccount",
                                                "brighter", "-zqPassword",
                                                "pw",       "-zqChar",
                                                "Marta"};
    const auto run = [&](const std::function<void(ZqGameApp&, Hand&)>& prepare) {
        ScopedPlatform platform(arguments);
        // The day and night cycle follows the clock on the wall; a fixed sky makes the two runs' pictures comparable
        // and keeps enough bright ground for the glow at any hour. A client reads its look from its own settings.
        EnvOptions environment;
        environment.dayNight = false;
        Settings saved;
        saved.Open(home / "config" / "settings.json");
        saved.SetString(ZqEnvironment::PrefKey, MiniJson::Write(environment.ToJson()));
        saved.Close();
        MemoryLog log;
        Hand hand;
        bool prepared = false;
        ClientHooks hooks{.ExtraLog = &log};
        hooks.EachFrame = [&](ZqGameApp& app) {
            if (app.App.Clock.Real > 5 * TestPatience.count()) {
                ADD_FAILURE() << hand.Steps.size() << " steps of the hand left";
                return app.App.Quit(1);
            }
            ZqHud* hud = app.Hud.get();
            if (!hud || !hud->Visible() || !app.Gate.WorldComplete || !app.Local() || !app.OptionWindow.Window())
                return;
            if (!prepared) {
                prepared = true;
                hand.Wait(30);
                prepare(app, hand);
                return;
            }
            if (hand.Frame(*CanvasSystem::Current().Input())) app.App.Quit(0);
        };
        return RunClient(hooks);
    };
    const auto arrow = [](ZqOptionWindow* window, std::string_view id) {
        return [window, id]() -> const Element* {
            ZqSlider* slider = window->SliderOf(id);
            return slider ? &slider->Track().Parent()->Child(2) : nullptr;
        };
    };

    double before = 0, brighter = 0, glowing = 0;
    Image lifted, glowed;
    ZqOptions::V = {};
    ASSERT_EQ(run([&](ZqGameApp& app, Hand& hand) {
                  ZqOptionWindow* window = app.OptionWindow.Window();
                  hand.Do([&] { return before = WorldBrightness(), true; });
                  hand.Tap(Key::O);
                  for (int step = 0; step < 5; ++step)
                      hand.Click(arrow(window, "gamma"));
                  hand.Click(arrow(window, "sfx"));
                  hand.Tap(Key::O);
                  hand.Wait(5);
                  hand.Do([&] {
                      lifted = Engine::Current().GetGraphics().CaptureScreen();
                      return brighter = WorldBrightness(), true;
                  });
                  hand.Tap(Key::O);
                  hand.Click(arrow(window, "sharpness"));
                  hand.Click(arrow(window, "sharpness"));
                  hand.Tap(Key::O);
                  hand.Wait(5);
                  hand.Do([&] {
                      glowed = Engine::Current().GetGraphics().CaptureScreen();
                      return glowing = WorldBrightness(), true;
                  });
              }),
              0);
    EXPECT_GT(brighter, before + 10) << "brightness 9 over 4";
    EXPECT_GT(Difference(lifted, glowed), 1000) << "sharpness 2 glows where sharpness 0 did not";
    EXPECT_EQ(ZqOptions::V.gamma, 9);
    EXPECT_EQ(ZqOptions::V.sharpness, 2);
    EXPECT_EQ(ZqOptions::V.sfx, 33);
    EXPECT_FLOAT_EQ(ZqSound::SfxVolume, 33.0f / 160);

    // A new run reads them back: the store starts from the defaults, as in a new process.
    ZqOptions::V = {};
    ZqSound::SfxVolume = 0;
    double again = 0;
    ASSERT_EQ(run([&](ZqGameApp&, Hand& hand) { hand.Do([&] { return again = WorldBrightness(), true; }); }), 0);
    EXPECT_EQ(ZqOptions::V.gamma, 9);
    EXPECT_EQ(ZqOptions::V.sharpness, 2);
    EXPECT_EQ(ZqOptions::V.sfx, 33);
    EXPECT_FLOAT_EQ(ZqSound::SfxVolume, 33.0f / 160);
    EXPECT_NEAR(again, glowing, 8) << "the picture as it was left";
}

/// The display page of the running client, by the mouse: it shows beside the options window with the graphics page, a
/// full-screen mode applied there takes effect at once, and without an answer the window comes back after 15 s.
TEST(OptionsInWorld, TheDisplayPageAppliesAModeAndRevertsWithoutAnAnswer) {
    LocalServer server;
    PlayRoad road(server, "displayer", "1024x640");
    Hand hand;
    bool prepared = false;
    ScreenMode applied = ScreenMode::Windowed, after = ScreenMode::FullScreenWindow;
    double beforeApply = 0, askedAt = 0, until = 0, revertedAt = 0;
    road.Then("the hand's steps", [&](ZqGameApp& app) {
        if (!prepared) {
            ZqOptionWindow* window = app.OptionWindow.Window();
            ZqDisplayPage* page = app.OptionWindow.Display();
            if (!window || !page || !app.Hud || !app.Hud->Visible()) return false;
            prepared = true;
            Window& screen = Engine::Current().GetWindow();
            hand.Tap(Key::O);
            hand.Click([window] { return window->Root()->FindDeep("graphics_button"); });
            hand.Do([page] { return page->Visible(); });
            hand.Click([page] { return page->ModeButton(1); });
            hand.Do([&] { return beforeApply = app.App.Clock.Real, true; });
            hand.Click([page] { return page->ApplyButton(); });
            hand.Do([&, page] {
                if (!page->ConfirmOpen()) return false;
                applied = screen.Mode();
                askedAt = app.App.Clock.Real;
                until = page->ConfirmUntil();
                return true;
            });
            hand.Wait(3);
            hand.Do([] { return PlayRoad::Shot("options-display-1024x640.png"), true; });
            hand.Do([&, page] {
                if (page->ConfirmOpen()) return false;
                after = screen.Mode();
                revertedAt = app.App.Clock.Real;
                return true;
            });
            return false;
        }
        return hand.Frame(*CanvasSystem::Current().Input());
    });
    EXPECT_EQ(road.Play(), "") << hand.Steps.size() << " steps of the hand left";
    EXPECT_EQ(applied, ScreenMode::FullScreenWindow);
    EXPECT_EQ(after, ScreenMode::Windowed);
    // The question lasts 15 s from the press, which comes after the frame before it and before the question is seen;
    // on a busy machine the switch itself can take seconds.
    EXPECT_GE(revertedAt, until);
    EXPECT_GE(until - beforeApply, 15);
    EXPECT_LE(until - askedAt, 15);
}

}  // namespace
}  // namespace zq
