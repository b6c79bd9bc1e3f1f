#include <cstdlib>
#include <filesystem>
#include <iostream>

#include <gtest/gtest.h>

#include "App/Core/SessionScope.h"
#include "Base/Format.h"
#include "Engine/Render/Camera.h"
#include "Game/Navigation/ZqCoords.h"
#include "Support/TempDir.h"
#include "View/Characters/CharacterView.h"
#include "View/World/ZqWorldView.h"
#include "e2e/Shell/PlayRoad.h"

namespace zq {
namespace {

/// The developer's solo self-test inside the running client, against the local server's relay in its mock mode
/// (which echoes the player's own voice), with a second player standing beside the avatar for the voice placed in
/// 3D. The run must end with its PASSED line, having made every check of its own, and leave its pictures.
TEST(VoiceSelfTestRun, TheSoloRunAgainstTheMockRelayPassesEveryCheck) {
    LocalServer server;
    EXPECT_EQ(
        server.With([](ServerContext&, ServerFeatures& features) { return features.Voice.Relay().Control("echo on"); }),
        "echo on");
    HeadlessClient bob(server);
    bob.EnterWorld("bobst", "pw", "Bob");
    // Two and a half metres to the right of where the avatar will stand and look, so that his voice has a place of its
    // own.
    const BaseInfo start = bob.Session.Base;
    server.Command(
        Format("/gm as Bob jump {0} {1} {2} {3}", server.MapCode(start.MapIndex), start.X - 25, start.Y, start.Z));
    bob.PumpUntil([&] { return bob.Session.Base.X == start.X - 25 && bob.Session.State == SessionState::InWorld; },
                  "Bob beside the start");
    TempDir shots;
    PlayRoad road(server, "martast", "1280x720", {"-zqVoiceTest", shots.Root().string(), "-zqVoiceTone", "440"});
    road.Then("the self-test's verdict", [&](ZqGameApp&) {
        bob.Pump();
        return road.Log.Has("test PASSED") || road.Log.Has("test FAILED");
    });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    // Every check of the solo run: none skipped, none failed.
    EXPECT_TRUE(road.Log.Has("test PASSED 14/14")) << road.Log.Text();
    for (const char* shot :
         {"voice_3d", "voice_channels", "voice_options", "voice_call", "voice_callbar", "voice_muted"}) {
        const Path file = shots.Root() / (std::string(shot) + ".png");
        EXPECT_TRUE(std::filesystem::exists(file)) << shot;
        if (const char* folder = std::getenv("ZQ_SHOT_DIR"); folder && std::filesystem::exists(file))
            std::filesystem::copy_file(file, Path(folder) / ("selftest-" + file.filename().string()),
                                       std::filesystem::copy_options::overwrite_existing);
    }
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
    if (std::getenv("ZQ_SHOT_DIR")) std::cout << road.Log.Text();
}

}  // namespace
}  // namespace zq
