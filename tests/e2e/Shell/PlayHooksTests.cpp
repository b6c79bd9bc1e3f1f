/*
 * Runs the real client off screen against a local server, lets it enter the world by automatic
 * sign-in, and checks that the features around play were connected. A per-frame hook does the
 * probing: it waits for the world, copies what it finds into a plain struct, then feeds in one
 * ground item and waits until its view is dressed. The expectations run only after the client has
 * returned, so they read that struct and the captured log instead of live objects.
 */
#include <cstdlib>

#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Play/EffectHooks.h"
#include "App/Play/GroundItems.h"
#include "App/Shell/ClientMain.h"
#include "App/Startup/LoadingGate.h"
#include "App/Startup/WarmupLink.h"
#include "ClientRun.h"
#include "Engine/Core/Engine.h"
#include "Engine/Render/Graphics.h"
#include "Platform/Files.h"
#include "Support/LogCapture.h"
#include "Support/ScopedPlatform.h"
#include "Support/Waiting.h"
#include "UI/Kit/ZqDisplay.h"
#include "UI/Options/ZqOptions.h"
#include "View/Assets/Ground/ZqGroundItemTag.h"
#include "View/Effects/ZqFx.h"
#include "View/Map/Environment/MapShips.h"
#include "View/World/EntityViews.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

/// What the running client had joined up once its world was complete.
struct Seen {
    // The defaults are failing values, so a run that never reaches the world cannot pass by
    // accident.
    bool InWorld = false;
    bool SoundHooks = false;
    bool ShipSound = false;
    bool DetailTexture = false;
    bool PostProcessing = false;
    bool ObjectDistance = false;
    int WarmupSaves = 0;
    std::string GroundModel;
    size_t GroundTintable = 0;
};

TEST(PlayHooks, TheRunningClientJoinsTheEffectsTheMapLookTheOptionsAndTheWarmUp) {
    LocalServer server;
    GameFolder game;
    TempDir home;
    ScopedPlatform platform(OffscreenAutoLogin(server, game, home, "hooks1", "secret1", "Hooker"));
    MemoryLog log;
    // The hook captures these locals by reference, so they carry its progress from frame to frame
    // and stay readable after the client has gone.
    Seen seen;
    int savesAtGate = -1;
    bool dropped = false;
    ClientHooks hooks{.ExtraLog = &log};
    hooks.EachFrame = [&](ZqGameApp& app) {
        // One limit covers the whole run, including the waits for the world and for the dressed
        // item. Its exit code 1 then fails the first expectation below.
        if (app.App.Clock.Real > 5 * TestPatience.count()) return app.App.Quit(1);
        const ZqWorldView* world = app.World();
        if (!app.Gate.WorldComplete || !world || !app.Local()) return;
        if (savesAtGate < 0) {
            // The deferred save of the gate is written a few frames on; look once the world has run a little.
            savesAtGate = app.Warmup.Saves;
            return;
        }
        // These values are written again on each later frame until the run quits, so the
        // expectations judge the last look, not the first.
        seen.InWorld = true;
        seen.SoundHooks = ZqFx::Sound && ZqFx::SoundExists;
        seen.ShipSound = bool(MapShips::ShipSound);
        seen.DetailTexture = Engine::Current().GetGraphics().Globals.GetTexture("_ZqDetailTex") != nullptr;
        seen.PostProcessing = world->MainCamera() && world->MainCamera()->PostProcessing;
        seen.ObjectDistance = EntityViews::ObjectDistance == ZqOptions::ObjectDistance();
        seen.WarmupSaves = app.Warmup.Saves;
        if (!dropped) {
            // An item appears on the ground beside the avatar, as if the server had announced it.
            dropped = true;
            // The casts drop the fraction: an avatar at x 100.7 puts the item at 112.
            const glm::vec3 at = app.Local()->Pos;
            app.Login()->Step3.OnBox(GroundBox{.BoxIndex = 41,
                                               .Table = ServerItemTable(0),
                                               .Amount = 1,
                                               .ItemIndex = 0,
                                               .Owner = 0xFFFFFFFF,
                                               .X = int16_t(at.x + 12),
                                               .Y = int16_t(at.y),
                                               .Z = int16_t(at.z + 12),
                                               .HasY = true},
                                     true);
            return;
        }
        // The index must match the one announced above. The lookup starts a frame after the
        // announcement and repeats while the view, its tag or its tintable parts are missing.
        const NodeHandle item = FeatureOf<GroundItems>(*app.OfLogin()).BoxView(41);
        const Handle<ZqGroundItemTag> tag = item ? item->Get<ZqGroundItemTag>() : Handle<ZqGroundItemTag>();
        if (!tag || tag->Tintable.empty()) return;
        seen.GroundModel = tag->Model;
        seen.GroundTintable = tag->Tintable.size();
        // The picture is optional and must come before the quit, while the item is known to be
        // dressed.
        if (const char* folder = std::getenv("ZQ_SHOT_DIR"))
            Engine::Current().GetGraphics().SaveScreenshot(Path(folder) / "ground-item.png");
        app.App.Quit(0);
    };
    EXPECT_EQ(RunClient(hooks), 0) << log.Text();
    EXPECT_TRUE(seen.InWorld) << log.Text();
    EXPECT_TRUE(seen.SoundHooks);
    EXPECT_TRUE(seen.ShipSound);
    EXPECT_TRUE(seen.DetailTexture) << "the dense grass and the modern materials sample it";
    EXPECT_TRUE(seen.PostProcessing) << "the options' volume and the smoothing show only then";
    EXPECT_TRUE(seen.ObjectDistance);
    // Read while the client was still running, so the save at shutdown is not in this count,
    // though its line is in the log count below.
    EXPECT_EQ(seen.WarmupSaves, 1) << "saved when the gate passed";
    EXPECT_FALSE(seen.GroundModel.empty()) << "the dropped item is dressed";
    EXPECT_GT(seen.GroundTintable, 0u) << "and the pointer's tint reaches it";
    EXPECT_EQ(log.Count("warm-up: "), 2) << "and once more at shutdown\n" << log.Text();
    EXPECT_EQ(log.CountAt(NetLogLevel::Error), 0) << log.Text();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
    // A run that draws off screen, at a size of its own, leaves the player's screen mode as it was.
    EXPECT_EQ(Files::ReadText(home / "config" / "settings.json").find(ZqDisplay::Key), std::string::npos);
}

}  // namespace
}  // namespace zq
