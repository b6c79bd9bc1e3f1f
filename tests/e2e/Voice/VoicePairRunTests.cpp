#include <cstdlib>
#include <filesystem>
#include <iostream>

#include <gtest/gtest.h>

#include "Platform/Files.h"
#include "Support/Net/ChildProcess.h"
#include "Support/SampleGame.h"
#include "Support/TempDir.h"
#include "e2e/Shell/PlayRoad.h"

namespace zq {
namespace {

/// The self-test's pair run, two clients on the local server's relay: this process as the caller "a", who talks on
/// Nearby and calls, and the client program beside it as the one who hears him in 3D, answers, talks back on Private
/// and sees the call end. Both runs must end with their PASSED line, having made every check of their own.
TEST(VoicePairRun, TwoClientsHearEachOtherAndHoldACall) {
    LocalServer server;
    GameFolder bobGame;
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
    const Path bobOutput = bobHome / "client.out";
    ChildProcess bob(command, bobOutput.string());
    const auto bobSays = [&](std::string_view text) {
        return Files::ReadText(bobOutput).find(text) != std::string::npos;
    };

    PlayRoad road(server, "martapair", "1280x720",
                  {"-zqVoiceTest", martaShots.Root().string(), "-zqVoiceTestRole", "a", "-zqVoiceTestPeer", "Bob",
                   "-zqVoiceTone", "440"});
    road.Then("both verdicts", [&](ZqGameApp&) {
        return (road.Log.Has("test PASSED") || road.Log.Has("test FAILED")) &&
               (bobSays("test PASSED") || bobSays("test FAILED") || bob.Ended());
    });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_TRUE(road.Log.Has("test PASSED 8/8")) << road.Log.Text();
    EXPECT_TRUE(bobSays("test PASSED 8/8")) << Files::ReadText(bobOutput);
    for (const auto& [folder, shot] :
         {std::pair{&martaShots, "voice_real_callbar"}, {&bobShots, "voice_real_3d"}, {&bobShots, "voice_real_call"}}) {
        const Path file = folder->Root() / (std::string(shot) + ".png");
        EXPECT_TRUE(std::filesystem::exists(file)) << shot;
        if (const char* keep = std::getenv("ZQ_SHOT_DIR"); keep && std::filesystem::exists(file))
            std::filesystem::copy_file(file, Path(keep) / ("pair-" + file.filename().string()),
                                       std::filesystem::copy_options::overwrite_existing);
    }
    if (std::getenv("ZQ_SHOT_DIR")) std::cout << road.Log.Text() << Files::ReadText(bobOutput);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq
