/*
 * Checks how towers, traps and miners get their models when they enter the world. The fixture
 * writes a small table and one model file, then binds a world view to an empty world. Each test
 * emits an entity through the world's Added signal and steps the engine until its view has
 * settled, then looks at the rig or at the lack of a model.
 */
#include <gtest/gtest.h>

#include "Game/Tables/ZqField.h"
#include "Game/World/WorldModel.h"
#include "Support/Engine/TestEngine.h"
#include "Support/Game/GameData.h"
#include "Support/TempDir.h"
#include "Support/View/ModelFiles.h"
#include "View/Characters/CharacterRig.h"
#include "View/Characters/CharacterView.h"
#include "View/Characters/ZqStructures.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

class ZqStructuresTest : public testing::Test {
protected:
    ZqStructuresTest() {
        _data.Write("field.json", R"({"towers": [{"i": 0, "name": "Tower", "glb": "Character/Field/tower.glb"}],
                                      "traps": [{"i": 0, "name": "Trap", "glb": "Character/Field/none.glb"}]})");
        // The table's path is relative to the "out" folder that the view is given. Only the
        // tower's file is written, so the trap has a definition but nothing to load.
        _content.Write("out/Character/Field/tower.glb",
                       ModelFileWriter::Clips({"TOWER_IDLE", "TOWER_ATTACK", "TOWER_CREATE", "TOWER_DIE"}, 1));
        _view.Bind(&_world, nullptr);
    }

    EntityRef Structure(ObjKind kind, uint32_t serial) {
        auto entity = std::make_shared<WorldEntity>();
        entity->Kind = kind;
        entity->Serial = serial;
        entity->Pos = {50, 0, 50};
        return entity;
    }
    // Announces the entity and runs frames until its view settles. If no view was made the wait
    // can't succeed, and null is returned after a failed expectation, so callers assert the
    // pointer before using it.
    CharacterView* Settled(const EntityRef& entity) {
        _world.Added.Emit(entity);
        CharacterView* view = _view.ViewOf(entity.get());
        EXPECT_TRUE(Eventually([&] {
            _engine.Frames(1);
            return view && _view.Views.Settled(*view);
        }));
        return view;
    }

    GameData _data;
    TempDir _content;
    HeadlessEngine _engine;
    ZqWorldView _view{_engine.GetScene(), _content / "out"};
    GameClock _clock;
    WorldModel _world{_clock};
};

TEST_F(ZqStructuresTest, ATowerStandsInItsIdleClipAndPlaysItsBuildOnlyWhenJustPlaced) {
    const EntityRef tower = Structure(ObjKind::Tower, 3);
    // The mark has to be there before the entity is added, because building the view uses it up.
    ZqStructures::Fresh.insert(tower->Key());
    CharacterView* view = Settled(tower);
    ASSERT_TRUE(view && view->HasModel());
    const CharacterRig& rig = *view->Rig();
    EXPECT_EQ(view->Model()->Name, "Tower");
    EXPECT_EQ(rig.Stand, "TOWER_IDLE");
    EXPECT_EQ(rig.CombatStand, "TOWER_IDLE");
    EXPECT_EQ(rig.Attacks, std::vector<std::string>{"TOWER_ATTACK"});
    EXPECT_EQ(rig.Die, "TOWER_DIE");
    // None of the four clips in the file is one for taking damage, so the name stays empty.
    EXPECT_EQ(rig.Damage, "");
    EXPECT_EQ(rig.CurrentClip(), "TOWER_CREATE");
    EXPECT_FALSE(ZqStructures::Fresh.contains(tower->Key())) << "the first build takes it";

    // Removing the tower and running two frames lets the second Settled start over with the same
    // entity and key. The key is no longer in Fresh, so the build clip must not play.
    _world.Removed.Emit(tower);
    _engine.Frames(2);
    CharacterView* again = Settled(tower);
    ASSERT_TRUE(again && again->HasModel());
    EXPECT_NE(again->Rig()->CurrentClip(), "TOWER_CREATE") << "seen again, it is not built again";
}

TEST_F(ZqStructuresTest, AStructureWithoutAFileOrADefinitionKeepsItsCapsule) {
    CharacterView* trap = Settled(Structure(ObjKind::Trap, 4));
    ASSERT_TRUE(trap);
    EXPECT_FALSE(trap->HasModel());
    EXPECT_FALSE(ZqField::Of(ObjKind::Unit, 0));
    // The table lists no miners, so here the definition itself is absent, unlike the trap, where
    // only the file is.
    CharacterView* miner = Settled(Structure(ObjKind::Miner, 5));
    ASSERT_TRUE(miner);
    EXPECT_FALSE(miner->HasModel());
}

}  // namespace
}  // namespace zq
