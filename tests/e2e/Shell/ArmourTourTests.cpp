/*
 * Runs the whole client in this process from a command line, with the console captured and the log
 * kept in memory, so that a refused tour can be judged by its exit code, the files it leaves and
 * the words it says.
 */
#include <gtest/gtest.h>

#include "App/Core/ZqGameApp.h"
#include "App/Shell/ClientMain.h"
#include "ClientRun.h"
#include "Support/LogCapture.h"
#include "Support/ScopedPlatform.h"
#include "Support/Waiting.h"
#include "Tours/Armour/ZqArmorQa.h"
#include "Tours/ZqTours.h"

namespace zq {
namespace {

/// The armour tour plays only against this machine: with another login host each of its roles ends with its own
/// code before any login or console command, leaves no log and says no word to the other client.
TEST(ArmourTour, AnotherLoginHostEndsEveryRoleWithThreeAndNothingSent) {
    for (const char* role : {"wearer", "observer"}) {
        SCOPED_TRACE(role);
        // The folders are made anew for each role, so the file checks below cannot meet something
        // the role before left behind.
        GameFolder game;
        TempDir home;
        TempDir out;
        const std::string meet = (out.Root() / "meet").string();
        const ScopedPlatform platform({"zqclient",        "--headless",
                                       "--home",          home.Root().string(),
                                       "--data",          game.Root().string(),
                                       "-zqHost",         "192.0.2.7",
                                       "-zqPort",         "10791",
                                       "-zqAccount",      "armourqa",
                                       "-zqPassword",     "pw",
                                       "-zqChar",         "ArmourQa",
                                       "-zqArmorQa",      out.Root().string(),
                                       "-zqArmorQaAdmin", "1",
                                       "-zqArmorQaRole",  role,
                                       "-zqArmorQaMeet",  meet});
        // The capture has to stand before the client runs, as the refusal is looked for in the
        // console's text.
        const ConsoleCapture console;
        MemoryLog log;
        ClientHooks hooks = TourHooks();
        hooks.ExtraLog = &log;
        hooks.EachFrame = [](ZqGameApp& app) {
            // A client that plays on instead of refusing is ended after five times the usual
            // patience. Its code 7 then fails the exit check, where the test would otherwise hang.
            if (app.App.Clock.Real > 5 * TestPatience.count()) app.App.Quit(7);
        };
        EXPECT_EQ(RunClient(hooks), ZqArmorQa::NotLocalExit) << log.Text();
        EXPECT_FALSE(Files::IsFile(out.Root() / "armorqa_ArmourQa.log"));
        EXPECT_FALSE(Files::IsFolder(Path(meet)));
        EXPECT_NE(console.Text().find("[zq armorqa] local stack only"), std::string::npos) << console.Text();
        EXPECT_EQ(log.Text().find("login: connected"), std::string::npos) << log.Text();
    }
}

}  // namespace
}  // namespace zq
