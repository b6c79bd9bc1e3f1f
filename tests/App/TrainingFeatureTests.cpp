// The training of a login: the loop at the dummy and what stops it, the order of its casts and the server's answers
// that hold a skill back, and the dummies' names.
#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/AutofarmFeature.h"
#include "App/Features/TrainingFeature.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/World/WorldModel.h"
#include "Net/Session/ZqSession.h"
#include "Protocol/ZqWire.h"
#include "Support/Game/GameData.h"
#include "Support/LogCapture.h"

namespace zq {
namespace {

// The first three are routed in as the server's messages; Stop goes the other way and is looked
// for among the sent frames.
constexpr ZqOp State{90, 23}, Dummies{90, 24}, Removed{90, 25}, Stop{90, 19};
// The training's own number for the dummy. Index and serial name the same dummy as a monster of
// the world, and the messages carry all three so that the two can be matched.
constexpr uint16_t DummyId = 2;
constexpr uint16_t DummyIndex = 30;
constexpr uint32_t DummySerial = 3000;
constexpr uint16_t Strike = 3, Jab = 8, Guard = 4;

// Event 1 with `active` starts the training; event 2 ends it and `reason` tells why. An inactive
// state names no dummy: id 0, and all bits set for index and serial.
Bytes StateBody(uint8_t event, uint8_t result, uint8_t reason, bool active) {
    ByteWriter out;
    out.U8(1).U8(event).U8(result).U8(reason).Bool(active).U16(active ? DummyId : 0);
    out.U32(600).U32(0).U32(600).U32(3600).Bool(false).U8(0).U8(10);
    out.U16(active ? DummyIndex : 0xFFFF).U32(active ? DummySerial : 0xFFFFFFFF);
    return out.Take();
}

// Lists the one dummy at (20, 0, 0), where the fixture places the monster; the index and serial at
// the end tie the entry to it.
Bytes DummiesBody() {
    ByteWriter out;
    out.U8(1).U8(1).U32(0x22);
    out.U16(DummyId).U16(0).F32(20).F32(0).F32(0).U16(60).U8(255).U16(0).U16(DummyIndex).U32(DummySerial);
    return out.Take();
}

/// A controller in the world beside the dummy of map 0, with two attacks and a self-buff to train.
class TrainingFeatureTest : public testing::Test {
protected:
    TrainingFeatureTest() {
        // Written before the controller starts, so that the skills are there when it needs them.
        // Strike and Jab are marked as attacks, while Guard is not and is meant for oneself.
        _data.Write("skills.json", R"({"skill": [
            {"i": 3, "name": "Strike", "active": true, "attack": true, "range": 40, "race": [1, 1, 1, 1, 1],
             "dst": [0, 0, 0, 1, 0]},
            {"i": 8, "name": "Jab", "active": true, "attack": true, "range": 40, "race": [1, 1, 1, 1, 1],
             "dst": [0, 0, 0, 1, 0]},
            {"i": 4, "name": "Guard", "active": true, "race": [1, 1, 1, 1, 1], "dst": [1, 0, 0, 0, 0],
             "dur": [30000, 30000, 30000, 30000, 30000, 30000, 30000], "blocks": [{"kind": 3}]}]})");
        _app.Start();
        // Movement frames are accepted and dropped, so they do not show up in _sent.
        _app.Session()->Mover.emplace(0, [](Bytes) { return true; });
        _app.ReplaceMap({0, 0, 0}, 0).Ready = true;
        _app.Session()->State = SessionState::InWorld;
        _app.Session()->AvatarSerial = 7;
        // The same serial as the avatar's and as the target in Hit, so that a hit counts as one on
        // the own character.
        Combat().SelfSerial = 7;
        // Full points in everything, so that no cast is held back for want of them.
        Combat().Hp = Combat().MaxHp = Combat().Fp = Combat().MaxFp = Combat().Sp = Combat().MaxSp = 100;
        // The training, the character and the combat model each have their own way out; all three
        // end in Caught, so _sent holds their frames in one order.
        Training().Link = {.Send = [this](const Bytes& frame) { return Caught(frame); }, .Open = [] { return true; }};
        Step3().Send = [this](const Bytes& frame) { return Caught(frame); };
        Combat().Send = [this](const Bytes& frame) { return Caught(frame); };
        _dummy = Appear(ObjKind::Monster, DummySerial, DummyIndex, {20, 0, 0});
        Training().TrainingSettings().FpPct = 0;
    }

    // Keeps just the operation of the frame. The result of TryRead is used unchecked, so each
    // frame has to be a whole one.
    bool Caught(const Bytes& frame) {
        _sent.push_back(ZqWire::TryRead(frame)->Op);
        return true;
    }
    bool Route(ZqOp op, const Bytes& body) { return _app.App.Router.Route(op, ByteView(body.data(), body.size())); }
    // Time moves where a test sets it, which makes the spacing of casts and the waits repeatable.
    void At(double seconds) { _app.App.Clock.Real = float(seconds); }
    // The list goes first, as the state refers to a dummy by its id. A failed ASSERT here leaves
    // this helper, not the test that called it.
    void Running() {
        Route(Dummies, DummiesBody());
        Route(State, StateBody(1, 0, 0, true));
        ASSERT_TRUE(Training().TrainingPlaying());
    }
    /// Frames of 50 ms for `seconds`, the server answering each cast at once; the codes cast, in order.
    std::vector<uint16_t> Play(double seconds) {
        std::vector<uint16_t> casts;
        const double end = _app.App.Clock.Real + seconds;
        while (_app.App.Clock.Real < end) {
            At(_app.App.Clock.Real + 0.05);
            Training().TickTraining();
            // Plays the server's part: the cast is noted, taken off Pending so that the next can
            // go out, and then answered. With _answer empty it is cleared without any result.
            if (const SfDef* sent = Step3().Casting.Pending) {
                casts.push_back(sent->Code());
                Step3().Casting.Pending = nullptr;
                if (_answer) Step3().SfOneResult.Emit(uint8_t(sent->Type), *_answer);
            }
        }
        return casts;
    }
    EntityRef Appear(ObjKind kind, uint32_t serial, uint16_t index, glm::vec3 at) {
        WorldModel& model = _app.Login()->Model;
        model.OnAppear({.Kind = kind, .Index = index, .Serial = serial, .X = at.x, .Z = at.z});
        EntityRef entity = model.TryGet(kind, serial);
        // Sets the position directly as well, so the distance checks see the entity at `at` from
        // the start.
        entity->Pos = at;
        return entity;
    }
    // The attacker is given twice, to the signal and inside the result, and the two have to agree.
    // The target is serial 7, the own character.
    void Hit(CombatKind kind, uint32_t serial) {
        Combat().Attacked.Emit(kind, serial,
                               AttackResult{.AttackerKind = kind,
                                            .AttackerSerial = serial,
                                            .Targets = {{.Kind = CombatKind::Player, .Serial = 7, .Damage = 3}}});
    }
    std::string LastSaid() { return Combat().System.empty() ? "" : Combat().System.back(); }

    Step3Model& Step3() { return _app.Login()->Step3; }
    CombatModel& Combat() { return _app.Login()->Combat; }
    TrainingFeature& Training() { return FeatureOf<TrainingFeature>(*_app.OfLogin()); }

    GameData _data;
    MemoryLog _log;
    ZqGameApp _app{_log, ZqGameConfig{}, ZqGameApp::Options{.Deferred = false}};
    std::vector<ZqOp> _sent;
    EntityRef _dummy;
    // 0 accepts a cast, another number is the server's reason for holding it back, and no value
    // means no answer.
    std::optional<uint8_t> _answer = 0;
};

TEST_F(TrainingFeatureTest, TheDummyIsNamedAndTheStartRefusesWhatCannotTrain) {
    // Filled in by TrainingStartBlock with the dummy found. Its return value is the reason against
    // starting, or nothing when the training may start.
    const ZqTraining::Dummy* dummy = nullptr;
    EXPECT_EQ(Training().TrainingStartBlock(dummy), "This server has no training");
    Route(Dummies, DummiesBody());
    EXPECT_EQ(_dummy->Name, "Training dummy");
    EXPECT_EQ(_app.Login()->Model.MonsterName(DummyIndex, DummySerial), "Training dummy");
    // The dummy stands at x 20, so from 200 it is too far away. The checks come in turn, each step
    // removing one obstacle to reach the next answer.
    _app.Local()->Pos = {200, 0, 0};
    EXPECT_EQ(Training().TrainingStartBlock(dummy), "Walk up to a training dummy of your race to start");
    _app.Local()->Pos = {0, 0, 0};
    EXPECT_EQ(Training().TrainingStartBlock(dummy), "Choose what to train");
    Training().TrainingSettings().Bars.Fill(ZqFarmBars::Attack, {Strike});
    EXPECT_EQ(Training().TrainingStartBlock(dummy), std::nullopt);
    EXPECT_EQ(dummy->Id, DummyId);
    // The 4 is Guard's code. The body below differs just in its second byte; it is consumed too
    // but must not count as a removal.
    EXPECT_TRUE(Route(Removed, Bytes{1, 0, 0, 4, 0}));
    EXPECT_EQ(Training().TrainingRecast().Removals, 1) << "the removal of Guard reaches the recast rules";
    EXPECT_TRUE(Route(Removed, Bytes{1, 2, 0, 4, 0}));
    EXPECT_EQ(Training().TrainingRecast().Removals, 1) << "what 2 is malformed";
    // Everything else is in order by now, so the autofarm alone is what blocks the start.
    FeatureOf<AutofarmFeature>(*_app.OfLogin()).Autofarm().Active = true;
    EXPECT_EQ(Training().TrainingStartBlock(dummy),
              "Stop the autofarm first: training and autofarm cannot run together");
}

TEST_F(TrainingFeatureTest, CastsGoOldestFirstWithTheSelfBuffAheadAndAreSpacedAtRandom) {
    Training().TrainingSettings().Bars.Fill(ZqFarmBars::Attack, {Strike, Jab});
    Running();
    // No results are sent, so the order below comes from the times of the casts alone.
    _answer.reset();
    const std::vector<uint16_t> casts = Play(1.2);
    ASSERT_GE(casts.size(), 4u);
    // Neither attack has been cast at first, so the order of the bar decides; after that Strike is
    // the one cast longest ago, then Jab, and so on.
    EXPECT_EQ(std::vector<uint16_t>(casts.begin(), casts.begin() + 4),
              (std::vector<uint16_t>{Strike, Jab, Strike, Jab}));
    for (size_t i = 1; i < Training().CastTimes.size(); ++i) {
        const double gap = Training().CastTimes[i] - Training().CastTimes[i - 1];
        // Just under 0.1, to allow for rounding, since the clock is a float.
        EXPECT_GE(gap, 0.099);
        // 0.1 to 0.3 s, on whole decisions of 0.1 s and frames of 50 ms; on a slow run one decision more can pass
        // while the last cast is still on its way.
        EXPECT_LE(gap, 0.46) << "0.1 to 0.3 s, on whole decisions of 0.1 s and frames of 50 ms";
    }
}

TEST_F(TrainingFeatureTest, AnAnswerOfTwelveHoldsTheSelfBuffWhileItsEffectIsOn) {
    Training().TrainingSettings().Bars.Fill(ZqFarmBars::Buff, {Guard});
    Running();
    // Matches the start of the effect below. It lasts to 160, and the two waits end near 111.3, so
    // it cannot run out by itself during the test.
    At(100);
    _answer = 12;
    EXPECT_EQ(Play(0.3), std::vector<uint16_t>{Guard});
    Step3().Effects.Buffs.push_back({.Code = Guard, .Start = 100, .Duration = 60});
    // The server would accept now, so what keeps Guard from being cast is the effect and not
    // another refusal.
    _answer = 0;
    EXPECT_TRUE(Play(11).empty()) << "not cast while the effect is on";
    // The effect is removed, not left to expire, which shows that the loop looks at the effects
    // held at that moment.
    Step3().Effects.Buffs.clear();
    EXPECT_EQ(Play(0.3), std::vector<uint16_t>{Guard}) << "cast again once the effect is gone";
}

TEST_F(TrainingFeatureTest, WhatStopsTheLoopAndWhatDoesNot) {
    Training().TrainingSettings().Bars.Fill(ZqFarmBars::Attack, {Strike});
    Running();
    Hit(CombatKind::Npc, 55);
    EXPECT_TRUE(Training().TrainingPlaying()) << "an NPC's hit does not stop it";
    // The signal stops the training at once, with no tick in between.
    Hit(CombatKind::Monster, 56);
    EXPECT_FALSE(Training().TrainingPlaying());
    EXPECT_EQ(LastSaid(), "Training stopped: you are under attack");
    // A stop decided on this side has to be told to the server, and just once.
    EXPECT_EQ(int(std::ranges::count(_sent, Stop)), 1);

    At(10);
    Running();
    const EntityRef other = Appear(ObjKind::Monster, 4000, 31, {30, 0, 0});
    // Sets up what a player's own attack looks like: a target other than the dummy, with the
    // attack on.
    Combat().Select(other);
    Combat().Attacking = true;
    // Ticks are needed here, because the loop finds the other target when it looks at the combat
    // model; the hit above came as a signal.
    Play(0.2);
    EXPECT_FALSE(Training().TrainingPlaying());
    EXPECT_EQ(LastSaid(), "Training stopped: you attacked another target yourself");

    Running();
    // The server ends it this time: event 2 with reason 3, which is turned into the message about
    // today's time.
    Route(State, StateBody(2, 0, 3, false));
    EXPECT_FALSE(Training().TrainingPlaying());
    EXPECT_EQ(LastSaid(), "Training stopped: today's time is used up");
}

TEST_F(TrainingFeatureTest, WithTheNormalAttackAndNothingChosenTheDummyIsAttacked) {
    // No bar is filled, so there is nothing to cast and the normal attack is all the training has
    // to do.
    Training().TrainingSettings().NormalAttack = true;
    Running();
    Play(0.2);
    // Nobody selected the dummy: the ticks chose it, started the attack and switched to combat
    // mode.
    EXPECT_EQ(Combat().Target, _dummy);
    EXPECT_TRUE(Combat().Attacking);
    EXPECT_TRUE(Combat().CombatMode);
}

}  // namespace
}  // namespace zq
