/*
 * Checks the cast and gesture side of the world view: race codes, the placeholder glow, view
 * lookup by combat kind, gesture clips and hit effects. The fixture writes a small player skeleton
 * and a jump clip into a temporary folder and binds the view to a world without a combat model, so
 * the tests call Casts directly. Entities enter by emitting the world's Added signal, and Loaded
 * steps frames until the model is there, because a gesture needs a rig to play on.
 */
#include <gtest/gtest.h>

#include "Engine/Render/Primitives.h"
#include "Engine/Render/Renderer.h"
#include "Game/Gestures/ZqGestures.h"
#include "Game/Tables/ZqTables.h"
#include "Game/World/WorldModel.h"
#include "Support/Engine/TestEngine.h"
#include "Support/Game/GameData.h"
#include "Support/TempDir.h"
#include "Support/View/ModelFiles.h"
#include "View/Characters/CharacterRig.h"
#include "View/Characters/CharacterView.h"
#include "View/World/ZqCasts.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

// A name that is not in the list falls back to 0, the same code as Zivoror_Male.
TEST(ZqCasts, RaceCodesOfSkeletons) {
    const std::pair<std::string_view, int> races[] = {{"Zivoror_Male", 0}, {"Zivoror_Female", 1}, {"Rivo_Male", 2},
                                                      {"Rivo_Female", 3},  {"Davadezi", 4},       {"x", 0}};
    for (const auto& [skel, code] : races)
        EXPECT_EQ(ZqCasts::RaceOf(skel), code) << skel;
}

TEST(ZqFxPlaceholder, GrowsAndFadesOverItsLifeThenGoes) {
    HeadlessEngine engine;
    const NodeHandle node = engine.GetScene().Create("glow");
    node->SetLocalScale(Vec3(1));
    const MaterialPtr material = ZqCasts::FxMaterial({1, 0.5f, 0, 0.8f});
    node->Add<MeshRenderer>(Primitives::Sphere(), material);
    const Handle<ZqFxPlaceholder> glow = node->Add<ZqFxPlaceholder>();
    // Life is set before Init and the first Step, so both steps below measure against 0.5 s.
    glow->Life = 0.5f;
    glow->Init({1, 0.5f, 0, 0.8f});
    // Half the life: the scale has gone from 1 to 2.5 and the alpha from 0.8 to 0.4, while the
    // green of 0.5 stays.
    glow->Step(0.25f);
    EXPECT_FLOAT_EQ(node->LocalScale().x, 2.5f);
    EXPECT_FLOAT_EQ(material->GetColor("_BaseColor").A, 0.4f);
    EXPECT_FLOAT_EQ(material->GetColor("_BaseColor").G, 0.5f);
    glow->Step(0.25f);
    // The second step reaches the full life and destroys the node, which empties the handle. The
    // material is still held by its own pointer, so its blend state can be read afterwards.
    EXPECT_FALSE(node);
    EXPECT_EQ(material->State().Destination, BlendFactor::One) << "added onto the picture";
}

class ZqCastsWorld : public testing::Test {
protected:
    ZqCastsWorld() {
        // A skeleton that brings a clip of its own, so that the body has an animation component.
        _content.Write("out/Character/Player/Zivoror_Male_skeleton.glb", ModelFileWriter::Clips({"idle"}, 1));
        const std::string prefix(ZqTables::PlayerModel(0).Prefix);
        // The clip name is looked up rather than written out, so that the index, the clip file and
        // the check in the gesture test agree on it.
        _jump = *ZqGestures::ClipName(prefix, ZqGestures::Jump.Id);
        _content.Write("out/Character/Player/Anim/Zivoror_Male/index.json",
                       R"({"race": "Zivoror_Male", "clips": [{"name": ")" + _jump +
                           R"(", "file": "Anim/jump.glb", "length": 1}]})");
        _content.Write("out/Anim/jump.glb", ModelFileWriter::Clip(_jump, 1));
        _view.Bind(&_world, nullptr);
    }
    // Emits the entity and waits for its files to load, one frame at a time. The view may be null
    // or without a model if that fails, so callers assert on it before use.
    CharacterView* Loaded(const EntityRef& entity) {
        _world.Added.Emit(entity);
        CharacterView* view = _view.ViewOf(entity.get());
        EXPECT_TRUE(Eventually([&] {
            _engine.Frames(1);
            return view && view->HasModel();
        }));
        return view;
    }
    // Looks only at the scene's root nodes and adds one for each with the placeholder's name.
    int Glows() {
        int count = 0;
        for (const NodeHandle& root : _engine.GetScene().Roots())
            count += root->Name == "FX placeholder";
        return count;
    }

    GameData _data;
    TempDir _content;
    HeadlessEngine _engine;
    ZqWorldView _view{_engine.GetScene(), _content / "out"};
    GameClock _clock;
    WorldModel _world{_clock};
    std::string _jump;
};

// The player and the stone share serial 5, so the combat kind alone has to tell them apart. The
// stone is a Monster by Kind, yet its WireKind files it under the holy key, and a plain Monster
// lookup must miss it.
TEST_F(ZqCastsWorld, FindsViewsByCombatKindAndHolyStonesByTheirHolyKey) {
    auto player = std::make_shared<WorldEntity>();
    player->Serial = 5;
    player->Pos = {40, 0, 40};
    auto stone = std::make_shared<WorldEntity>();
    stone->Kind = ObjKind::Monster;
    stone->Serial = 5;
    stone->WireKind = WorldEntity::HolyStoneWire;
    _world.Added.Emit(player);
    _world.Added.Emit(stone);
    EXPECT_EQ(_view.Casts.ViewOf(CombatKind::Player, 5), _view.ViewOf(player.get()));
    EXPECT_EQ(_view.Casts.ViewOf(CombatKind::HolyStone, 5), _view.ViewOf(stone.get()));
    EXPECT_FALSE(_view.Casts.ViewOf(CombatKind::Monster, 5)) << "never by the plain key";
    EXPECT_FALSE(_view.Casts.ViewOf(CombatKind::Player, 6));
}

TEST_F(ZqCastsWorld, AJumpWithoutJumpClipsPlaysTheGestureClipOfTheRace) {
    auto player = std::make_shared<WorldEntity>();
    player->Serial = 7;
    player->Pos = {40, 0, 40};
    CharacterView* view = Loaded(player);
    ASSERT_TRUE(view && view->Rig());
    EXPECT_EQ(view->Rig()->Race, "Zivoror_Male");
    EXPECT_TRUE(_view.Casts.PlayGesture(7, 17, false));
    // The clip may not be playing as soon as PlayGesture returns true, so the test steps frames
    // until it is current.
    EXPECT_TRUE(Eventually([&] {
        _engine.Frames(1);
        return view->Rig()->CurrentClip() == _jump;
    }));
    EXPECT_FALSE(_view.Casts.PlayGesture(7, 0, false)) << "a gesture that the race does not list";
    EXPECT_FALSE(_view.Casts.PlayGesture(8, 17, false)) << "nobody";
}

TEST_F(ZqCastsWorld, AHitGlowRisesOnItsTargetAndCountsEvenWithoutOne) {
    auto player = std::make_shared<WorldEntity>();
    player->Serial = 9;
    player->Pos = {40, 0, 40};
    CharacterView* view = Loaded(player);
    ASSERT_TRUE(view);
    // Only the difference is checked: both calls count, although serial 10 has no view and gets no
    // glow.
    const int hits = _view.Casts.HitEffects;
    _view.Casts.PlayHitEffect(CombatKind::Player, 9, true);
    _view.Casts.PlayHitEffect(CombatKind::Player, 10, true);
    EXPECT_EQ(_view.Casts.HitEffects, hits + 2);
    ASSERT_EQ(Glows(), 1);
    // 0.6 s is 36 frames, so 40 see the glow out.
    _engine.Frames(40);
    EXPECT_EQ(Glows(), 0) << "gone after its 0.6 s";
}

}  // namespace
}  // namespace zq
