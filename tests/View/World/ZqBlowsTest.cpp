/*
 * Checks how attack results and the avatar's own sent attacks turn into swings, hits, effects and
 * sounds in the world view. The base fixture binds a view to a world and a combat model with one
 * monster and one player; a test emits a combat signal, steps engine frames and reads the counters
 * on the view's Blows. Model loading is off, so a fighter can swing only once Dress has given it a
 * rig, and static hooks pin the clip rate and hit frame so that frame counts come out exact. A
 * derived fixture adds hooks that record effects and count sounds.
 */
#include <memory>

#include <gtest/gtest.h>

#include "Base/Clock.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/World/WorldModel.h"
#include "Net/Session/ZqMover.h"
#include "Support/Engine/TestEngine.h"
#include "Support/Game/GameData.h"
#include "Support/LogCapture.h"
#include "Support/TempDir.h"
#include "Support/View/FakeFx.h"
#include "Support/View/RigModel.h"
#include "View/Assets/ZqLoading.h"
#include "View/Characters/CharacterView.h"
#include "View/Effects/ZqFxData.h"
#include "View/World/FxPort.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

// Beyond the threshold only the height difference decides: a Dy of 40 gives height 0 and -40 gives
// 2. Within it the part decides when Player is set, so parts 0, 3, 4 and 9 give 0, 1, 2 and 1,
// while part 0 without Player gives 1. The 7.9 case sits just inside the limit of 8.
TEST(ZqBlowsHeight, FollowsTheHeightDifferenceAndTheBodyPart) {
    struct Case {
        float Dy;
        bool Player;
        int Part;
        int Height;
    };
    // At a distance of 50 the threshold is (50 / 30 + 1) x 3 = 8.
    for (const Case c : {Case{40, false, 1, 0}, Case{-40, false, 1, 2}, Case{-5, true, 3, 1}, Case{-5, true, 4, 2},
                         Case{0, true, 0, 0}, Case{0, false, 0, 1}, Case{7.9f, true, 9, 1}}) {
        SCOPED_TRACE(c.Dy);
        const Vec3 target{50, c.Dy, 0};
        EXPECT_EQ(ZqBlows::AttackHeight({0, 0, 0}, 10, target, 10, c.Player, c.Part), c.Height);
    }
}

class ZqBlowsTest : public testing::Test {
protected:
    // Bind comes before the two OnAppear calls, so the view is already attached when the entities
    // arrive and ViewOf can find them in the tests.
    ZqBlowsTest() {
        _data.Write("monsters.json", R"({"monsters": [{"index": 0, "name": "Crab"}]})");
        // Together with the hit event at frame 15, this fixed rate is what the landing times
        // counted below rest on.
        CharacterRig::FpsOverride = 30;
        CharacterRig::EventFrames = [](std::string_view clip) -> std::optional<std::vector<int>> {
            if (clip.starts_with("ATTACK")) return std::vector<int>{15};
            return std::nullopt;
        };
        _view.SetLoadModels(false);
        // Serial 1 stands for the own player in both models. The fighters use 5 and 6, so their
        // blows take the path for others, and only a result with attacker serial 1 belongs to the
        // avatar.
        _combat.SelfSerial = 1;
        _world.SelfSerial = 1;
        _view.Bind(&_world, &_combat);
        _world.OnAppear({.Kind = ObjKind::Monster, .Serial = 5, .X = 30});
        _world.OnAppear({.Kind = ObjKind::Player, .Serial = 6, .X = 60});
        _monster = _world.TryGet(ObjKind::Monster, 5);
        _player = _world.TryGet(ObjKind::Player, 6);
    }
    // Both hooks are static and would carry over into the tests that run after this one.
    ~ZqBlowsTest() override {
        CharacterRig::EventFrames = CharacterRig::DefaultEventFrames;
        CharacterRig::FpsOverride = 0;
    }

    /// Gives a view a model with a stand, a damage and an attack clip.
    Handle<CharacterRig> Dress(CharacterView& view, bool player) {
        RigModel model(_engine.GetScene(), {{"STAND", 2}, {"DAMAGE", 0.5f}, {"ATTACK", 1}});
        model.Rig->Stand = "STAND";
        model.Rig->Damage = "DAMAGE";
        model.Rig->Attacks = {"ATTACK"};
        model.Rig->PlayerRules = player;
        if (player) model.Rig->Race = "Zivoror_Male";
        view.SetModel(model.Root);
        return model.Rig;
    }

    // Builds a result in which monster 5 deals 30 damage to one target. A test that needs another
    // attacker overwrites AttackerKind and AttackerSerial on the copy it gets.
    AttackResult Blow(uint32_t target, CombatKind kind = CombatKind::Player) const {
        return {.AttackerKind = CombatKind::Monster,
                .AttackerSerial = 5,
                .Part = 1,
                .Targets = {{.Kind = kind, .Serial = target, .Damage = 30}}};
    }

    void Frames(int count) { _engine.Frames(count); }

    GameData _data;
    TempDir _content;
    // The order of these members matters: the view takes its scene from the engine, and the combat
    // model is built from the world and both clocks, so each must be declared after what it uses.
    HeadlessEngine _engine;
    ZqWorldView _view{_engine.GetScene(), _content / "out"};
    GameClock _clock;
    WorldModel _world{_clock};
    // No test steps this clock by hand; the swings are timed by engine frames.
    ManualClock _ms;
    CombatModel _combat{_world, _clock, _ms.AsClock()};
    // The send callback drops the bytes and answers true, so a LocalPlayer can be built without a
    // connection.
    ZqMover _mover{1, [](Bytes) { return true; }};
    EntityRef _monster;
    EntityRef _player;
};

TEST_F(ZqBlowsTest, AMonsterHitLandsOnItsFrameOnceAndACutDeliversItAtOnce) {
    const Handle<CharacterRig> attacker = Dress(*_view.ViewOf(_monster.get()), false);
    const Handle<CharacterRig> target = Dress(*_view.ViewOf(_player.get()), true);
    Frames(1);
    // Set so that the check below shows the blow itself stopping the attacker.
    _monster->Moving = true;
    _combat.Attacked.Emit(CombatKind::Monster, 5, Blow(6));
    EXPECT_FALSE(_monster->Moving) << "the attacker stands to swing";
    EXPECT_NEAR(_monster->Yaw, ZqCoords::FacingVantor(_monster->Pos, _player->Pos), 1e-4f);
    EXPECT_TRUE(attacker->InAttackMotion());
    EXPECT_EQ(_view.Blows.HitsShown, 0);
    // Frame 15 is 2400 clip ticks, 0.48 s at 5000 ticks a second: the 29th frame of 1/60 s.
    int frames = 0;
    // The bound of 100 lets a hit that never comes fail the count below instead of hanging the
    // test.
    while (_view.Blows.HitsShown == 0 && frames < 100) {
        Frames(1);
        ++frames;
    }
    // 28 frames are 0.467 s, short of 0.48 s, and 29 are 0.483 s, so the hit falls in the first
    // frame past its event.
    EXPECT_EQ(frames, 29);
    EXPECT_EQ(_view.Blows.HitsShown, 1);
    EXPECT_EQ(target->CurrentClip(), "DAMAGE") << "the target flinches";
    // Another second carries the swing past the end of its clip, where a hit delivered both on its
    // event and at the end would count twice.
    Frames(60);
    EXPECT_EQ(_view.Blows.HitsShown, 1);

    // Moving cuts the next swing short: the hit comes at once, and the cut is counted.
    const int cuts = ZqBlows::CutsOthers;
    _combat.Attacked.Emit(CombatKind::Monster, 5, Blow(6));
    // Two frames in, the swing is running and its hit is still pending, which is the state that a
    // cut has to resolve.
    Frames(2);
    ConsoleCapture log;
    _monster->Moving = true;
    Frames(1);
    EXPECT_EQ(_view.Blows.HitsShown, 2);
    // CutsOthers is static and keeps its value between tests, so only the difference counts.
    EXPECT_EQ(ZqBlows::CutsOthers, cuts + 1);
    EXPECT_NE(log.Text().find("cut by a move"), std::string::npos);
    Frames(60);
    EXPECT_EQ(_view.Blows.HitsShown, 2);
}

// The second hit is delivered while the first is still being handled. This nesting is where one
// hit could be counted twice, so the total is checked in the same frame and again two seconds
// later.
TEST_F(ZqBlowsTest, TwoFightersThatHitEachOtherMidSwingEachLandOnce) {
    const Handle<CharacterRig> monster = Dress(*_view.ViewOf(_monster.get()), false);
    const Handle<CharacterRig> player = Dress(*_view.ViewOf(_player.get()), true);
    Frames(1);
    AttackResult back = Blow(5, CombatKind::Monster);
    back.AttackerKind = CombatKind::Player;
    back.AttackerSerial = 6;
    // Both swing at once. The first hit flinches the other, which cuts its swing and delivers its hit at once,
    // flinching the first inside its own clip step.
    _combat.Attacked.Emit(CombatKind::Monster, 5, Blow(6));
    _combat.Attacked.Emit(CombatKind::Player, 6, back);
    ASSERT_TRUE(monster->InAttackMotion());
    ASSERT_TRUE(player->InAttackMotion());
    for (int i = 0; i < 40 && _view.Blows.HitsShown == 0; ++i)
        Frames(1);
    EXPECT_EQ(_view.Blows.HitsShown, 2) << "the flinched one's hit comes in the same frame";
    Frames(120);
    EXPECT_EQ(_view.Blows.HitsShown, 2) << "no hit lands twice";
    EXPECT_FALSE(monster->InAttackMotion());
    EXPECT_FALSE(player->InAttackMotion());
}

// The combat model outlives the LocalPlayer here. A handler or pointer kept from SpawnAvatar would
// reach a destroyed object when AttackSent fires, so DropAvatar has to run before the player's
// scope ends.
TEST_F(ZqBlowsTest, AnAttackSentAfterTheAvatarWasDroppedTouchesNoPlayer) {
    {
        auto local = std::make_unique<LocalPlayer>(_mover, _ms.AsClock(), Vec3(0), 0);
        Dress(*_view.SpawnAvatar(*local, {}, &_combat), true);
        _view.DropAvatar();
    }  // the player's life ends with its map
    _combat.AttackSent.Emit(_monster, 1);
    EXPECT_FALSE(_view.Blows.AvatarSwing());
    EXPECT_EQ(_view.Blows.BlowsStarted, 0);
}

TEST_F(ZqBlowsTest, AFightShowsTheCapsulesOfFightersWhoseModelsAreNotThereYet) {
    if (ZqLoading::Legacy) GTEST_SKIP() << "with legacy loading the capsules show from the start";
    const NodeHandle capsule = _view.ViewOf(_monster.get())->GetNode().FindChild("Placeholder");
    ASSERT_TRUE(capsule);
    // The capsule starts hidden while the model is awaited; the blow is what brings it out.
    EXPECT_FALSE(capsule->IsActive());
    _combat.Attacked.Emit(CombatKind::Monster, 5, Blow(6));
    EXPECT_TRUE(capsule->IsActive()) << "the attacker";
    EXPECT_TRUE(_view.ViewOf(_player.get())->GetNode().FindChild("Placeholder")->IsActive()) << "its target";
    EXPECT_EQ(_view.FightReveals, 2);
    _combat.Attacked.Emit(CombatKind::Monster, 5, Blow(6));
    EXPECT_EQ(_view.FightReveals, 2) << "a capsule on show is not revealed again";
}

// The attacker stays undressed, so there is no clip to time the hit by. The hit is therefore
// counted during the emit itself, before a single frame has run.
TEST_F(ZqBlowsTest, ABlowWithoutAModelStillShowsItsHitsAndSaysWhy) {
    Dress(*_view.ViewOf(_player.get()), true);
    ConsoleCapture log;
    _combat.Attacked.Emit(CombatKind::Monster, 5, Blow(6));
    EXPECT_EQ(_view.Blows.HitsShown, 1);
    EXPECT_EQ(_view.Blows.BlowsMissing, 1);
    EXPECT_NE(log.Text().find("no blow #1 (result): Monster 5 Crab, no model yet"), std::string::npos) << log.Text();
    AttackResult none = Blow(6);
    none.Targets[0].Damage = 0;
    _combat.Attacked.Emit(CombatKind::Monster, 5, none);
    EXPECT_EQ(_view.Blows.HitsShown, 1) << "damage 0 shows nothing";
    // No entity has this kind and serial, so the attacker lookup itself fails, a different reason
    // from a view that lacks its model.
    _combat.Attacked.Emit(CombatKind::HolyKeeper, 77, Blow(6));
    EXPECT_NE(log.Text().find("no view of attacker HolyKeeper 77"), std::string::npos) << log.Text();
}

// A swing starts when the attack is sent, and the server's result is matched to it later. Results
// that come 2 and 60 frames after the swing join it; one that comes after 210 frames starts a blow
// of its own.
TEST_F(ZqBlowsTest, TheAvatarsResultJoinsItsSwingEarlyLateOrNotAtAll) {
    LocalPlayer local(_mover, _ms.AsClock(), {0, 0, 0}, 0);
    const Handle<CharacterView> avatar = _view.SpawnAvatar(local, {}, &_combat);
    Dress(*avatar, true);
    Dress(*_view.ViewOf(_monster.get()), false);
    Frames(1);
    AttackResult mine = Blow(5, CombatKind::Monster);
    mine.AttackerKind = CombatKind::Player;
    // Equal to the SelfSerial of both models, which makes this the avatar's own result.
    mine.AttackerSerial = 1;

    // Early: the result waits for the swing's hit event.
    _view.Blows.BlowDiag = 1;
    ConsoleCapture log;
    _combat.AttackSent.Emit(_monster, 1);
    ASSERT_TRUE(_view.Blows.AvatarSwing());
    EXPECT_NE(log.Text().find("deg, target Monster moving False"), std::string::npos) << log.Text();
    // The counter was set to 1 and the one logged swing used it up.
    EXPECT_EQ(_view.Blows.BlowDiag, 0);
    Frames(2);
    _combat.Attacked.Emit(CombatKind::Player, 1, mine);
    EXPECT_EQ(_view.Blows.BlowsJoined, 1);
    EXPECT_EQ(_view.Blows.HitsShown, 0);
    Frames(60);
    EXPECT_EQ(_view.Blows.HitsShown, 1);

    // Late: the swing's hit has passed, so the result hits at once.
    Frames(60);
    _combat.AttackSent.Emit(_monster, 1);
    // One second is well past the hit event at 0.48 s, so no event is left for the result to wait
    // for.
    Frames(60);
    _combat.Attacked.Emit(CombatKind::Player, 1, mine);
    EXPECT_EQ(_view.Blows.BlowsJoined, 2);
    EXPECT_EQ(_view.Blows.HitsShown, 2);

    // Very late: 3.5 s after the swing a result plays an attack of its own.
    _combat.AttackSent.Emit(_monster, 1);
    // Read after the swing was sent, so that the one more expected below can only be the result's
    // own attack.
    const int started = _view.Blows.BlowsStarted;
    Frames(210);
    _combat.Attacked.Emit(CombatKind::Player, 1, mine);
    EXPECT_EQ(_view.Blows.BlowsJoined, 2);
    EXPECT_EQ(_view.Blows.BlowsStarted, started + 1);
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

class ZqBlowsFxTest : public ZqBlowsTest {
protected:
    ZqBlowsFxTest() {
        auto store = std::make_shared<ZqFxData::Store>();
        // Table 9 with index 0 is the record that the Crab's blow is expected to find, its monster
        // index being 0 as well.
        SfFx crab{.Table = 9, .Index = 0};
        crab.Effects = {{.Id = 1, .Script = "pinch.json", .Phase = "damage"}};
        store->Sf[{9, 0}] = crab;
        ZqFxData::Publish(store);
        // Records the request before starting the fake run, so a test can read the script, target
        // and flags of each effect.
        FxPort::Play = [this](const FxPlay& play) {
            _played.push_back(play);
            return _fx.Start(play.Script);
        };
        ZqBlows::SwingSound = [this](CharacterView&, int) { ++_swings; };
        ZqBlows::HitSound = [this](CharacterView*, CharacterView&, bool) { ++_hitSounds; };
    }
    // The hooks capture this fixture, so they must be gone before it is. This destructor runs
    // ahead of the base class's, while the view still exists.
    ~ZqBlowsFxTest() override {
        FxPort::Play = nullptr;
        ZqBlows::SwingSound = nullptr;
        ZqBlows::HitSound = nullptr;
        ZqFxData::ResetForTests();
    }

    FakeFx _fx;
    std::vector<FxPlay> _played;
    int _swings = 0;
    int _hitSounds = 0;
};

TEST_F(ZqBlowsFxTest, AHitPlaysItsEffectAndSoundOnTheTargetAtItsFrame) {
    Dress(*_view.ViewOf(_monster.get()), false);
    Dress(*_view.ViewOf(_player.get()), true);
    Frames(1);
    _combat.Attacked.Emit(CombatKind::Monster, 5, Blow(6));
    // Comes in the same instant as the swing that the result started, to show that the repeated
    // sound is held back.
    _view.Blows.PlaySwing(_view.ViewOf(_monster.get()), 1);
    EXPECT_EQ(_swings, 1) << "two swings within 0.15 s sound once";
    EXPECT_TRUE(_played.empty());
    Frames(40);
    ASSERT_EQ(_played.size(), 1u);
    EXPECT_EQ(_played[0].Script, "pinch.json") << "a monster's own damage effect";
    EXPECT_EQ(_played[0].At.Get(), _view.ViewOf(_player.get()));
    EXPECT_TRUE(_played[0].Essential);
    EXPECT_EQ(_hitSounds, 1);
    EXPECT_EQ(_view.Blows.FxHits, 1);
    // By now 50 frames, about 0.83 s, have passed since the first swing sound, so the 0.15 s limit
    // no longer applies.
    Frames(10);
    _view.Blows.PlaySwing(_view.ViewOf(_monster.get()), 1);
    EXPECT_EQ(_swings, 2);
}

// The hit counts at once, but its effect waits in a scene node named FX attack hit. 0.25 s is 15
// frames, so 20 are enough for it to play, and the node must be gone soon after.
TEST_F(ZqBlowsFxTest, ABlowThatCannotPlayShowsItsEffectAQuarterSecondLaterAndLeavesNoSequence) {
    Dress(*_view.ViewOf(_player.get()), true);
    _combat.Attacked.Emit(CombatKind::Monster, 5, Blow(6));
    EXPECT_EQ(_view.Blows.HitsShown, 1);
    EXPECT_TRUE(_played.empty());
    EXPECT_TRUE(_view.WorldRoot->FindChild("FX attack hit"));
    Frames(20);
    EXPECT_EQ(_played.size(), 1u) << "the monster record has no attack clip: 0.25 s";
    Frames(2);
    EXPECT_FALSE(_view.WorldRoot->FindChild("FX attack hit"));
}

}  // namespace
}  // namespace zq
