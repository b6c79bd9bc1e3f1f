/*
 * Checks how the app hands its frames to the bench: Start is called once during start-up, and
 * Update is then asked on each frame whether it takes that frame.
 */
#include <gtest/gtest.h>

#include "App/Core/ZqGameApp.h"
#include "Support/LogCapture.h"
#include "Support/ScopedPlatform.h"

namespace zq {
namespace {

TEST(BenchHold, TheBenchStartsWithStartUpUnfinishedAndTakesEveryFrameItAnswersFor) {
    ScopedPlatform platform;
    MemoryLog log;
    ZqGameApp app(log, ZqGameConfig{}, ZqGameApp::Options{.Deferred = false});
    int starts = 0;
    bool startedYet = true;
    app.Bench.Start = [&] {
        ++starts;
        // Copies the flag at the moment of the call, as it has changed by the time Start returns.
        startedYet = app.Started;
    };
    bool taking = false;
    int handed = 0;
    app.Bench.Update = [&] {
        ++handed;
        return taking;
    };
    int lobbyFrames = 0;
    // LobbyUpdated stands for the rest of the loop: it fires only in frames the bench leaves
    // alone. The subscription is held in a variable so that it lasts through the test.
    const Subscription lobby = app.App.LobbyUpdated.Connect([&] { ++lobbyFrames; });

    app.Start();
    EXPECT_EQ(starts, 1);
    EXPECT_FALSE(startedYet) << "the bench starts before start-up is marked finished";
    ASSERT_TRUE(app.Started);

    app.Frame(0.016, 0.016, 1);
    EXPECT_EQ(handed, 1);
    EXPECT_EQ(lobbyFrames, 1) << "a hand-over that answers false leaves the frame to the controller";
    taking = true;
    app.Frame(0.016, 0.016, 1.016);
    app.Frame(0.016, 0.016, 1.032);
    EXPECT_EQ(handed, 3);
    EXPECT_EQ(lobbyFrames, 1) << "while the bench takes the frames, nothing else of the loop runs";
}

}  // namespace
}  // namespace zq
