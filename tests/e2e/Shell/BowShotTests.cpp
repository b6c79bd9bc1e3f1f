/*
 * Plays a real client against a local server until an archer has struck at a monster three times
 * and released a shot, then checks the outcome from both sides. A headless client first makes the
 * character, and its stored items are edited on the server before the real run. The per-frame hook
 * then moves the fight along, with its progress kept in Fight between frames: spawn the monster,
 * wait until the client knows it, attack, sample the counts, quit.
 */
#include <cstdlib>

#include <gtest/gtest.h>

#include "App/Core/ZqGameApp.h"
#include "App/Shell/ClientMain.h"
#include "App/Startup/LoadingGate.h"
#include "Base/Format.h"
#include "ClientRun.h"
#include "Engine/Core/Engine.h"
#include "Engine/Render/Graphics.h"
#include "Net/Feeds/Common/ItemCodes.h"
#include "Support/LogCapture.h"
#include "Support/ScopedPlatform.h"
#include "Support/Waiting.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

constexpr uint16_t Bow = 6;
constexpr uint16_t Arrows = 0;

/// What the fight looked like from both sides.
struct Fight {
    // Zero means that no monster has been spawned yet, which is what makes the hook spawn just
    // one.
    uint32_t Monster = 0;
    int Blows = 0;
    float FirstBlowDistance = 0;
    int Released = 0;
};

TEST(BowShot, TheRunningClientShootsAMonsterFromAfarWithoutARefusal) {
    LocalServer server;
    // The character is made first and given a bow and arrows, as its next download brings them.
    {
        // The session is pumped until it has closed, so the maker is out of the world before its
        // record is edited below.
        HeadlessClient maker(server);
        maker.EnterWorld("archer", "pw", "Archer");
        maker.Session.Logout();
        maker.PumpUntil(SessionState::Closed);
    }
    server.With([](ServerContext& context, ServerFeatures&) {
        const std::shared_ptr<Account> account = context.Accounts.Find("archer");
        CharacterRecord& archer = *account->Characters[0];
        // The worn weapon becomes the bow in place, so its other fields stay as they were.
        for (StoredItem& item : archer.Items) {
            if (item.Storage == StorageCode::Worn && item.Table == uint8_t(ServerItemTable::Weapon)) item.Index = Bow;
        }
        archer.Items.push_back({.Storage = StorageCode::Embellishment,
                                .Table = uint8_t(ServerItemTable::Bullet),
                                .Index = Arrows,
                                .Dur = 100});
        context.Accounts.Changed(*account);
    });

    GameFolder game;
    TempDir home;
    ScopedPlatform platform(OffscreenAutoLogin(server, game, home, "archer", "pw", "Archer"));
    MemoryLog log;
    Fight fight;
    ClientHooks hooks{.ExtraLog = &log};
    hooks.EachFrame = [&](ZqGameApp& app) {
        // Running out of time ends with 1, which fails the check for 0 after the run.
        if (app.App.Clock.Real > 5 * TestPatience.count()) return app.App.Quit(1);
        ZqWorldView* world = app.World();
        if (!app.Gate.WorldComplete || !world || !app.Local() || !app.Login()) return;
        SessionScope& login = *app.Login();
        if (fight.Monster == 0) {
            // A monster beyond the bow's reach too: the avatar walks up to where the bow reaches it, and shoots.
            const glm::vec3 at = app.Local()->Pos;
            const std::string reply =
                server.Server->Command(Format("/monster spawn 00001 {0} {1:0.0} {2:0.0} {3:0.0}",
                                              login.Session.Base.MapIndex, at.x + 130, at.y, at.z));
            // The first character of the reply is skipped and the digits after it are read, so
            // "x42 ..." would give 42.
            fight.Monster = static_cast<uint32_t>(std::stoul(reply.substr(1)));
            return;
        }
        const EntityRef monster = login.Model.TryGet(ObjKind::Monster, fight.Monster);
        // The server knows the monster before the client's model does, so frames pass here until
        // it appears.
        if (!monster) return;
        // The attack is started again if it stops before the first blow, but not after it.
        if (!login.Combat.Attacking && fight.Blows == 0) {
            login.Combat.Select(monster);
            login.Combat.AutoAttack = true;
            login.Combat.StartAttack();
        }
        // Misses count as blows too, so luck cannot stall the test. A vanished target gives
        // distance 0.
        const auto [blows, distance] = server.With([&](ServerContext& context, ServerFeatures& features) {
            const CharacterRecord& archer = *context.Accounts.FindCharacter("Archer");
            const Monster* target = features.Monsters.Find(fight.Monster);
            return std::pair(features.Combat.Hits + features.Combat.Misses + features.Combat.Criticals,
                             target ? GroundDistance(target->Pos, archer.Pos) : 0.0f);
        });
        // This must precede the update of Blows, or the first blow's distance would never be
        // stored.
        if (fight.Blows == 0 && blows > 0) fight.FirstBlowDistance = distance;
        fight.Blows = blows;
        fight.Released = world->Shots.RangedReleased;
        if (fight.Blows >= 3 && fight.Released > 0) {
            if (const char* folder = std::getenv("ZQ_SHOT_DIR"))
                Engine::Current().GetGraphics().SaveScreenshot(Path(folder) / "bow-shot.png");
            app.App.Quit(0);
        }
    };
    EXPECT_EQ(RunClient(hooks), 0) << log.Text();
    EXPECT_GE(fight.Blows, 3);
    EXPECT_GT(fight.FirstBlowDistance, CombatFeature::Reach) << "shot from beyond a blade's reach\n" << log.Text();
    EXPECT_GT(fight.Released, 0) << "an arrow flew";
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
    EXPECT_EQ(log.Count("attack refused by the server"), 0) << log.Text();
}

}  // namespace
}  // namespace zq
