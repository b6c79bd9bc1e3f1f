/*
 * Checks what a started controller hooks into the view and sound code, and what it takes away
 * again when it goes. The hooks and many of the option values are static, so they would outlive
 * the controller if it did not clear its own. Other tests here need no controller and call the
 * glow key, the ship volume and the ground glint directly. The last test sends money pouches
 * through the router to the boxes on the ground.
 */
#include <gtest/gtest.h>

#include "App/Core/ZqGameApp.h"
#include "App/Play/EffectHooks.h"
#include "App/Play/GroundLooks.h"
#include "App/Play/ShipSoundPlayer.h"
#include "App/Startup/LoadingGate.h"
#include "App/Startup/WarmupLink.h"
#include "Game/Tables/ItemDef.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Net/Feeds/Services/ZqMoneyLootFeed.h"
#include "Support/App/LoginFixture.h"
#include "Support/LogCapture.h"
#include "Support/ScopedPlatform.h"
#include "Support/View/SoundFixture.h"
#include "UI/Options/ZqOptions.h"
#include "View/Assets/Ground/ZqGroundModels.h"
#include "View/Effects/ZqFx.h"
#include "View/Effects/ZqGlowRays.h"
#include "View/Map/Environment/MapShips.h"
#include "View/World/EntityViews.h"

namespace zq {
namespace {

// Holds at most one controller, made by Started(). TearDown destroys it before the options store
// goes back to its defaults and is applied again.
class PlayHookTest : public ::testing::Test {
protected:
    ZqGameApp& Started() {
        _app = std::make_unique<ZqGameApp>(_log, ZqGameConfig{}, ZqGameApp::Options{.Deferred = false});
        _app->Start();
        return *_app;
    }
    void TearDown() override {
        _app.reset();
        ZqOptions::V = {};
        ZqOptions::ApplyAll();
    }

    ScopedPlatform _platform;
    MemoryLog _log;
    std::unique_ptr<ZqGameApp> _app;
};

TEST_F(PlayHookTest, TheEffectSoundHooksAreInstalledOnceAndLeaveWithTheController) {
    ZqGameApp& app = Started();
    app.Effects.InstallHooks();
    ASSERT_TRUE(ZqFx::Sound);
    ASSERT_TRUE(ZqFx::SoundExists);
    // Answering false here would make sounds count as missing only because nothing can play them.
    EXPECT_TRUE(ZqFx::SoundExists(12345)) << "without a sound player every sound counts as there";
    ZqFx::Sound(1, Vec3(0));  // no sound player, no world view: nothing to play and nothing to break
    _app.reset();
    EXPECT_FALSE(ZqFx::Sound) << "a hook of a controller that is gone";
    EXPECT_FALSE(ZqFx::SoundExists);

    // A hook that someone else installed is kept, and stays when the controller goes.
    int played = 0;
    // The lambda refers to a local variable, so the test itself has to clear this hook at its end;
    // the controller leaves it alone.
    ZqFx::Sound = [&played](uint32_t, Vec3) { ++played; };
    Started().Effects.InstallHooks();
    ZqFx::Sound(7, Vec3(0));
    EXPECT_EQ(played, 1);
    _app.reset();
    // The controller may remove only what it installed, so it has to tell its own hook from one
    // that was there before.
    EXPECT_TRUE(ZqFx::Sound);
    ZqFx::Sound = nullptr;
    ZqFx::SoundExists = nullptr;
}

TEST(EffectHooks, TheGlowKeyTellsSlotsAndRanksApart) {
    EffectHooks::Parts parts;
    // 0xFFFF stands for an empty slot, so this is a character who wears nothing.
    parts.fill(0xFFFF);
    EffectHooks::Levels levels{};
    const uint64_t bare = EffectHooks::GlowKey(parts, levels);
    // The key has to depend on nothing but its input, or an unchanged look would count as a new
    // one.
    EXPECT_EQ(bare, EffectHooks::GlowKey(parts, levels));
    parts[0] = 3;
    const uint64_t helmet = EffectHooks::GlowKey(parts, levels);
    levels[0] = 5;
    const uint64_t upgraded = EffectHooks::GlowKey(parts, levels);
    // The same item worn in another slot, or its rank moved to another slot, is another look.
    EffectHooks::Parts moved = parts;
    // Item 3 and rank 5 both move from slot 0 to slot 1. A key that only summed up the values
    // would not notice.
    std::swap(moved[0], moved[1]);
    EffectHooks::Levels movedLevels{};
    movedLevels[1] = 5;
    const uint64_t elsewhere = EffectHooks::GlowKey(moved, movedLevels);
    // A set drops duplicates, so a size of four proves that the keys differ from one another.
    const std::set<uint64_t> keys{bare, helmet, upgraded, elsewhere};
    EXPECT_EQ(keys.size(), 4u);
}

TEST_F(PlayHookTest, TheShipsGetTheirSoundPlayerAtStartUpAndLoseItWithTheController) {
    Started();
    ASSERT_TRUE(MapShips::ShipSound);
    MapShips::ShipSound("Sound/ship_horn.wav", Vec3(0), 500);  // no sound player: nothing plays
    // The call does reach the player, which then counts no sound as played.
    EXPECT_EQ(_app->ShipSounds.ShipSceneSounds, 0);
    _app.reset();
    EXPECT_FALSE(MapShips::ShipSound);
}

TEST(ShipSoundPlayer, AShipIsHeardOnlyByTheCameraOfTheWorldView) {
    SoundFixture sound;
    LoginFixture::Scopes scopes;
    ShipSoundPlayer player(scopes);
    // No world view, so no camera to measure the distance from: a ship heard from its own place would be at full
    // volume wherever it sails.
    player.Play("Snd/1.wav", Vec3(4000, 0, 4000), 500);
    EXPECT_EQ(player.ShipSceneSounds, 0);
}

TEST(ShipSoundPlayer, TheVolumeFadesLinearlyToTheHearingDistance) {
    struct Case {
        float SceneDistance;
        float Distance;
        // The rows fit 1 - 10 * scene distance / distance: 25 of 500 gives 1 - 250 / 500 = 0.5,
        // and 50 gives 0. At 80 the result would be -0.6 and is held at 0. A hearing distance of 0
        // is silent rather than a division by zero.
        float Volume;
    };
    // Scene units are a tenth of the server units in which the distance is given.
    for (const Case& c : {Case{0, 500, 1}, Case{25, 500, 0.5f}, Case{50, 500, 0}, Case{80, 500, 0}, Case{0, 0, 0}})
        EXPECT_FLOAT_EQ(ShipSoundPlayer::Volume(c.SceneDistance, c.Distance), c.Volume)
            << c.SceneDistance << " of " << c.Distance;
}

TEST_F(PlayHookTest, TheOptionsReachTheEffectsTheGlowRaysAndTheObjectDistance) {
    Started();
    EXPECT_FLOAT_EQ(EntityViews::ObjectDistance, ZqOptions::ObjectDistance()) << "set once at start-up";
    ZqOptions::Set("effects", 7);
    EXPECT_EQ(ZqFx::Quality, FxQuality::Improved) << "clamped to the highest quality";
    ZqOptions::Set("effects", 0);
    EXPECT_EQ(ZqFx::Quality, FxQuality::Low);
    ZqOptions::SetFlag("particleOff", true);
    EXPECT_TRUE(ZqFx::ParticlesOff);
    ZqOptions::Set("lighting", 0);
    EXPECT_FALSE(ZqFx::Lights);
    ZqOptions::Set("lighting", 1);
    EXPECT_TRUE(ZqFx::Lights);
    ZqOptions::SetFlag("glowRays", false);
    EXPECT_FALSE(ZqGlowRays::Enabled);
    // The lowest range gives a known distance, and the unrelated "sfx" change below has to leave
    // it as it is.
    ZqOptions::Set("viewRange", 0);
    EXPECT_NEAR(EntityViews::ObjectDistance, 199.97f, 0.01f) << "follows every change";
    ZqOptions::Set("sfx", 10);
    EXPECT_NEAR(EntityViews::ObjectDistance, 199.97f, 0.01f);
}

TEST_F(PlayHookTest, TheWarmUpHoldsTheGateAndIsSavedWhenItPassesAndAtShutdown) {
    ZqGameApp& app = Started();
    // Ask fills this list with what still holds the gate back.
    std::vector<std::string> missing;
    (void)app.App.Gate.Ask(missing);
    EXPECT_EQ(std::ranges::count(missing, std::string("warm-up")), 0) << "nothing to warm without a device";
    // The gate settles and then passes, and the two together make one save, not two.
    app.Gate.Settled.Emit();
    app.Gate.Passed.Emit(true);
    EXPECT_EQ(app.Warmup.Saves, 1);
    // Shutdown saves once more, so that what was gathered after the gate passed is kept as well.
    app.Shutdown();
    EXPECT_EQ(app.Warmup.Saves, 2);
    app.Shutdown();
    EXPECT_EQ(app.Warmup.Saves, 2) << "the shutdown runs once";
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

TEST(GroundItems, OnlyGradedEquipmentGlints) {
    // An alpha of 0 means no glint. The cases below start from a definition that does glint and
    // then break one condition at a time.
    EXPECT_EQ(GroundGlint(nullptr, false).A, 0) << "no definition";
    ItemDef def;
    def.Grade = ZqGroundModels::GlintMinGrade();
    const Color graded = GroundGlint(&def, false);
    const Color colour = *Color::Parse(ZqStep3Data::GradeColour(def.Grade));
    EXPECT_FLOAT_EQ(graded.A, ZqGroundModels::GlintIntensity());
    EXPECT_FLOAT_EQ(graded.G, colour.G) << "in the grade's colour";
    EXPECT_EQ(GroundGlint(&def, true).A, 0) << "sealed loot shows nothing of itself";
    def.Table = ClientItemTable(11);
    EXPECT_EQ(GroundGlint(&def, false).A, 0) << "not a piece of equipment";
    // The table is put back to a piece of equipment, so that the grade alone decides the next two
    // cases.
    def.Table = ClientItemTable::Face;
    def.Grade = ZqGroundModels::GlintMinGrade() - 1;
    EXPECT_EQ(GroundGlint(&def, false).A, 0) << "below the least glinting grade";
    // 99 lies above the least grade but has only the plain colour, so a high number alone is not
    // enough.
    def.Grade = 99;
    EXPECT_EQ(GroundGlint(&def, false).A, 0) << "the plain grade colour";
}

TEST_F(PlayHookTest, AMoneyPouchJoinsItsBoxOnTheGroundAndAPouchForNoBoxIsDropped) {
    ZqGameApp& app = Started();
    Step3Model* model = &app.Login()->Step3;
    ASSERT_NE(model, nullptr);
    // The box has to lie on the ground before its pouch arrives, since the pouch is attached to an
    // existing box.
    model->OnBox(GroundBox{.BoxIndex = 7, .ItemIndex = 3}, true);
    // The box index comes first, low byte first, and the amount fills the last four bytes: 0x10,
    // 0x27 is 0x2710, or 10000.
    const auto pouch = [](uint16_t box) { return Bytes{uint8_t(box), uint8_t(box >> 8), 2, 1, 0x10, 0x27, 0, 0}; };
    Bytes seven = pouch(7);
    seven.push_back(0);  // one byte past the pouch's fields
    EXPECT_TRUE(app.App.Router.Route(ZqMoneyLootFeed::Box, seven));
    // Asserted first, because the amount is read through Money on the next line.
    ASSERT_TRUE(model->Loot.Ground.at(7)->Money);
    EXPECT_EQ(model->Loot.Ground.at(7)->Money->Amount, 10000u);
    Bytes nine = pouch(9);
    nine.push_back(0);
    // The message still counts as taken, but it must not create a box 9 that was never on the
    // ground.
    EXPECT_TRUE(app.App.Router.Route(ZqMoneyLootFeed::Box, nine));
    EXPECT_FALSE(model->Loot.Ground.contains(9));
}

}  // namespace
}  // namespace zq
