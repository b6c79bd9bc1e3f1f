/*
 * Runs the real client against a local server and steers it from a hook called on each frame. The
 * hook is a small state machine: a frame does at most one step, and what it sees goes into locals
 * of the test. Quit ends the run, and the expectations read those locals once RunClient has
 * returned.
 */
#include <cstdlib>

#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/PlayWindows.h"
#include "App/Integrity/ZqIntegrity.h"
#include "App/Shell/ClientMain.h"
#include "App/Startup/LoadingGate.h"
#include "ClientRun.h"
#include "Engine/Core/Engine.h"
#include "Engine/Render/Graphics.h"
#include "Support/LogCapture.h"
#include "Support/ScopedPlatform.h"
#include "Support/Waiting.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Windows/ZqWindows.h"

namespace zq {
namespace {

/// The play windows in the running client against the local server: the window command opens the inventory with its
/// docked bag and the skill list on the in-world screen, and Esc closes the newest.
TEST(WindowsInWorld, TheWindowCommandOpensFramedWindowsOnTheScreen) {
    LocalServer server;
    GameFolder game;
    game.WriteList(ZqIntegrity::BuildManifest(SampleGameFolder() / "ZqData", SampleGameFolder() / "Assets" / "out"));
    TempDir home;
    // SDL reads this when its video starts, so it must be set before the client does; the
    // offscreen driver needs no display.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ScopedPlatform platform({"--home", home.Root().string(), "--data", game.Root().string(), "--size", "1280x720",
                             "-zqHost", "127.0.0.1", "-zqPort", std::to_string(server.Server->LoginPort()), "-zqAuto",
                             "-zqAccount", "windower", "-zqPassword", "pw", "-zqChar", "Marta"});
    MemoryLog log;
    enum Step { World, Skill, Opened, Closing, Done } at = World;
    bool inventory = false, bag = false, skill = false, onHud = false;
    std::string closed;
    ClientHooks hooks{.ExtraLog = &log};
    hooks.EachFrame = [&](ZqGameApp& app) {
        // Checked ahead of every step, so a world that never comes up still ends the run, with 1
        // instead of the 0 expected below.
        if (app.App.Clock.Real > 5 * TestPatience.count()) return app.App.Quit(1);
        ZqHud* hud = app.Hud.get();
        LoginFeatures* features = app.OfLogin();
        if (!hud || !features) return;
        ZqWindows* windows = FeatureOf<PlayWindows>(*features).Windows();
        switch (at) {
            case World:
                if (!app.Gate.WorldComplete || !app.Local() || !hud->Visible() || !windows) return;
                app.App.Commands.Run(Command::ToggleWindow, static_cast<int>(ZqWindows::Kind::Skill));
                // The command is a toggle: moving on in the same frame keeps a second run from
                // shutting the window again.
                at = Skill;
                return;
            case Skill:
                app.App.Commands.Run(Command::ToggleWindow, static_cast<int>(ZqWindows::Kind::Inventory));
                at = Opened;
                return;
            case Opened:
                inventory = windows->InventoryVisible();
                bag = windows->BagVisible(0) && windows->BagDocked(0);
                skill = windows->IsOpen(ZqWindows::Kind::Skill);
                onHud = windows->InventoryWindow()->Root.IsDescendantOf(*hud->Root());
                if (const char* folder = std::getenv("ZQ_SHOT_DIR"))
                    Engine::Current().GetGraphics().SaveScreenshot(Path(folder) / "windows-open.png");
                at = Closing;
                return;
            case Closing:
                // The inventory opened last, so Esc takes it first, and its docked bag with it.
                closed = app.App.Close.EscapeOne({}, {}, {});
                // Stays true only if the bag was shown and docked before Esc and is gone after it.
                bag = bag && !windows->BagVisible(0);
                at = Done;
                app.App.Quit(0);
                return;
            // A frame that still comes after Quit must not press Esc again.
            case Done: return;
        }
    };
    EXPECT_EQ(RunClient(hooks), 0) << log.Text();
    // The flags print in this order without gaps: "truefalsetrue" means that the bag failed.
    EXPECT_TRUE(inventory && bag && skill) << inventory << bag << skill;
    EXPECT_TRUE(onHud);
    EXPECT_EQ(closed, "window inventory");
}

}  // namespace
}  // namespace zq
