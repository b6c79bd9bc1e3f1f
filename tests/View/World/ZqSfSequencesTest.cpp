/*
 * Plays skill casts through ZqSfSequences and checks which clip, effects, sounds and damage calls
 * come out, and when. PlaySf looks a skill up in the published ZqFxData store, picks a clip for
 * the caster's race, weapon and tier, and puts the later steps on a ZqFxSequence node that removes
 * itself when nothing is left to do. It returns a record of the cast that can also be asked for
 * damage on further targets. Effects, sounds and notes leave through the global FxPort hooks,
 * which the tests replace with lists. Time moves only when a test steps a sequence or runs engine
 * frames.
 */
#include <gtest/gtest.h>

#include "Support/Engine/TestEngine.h"
#include "Support/Game/GameData.h"
#include "Support/TempDir.h"
#include "Support/View/FakeFx.h"
#include "Support/View/RigModel.h"
#include "View/Assets/GltfCache.h"
#include "View/Assets/ZqClipLibrary.h"
#include "View/Characters/CharacterView.h"
#include "View/Effects/ZqFxData.h"
#include "View/World/ZqSfSequences.h"
#include "View/World/ZqShots.h"

namespace zq {
namespace {

TEST(ZqFxSequence, RunsActionsByTimeOrClipEventAndGoesWhenDone) {
    HeadlessEngine engine;
    const NodeHandle node = engine.GetScene().Create("FX sequence test");
    const Handle<ZqFxSequence> seq = node->Add<ZqFxSequence>();
    std::vector<std::string> done;
    seq->At(0.2f, [&] {
        // Times count from the start of the sequence, not from the moment of the call. This is
        // added at 0.25 s and runs in the step that reaches 0.35 s; counted from the call it would
        // wait until 0.55 s.
        done.push_back("timed");
        // Appended while the list is walked: runs when due, not lost.
        seq->At(0.3f, [&] { done.push_back("appended"); });
        // Thrown after the nested action was added, so that action must survive the failure as
        // well as the others already waiting.
        throw std::runtime_error("a failing action stops no other");
    });
    // A time below zero is already due at the first step.
    seq->At(-1, [&] { done.push_back("at once"); });
    // With a clip playing, an event action waits for its event and falls back one second after its
    // own time.
    seq->ClipPlays = true;
    seq->AtEvent(1, 0.1f, [&] { done.push_back("event 1"); });
    seq->AtEvent(0, 5, [&] { done.push_back("event 0"); });
    seq->Step(0.05f);
    EXPECT_EQ(done, std::vector<std::string>{"at once"});
    seq->OnClipEvent(0);
    seq->Step(0.05f);
    EXPECT_EQ(done.back(), "event 0") << "the event, long before its fallback time";
    // The total is now 0.25 s, past the 0.2 s of the timed action. Event 1 had its time at 0.1 s
    // but is held until 1.1 s.
    seq->Step(0.15f);
    EXPECT_EQ(done.back(), "timed");
    seq->Step(0.1f);
    EXPECT_EQ(done.back(), "appended");
    EXPECT_TRUE(node) << "event 1 still waits";
    // This brings the total to 1.35 s, past the 1.1 s at which event 1 stops waiting.
    seq->Step(1);
    EXPECT_EQ(done.back(), "event 1") << "a second after its time without the event";
    EXPECT_FALSE(node) << "nothing left, so it goes";
}

class ZqSfSequencesTest : public testing::Test {
protected:
    ZqSfSequencesTest() {
        auto store = std::make_shared<ZqFxData::Store>();
        SfFx skill{.Table = 0, .Index = 7, .Name = "Cleave"};
        skill.Effects = {{.Id = 1, .Script = "cast.json", .Phase = "cast"},
                         {.Id = 2, .Script = "invoke.json", .Phase = "invoke"},
                         {.Id = 3, .Script = "damage.json", .Phase = "damage"},
                         {.Id = 4, .Script = "never.json", .Phase = "damage", .None = true}};
        // Listed with the bow first and the higher sword tier before the lower, so taking the
        // first entry or the first sword entry would give the wrong clip for the caster.
        skill.Clips["Zivoror_Male"] = {{.Clip = "SKILL_A", .Weapon = "TBOW", .Tier = 0, .Events = {0.5f}},
                                       {.Clip = "SKILL_B", .Weapon = "TSWORD", .Tier = 1, .Events = {0.2f, 0.4f}},
                                       {.Clip = "SKILL_C", .Weapon = "TSWORD", .Tier = 0, .Events = {0.2f}}};
        skill.Sounds = {{.Id = 90, .Phase = "damage"}};
        store->Sf[{0, 7}] = skill;
        ZqFxData::Publish(store);
        FxPort::Play = [this](const FxPlay& play) {
            _played.push_back(play);
            // The fake run stands for a started effect, so a sequence has something to hold.
            return _fx.Start(play.Script);
        };
        FxPort::Sound = [this](uint32_t id, Vec3) { _sounds.push_back(id); };
        _caster = Body("caster", "TSWORD");
        _target = Body("target", {});
    }
    ~ZqSfSequencesTest() override {
        FxPort::Play = nullptr;
        FxPort::Sound = nullptr;
        ZqFxData::ResetForTests();
    }
    // An empty weapon also leaves the race unset, so a target made this way has no player clips to
    // choose from.
    Handle<CharacterView> Body(std::string name, std::string weapon) {
        auto model = std::make_unique<RigModel>(
            _engine.GetScene(), std::map<std::string, float>{{"STAND", 1}, {"SKILL_B", 1}, {"SKILL_C", 1}});
        const Handle<CharacterView> view = _root->CreateChild(std::move(name))->Add<CharacterView>();
        if (!weapon.empty()) {
            model->Rig->Race = "Zivoror_Male";
            model->Rig->Weapon = weapon;
        }
        view->SetModel(model->Root);
        // The rig has to outlive this call because the view uses its nodes, so the fixture keeps
        // it.
        _models.push_back(std::move(model));
        return view;
    }
    int Sequences() {
        // Counts by name through the whole tree. Zero after a cast means the sequence node has
        // gone, not just finished its actions.
        int count = 0;
        _root->Visit([&](Node& node) { count += node.Name.starts_with("FX sequence"); }, Search::All);
        return count;
    }

    // _sf is built from the root, the clip library and the shots, and _clips from the cache, so
    // each must be declared before its user.
    HeadlessEngine _engine;
    TempDir _content;
    GltfCache _cache{_content / "out"};
    ZqClipLibrary _clips{_cache};
    NodeHandle _root = _engine.GetScene().Create("ZQ World");
    ZqShots _shots{_root, [] { return Handle<CharacterView>(); }, [] { return 0.0f; }};
    ZqSfSequences _sf{_root, _clips, _shots, [this] { return float(_engine.GetScene().Time.Unscaled); }};
    FakeFx _fx;
    std::vector<FxPlay> _played;
    std::vector<uint32_t> _sounds;
    std::vector<std::unique_ptr<RigModel>> _models;
    Handle<CharacterView> _caster, _target;
};

TEST_F(ZqSfSequencesTest, ASkillPlaysItsClipThenDamagesEachTargetOnceAndLeavesNothing) {
    std::vector<CharacterView*> damaged;
    const auto info =
        _sf.PlaySf(&*_caster, {&*_target}, 0, 7, 1, true, [&](CharacterView* t) { damaged.push_back(t); });
    ASSERT_TRUE(info);
    EXPECT_EQ(info->What, "Cleave");
    EXPECT_EQ(info->Clip, "SKILL_C") << "the caster's weapon, then its tier";
    EXPECT_EQ(info->CastMagics, 1);
    EXPECT_EQ(Sequences(), 1);
    // The damage waits for the event of SKILL_C at 0.2 s, and two frames don't reach it.
    _engine.Frames(2);
    EXPECT_TRUE(damaged.empty());
    _engine.Frames(90);
    EXPECT_EQ(damaged, std::vector<CharacterView*>{&*_target});
    EXPECT_EQ(info->InvokeMagics, 1);
    EXPECT_EQ(info->DamageMagics, 1) << "the effect marked none is not played";
    EXPECT_EQ(_played.back().Script, "damage.json");
    EXPECT_TRUE(_played.back().Essential);
    EXPECT_EQ(_sounds, std::vector<uint32_t>{90});
    EXPECT_TRUE(info->DamageFired);

    // The record remembers whom it has damaged. The sequence has already dealt with _target, so
    // this call does nothing, while a new target still goes through.
    info->DamageOn(&*_target);
    EXPECT_EQ(damaged.size(), 1u) << "once per target";
    const Handle<CharacterView> late = Body("late", {});
    info->DamageOn(&*late);
    EXPECT_EQ(damaged.size(), 2u) << "a target known later still gets its damage";
    EXPECT_EQ(Sequences(), 0) << "the sequence removes itself";
}

TEST_F(ZqSfSequencesTest, WithoutEffectDataTheGenericPathDamagesAfterFourTenths) {
    int damaged = 0;
    const auto info = _sf.PlaySf(&*_caster, {}, 1, 99, 1, true, [&](CharacterView* t) {
        EXPECT_EQ(t, &*_caster) << "no targets: the caster itself";
        ++damaged;
    });
    EXPECT_EQ(info->What, "sf 1/99");
    // At sixty frames a second 22 frames are 0.37 s and 26 are 0.43 s, so the two checks lie on
    // either side of 0.4 s.
    _engine.Frames(22);
    EXPECT_EQ(damaged, 0);
    _engine.Frames(4);
    EXPECT_EQ(damaged, 1);
    EXPECT_TRUE(_played.empty());
    // Without a caster there is no cast and no record.
    EXPECT_FALSE(_sf.PlaySf(nullptr, {}, 0, 7, 1, false, {}));
}

TEST_F(ZqSfSequencesTest, ClipsAndEffectsAreChosenByWeaponTierAndPhase) {
    const SfFx& skill = *ZqFxData::Sf(0, 7);
    // The weapon counts first and then the tier. A sword of tier 2 has no clip of its own and gets
    // SKILL_B of tier 1; an axe matches nothing and gets the first clip in the list.
    const std::tuple<std::string, int, std::string> cases[] = {
        {"TSWORD", 1, "SKILL_B"}, {"TSWORD", 2, "SKILL_B"}, {"TBOW", 2, "SKILL_A"}, {"RAXE", 0, "SKILL_A"}};
    for (const auto& [weapon, tier, clip] : cases) {
        const FxClip* chosen = ZqSfSequences::ChooseClip(skill, "Zivoror_Male", weapon, tier, 1, nullptr);
        ASSERT_TRUE(chosen);
        EXPECT_EQ(chosen->Clip, clip) << weapon << " " << tier;
    }
    // No race, or a race the skill has no clips for, gives no clip at all; another race's clip is
    // not borrowed.
    EXPECT_FALSE(ZqSfSequences::ChooseClip(skill, std::nullopt, "TSWORD", 0, 1, nullptr));
    EXPECT_FALSE(ZqSfSequences::ChooseClip(skill, "Rivo_Male", "TSWORD", 0, 1, nullptr));
    EXPECT_EQ(ZqSfSequences::Pick(skill, "damage", 0, 1, "TSWORD").size(), 1u);
    EXPECT_EQ(ZqSfSequences::Weapon(nullptr), "NONE");
}

TEST_F(ZqSfSequencesTest, AForceWithADeliveryNotesTheModeByName) {
    const GameData data;
    data.Write("skills.json", R"({"force": [{"i": 9, "deliv": 3}, {"i": 10, "deliv": 11}]})");
    // Copies the published store, so the skill from the fixture stays available, and adds the two
    // forces before publishing the copy in its place.
    auto store = std::make_shared<ZqFxData::Store>(*ZqFxData::Data());
    store->Sf[{1, 9}] = {.Table = 1, .Index = 9, .Name = "Bolt"};
    store->Sf[{1, 10}] = {.Table = 1, .Index = 10, .Name = "Hush"};
    ZqFxData::Publish(store);
    std::vector<std::string> notes;
    FxPort::Note = [&](const std::string& line) { notes.push_back(line); };
    const std::pair<int, std::string_view> cases[] = {{9, " delivery 3 Flight"}, {10, " delivery 11 SoundOnly"}};
    for (const auto& [index, ending] : cases) {
        _sf.PlaySf(&*_caster, {&*_target}, 1, index, 1, true, {});
        ASSERT_FALSE(notes.empty());
        EXPECT_TRUE(notes.back().ends_with(ending)) << notes.back();
    }
    // The hook refers to the local list and the fixture's destructor doesn't clear it, so it has
    // to go before the test ends.
    FxPort::Note = nullptr;
}

TEST_F(ZqSfSequencesTest, TheListOfCastsKeepsTheLastFifty) {
    for (int i = 0; i < 55; ++i)
        _sf.PlaySf(&*_caster, {&*_target}, 1, i, 1, false, {});
    EXPECT_EQ(_sf.FxSequences.size(), 50u);
    // Casts 0 to 4 were dropped from the front, leaving 5 to 54. The counter is not cut down with
    // the list and still says 55.
    EXPECT_EQ(_sf.FxSequences.front()->Index, 5);
    EXPECT_EQ(_sf.FxCasts, 55);
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

TEST_F(ZqSfSequencesTest, ACastThatLeftTheListOfRecentCastsStillDeliversItsDamage) {
    int damaged = 0, generic = 0;
    // Nobody keeps either record, and fifty newer casts push them out of the list.
    _sf.PlaySf(&*_caster, {&*_target}, 0, 7, 1, true, [&](CharacterView*) { ++damaged; });
    const Handle<CharacterView> gone = Body("gone", {});
    _sf.PlaySf(&*_caster, {&*gone, &*_target}, 1, 99, 1, true, [&](CharacterView* t) {
        EXPECT_EQ(t, &*_target) << "a target that went is skipped";
        ++generic;
    });
    for (int i = 0; i < 50; ++i)
        _sf.PlaySf(&*_caster, {&*_target}, 1, 100 + i, 1, false, {});
    // 52 casts were made and 50 are kept, so the two that still owe damage are the ones pushed
    // out.
    ASSERT_EQ(_sf.FxSequences.front()->Index, 100);
    // Destroyed after the cast but before its damage is due, so the target list holds one body
    // that no longer exists.
    gone->GetNode().Destroy();
    _engine.Frames(92);
    EXPECT_EQ(damaged, 1);
    EXPECT_EQ(generic, 1);
    _engine.Frames(2);
    EXPECT_EQ(Sequences(), 0);
}

TEST_F(ZqSfSequencesTest, ACasterAndTargetThatGoMidCastLeaveNothingBehind) {
    int damaged = 0;
    const auto info = _sf.PlaySf(&*_caster, {&*_target}, 0, 7, 1, true, [&](CharacterView*) { ++damaged; });
    _engine.Frames(2);
    // Both go while the damage step is still waiting. The sequence hangs under the world root, not
    // under the caster, and must still run to its end and remove itself.
    _target->GetNode().Destroy();
    _caster->GetNode().Destroy();
    _engine.Frames(120);
    EXPECT_EQ(damaged, 0) << "no damage step for a target that is gone";
    EXPECT_EQ(Sequences(), 0);
    // The test still holds the record after the sequence has gone; asking it for damage on null
    // does nothing.
    info->DamageOn(nullptr);
    EXPECT_EQ(damaged, 0);
}

}  // namespace
}  // namespace zq
