/*
 * Drives a CharacterRig frame by frame with made-up clips and checks when its attacks hit, how
 * they end and which clip it shows. The fixture replaces the static source of hit frames with its
 * own table and fixes the frame rate at 30, so the expected times can be worked out by hand. Loops
 * are started with Play, attacks and death run once on top of them, and every hit is reported
 * through the handler given to PlayAttack. The last test stands outside the fixture because it
 * needs the default source of hit frames.
 */
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Support/Game/GameData.h"
#include "Support/View/RigModel.h"
#include "View/Characters/CharacterRig.h"

namespace zq {
namespace {

class CharacterRigTest : public testing::Test {
protected:
    void SetUp() override {
        CharacterRig::FpsOverride = 30;
        // The lambda holds a pointer to this fixture, so TearDown has to put the default back
        // before the fixture goes away. An unknown clip gives nullopt, which is distinct from an
        // empty list.
        CharacterRig::EventFrames = [this](std::string_view clip) -> std::optional<std::vector<int>> {
            const auto found = _frames.find(std::string(clip));
            if (found == _frames.end()) return std::nullopt;
            return found->second;
        };
    }
    void TearDown() override {
        CharacterRig::EventFrames = CharacterRig::DefaultEventFrames;
        CharacterRig::FpsOverride = 0;
    }

    RigModel Player() {
        RigModel model(_scene,
                       {{"STAND", 2}, {"WALK", 1}, {"ATTACK_A", 1}, {"ATTACK_B", 1}, {"DIE", 1}, {"CORPSE", 1}});
        CharacterRig& rig = *model.Rig;
        rig.PlayerRules = true;
        rig.Stand = "STAND";
        rig.Walk = "WALK";
        rig.Die = "DIE";
        rig.Corpse = "CORPSE";
        rig.Attacks = {"ATTACK_A", "ATTACK_B"};
        return model;
    }

    // ATTACK_A hits once and ATTACK_B twice. At 30 frames a second, frame 15 lies in the middle of
    // the one-second clip.
    std::map<std::string, std::vector<int>> _frames{{"ATTACK_A", {15}}, {"ATTACK_B", {6, 12}}};
    Scene _scene;
};

TEST_F(CharacterRigTest, TheHitFiresAtItsFrameExactlyOnce) {
    RigModel model = Player();
    model.Rig->Play(ZqMotion::Stand, 0.2f);
    std::vector<int> hits;
    ASSERT_TRUE(model.Rig->PlayAttack(0, [&](int index) { hits.push_back(index); }, false));
    // The attack blends in over 1000 ticks at speed 1.3, then reaches frame 15 (tick 2560) after 2400 / 6500 s.
    const float blend = 1000.0f / 6500;
    const float hitAt = blend + 2400.0f / 6500;
    float clock = 0;
    // With hitAt at about 0.523 s the loop stops after 30 frames, at 0.5 s, just before the hit.
    // The margin of 0.01 s keeps rounding from deciding the outcome.
    while (clock + 1.0f / 60 < hitAt - 0.01f) {
        model.Frame(1.0f / 60);
        clock += 1.0f / 60;
    }
    EXPECT_TRUE(hits.empty());
    for (int i = 0; i < 120; ++i)
        model.Frame(1.0f / 60);
    EXPECT_EQ(hits, (std::vector<int>{0}));
    EXPECT_FALSE(model.Rig->InOneShot());
}

TEST_F(CharacterRigTest, ACutAttackDeliversItsHitsAtOnceAndSaysSo) {
    RigModel model = Player();
    model.Rig->Play(ZqMotion::Stand, 0.2f);
    std::vector<std::pair<int, bool>> hits;
    std::optional<std::pair<int, int>> cut;
    Subscription watch = CharacterRig::AttackCut().Connect(
        [&](CharacterRig&, int passed, int events, float) { cut = std::pair(passed, events); });
    // Only the attack with two hits is left, so index 0 means ATTACK_B here.
    model.Rig->Attacks = {"ATTACK_B"};
    ASSERT_TRUE(model.Rig->PlayAttack(0, [&](int i) { hits.emplace_back(i, CharacterRig::FlushingCut()); }, false));
    model.Frame(0.01f);
    // After 0.01 s neither hit is due. Ending the attack reports 0 of 2 passed and then delivers
    // both, with FlushingCut true during the calls so that a handler can tell them from hits that
    // came in time.
    model.Rig->EndOneShot();
    ASSERT_TRUE(cut);
    EXPECT_EQ(*cut, std::pair(0, 2));
    EXPECT_EQ(hits, (std::vector<std::pair<int, bool>>{{0, true}, {1, true}}));
    // Nothing is left to end, so this second call and the frames after it must not bring the hits
    // back.
    model.Rig->EndOneShot();
    for (int i = 0; i < 60; ++i)
        model.Frame(1.0f / 60);
    EXPECT_EQ(hits.size(), 2u) << "no hit is delivered twice";
    EXPECT_EQ(model.Rig->EventSerial, 2);
}

TEST_F(CharacterRigTest, AHitHandlerMayRestartTheSameAttackOnItsTwin) {
    RigModel model = Player();
    model.Rig->Attacks = {"ATTACK_A"};
    model.Rig->Play(ZqMotion::Stand, 0.2f);
    int hits = 0;
    // The handler passes itself on by reference, so it has to outlive the attacks. The counter
    // ends the chain: the first hit starts the attack again, the second does not.
    std::function<void(int)> again = [&](int) {
        if (++hits == 1) model.Rig->PlayAttack(0, again, false);
    };
    ASSERT_TRUE(model.Rig->PlayAttack(0, again, false));
    for (int i = 0; i < 240; ++i)
        model.Frame(1.0f / 60);
    EXPECT_EQ(hits, 2);
    // The restart comes while the clip is still playing, and a clip cannot blend into itself, so a
    // copy is added under the name with the suffix.
    EXPECT_TRUE(model.Anim->HasClip("ATTACK_A~twin"));
    // Callers get the plain name, whichever of the two copies is playing. No loop is asked for
    // after the attack, so its name still stands.
    EXPECT_EQ(model.Rig->CurrentClip(), "ATTACK_A");
}

TEST_F(CharacterRigTest, RefusalsSayWhy) {
    RigModel model = Player();
    model.Rig->Attacks.clear();
    EXPECT_FALSE(model.Rig->PlayAttack(0, {}, false));
    EXPECT_EQ(model.Rig->LastRefusal, "no attack clip (weapon NONE)");
    model.Rig->Attacks = {"MISSING"};
    EXPECT_FALSE(model.Rig->PlayAttack(0, {}, false));
    EXPECT_EQ(model.Rig->LastRefusal, "clip not loaded: MISSING");
    EXPECT_FALSE(model.Rig->PlayOnceClip(""));
    EXPECT_EQ(model.Rig->LastRefusal, "no clip");
    model.Rig->Attacks = {"ATTACK_A"};
    EXPECT_TRUE(model.Rig->PlayAttack(0, {}, false));
    // A start that succeeds clears the last reason; otherwise callers would read an old refusal.
    EXPECT_FALSE(model.Rig->LastRefusal);
    model.Rig->PlayDeath(true);
    // The clip was accepted a moment ago, so death is the only thing that can refuse it now.
    EXPECT_FALSE(model.Rig->PlayAttack(0, {}, false));
    EXPECT_EQ(model.Rig->LastRefusal, "dead");
}

TEST_F(CharacterRigTest, DeathPlaysOnceThenLiesAsACorpseAndReviveGoesBackToTheLoop) {
    RigModel model = Player();
    model.Rig->Play(ZqMotion::Stand, 0.2f);
    model.Rig->PlayDeath(false);
    EXPECT_EQ(model.Rig->CurrentClip(), "DIE");
    // Death may be reported twice; the second call must not keep the rig from reaching the corpse.
    // The 90 frames make 1.5 s, enough for the die clip of one second.
    model.Rig->PlayDeath(false);
    for (int i = 0; i < 90; ++i)
        model.Frame(1.0f / 60);
    EXPECT_TRUE(model.Rig->InCorpse);
    EXPECT_EQ(model.Rig->CurrentClip(), "CORPSE");
    model.Rig->Revive();
    model.Rig->Play(ZqMotion::Walk, 0.2f);
    EXPECT_EQ(model.Rig->CurrentClip(), "WALK");
    EXPECT_FALSE(model.Rig->InCorpse);

    RigModel bare(_scene, {{"STAND", 1}, {"CORPSE", 1}});
    bare.Rig->Stand = "STAND";
    bare.Rig->Corpse = "CORPSE";
    bare.Rig->PlayDeath(false);
    EXPECT_TRUE(bare.Rig->InCorpse) << "without a die clip the corpse shows its last frame at once";
    EXPECT_FLOAT_EQ(bare.Anim->State("CORPSE")->Time, 1);
}

TEST_F(CharacterRigTest, LoopsFollowTheFallbacksAndDoNotRestartTheSameClip) {
    RigModel model = Player();
    CharacterRig& rig = *model.Rig;
    rig.Run.clear();
    rig.Play(ZqMotion::Walk, 0.2f);
    EXPECT_EQ(rig.CurrentClip(), "WALK");
    for (int i = 0; i < 10; ++i)
        model.Frame(1.0f / 60);
    // The serial counts motion changes. It has to stay the same when another motion resolves to
    // the clip that is already playing, or the walk would jump back to its start.
    const int serial = rig.MotionSerial;
    rig.Play(ZqMotion::CombatWalk, 0.2f);  // no clip of its own: the walk goes on
    rig.Play(ZqMotion::Run, 0.2f);         // likewise
    EXPECT_EQ(rig.MotionSerial, serial);
    EXPECT_EQ(rig.ClipOf(ZqMotion::CombatStand), "STAND");
    EXPECT_EQ(rig.ClipOf(ZqMotion::Corpse), "CORPSE");
    rig.Die.clear();
    EXPECT_EQ(rig.ClipOf(ZqMotion::Die), "CORPSE");
    EXPECT_TRUE(IsMove(ZqMotion::CombatRun));
    EXPECT_FALSE(IsMove(ZqMotion::Sit));
}

TEST_F(CharacterRigTest, WallSecondsMatchesTheClock) {
    // Clip time is counted as 4800 ticks a second, but the clock runs 5000, so half a second is
    // 2400 / 5000 = 0.48 s.
    EXPECT_NEAR(CharacterRig::WallSeconds(0.5f, false, 1, 0), 0.48f, 1e-6f);
    EXPECT_NEAR(CharacterRig::WallSeconds(0.5f, true, 1.3f, 0), (2400.0f + 1000) / 6500, 1e-6f);
    // The blend alone takes 1000 / 5000 = 0.2 s, and the 2 in the last place halves it to 0.1. A 0
    // there, as in the lines above, changes nothing.
    EXPECT_NEAR(CharacterRig::WallSeconds(0, true, 1, 2), 0.1f, 1e-6f);
}

TEST(CharacterRigEvents, ABattleUnitsAttackTakesItsHitFramesFromTheUnitDataWhenTheEffectDataHasNone) {
    const GameData data;
    data.Write("units.json", R"({"events": [{"c": "GOLIATH_COMBAT_ATTACK_ARMS_00_03_00", "f": [6, 12]}]})");
    // The clip is asked for in small letters and stored in capitals, so the lookup must ignore
    // case. The frames come back as ticks.
    EXPECT_EQ(CharacterRig::Events("goliath_combat_attack_arms_00_03_00"),
              (std::vector<int32_t>{ZqMotionClock::EventTick(6), ZqMotionClock::EventTick(12)}));
    // A clip with no entry has no events at all, which callers can tell from a list of hits.
    EXPECT_FALSE(CharacterRig::Events("GOLIATH_COMBAT_STAND_ARMS_00_01_00"));
}

}  // namespace
}  // namespace zq
