/*
 * Runs two complete clients against one local server and judges them by what they log. One is
 * played in this process, the other is a child process whose output goes to a file, and the test
 * waits until both have given a verdict or the child has ended. Only then are the exact check
 * counts, the pictures and the server's violations examined. With the web relay, a web server is
 * put in front and each client gets a ticket of its own.
 */
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

#include <gtest/gtest.h>

#include "Base/Format.h"
#include "Base/NetLog.h"
#include "Net/Relay/ZqRelay.h"
#include "Platform/Files.h"
#include "Support/Net/ChildProcess.h"
#include "Support/SampleGame.h"
#include "Support/TempDir.h"
#include "e2e/Shell/PlayRoad.h"
#include "server/Web/WebServer.h"

namespace zq {
namespace {

/// The self-test's pair run, two clients on the local server's relay: this process as the caller "a", who talks on
/// Nearby and calls, and the client program beside it as the one who hears him in 3D, answers, talks back on Private
/// and sees the call end. Through the web relay both reach the game and the voice relay over its channels. Both runs
/// must end with their PASSED line, having made every check of their own.
void PlayPair(bool viaWeb) {
    // Declared before the web server and both clients, so it outlives them when the function
    // returns.
    LocalServer server;
    std::unique_ptr<WebServer> web;
    std::vector<std::string> relay;
    Launch::Variables martaTicket;
    if (viaWeb) {
        web = std::make_unique<WebServer>(WebOptions{.LoginPort = server.Server->LoginPort(),
                                                     .ZonePort = server.Server->ZonePort(),
                                                     .VoicePort = server.Server->VoicePort()},
                                          INetLog::Null());
        web->Start();
        relay = {"-zqRelay", Format("ws://127.0.0.1:{0}/play/v1", web->Port())};
        martaTicket = {{"ZQ_PLAY_TICKET", web->Portal().IssueTicket("martapair")}};
        // The child takes its ticket from this process's environment, so it must be set before the
        // child starts. Marta's ticket travels separately, as a launch variable.
        setenv("ZQ_PLAY_TICKET", web->Portal().IssueTicket("bobpair").c_str(), 1);
    }
    GameFolder bobGame;
    // These folders are declared before the child process and so are removed after it is
    // destroyed; his output file lies in one of them.
    TempDir bobHome, bobShots, martaShots;
    std::vector<std::string> command = {(SampleGameFolder() / "zqclient").string()};
    for (const std::string& argument : OffscreenAutoLogin(server, bobGame, bobHome, "bobpair", "pw", "Bob"))
        command.push_back(argument);
    const std::vector<std::string> bobVoice = {"-zqVoiceTest",     bobShots.Root().string(),
                                               "-zqVoiceTestRole", "b",
                                               "-zqVoiceTestPeer", "Marta",
                                               "-zqVoiceTone",     "660",
                                               "-zqQuitAfter",     "300"};
    command.insert(command.end(), bobVoice.begin(), bobVoice.end());
    // Empty without the web relay, in which case nothing is added.
    command.insert(command.end(), relay.begin(), relay.end());
    const Path bobOutput = bobHome / "client.out";
    ChildProcess bob(command, bobOutput.string());
    // Removed as soon as the child has started, so that Bob's ticket doesn't stay behind for the
    // client played in this process.
    unsetenv("ZQ_PLAY_TICKET");
    const auto bobSays = [&](std::string_view text) {
        // The whole file is read anew at each call, because the child is still writing to it.
        return Files::ReadText(bobOutput).find(text) != std::string::npos;
    };

    std::vector<std::string> marta = {
        "-zqVoiceTest", martaShots.Root().string(), "-zqVoiceTestRole", "a", "-zqVoiceTestPeer", "Bob", "-zqVoiceTone",
        "440"};
    marta.insert(marta.end(), relay.begin(), relay.end());
    PlayRoad road(server, "martapair", "1280x720", marta, martaTicket);
    road.Then("both verdicts", [&](ZqGameApp&) {
        // A failure ends the wait just as a pass does. A child that ended without a verdict also
        // ends it, and the check of his output below then reports the failure.
        return (road.Log.Has("test PASSED") || road.Log.Has("test FAILED")) &&
               (bobSays("test PASSED") || bobSays("test FAILED") || bob.Ended());
    });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    // Marta's client ran in this process, so relay use is switched off here before another test
    // plays a client.
    ZqRelay::Disable();
    // Stricter than the wait above: a PASSED line with another count, such as 7/7, would end the
    // road but fail here.
    EXPECT_TRUE(road.Log.Has("test PASSED 8/8")) << road.Log.Text();
    EXPECT_TRUE(bobSays("test PASSED 8/8")) << Files::ReadText(bobOutput);
    if (viaWeb) {
        EXPECT_TRUE(road.Log.Has("relay through the web connection: HELLO")) << road.Log.Text();
        EXPECT_TRUE(bobSays("relay through the web connection: HELLO"));
    }
    const std::string tag = viaWeb ? "pair-web-" : "pair-";
    // The first entry names std::pair so that the list's type can be deduced; the braced entries
    // after it convert to that type.
    for (const auto& [folder, shot] :
         {std::pair{&martaShots, "voice_real_callbar"}, {&bobShots, "voice_real_3d"}, {&bobShots, "voice_real_call"}}) {
        const Path file = folder->Root() / (std::string(shot) + ".png");
        EXPECT_TRUE(std::filesystem::exists(file)) << shot;
        // Pictures are kept only when the variable names a folder, as the temporary ones go away
        // with this function. A missing picture has already failed the check above and is not
        // copied. The tag separates the runs: "pair-voice_real_3d.png" and
        // "pair-web-voice_real_3d.png".
        if (const char* keep = std::getenv("ZQ_SHOT_DIR"); keep && std::filesystem::exists(file))
            std::filesystem::copy_file(file, Path(keep) / (tag + file.filename().string()),
                                       std::filesystem::copy_options::overwrite_existing);
    }
    if (std::getenv("ZQ_SHOT_DIR")) std::cout << road.Log.Text() << Files::ReadText(bobOutput);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
    if (web) web->Stop();
}

TEST(VoicePairRun, TwoClientsHearEachOtherAndHoldACall) {
    PlayPair(false);
}

TEST(VoicePairRun, TwoClientsThroughTheWebRelayHearEachOtherAndHoldACall) {
    PlayPair(true);
}

}  // namespace
}  // namespace zq
