#include <gtest/gtest.h>

#include "App/Core/ZqGameApp.h"
#include "App/Integrity/ZqIntegrity.h"
#include "App/Shell/ClientMain.h"
#include "Base/Text.h"
#include "ClientRun.h"
#include "Support/LogCapture.h"
#include "Support/ScopedPlatform.h"
#include "Support/Waiting.h"
#include "Tours/Beta/ZqBetaTour.h"
#include "Tours/ZqTours.h"

namespace zq {
namespace {

/// The tour's arguments, for a login host and port and a password.
std::vector<std::string> BetaArguments(const TempDir& home, const GameFolder& game, const TempDir& out,
                                       std::string host, int port, std::string password) {
    return {"zqclient",     "--headless",
            "--home",       home.Root().string(),
            "--data",       game.Root().string(),
            "-zqHost",      std::move(host),
            "-zqPort",      std::to_string(port),
            "-zqAccount",   "betatour",
            "-zqPassword",  std::move(password),
            "-zqBetaTour",  out.Root().string(),
            "-zqBetaAdmin", "1",
            "-zqBetaName",  "QaBeta"};
}

/// The beta tour deletes and makes characters and asks the console, so it plays only against this machine: with
/// another login host it ends with its own code before any login, and its log says why and holds no console line.
TEST(BetaTour, AnotherLoginHostEndsTheRunWithThreeAndNothingSent) {
    GameFolder game;
    TempDir home;
    TempDir out;
    const ScopedPlatform platform(BetaArguments(home, game, out, "192.0.2.7", 10791, "pw"));
    MemoryLog log;
    ClientHooks hooks = TourHooks();
    hooks.ExtraLog = &log;
    hooks.EachFrame = [](ZqGameApp& app) {
        if (app.App.Clock.Real > 5 * TestPatience.count()) app.App.Quit(7);
    };
    EXPECT_EQ(RunClient(hooks), ZqBetaTour::NotLocalExit) << log.Text();
    EXPECT_EQ(log.Text().find("login: connected"), std::string::npos) << log.Text();
    const std::string text = Files::ReadText(out.Root() / "beta_tour.log");
    EXPECT_NE(text.find("FAIL start: local stack only - host 192.0.2.7"), std::string::npos) << text;
    EXPECT_EQ(text.find(" GM "), std::string::npos) << "no console line: " << text;
}

/// A login that the server refuses is a failed run: the tour says which step failed, goes no further than the world
/// check of that step, and ends with 1 rather than 0.
TEST(BetaTour, ARefusedLoginEndsTheRunWithOne) {
    LocalServer server;
    {
        HeadlessClient owner(server);
        owner.EnterWorld("betatour", "right-pw", "QaOwner");
        owner.Session.Close();
    }
    GameFolder game;
    game.WriteList(ZqIntegrity::BuildManifest(SampleGameFolder() / "ZqData", SampleGameFolder() / "Assets" / "out"));
    TempDir home;
    TempDir out;
    const ScopedPlatform platform(BetaArguments(home, game, out, "127.0.0.1", server.Server->LoginPort(), "wrong-pw"));
    MemoryLog log;
    ClientHooks hooks = TourHooks();
    hooks.ExtraLog = &log;
    hooks.EachFrame = [](ZqGameApp& app) {
        if (app.App.Clock.Real > 5 * TestPatience.count()) app.App.Quit(7);
    };
    EXPECT_EQ(RunClient(hooks), 1) << log.Text();
    const std::string text = Files::ReadText(out.Root() / "beta_tour.log");
    std::vector<std::string> failed;
    for (const std::string_view line : SplitLines(text)) {
        if (const size_t at = line.find("] FAIL "); at != std::string_view::npos)
            failed.emplace_back(line.substr(at + 2));
    }
    // The step goes on after the refusal, so its later checks fail too, but nothing beyond it runs.
    ASSERT_GE(failed.size(), 2u) << text;
    EXPECT_TRUE(failed.front().starts_with("FAIL 2 login - ")) << failed.front();
    EXPECT_TRUE(failed.back().starts_with("FAIL 2 in world - ")) << failed.back();
    for (const std::string& line : failed)
        EXPECT_TRUE(line.starts_with("FAIL 2 ")) << line;
    EXPECT_NE(text.find("=== result: "), std::string::npos) << text;
    EXPECT_EQ(text.find("3a HQ walk"), std::string::npos) << text;
}

}  // namespace
}  // namespace zq
