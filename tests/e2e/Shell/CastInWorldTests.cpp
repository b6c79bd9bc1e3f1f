/*
 * Runs the client inside the test and follows one hot-key cast and one potion from the EachFrame
 * hook. PlayCast sets up a server, a game folder and the client's command line, then drives a
 * small state machine: a case returns until the state it waits for has come, acts, and hands on to
 * the next case. What it sees goes into CastSeen, which the test judges after the client has quit.
 * The quit code tells how the run ended: 0 when the steps are through, 1 on a time-out, 2 when no
 * strike skill is found.
 */
#include <cstdlib>

#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/CastEntry.h"
#include "App/Features/ItemUseFeature.h"
#include "App/Integrity/ZqIntegrity.h"
#include "App/Play/SfEffects.h"
#include "App/Shell/ClientMain.h"
#include "App/Startup/LoadingGate.h"
#include "ClientRun.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Core/Engine.h"
#include "Engine/Input/InputSystem.h"
#include "Engine/Render/Graphics.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Tables/ZqStep3Data.h"
#include "StrikeSkill.h"
#include "Support/LogCapture.h"
#include "Support/ScopedPlatform.h"
#include "Support/Waiting.h"
#include "UI/Hud/ZqHud.h"

namespace zq {
namespace {

/// What one run saw of the cast.
struct CastSeen {
    bool ModeOnFirst = false;
    // -1 means that the check after the first press was not reached, which differs from the 0 that
    // the test expects.
    int CastsAfterFirst = -1;
    bool Walked = false;
    int CastsSent = 0;
    bool Result = false;
    bool DamageShown = false;
    bool SaidCombatMode = false;
    /// What the server's result gave the monster, and what its numbers showed.
    int ServerDamage = -1;
    int ShownDamage = 0;
    int UseRequests = 0;
    int UseResults = 0;
    bool PotionCooling = false;
    bool Healed = false;
};

// Each call starts its own server and client. If the client fails, the partly filled result is
// still returned, and the defaults left in it fail the test's checks.
CastSeen PlayCast(const std::string& size, const std::string& account, const std::string& shot) {
    LocalServer server;
    GameFolder game;
    game.WriteList(ZqIntegrity::BuildManifest(SampleGameFolder() / "ZqData", SampleGameFolder() / "Assets" / "out"));
    TempDir home;
    // Must be set before the client starts, since SDL picks its video driver when video is
    // initialised; offscreen needs no display.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ScopedPlatform platform({"--home", home.Root().string(), "--data", game.Root().string(), "--size", size, "-zqHost",
                             "127.0.0.1", "-zqPort", std::to_string(server.Server->LoginPort()), "-zqAuto",
                             "-zqAccount", account, "-zqPassword", "pw", "-zqChar", "Caster"});
    MemoryLog log;
    enum Step { World, Appear, FirstPress, SecondPress, Walking, Landed, Given, Drunk, Done } at = World;
    uint16_t potion = 0;
    int hurtHp = 0;
    CastSeen seen;
    uint32_t serial = 0;
    EntityRef monster;
    const SfDef* strike = nullptr;
    // Serves two purposes: before the second press it is a deadline (at 10.0 seconds it becomes
    // 10.6), in the later steps it is the moment from which five seconds are counted.
    double landedAt = 0;
    Subscription results;
    ClientHooks hooks{.ExtraLog = &log};
    hooks.EachFrame = [&](ZqGameApp& app) {
        if (app.App.Clock.Real > 5 * TestPatience.count()) return app.App.Quit(1);
        InputSystem& input = *CanvasSystem::Current().Input();
        LoginFeatures* features = app.OfLogin();
        SessionScope* login = app.Login();
        if (!features || !login || !app.Hud) return;
        CastEntry& cast = FeatureOf<CastEntry>(*features);
        switch (at) {
            case World: {
                if (!app.Gate.WorldComplete || !app.Local() || !app.Hud->Visible()) return;
                strike = StrikeSkill(login->Step3, login->Combat);
                if (!strike) return app.App.Quit(2);
                login->Step3.HotBar.Links[0] = strike->Code();
                const glm::vec3 self = app.Local()->Pos;
                // Spawned 70 units along x from the avatar, so that the cast has to be preceded by
                // a walk.
                const std::string answer =
                    server.Command(Format("/monster spawn 00001 {0} {1:0.0} {2:0.0} {3:0.0}",
                                          login->Session.Base.MapIndex, self.x + 70, self.y, self.z));
                // Skips one leading character and reads digits up to the first other character, so
                // "#57 ok" would give 57. The serial ties the later events to this monster.
                serial = static_cast<uint32_t>(std::strtoul(answer.c_str() + 1, nullptr, 10));
                at = Appear;
                return;
            }
            case Appear:
                monster = login->Model.TryGet(ObjKind::Monster, serial);
                if (!monster) return;
                login->Combat.Select(monster);
                // Connected before the key is tapped, so that no result of the cast can come
                // unseen.
                results = login->Step3.SfAttacked.Connect([&](const SfAttackResult& result) {
                    for (const DamageEntry& entry : result.Targets) {
                        // Only the avatar strikes this monster.
                        if (entry.Serial == serial && entry.Kind == CombatKind::Monster)
                            seen.ServerDamage = DamageText::Applied(entry.Damage);
                    }
                });
                input.TapKey(Key::F1);
                at = FirstPress;
                return;
            case FirstPress:
                seen.ModeOnFirst = login->Combat.CombatMode && cast.LastCastRefusal == CastEntry::CombatModeRefusal;
                seen.CastsAfterFirst = cast.CastsSent;
                seen.SaidCombatMode = !login->Combat.System.empty() &&
                                      login->Combat.System.back() == ZqStep3Data::Text(CastEntry::CombatModeRefusal);
                // The hot key waits half a second before it takes the same slot again.
                if (app.App.Clock.Real < landedAt) return;
                landedAt = app.App.Clock.Real + 0.6;
                at = SecondPress;
                return;
            case SecondPress:
                if (app.App.Clock.Real < landedAt) return;
                input.TapKey(Key::F1);
                at = Walking;
                return;
            case Walking:
                // Kept once true, because the avatar may stand still again by the frame in which
                // the cast is noticed.
                seen.Walked = seen.Walked || app.Local()->Moving() || app.Local()->Planning();
                if (cast.CastsSent == 0) return;
                seen.CastsSent = cast.CastsSent;
                at = Landed;
                landedAt = app.App.Clock.Real;
                return;
            case Landed: {
                const auto& sent = FeatureOf<SfEffects>(*features).Sent;
                seen.Result = sent && sent->HasResult;
                seen.DamageShown = seen.Result && !sent->Applied.empty();
                // Goes on after five seconds even without damage, so a missing blow shows up in
                // the test's checks and the potion part still runs.
                if (!seen.DamageShown && app.App.Clock.Real - landedAt < 5) return;
                seen.ShownDamage = 0;
                // Sums the numbers that belong to this monster and are not held: 12 and 30 give
                // 42, while a held one adds 0.
                for (const DamagePopup& popup : login->Combat.Popups.Items)
                    seen.ShownDamage += popup.Serial == serial && !popup.Held ? popup.Text.Value : 0;
                if (const char* folder = std::getenv("ZQ_SHOT_DIR"))
                    Engine::Current().GetGraphics().SaveScreenshot(Path(folder) / shot);
                // A potion on the second slot, and a wound for it to mend.
                const int index = login->Session.Base.ZoneIndex;
                // The number is read after the first space, so "ok 513" would give 513. Without a
                // space, find gives npos, and npos + 1 wraps to 0, so reading starts at the front.
                const std::string given = server.Command(Format("/player give {0} 13.0 3", index));
                potion = static_cast<uint16_t>(std::strtoul(given.c_str() + given.find(' ') + 1, nullptr, 10));
                server.Command(Format("/player damage {0} 30", index));
                at = Given;
                return;
            }
            case Given: {
                // The potion must be in the bag and the wound must have come, or there would be
                // nothing to drink or to mend.
                if (!login->Step3.Items.Find(potion) || login->Combat.Hp >= login->Combat.MaxHp) return;
                hurtHp = login->Combat.Hp;
                // The shift binds before the or: 4 goes into the top four bits and the potion's
                // number into the low twelve, so 513 (0x201) gives 0x4201. The number has to stay
                // below 4096 to leave the top bits alone.
                login->Step3.HotBar.Links[1] = static_cast<uint16_t>(4 << 12 | potion);
                input.TapKey(Key::F2);
                at = Drunk;
                landedAt = app.App.Clock.Real;
                return;
            }
            case Drunk: {
                ItemUseFeature& use = FeatureOf<ItemUseFeature>(*features);
                seen.UseRequests = use.UseRequests;
                seen.UseResults = use.UseResults;
                if (use.UseResults == 0 && app.App.Clock.Real - landedAt < 5) return;
                seen.PotionCooling = use.BuildUseContext().PotionCooling(0);
                seen.Healed = login->Combat.Hp > hurtHp;
                at = Done;
                app.App.Quit(0);
                return;
            }
            case Done: return;
        }
    };
    EXPECT_EQ(RunClient(hooks), 0) << log.Text();
    return seen;
}

/// A hot key on a monster out of reach, by virtual input against the local server: the first press only switches
/// combat mode on and says so, the second walks into reach and casts, and the blow shows the server's damage. Then a
/// potion's key drinks it, and its kind waits for its reuse time.
TEST(CastInWorld, AHotKeyOnAFarMonsterSwitchesCombatModeThenWalksAndCasts) {
    for (const auto& [size, account, shot] :
         {std::tuple{"1280x720", "caster1", "cast-1280.png"}, std::tuple{"1024x640", "caster2", "cast-1024.png"}}) {
        const CastSeen seen = PlayCast(size, account, shot);
        EXPECT_TRUE(seen.ModeOnFirst) << size;
        EXPECT_TRUE(seen.SaidCombatMode) << size;
        EXPECT_EQ(seen.CastsAfterFirst, 0) << "the first press sends no cast";
        EXPECT_TRUE(seen.Walked) << size;
        EXPECT_EQ(seen.CastsSent, 1) << size;
        EXPECT_TRUE(seen.Result) << size;
        EXPECT_TRUE(seen.DamageShown) << size;
        // Above 0 also rules out the starting -1, which stands for a result that did not come.
        EXPECT_GT(seen.ServerDamage, 0) << size;
        EXPECT_EQ(seen.ShownDamage, seen.ServerDamage) << "the numbers add up to the server's damage";
        EXPECT_EQ(seen.UseRequests, 1) << "the potion's key drinks it";
        EXPECT_EQ(seen.UseResults, 1) << "and the server's answer ends the wait";
        EXPECT_TRUE(seen.PotionCooling);
        EXPECT_TRUE(seen.Healed);
    }
}

}  // namespace
}  // namespace zq
