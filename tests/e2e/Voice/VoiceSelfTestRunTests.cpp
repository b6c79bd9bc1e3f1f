#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

#include <gtest/gtest.h>

#include "App/Core/SessionScope.h"
#include "Base/Format.h"
#include "Base/NetLog.h"
#include "Engine/Render/Camera.h"
#include "Game/Navigation/ZqCoords.h"
#include "Net/Relay/ZqRelay.h"
#include "Platform/ServerSecret.h"
#include "Support/TempDir.h"
#include "View/Characters/CharacterView.h"
#include "View/World/ZqWorldView.h"
#include "e2e/Shell/PlayRoad.h"
#include "server/Web/WebServer.h"

namespace zq {
namespace {

/// The developer's solo self-test inside the running client, against the local server's relay in its mock mode
/// (which echoes the player's own voice), with a second player standing beside the avatar for the voice placed in
/// 3D. Through the web relay the mock's control port is given on the command line. The run must end with its PASSED
/// line, having made every check of its own, and leave its pictures.
void PlaySolo(bool viaWeb) {
    LocalServer server({}, ServerOptions{}.StackCap, true);
    std::unique_ptr<WebServer> web;
    std::vector<std::string> options = {"-zqVoiceTone", "440"};
    // The self-test commands the mock through its control, which asks the server's secret.
    Launch::Variables ticket = {{ServerSecretVariable, server.Server->ConsoleSecret()}};
    if (viaWeb) {
        web = std::make_unique<WebServer>(WebOptions{.LoginPort = server.Server->LoginPort(),
                                                     .ZonePort = server.Server->ZonePort(),
                                                     .VoicePort = server.Server->VoicePort()},
                                          INetLog::Null());
        web->Start();
        options.insert(options.end(), {"-zqRelay", Format("ws://127.0.0.1:{0}/play/v1", web->Port()), "-zqVoiceControl",
                                       std::to_string(server.Server->VoicePort() + 1)});
        ticket["ZQ_PLAY_TICKET"] = web->Portal().IssueTicket("martast");
    }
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
    options.insert(options.begin(), {"-zqVoiceTest", shots.Root().string()});
    PlayRoad road(server, "martast", "1280x720", options, ticket);
    road.Then("the self-test's verdict", [&](ZqGameApp&) {
        bob.Pump();
        return road.Log.Has("test PASSED") || road.Log.Has("test FAILED");
    });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    ZqRelay::Disable();
    if (viaWeb) EXPECT_TRUE(road.Log.Has("relay through the web connection: HELLO")) << road.Log.Text();
    // Every check of the solo run: none skipped, none failed.
    EXPECT_TRUE(road.Log.Has("test PASSED 14/14")) << road.Log.Text();
    for (const char* shot :
         {"voice_3d", "voice_channels", "voice_options", "voice_call", "voice_callbar", "voice_muted"}) {
        const Path file = shots.Root() / (std::string(shot) + ".png");
        EXPECT_TRUE(std::filesystem::exists(file)) << shot;
        if (const char* folder = std::getenv("ZQ_SHOT_DIR"); folder && std::filesystem::exists(file))
            std::filesystem::copy_file(
                file, Path(folder) / ((viaWeb ? "selftest-web-" : "selftest-") + file.filename().string()),
                std::filesystem::copy_options::overwrite_existing);
    }
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
    if (std::getenv("ZQ_SHOT_DIR")) std::cout << road.Log.Text();
    if (web) web->Stop();
}

TEST(VoiceSelfTestRun, TheSoloRunAgainstTheMockRelayPassesEveryCheck) {
    PlaySolo(false);
}

TEST(VoiceSelfTestRun, TheSoloRunThroughTheWebRelayPassesEveryCheck) {
    PlaySolo(true);
}

}  // namespace
}  // namespace zq
