// What the client program does before its controller starts: the hand-over of a direct start to the launcher beside
// the game, and the phone's copy of the console.
#include <cstdlib>
#include <filesystem>
#include <utility>

#include <gtest/gtest.h>

#include "App/Core/ZqGameApp.h"
#include "App/Shell/ClientMain.h"
#include "Base/ScopeExit.h"
#include "ClientRun.h"
#include "Game/Launcher/ZqBootstrapArgs.h"
#include "Game/Services/ZqDeviceLog.h"
#include "Game/Services/ZqDirectStart.h"
#include "Platform/Files.h"
#include "Protocol/ProtocolKeys.h"
#include "Support/LogCapture.h"
#include "Support/ScopedPlatform.h"
#include "Support/Waiting.h"

namespace zq {
namespace {

// A shell script stands in for the launcher and records the arguments it was started with, so the
// test can compare the hand-over word for word.
TEST(StartUpRoad, ADirectStartBesideTheLauncherHandsOverToItAndEnds) {
    GameFolder game;
    TempDir home;
    const Path launcher = game.Root() / "ZQVantor.exe";
    // printf repeats its format for each argument, so "--size 640x400" is recorded as
    // "--size|640x400|". The rename at the end makes args.txt appear only once it is complete, so
    // the wait below can't read half a line.
    Files::Write(launcher, "#!/bin/sh\nprintf '%s|' \"$@\" > args.tmp && mv args.tmp args.txt\n");
    std::filesystem::permissions(launcher, std::filesystem::perms::owner_all);
    // No option or variable of a developer's run: a player's own start of the game.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ScopedPlatform platform({"--home", home.Root().string(), "--data", game.Root().string(), "--size", "640x400"}, {});
    MemoryLog log;
    ClientHooks hooks{.ExtraLog = &log};
    int frames = 0;
    hooks.EachFrame = [&](ZqGameApp& app) {
        // Reached only if the game starts after all: the run then ends at once instead of hanging,
        // and its code 1 differs from the expected 0.
        if (++frames == 1) app.App.Quit(1);
    };

    EXPECT_EQ(RunClient(hooks), 0);
    EXPECT_EQ(frames, 0) << "the game does not start once the launcher has it";
    // Reads the flag and clears it in one step, because it is static and would otherwise stay set
    // for later tests in this process.
    EXPECT_TRUE(std::exchange(ZqDirectStart::Leaving, false));
    // The script runs as a process of its own and may still be writing when RunClient returns.
    ASSERT_TRUE(Eventually([&] { return Files::IsFile(game.Root() / "args.txt"); }));
    EXPECT_EQ(Files::ReadText(game.Root() / "args.txt"),
              "--zqv-autoplay|--home|" + home.Root().string() + "|--data|" + game.Root().string() + "|--size|640x400|");
}

TEST(StartUpRoad, APhoneKeepsItsConsoleInPlayerLogFromTheFirstLineAndTheLastRunBesideIt) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    GameFolder game;
    TempDir home;
    ScopedPlatform platform({"--home", home.Root().string(), "--data", game.Root().string(), "--phone", "--size",
                             "640x400", "-zqNoSignIn", "-zqDistUrl", "http://127.0.0.1:9/"});
    ZqBootstrapArgs::Reset();
    // Clears the arguments on every way out of the test, a failed check included.
    struct Forget {
        ~Forget() { ZqBootstrapArgs::Reset(); }
    } forget;
    const Path folder = Launch::Current().PersistentFolder();
    // Stands for the log of an earlier run; the new run has to move this text to Player-prev.log
    // and not append to it.
    Files::Write(folder / "Player.log", "the run before\n");
    MemoryLog log;
    ClientHooks hooks{.ExtraLog = &log};
    int frames = 0;
    hooks.EachFrame = [&](ZqGameApp& app) {
        if (++frames == 5) app.App.Quit(0);
    };

    EXPECT_EQ(RunClient(hooks), 0) << log.Text();
    EXPECT_TRUE(ZqDeviceLog::FilePath().empty()) << "the log ends with its client";
    const std::string text = Files::ReadText(folder / "Player.log");
    EXPECT_TRUE(text.starts_with("ZQ Vantor ")) << text.substr(0, 200);
    // The leading newline matches only a line after the first, so the header must come before it.
    EXPECT_NE(text.find("\n[zq lang] language "), std::string::npos) << "the console's lines follow the header\n"
                                                                     << text;
    EXPECT_EQ(Files::ReadText(folder / "Player-prev.log"), "the run before\n");
}

TEST(StartUpRoad, TheGameFoldersProtocolKeysAreInForceAndADamagedFileStopsTheStart) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // The keys are shared by the whole process and each run may replace them. Declared first, this
    // runs last, after the platform and folders are gone.
    const ScopeExit restore([] { ProtocolKeys::Current() = {}; });
    GameFolder game;
    TempDir home;
    ScopedPlatform platform(
        {"--home", home.Root().string(), "--data", game.Root().string(), "--size", "640x400", "-zqNoLauncher"});
    MemoryLog log;
    ClientHooks hooks{.ExtraLog = &log};
    uint32_t version = 0;
    hooks.EachFrame = [&](ZqGameApp& app) {
        version = ProtocolKeys::Current().ProtocolVersion;
        app.App.Quit(0);
    };

    Files::Write(game.Root() / "protocol-keys.json", R"({"protocolVersion": 77})");
    EXPECT_EQ(RunClient(hooks), 0) << log.Text();
    EXPECT_EQ(version, 77u) << "another operator's servers would refuse the login";

    // The JSON breaks off before its value, so it can't be parsed.
    Files::Write(game.Root() / "protocol-keys.json", R"({"protocolVersion": )");
    // Without this the 77 of the first run would remain, and the check for 0 would fail even
    // though no frame ran.
    version = 0;
    EXPECT_EQ(RunClient(hooks), 2);
    EXPECT_EQ(version, 0u) << "the client does not start on keys that it could not read";

    std::filesystem::remove(game.Root() / "protocol-keys.json");
    EXPECT_EQ(RunClient(hooks), 0) << log.Text();
    EXPECT_EQ(version, ProtocolKeys{}.ProtocolVersion) << "a later run without the file has the built-in keys";
}

}  // namespace
}  // namespace zq
