// The skill scenarios of a login: a press plans the buffs that are due, the debuffs still needed and the attacks,
// and plays them; a second press stops; what is said when nothing can go; when a buff is due; the debuffs that a
// pass leaves on its target.
#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/ScenarioFeature.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/World/WorldModel.h"
#include "Support/Game/GameData.h"
#include "Support/LogCapture.h"

namespace zq {
namespace {

// These codes must match the "i" values of the skill table that the fixture writes: Strike attacks
// a target, Guard buffs the caster and Hex is a debuff on a target.
constexpr uint16_t Strike = 3, Guard = 4, Hex = 5;

class ScenarioFeatureTest : public testing::Test {
protected:
    // The table is written before Start so that it is there when the app comes up. Guard has only
    // zero durations, which the test of due buffs relies on, while Hex has a real one, so it can
    // still be running when the next pass is planned.
    ScenarioFeatureTest() {
        _data.Write("skills.json", R"({"skill": [
            {"i": 3, "name": "Strike", "active": true, "attack": true, "range": 20, "race": [1, 1, 1, 1, 1],
             "dst": [0, 0, 0, 1, 0]},
            {"i": 4, "name": "Guard", "active": true, "race": [1, 1, 1, 1, 1], "dst": [1, 0, 0, 0, 0],
             "dur": [0, 0, 0, 0, 0, 0, 0]},
            {"i": 5, "name": "Hex", "active": true, "race": [1, 1, 1, 1, 1], "dst": [0, 0, 0, 1, 0],
             "range": 20, "dur": [20000, 20000, 20000, 20000, 20000, 20000, 20000]}]})");
        _app.Start();
        _app.Session()->Mover.emplace(0, [](Bytes) { return true; });
        _app.ReplaceMap({0, 0, 0}, 0);
        _app.Session()->AvatarSerial = 7;
        Step3().Send = [this](const Bytes& frame) { return Sent(frame); };
        Combat().Send = [this](const Bytes& frame) { return Sent(frame); };
        Combat().Hp = Combat().Fp = Combat().Sp = 100;
        Combat().CombatMode = true;
    }

    // Bytes 0 and 1 of a frame hold its length, so the op starts at byte 2. Returning true tells
    // the model that the frame went out.
    bool Sent(const Bytes& frame) {
        _sent.push_back(ZqOp{frame[2], frame[3]});
        return true;
    }
    // These accessors look the login up on each call, so a test keeps no reference of its own to
    // it.
    Step3Model& Step3() { return _app.Login()->Step3; }
    CombatModel& Combat() { return _app.Login()->Combat; }
    ScenarioFeature& Scenarios() { return FeatureOf<ScenarioFeature>(*_app.OfLogin()); }
    // The bar is one of the ZqFarmBars, and the log shows its number: 0 for attacks, 1 for buffs,
    // 2 for debuffs.
    void Fill(int i, int bar, std::initializer_list<uint16_t> codes) {
        Scenarios().Scenarios().Item(i)->Fill(bar, std::vector<uint16_t>(codes));
    }
    EntityRef Appear(ObjKind kind, uint32_t serial, glm::vec3 at, uint8_t raceSex = 0) {
        WorldModel& model = _app.Login()->Model;
        model.OnAppear(
            {.Kind = kind, .Index = uint16_t(serial), .Serial = serial, .X = at.x, .Z = at.z, .RaceSex = raceSex});
        EntityRef entity = model.TryGet(kind, serial);
        // The appearance carries only X and Z, so the position is set here as well and the entity
        // stands at its exact place without any tick of the world.
        entity->Pos = at;
        return entity;
    }
    std::string LastSaid() { return Combat().System.empty() ? "" : Combat().System.back(); }
    /// Frames until the pass is over, each answering the cast before.
    void PlayOut() {
        // The cap of 400 frames, 20 s on the clock at 0.05 s each, keeps a pass that never ends
        // from hanging the test. Clearing Pending plays the part of the server's answer to the
        // last cast.
        for (int frame = 0; frame < 400 && Scenarios().ScenarioRun(); ++frame) {
            Step3().Casting.Pending = nullptr;
            _app.App.Clock.Real += 0.05f;
            Scenarios().TickScenario();
        }
        Scenarios().TickScenario();
    }

    // The log is declared before the app, which keeps a reference to it, so it is built first and
    // destroyed last.
    GameData _data;
    MemoryLog _log;
    ZqGameApp _app{_log, ZqGameConfig{}, ZqGameApp::Options{.Deferred = false}};
    std::vector<ZqOp> _sent;
};

TEST_F(ScenarioFeatureTest, APressPlaysTheDueBuffThenTheAttackAndASecondPressOnlyStops) {
    Fill(0, ZqFarmBars::Attack, {Strike});
    // The buff is filled in after the attack, yet it is planned first: the order of the steps
    // comes from the kind of bar, not from the order of filling.
    Fill(0, ZqFarmBars::Buff, {Guard});
    Fill(1, ZqFarmBars::Attack, {Strike});
    Combat().Target = Appear(ObjKind::Monster, 40, {5, 0, 0});

    Scenarios().UseScenario(0);
    ASSERT_NE(Scenarios().ScenarioRun(), nullptr);
    // Slots count from 0 in the code and from 1 in what the player and the log see, so slot 0 is
    // "scenario 1".
    EXPECT_TRUE(_log.Has("scenario 1: 2 steps (Guard (self, bar 1), Strike (target, bar 0)), target")) << _log.Text();
    EXPECT_EQ(Scenarios().ScenarioRun()->Casts, 1) << "the first step goes at once";
    // The sweep is above zero only for the slot whose pass is running, so slot 1 shows none.
    EXPECT_GT(Scenarios().ScenarioSweep(0), 0);
    EXPECT_EQ(Scenarios().ScenarioSweep(1), 0);

    Scenarios().UseScenario(0);
    EXPECT_EQ(Scenarios().ScenarioRun(), nullptr) << "the second press stops it";
    // Passes counts the passes that were started. A press that stops one leaves the count at 1.
    EXPECT_EQ(Scenarios().Passes, 1) << "and starts nothing";

    Scenarios().UseScenario(0);
    Step3().Casting.Pending = nullptr;  // the server answered its first cast
    Scenarios().UseScenario(1);
    ASSERT_NE(Scenarios().ScenarioRun(), nullptr);
    EXPECT_EQ(Scenarios().ScenarioRun()->Index, 1) << "another slot stops the first and starts its own";
    PlayOut();
    EXPECT_EQ(Scenarios().ScenarioRun(), nullptr);
    // Scenario 2 holds only Strike, so its one cast ends the pass. The casts of the stopped
    // scenario are not counted in it.
    EXPECT_TRUE(_log.Has("scenario 2 ended: end, 1 casts, 0 passed")) << _log.Text();
}

TEST_F(ScenarioFeatureTest, WhatIsSaidWhenNothingCanGo) {
    Fill(0, ZqFarmBars::Buff, {Guard});
    Fill(1, ZqFarmBars::Attack, {Strike});
    // A lasting Guard is on: the buffs-only scenario has nothing to do, with or without a target.
    Step3().Effects.Buffs.push_back({.Code = Guard, .Start = 0, .Duration = 0});
    Scenarios().UseScenario(0);
    EXPECT_EQ(LastSaid(), "Scenario 1: nothing to cast now");
    // A player of the own race is no scenario target.
    Combat().Target = Appear(ObjKind::Player, 41, {5, 0, 0}, 1);
    Scenarios().UseScenario(1);
    EXPECT_EQ(LastSaid(), "No target for the scenario");
    Scenarios().UseScenario(2);
    EXPECT_EQ(LastSaid(), "This scenario is empty: set it up in the server menu, Scenarios tab");
    Scenarios().UseScenario(5);
    // Slot 5 is pressed without a scenario to run, and none of the four presses above counts as a
    // pass.
    EXPECT_EQ(Scenarios().Passes, 0);
    EXPECT_EQ(ScenarioFeature::ScenarioTip(2),
              "Scenario 3\nPress: one pass of the scenario. Again while it runs: stop");
}

TEST_F(ScenarioFeatureTest, ABuffIsDueWhenOffOrInItsLastTenthAndALastingOneNever) {
    const SfDef& guard = *ZqStep3Data::Sf(SfDef::SkillType, Guard);
    EXPECT_TRUE(Scenarios().ScenarioBuffDue(guard)) << "not on";
    _app.App.Clock.Real = 1000;
    Step3().Effects.Buffs.push_back({.Code = Guard, .Start = 1000, .Duration = 0});
    EXPECT_FALSE(Scenarios().ScenarioBuffDue(guard)) << "lasting";
    // The table gives no duration, so the running buff's own counts for the tenth.
    Step3().Effects.Buffs.back() = {.Code = Guard, .Start = 905, .Duration = 100};
    EXPECT_TRUE(Scenarios().ScenarioBuffDue(guard)) << "5 of 100 s left";
    // This one ends at 1050 and has 50 s left, well over the 10 s of its last tenth, so it is not
    // due.
    Step3().Effects.Buffs.back() = {.Code = Guard, .Start = 950, .Duration = 100};
    EXPECT_FALSE(Scenarios().ScenarioBuffDue(guard)) << "50 of 100 s left";
}

TEST_F(ScenarioFeatureTest, ADebuffLeftOnOneTargetIsNeededAgainOnTheNext) {
    Fill(0, ZqFarmBars::Attack, {Strike});
    Fill(0, ZqFarmBars::Debuff, {Hex});
    // Both monsters stand 5 away, inside the range of 20 that Strike and Hex have, so distance
    // does not decide which steps are planned.
    const EntityRef a = Appear(ObjKind::Monster, 50, {5, 0, 0});
    const EntityRef b = Appear(ObjKind::Monster, 51, {0, 0, 5});
    Combat().Target = a;
    Scenarios().UseScenario(0);
    EXPECT_TRUE(_log.Has("scenario 1: 2 steps (Hex (target, bar 2)")) << _log.Text();
    // The pass has to be played to its end so that Hex is really cast on A; the next plan leaves
    // it out for that reason.
    PlayOut();
    Scenarios().UseScenario(0);
    EXPECT_TRUE(_log.Has("scenario 1: 1 steps (Strike (target, bar 0))")) << "the hex still runs on A";
    PlayOut();
    Combat().Target = b;
    Scenarios().UseScenario(0);
    // The log keeps the lines of earlier passes, so finding this text once would prove nothing.
    // The first match comes from A, and the second can only come from the pass on B.
    EXPECT_EQ(_log.Count("scenario 1: 2 steps (Hex (target, bar 2)"), 2) << "B needs it";
}

}  // namespace
}  // namespace zq
