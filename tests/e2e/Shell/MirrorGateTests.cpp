/*
 * Starts a drawn client against a local server and reads the state of the environment probe in the
 * first frame in which the loading gate reports the world complete, then quits. The checks come
 * after the client has ended, on values copied out in that frame.
 */
#include <gtest/gtest.h>

#include "App/Core/ZqGameApp.h"
#include "App/Integrity/ZqIntegrity.h"
#include "App/Startup/LoadingGate.h"
#include "Support/LogCapture.h"
#include "Support/SampleGame.h"
#include "Support/e2e/InProcessClient.h"
#include "Support/server/LocalServer.h"
#include "View/Map/Environment/MapEnvironment.h"
#include "View/Map/MapView.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

TEST(MirrorGate, TheLoadingScreenLiftsOnlyOnceTheWatersMirrorHasDrawnTheSettledTown) {
    LocalServer server;
    TempDir home;
    TempDir data;
    // The manifest goes into a temporary data folder and the game's folders are linked beside it,
    // so the sample game is neither copied nor written to.
    data.Write("integrity.json",
               ZqIntegrity::BuildManifest(SampleGameFolder() / "ZqData", SampleGameFolder() / "Assets" / "out"));
    for (const char* name : {"ZqData", "Assets"})
        std::filesystem::create_directory_symlink(SampleGameFolder() / name, data / name);
    MemoryLog log;
    InProcessClient client;
    // Drawn, small: the mirror is drawn only where there is a device.
    client.Arguments = {"--home",  home.Root().string(),
                        "--data",  data.Root().string(),
                        "--size",  "320x180",
                        "-zqHost", "127.0.0.1",
                        "-zqPort", std::to_string(server.Server->LoginPort()),
                        "-zqAuto", "-zqAccount",
                        "mirror1", "-zqPassword",
                        "secret1", "-zqChar",
                        "Mirror"};
    client.Log = &log;
    // The starting values fail the checks below, so a reading that was never taken cannot pass.
    int rendersAtPass = -1;
    bool refreshingAtPass = true;
    int facesAtPass = 0;
    client.EachFrame = [&](ZqGameApp& app) {
        if (!app.Gate.WorldComplete) return;
        ZqWorldView* world = app.World();
        // A complete world without a view ends the run with code 2, which the check on Run()
        // reports along with the log.
        if (!world) return app.App.Quit(2);
        MapEnvironment& environment = world->Map.Environment();
        rendersAtPass = environment.ProbeRenders;
        refreshingAtPass = environment.EnvProbeRefreshing();
        // Without a probe the count stays 0 and the check for 6 fails.
        if (environment.Probe()) facesAtPass = environment.Probe()->Get<ReflectionProbe>()->FacesPerFrame;
        app.App.Quit(0);
    };
    ASSERT_EQ(client.Run(), 0) << log.Text();
    ASSERT_TRUE(log.Has("world ready")) << "opened by its checks, not by the cap: " << log.Text();
    // The first picture was asked for while the town was still arriving; the second is of the settled scene.
    EXPECT_GE(rendersAtPass, 2);
    EXPECT_FALSE(refreshingAtPass) << "all six faces drawn behind the loading screen";
    // At six faces a frame the cube is done in one frame; at one face it would take six.
    EXPECT_EQ(facesAtPass, 6) << "the settled town's picture drawn in one frame, which nobody sees";
}

}  // namespace
}  // namespace zq
