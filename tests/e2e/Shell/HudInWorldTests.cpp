/*
 * Runs the real client in this process against a local server and drives it from a callback that
 * is called each frame. The callback is a small state machine: a step returns until the screen
 * shows what it waits for, then sends the next server command and moves on. What it sees is kept
 * in flags and strings outside the callback, and is checked only after the client has ended. Exit
 * code 0 is asked for only by the last step.
 */
#include <cstdlib>

#include <gtest/gtest.h>

#include "App/Core/ZqGameApp.h"
#include "App/Integrity/ZqIntegrity.h"
#include "App/Shell/ClientMain.h"
#include "App/Startup/LoadingGate.h"
#include "ClientRun.h"
#include "Engine/Core/Engine.h"
#include "Engine/Render/Graphics.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Navigation/ZqCoords.h"
#include "Support/LogCapture.h"
#include "Support/ScopedPlatform.h"
#include "Support/Waiting.h"
#include "UI/Hud/HudChat.h"
#include "UI/Hud/HudDamage.h"
#include "UI/Hud/HudGauges.h"
#include "UI/Hud/HudTargetFrame.h"
#include "UI/Hud/ZqHud.h"

namespace zq {
namespace {

/// The in-world screen of the running client against the local server: a selected monster in the target frame, a
/// blow of the server moving the HP and raising digits that are gone within a second, and other people's chat with
/// its markup shown as typed and a whisper marked as one.
TEST(HudInWorld, TheServersBlowsAndChatShowOnTheScreen) {
    LocalServer server;
    GameFolder game;
    game.WriteList(ZqIntegrity::BuildManifest(SampleGameFolder() / "ZqData", SampleGameFolder() / "Assets" / "out"));
    TempDir home;
    // Set before the client starts, because SDL reads the driver's name when its video starts; the
    // 1 replaces a value already in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ScopedPlatform platform({"--home", home.Root().string(), "--data", game.Root().string(), "--size", "1280x720",
                             "-zqHost", "127.0.0.1", "-zqPort", std::to_string(server.Server->LoginPort()), "-zqAuto",
                             "-zqAccount", "hudder", "-zqPassword", "pw", "-zqChar", "Marta"});
    MemoryLog log;
    enum Step { World, Hit, Digits, Gone, Chat, Whisper, Done } at = World;
    int hpBefore = 0;
    double hitAt = 0;
    bool framed = false, moved = false, digits = false, gone = false;
    std::string chat;
    std::string failed;
    ClientHooks hooks{.ExtraLog = &log};
    hooks.EachFrame = [&](ZqGameApp& app) {
        // One limit for the whole run, not for each step: a condition that never comes true ends
        // in exit code 1 and the log instead of a hang.
        if (app.App.Clock.Real > 5 * TestPatience.count()) return app.App.Quit(1);
        ZqHud* hud = app.Hud.get();
        SessionScope* login = app.Login();
        if (!hud || !login) return;
        const int zone = login->Session.Base.ZoneIndex;
        CombatModel& combat = login->Combat;
        switch (at) {
            case World: {
                if (!app.Gate.WorldComplete || !app.Local() || !hud->Visible()) return;
                for (const EntityRef& entity : login->Model.Entities()) {
                    if (entity->Kind == ObjKind::Npc) combat.Select(entity);
                }
                // Read before the command is sent, so the blow cannot already be counted in it.
                hpBefore = combat.Hp;
                server.Server->Command(Format("/player hit {0} 12", zone));
                at = Hit;
                return;
            }
            case Hit:
                // Latched ahead of the HP check, so every frame spent waiting for the blow can
                // also find the target frame filled.
                framed = framed || (combat.Target && hud->Target->Mob->Visible());
                // The match is exact: from 100 HP only 88 goes on, and any other value keeps
                // waiting until the time limit.
                if (combat.Hp != hpBefore - 12) return;
                moved = true;
                at = Digits;
                // The blow's number is looked for in this frame already: on a busy machine the next one may come
                // after the number has risen and faded.
                [[fallthrough]];
            case Digits:
                // Damage shown only as a text also ends the wait, but leaves the digits flag
                // false, so the test fails on that flag and not on time.
                if (hud->Damage->Nums.empty() && hud->Damage->Texts.empty()) return;
                digits = !hud->Damage->Nums.empty();
                hitAt = app.App.Clock.Real;
                if (const char* folder = std::getenv("ZQ_SHOT_DIR"))
                    Engine::Current().GetGraphics().SaveScreenshot(Path(folder) / "hud-hit.png");
                at = Gone;
                return;
            case Gone:
                // Counted from the frame that first saw the number: seen at 12.3, it is checked
                // once, in the first frame from 13.3 on.
                if (app.App.Clock.Real - hitAt < 1.0) return;
                gone = hud->Damage->Nums.empty();
                server.Server->Command(
                    Format("/chat {0} 1 Oksana \u041F\u0440\u0438\u0432\u0456\u0442 <b>x</b>", zone));
                at = Chat;
                return;
            case Chat:
                if (hud->Chat->ShownText().find("Oksana") == std::string::npos) return;
                server.Server->Command(Format("/chat {0} 2 Ivo psst", zone));
                at = Whisper;
                return;
            case Whisper:
                if (hud->Chat->ShownText().find("psst") == std::string::npos) return;
                // Copied while the HUD still exists, for the checks after the run.
                chat = hud->Chat->ShownText();
                for (const std::string& name : hud->FailedWidgets())
                    failed += name + " ";
                if (const char* folder = std::getenv("ZQ_SHOT_DIR"))
                    Engine::Current().GetGraphics().SaveScreenshot(Path(folder) / "hud-chat.png");
                at = Done;
                app.App.Quit(0);
                return;
            case Done: return;
        }
    };
    EXPECT_EQ(RunClient(hooks), 0) << log.Text();
    EXPECT_TRUE(framed) << "the selected NPC fills the target frame";
    EXPECT_TRUE(moved);
    EXPECT_TRUE(digits) << "the digit sheet of the sample game draws the numbers";
    EXPECT_TRUE(gone) << "a number is gone after 0.9 s";
    // The typed angle brackets come out as look-alike characters, so they cannot act as markup.
    EXPECT_NE(chat.find("Oksana: \u041F\u0440\u0438\u0432\u0456\u0442 \u2039b\u203Ax\u2039/b\u203A"), std::string::npos)
        << chat;
    EXPECT_NE(chat.find("<color=#10DD10>[From]Ivo: psst</color>"), std::string::npos) << chat;
    EXPECT_TRUE(failed.empty()) << "no widget failed: " << failed;
}

}  // namespace
}  // namespace zq
