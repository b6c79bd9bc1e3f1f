/*
 * Drives a world view in a headless engine: entities are announced through the world model's Added
 * and Removed events, frames are stepped, and the resulting nodes, models, pick results and
 * counters are checked. Model files are small boxes written to a temporary directory and read on
 * workers, so a test either steps frames until a condition holds or shuts a PoolGate to keep the
 * workers back. Several switches are static and outlive a test, such as the view distance and the
 * covered flag, so a test that changes one puts it back at its end.
 */
#include <memory>

#include <gtest/gtest.h>

#include "Base/Clock.h"
#include "Engine/Render/Primitives.h"
#include "Engine/Render/Renderer.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/World/WorldModel.h"
#include "Net/Session/ZqMover.h"
#include "Support/Engine/TestEngine.h"
#include "Support/Game/GameData.h"
#include "Support/PoolGate.h"
#include "Support/TempDir.h"
#include "Support/View/ModelFiles.h"
#include "Support/View/ModernMaps.h"
#include "View/Assets/Ground/ZqGroundItemTag.h"
#include "View/Assets/Modern/ZqCharacterPbr.h"
#include "View/Assets/Modern/ZqPbrSwitch.h"
#include "View/Assets/ZqLoading.h"
#include "View/Assets/ZqMonsterVariants.h"
#include "View/Characters/CharacterRig.h"
#include "View/Characters/CharacterView.h"
#include "View/Characters/ZqHiddenReasons.h"
#include "View/Map/Environment/MapEnvironment.h"
#include "View/World/ZqFadeIn.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

// The members are built in the order they are declared, and that order matters: the view's
// initializer needs both the engine's scene and the content directory, and the world needs the
// clock.
class ZqWorldViewTest : public testing::Test {
protected:
    // Runs after all members exist, so the view was built before these files were written; they
    // only have to be there before a test binds the world and adds entities. Only index 0 has a
    // model on disk. Indices 1 and 2 name a file that is never written, which gives the tests a
    // load that fails.
    ZqWorldViewTest() {
        _data.Write("monsters.json",
                    R"({"monsters": [{"index": 0, "name": "Slime", "glb": "Character/Monster/slime.glb"},
                                                      {"index": 1, "name": "Ghost", "glb": "Character/Monster/none.glb"},
                                                      {"index": 2, "name": "Wingnip", "glb": "Character/Monster/none.glb", "flies": 1}]})");
        _content.Write("out/Character/Monster/slime.glb", ModelFileWriter::Box(8, 10, "slime"));
        // The one player file on disk. The tests that wait for a player's model depend on it.
        _content.Write("out/Character/Player/Zivoror_Male_skeleton.glb", ModelFileWriter::Box(6, 16, "body"));
    }

    // The name is "Slime" whatever the record index, so the ghost's node is called "Monster 15
    // Slime" too. The serial is what tells two monsters apart by name.
    EntityRef Monster(uint32_t serial, uint16_t recIndex, Vec3 pos = {50, 0, 50}) {
        auto entity = std::make_shared<WorldEntity>();
        entity->Kind = ObjKind::Monster;
        entity->Serial = serial;
        entity->RecIndex = recIndex;
        entity->Name = "Slime";
        entity->Pos = pos;
        return entity;
    }

    void Frames(int count) { _engine.Frames(count); }
    // Counts the nodes below the world root whose name matches exactly. Each comparison adds 0 or
    // 1, so the tests can tell "gone" (0) from "there once" (1) and from a duplicate.
    size_t Alive(std::string_view name) {
        size_t count = 0;
        _view.WorldRoot->Visit([&](Node& node) { count += node.Name == name; }, Search::All);
        return count;
    }

    GameData _data;
    TempDir _content;
    HeadlessEngine _engine;
    // Has to stay below the engine and the content directory, as its initializer reads both.
    ZqWorldView _view{_engine.GetScene(), _content / "out"};
    GameClock _clock;
    WorldModel _world{_clock};
};

TEST_F(ZqWorldViewTest, AnEntityGetsAPlaceholderAtOnceAndItsModelLater) {
    // Binding comes before the first Added; the view learns of entities through the world it is
    // bound to.
    _view.Bind(&_world, nullptr);
    // The model's file is read on a worker, which must not finish before the placeholder is looked at.
    PoolGate gate;
    const EntityRef slime = Monster(7, 0);
    _world.Added.Emit(slime);
    _world.Added.Emit(slime);
    ASSERT_EQ(_view.Spawned(), 1) << "a second Added is ignored";
    CharacterView* view = _view.ViewOf(slime.get());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetNode().Name, "Monster 7 Slime");
    // The capsule already gives the entity a pick box, 7.2 wide and 12 high, so it can be picked
    // while its model is still loading.
    EXPECT_NEAR(view->Pick()->Size().x, 7.2f, 1e-5f);
    EXPECT_FLOAT_EQ(view->Pick()->Size().y, 12);
    EXPECT_TRUE(view->GroundSnap);
    // On the way from the entity to its node x and z change sign: (50, 0, 50) becomes (-50, 0,
    // -50).
    EXPECT_EQ(view->GetNode().LocalPosition(), Vec3(-50, 0, -50));
    // A model that loads at once may already have replaced the capsule; otherwise the capsule waits, hidden.
    const NodeHandle placeholder = view->GetNode().FindChild("Placeholder");
    // Comparing the two as booleans for inequality demands exactly one of them: either the capsule
    // or the model, never both and never neither.
    EXPECT_NE(bool(placeholder), view->HasModel());
    // Legacy loading shows the capsule during the wait; otherwise it exists but is switched off.
    if (placeholder) EXPECT_EQ(placeholder->IsActive(), ZqLoading::Legacy);

    gate.Open();
    // Each try also runs a frame, because the worker's result still has to be attached in the
    // scene. Waiting without frames could go on for ever.
    EXPECT_TRUE(Eventually([&] {
        Frames(1);
        return view->HasModel();
    }));
    // The handle was taken while the capsule lived and reads as false once its node is gone, so no
    // new search is needed.
    EXPECT_FALSE(placeholder) << "the model replaced the capsule";
    EXPECT_TRUE(view->Model()->Get<CharacterRig>());
    // Settled means that the load has come to an end, with or without a model; a missing file
    // settles as well.
    EXPECT_TRUE(_view.Views.Settled(*view));
    EXPECT_GT(view->Height, 9.9f) << "the pick box fits the model";
}

TEST_F(ZqWorldViewTest, AMissingModelShowsTheCapsule) {
    _view.Bind(&_world, nullptr);
    const EntityRef ghost = Monster(8, 1);
    _world.Added.Emit(ghost);
    CharacterView* view = _view.ViewOf(ghost.get());
    ASSERT_TRUE(Eventually([&] {
        Frames(1);
        return _view.Views.Settled(*view);
    }));
    EXPECT_FALSE(view->HasModel());
    const NodeHandle placeholder = view->GetNode().FindChild("Placeholder");
    ASSERT_TRUE(placeholder);
    // Once the load has failed nothing will replace the capsule, so it is switched on in either
    // loading mode.
    EXPECT_TRUE(placeholder->IsActive());
    int ready = 0, total = 0;
    _view.CharactersReady({50, 0, 50}, 0, ready, total);
    // A character whose load failed counts as ready. Otherwise one missing file would keep whoever
    // waits for ready to equal total waiting without end.
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(total, 1);
}

TEST_F(ZqWorldViewTest, ABattleUnitWhosePartsAreUnknownShowsItsCapsuleAndNoOtherModel) {
    // The store at index 0 has a model that can be loaded, and the unit below leaves its record
    // index at the default. If the unit were looked up among the stores, a real model would appear
    // and the test would notice.
    _data.Write("stores.json", R"({"stores": [{"index": 0, "name": "Smith", "glb": "Character/Monster/slime.glb"}]})");
    _view.Bind(&_world, nullptr);
    auto unit = std::make_shared<WorldEntity>();
    unit->Kind = ObjKind::Unit;
    unit->Serial = 9;
    _world.Added.Emit(unit);
    CharacterView* view = _view.ViewOf(unit.get());
    ASSERT_TRUE(Eventually([&] {
        Frames(1);
        return _view.Views.Settled(*view);
    }));
    EXPECT_FALSE(view->HasModel()) << "not the model of the store it does not have";
    EXPECT_TRUE(view->GetNode().FindChild("Placeholder")->IsActive());
}

TEST_F(ZqWorldViewTest, AModelIsReadyOnlyOnceItsModernMaterialsAreThere) {
    // The maps belong to a material called "skin", while the slime's box was written with "slime".
    // The loaded model therefore finds no modern maps, and only the cape added later has some to
    // wait for.
    ModernMaps::Write(_content, "Character/Monster/slime.glb", "skin");
    ZqCharacterPbr::Clear();
    // The override is static and forces the modern look on, whatever the settings say. It is taken
    // back at the end, or later tests would run with it.
    ZqCharacterPbr::SetOverride(true);
    _view.Bind(&_world, nullptr);
    const EntityRef slime = Monster(7, 0);
    _world.Added.Emit(slime);
    CharacterView* view = _view.ViewOf(slime.get());
    ASSERT_TRUE(Eventually([&] {
        Frames(1);
        return _view.Views.Settled(*view) && view->HasModel();
    }));
    const Handle<ZqPbrSwitch> look = view->Model()->Get<ZqPbrSwitch>();
    ASSERT_TRUE(look) << "the factory hands every model to the modern look";
    // The switch sits on the model's root and must know of every renderer below it, or part of the
    // model would keep the other look.
    EXPECT_EQ(look->Renderers(), int(view->Model()->GetAllInChildren<Renderer>(Search::All).size()));
    int ready = 0, total = 0;
    _view.CharactersReady({50, 0, 50}, 0, ready, total);
    EXPECT_EQ(ready, 1) << "a model without modern maps is ready at once";

    // A part whose maps are still being read keeps the model from counting as ready.
    std::optional<PoolGate> gate(std::in_place);
    const NodeHandle cape = view->Model()->CreateChild("cape");
    // The mesh may be null, since only the material's name decides which maps are wanted.
    cape->Add<MeshRenderer>(nullptr, ModernMaps::Classic("skin"));
    // Passing the model as the last argument adds the cape to the model's own switch, which is why
    // that switch turns pending and not one on the cape.
    ZqCharacterPbr::Attach(cape, "Character/Monster/slime.glb", view->Model());
    ASSERT_TRUE(look->Pending());
    std::vector<std::string> missing;
    // The optional list receives the node names of the characters that are not ready yet, here
    // "Monster 7 Slime".
    _view.CharactersReady({50, 0, 50}, 0, ready, total, &missing);
    EXPECT_EQ(ready, 0);
    EXPECT_EQ(missing, std::vector<std::string>{"Monster 7 Slime"});
    gate.reset();
    EXPECT_TRUE(Eventually([&] {
        Frames(1);
        _view.CharactersReady({50, 0, 50}, 0, ready, total);
        return ready == 1;
    }));
    ZqCharacterPbr::Clear();
    ZqCharacterPbr::SetOverride(std::nullopt);
}

TEST_F(ZqWorldViewTest, AFighterRevealedBeforeItsModelCameFadesItInWithoutWaitingForItsMaps) {
    if (ZqLoading::Legacy) GTEST_SKIP() << "with legacy loading nothing fades";
    ModernMaps::Write(_content, "Character/Monster/slime.glb", "skin");
    ZqCharacterPbr::Clear();
    ZqCharacterPbr::SetOverride(true);
    // Keeps the view from loading models on its own. The test hands them over itself and so
    // decides when they arrive.
    _view.SetLoadModels(false);
    _view.Bind(&_world, nullptr);
    ZqLoading::Covered = false;
    const EntityRef fighter = Monster(40, 0), bystander = Monster(41, 0);
    _world.Added.Emit(fighter);
    _world.Added.Emit(bystander);
    CharacterView* fought = _view.ViewOf(fighter.get());
    // The reveal comes before the model, so it must switch on the waiting capsule now and be
    // remembered until the model is attached.
    _view.RevealFighter(fought);
    EXPECT_TRUE(fought->GetNode().FindChild("Placeholder")->IsActive());
    EXPECT_EQ(_view.FightReveals, 1);

    // Both models arrive while their modern maps still load.
    std::optional<PoolGate> gate(std::in_place);
    // Plays the end of a load: builds a model whose maps are still to be read, gives it the modern
    // look, and attaches it to the view through the same route as a loaded one.
    const auto arrive = [&](CharacterView& view) {
        const NodeHandle model = _engine.GetScene().Create("model");
        model->CreateChild("body")->Add<MeshRenderer>(Primitives::Cube(), ModernMaps::Classic("skin"));
        ZqCharacterPbr::Attach(model, "Character/Monster/slime.glb");
        // The small coroutine takes the model as a parameter and captures nothing. Parameters are
        // copied into the coroutine's frame, whereas captures would die with the temporary lambda
        // while the task could still need them.
        view.Spawn(EntityViews::AttachModel(
            Handle<CharacterView>(&view), [](NodeHandle m) -> Task<NodeHandle> { co_return m; }(model), {}, {},
            _view.Views.OnAttached));
        return model;
    };
    const NodeHandle foughtModel = arrive(*fought);
    const NodeHandle quietModel = arrive(*_view.ViewOf(bystander.get()));
    Frames(2);
    ASSERT_TRUE(foughtModel->Get<ZqFadeIn>() || foughtModel->Get<ZqPbrSwitch>());
    ASSERT_TRUE(quietModel->Get<ZqPbrSwitch>()->Pending());
    // The fighter's handle may be empty, as its fade can already be over and gone after two
    // frames. The bystander's cannot: the gate holds its maps back, and its fade waits for them.
    const Handle<ZqFadeIn> hurried = foughtModel->Get<ZqFadeIn>(), waiting = quietModel->Get<ZqFadeIn>();
    ASSERT_TRUE(waiting);
    EXPECT_FALSE(waiting->Fading()) << "an unfought model waits for its maps";
    EXPECT_TRUE(!hurried || hurried->Fading()) << "a fighter's model is on show at once";
    // A fade is counted when it is given to a model, not when it starts, so the bystander's
    // waiting one is included.
    EXPECT_EQ(_view.FadeIns, 2);
    // The workers are let go before the cached looks are cleared, so that no read stays held up
    // beyond the test.
    gate.reset();
    ZqLoading::Covered = true;
    ZqCharacterPbr::Clear();
    ZqCharacterPbr::SetOverride(std::nullopt);
}

TEST_F(ZqWorldViewTest, APlayerRebuiltBeforeItsFadeInBeginsIsDrawn) {
    if (ZqLoading::Legacy) GTEST_SKIP() << "with legacy loading nothing fades";
    _view.SetLoadModels(false);
    _view.Bind(&_world, nullptr);
    ZqLoading::Covered = false;
    auto player = std::make_shared<WorldEntity>();
    player->Serial = 12;
    player->Name = "Bea";
    _world.Added.Emit(player);
    CharacterView& view = *_view.ViewOf(player.get());
    const auto arrive = [&] {
        const NodeHandle model = _engine.GetScene().Create("model");
        // Returned to the caller because the last check asks about the renderer of the second
        // model, not of the one it replaces.
        const Handle<MeshRenderer> body = model->CreateChild("body")->Add<MeshRenderer>(Primitives::Cube(), nullptr);
        view.Spawn(EntityViews::AttachModel(
            Handle<CharacterView>(&view), [](NodeHandle m) -> Task<NodeHandle> { co_return m; }(model), {}, {},
            _view.Views.OnAttached));
        return body;
    };
    // The default looks come first and begin to fade in; the full looks rebuild the body before the fade starts.
    arrive();
    // No frame has run yet and the fade is already counted, so the attachment happens within
    // Spawn. The second arrival therefore meets a fade that was given but has not begun.
    ASSERT_EQ(_view.FadeIns, 1);
    const Handle<MeshRenderer> body = arrive();
    // Enough frames for the second model's fade to end, after which nothing may keep the body
    // hidden.
    Frames(40);
    // Reasons for hiding are asked of the character's node, which outlives a replaced model. A
    // reason left behind by the first fade would keep the new body undrawn for good.
    EXPECT_FALSE(ZqHiddenReasons::IsHidden(view.GetNode()));
    EXPECT_FALSE(body->ForcedOff);
    ZqLoading::Covered = true;
}

TEST_F(ZqWorldViewTest, AMonsterTakesTheScaleOfItsLook) {
    _data.Write("monsters.json",
                R"({"monsters": [{"index": 0, "name": "Slime", "glb": "Character/Monster/slime.glb",
                                  "code": "SLIME", "scale": 2.5}]})");
    // The variants are kept in static state, so they are reset after the table is rewritten and
    // before it is used, and once more at the end so that the scale of 2.5 does not reach other
    // tests.
    ZqMonsterVariants::Reset();
    _view.Bind(&_world, nullptr);
    const EntityRef slime = Monster(7, 0);
    _world.Added.Emit(slime);
    CharacterView* view = _view.ViewOf(slime.get());
    ASSERT_TRUE(Eventually([&] {
        Frames(1);
        return view->HasModel();
    }));
    EXPECT_EQ(view->Model()->LocalScale(), Vec3(2.5f));
    ZqMonsterVariants::Reset();
}

TEST_F(ZqWorldViewTest, AnEntityRemovedWhileItsModelLoadsLeavesNothing) {
    _view.Bind(&_world, nullptr);
    const EntityRef slime = Monster(9, 0);
    _world.Added.Emit(slime);
    // Follows Added with no frame in between, so the view is removed while its load is still under
    // way.
    _world.Removed.Emit(slime);
    // Gives the late model time to arrive. Checking at once would miss a model that is attached
    // after the removal.
    Frames(30);
    EXPECT_EQ(_view.Spawned(), 0);
    EXPECT_EQ(Alive("Slime"), 0u);
    EXPECT_EQ(Alive("Monster 9 Slime"), 0u);
}

TEST_F(ZqWorldViewTest, OnlyTheLatestShapeOfAPlayerIsAttached) {
    _view.Bind(&_world, nullptr);
    auto player = std::make_shared<WorldEntity>();
    player->Serial = 11;
    player->Name = "Ann";
    player->ShapeVersion = 1;
    _world.Added.Emit(player);
    // A second shape arrives before the first build is done.
    player->ShapeVersion = 2;
    _view.Views.Redress(player);
    // Counts rebuilds only: the first build came from Added, and the step from version 1 to
    // version 2 is the one redress.
    EXPECT_EQ(_view.Views.Redressed, 1);
    CharacterView* view = _view.ViewOf(player.get());
    ASSERT_TRUE(Eventually([&] {
        Frames(1);
        return view->HasModel();
    }));
    // The first build may end after the second. These frames give it the chance to attach a second
    // body, which the count below would show as 2.
    Frames(10);
    EXPECT_EQ(Alive("Player Zivoror_Male"), 1u);
    // The same version again builds nothing.
    _view.Views.Redress(player);
    EXPECT_EQ(_view.Views.Redressed, 1);
}

TEST_F(ZqWorldViewTest, ASlowFirstModelDoesNotCoverANewerRebuild) {
    _data.Write("monsters.json",
                R"({"monsters": [{"index": 0, "name": "Slime", "glb": "Character/Monster/slime.glb"},
                                  {"index": 1, "name": "Crab", "glb": "Character/Monster/crab.glb"}]})");
    _content.Write("out/Character/Monster/crab.glb", ModelFileWriter::Box(8, 10, "crab"));
    ZqMonsterVariants::Reset();
    _view.Bind(&_world, nullptr);
    // A crab already on show keeps the crab's file in the cache, so a crab build needs no worker.
    const EntityRef first = Monster(30, 1);
    _world.Added.Emit(first);
    ASSERT_TRUE(Eventually([&] {
        Frames(1);
        return _view.ViewOf(first.get())->HasModel();
    }));
    // Joins the names of the first material of each renderer that has one. The model files carry
    // the name given to their box, so the text tells which file a model was built from.
    const auto looksOf = [](const CharacterView& view) {
        std::string names;
        view.Model()->Visit(
            [&](Node& node) {
                if (const Handle<Renderer> r = node.Get<Renderer>(); r && !r->Materials.empty() && r->Materials[0])
                    names += r->Materials[0]->Name;
            },
            Search::All);
        return names;
    };
    // Tries the probe on a known crab first; without this the check at the end could fail for the
    // wrong reason.
    ASSERT_NE(looksOf(*_view.ViewOf(first.get())).find("crab"), std::string::npos);

    // Shut only after the first crab is on show. Shut any earlier, it would hold back the crab's
    // file as well and the rebuild could not overtake the slime.
    std::optional<PoolGate> gate(std::in_place);
    const EntityRef changing = Monster(31, 0);
    _world.Added.Emit(changing);  // the slime's file waits for a worker
    // The same entity object changes its kind while its first load is held up, so two builds now
    // compete for one view and the later one has to win.
    changing->RecIndex = 1;
    _view.Rebuild(changing);
    CharacterView* view = _view.ViewOf(changing.get());
    ASSERT_TRUE(Eventually([&] {
        Frames(1);
        return view->HasModel();
    }));
    // Lets the slime's read finish at last. The 60 frames that follow give its result every chance
    // to be attached over the crab.
    gate.reset();
    Frames(30);
    for (int i = 0; i < 30; ++i)
        Frames(1);
    EXPECT_NE(looksOf(*view).find("crab"), std::string::npos) << "the slime's late model was thrown away";
    ZqMonsterVariants::Reset();
}

TEST_F(ZqWorldViewTest, DelegatesReadTheEntityLive) {
    _view.Bind(&_world, nullptr);
    auto player = std::make_shared<WorldEntity>();
    player->Serial = 12;
    _world.Added.Emit(player);
    const EntityRef slime = Monster(13, 0);
    _world.Added.Emit(slime);
    CharacterView* pv = _view.ViewOf(player.get());
    CharacterView* mv = _view.ViewOf(slime.get());
    // From here on no frame is run between a change and its check, so the answers must come from
    // the entity itself and not from a copy taken when the view was made.
    player->StateFlag = uint64_t(1) << 19;
    EXPECT_TRUE(pv->Dead()) << "lying reads as dead";
    const float now = float(_engine.GetScene().Time.Unscaled);
    // A hit counts for six seconds of unscaled time: 5.9 s ago still means running and in combat,
    // 6.01 s ago no longer does.
    slime->LastHitTime = now - 5.9f;
    EXPECT_TRUE(mv->Running());
    EXPECT_TRUE(mv->InCombat());
    slime->LastHitTime = now - 6.01f;
    EXPECT_FALSE(mv->Running());
    // The state bit is enough by itself, as the last hit is already too old at this point.
    slime->MonState = 0x40;
    EXPECT_TRUE(mv->Running());
}

TEST_F(ZqWorldViewTest, FarEntitiesAreSwitchedOffAndComeBackWhenTheyWalkIn) {
    EntityViews::ObjectDistance = 200;
    _view.Bind(&_world, nullptr);
    // Just over the limit of 200. Further down the slime stands at exactly 200 and counts as near,
    // so the limit itself is still inside.
    const EntityRef slime = Monster(14, 0, {200.1f, 0, 0});
    _world.Added.Emit(slime);
    CharacterView* view = _view.ViewOf(slime.get());
    _view.Views.Cull({0, 0, 0}, 11);
    EXPECT_TRUE(view->GetNode().IsActive()) << "only every tenth frame culls";
    // The last argument is the frame's number: 11 was passed over, while 20 is a multiple of ten
    // and culls.
    _view.Views.Cull({0, 0, 0}, 20);
    EXPECT_FALSE(view->GetNode().IsActive());
    // While switched off the view stands still, so only the entity can tell that it came near.
    slime->Pos = {200, 0, 0};
    _view.Views.Cull({0, 0, 0}, 30);
    EXPECT_TRUE(view->GetNode().IsActive());
    EntityViews::ObjectDistance = 0;
}

TEST_F(ZqWorldViewTest, ClearingForgetsEverythingKeptPerEntity) {
    _view.Bind(&_world, nullptr);
    const EntityRef ghost = Monster(15, 1);
    _world.Added.Emit(ghost);
    CharacterView* view = _view.ViewOf(ghost.get());
    ASSERT_TRUE(Eventually([&] {
        Frames(1);
        return _view.Views.Settled(*view);
    }));
    // Taken before the clearing, because the view cannot be asked for it afterwards.
    const uint64_t id = view->Id();
    _view.ClearObjects();
    EXPECT_EQ(_view.Spawned(), 0);
    // The set of settled ids is static and outlives the views, so clearing has to take each id out
    // or the set would grow with every map.
    EXPECT_FALSE(EntityViews::SettledIds().contains(id));
    Frames(1);
    EXPECT_EQ(Alive("Monster 15 Slime"), 0u);
}

TEST_F(ZqWorldViewTest, AReplacedOrDroppedAvatarIsForgotten) {
    ManualClock ms;
    // The sender drops every packet and reports success, so the player can exist without a
    // connection.
    ZqMover mover{1, [](Bytes) { return true; }};
    LocalPlayer local(mover, ms.AsClock(), {0, 0, 0}, 0);
    std::vector<uint64_t> ids;
    for (int entry = 0; entry < 2; ++entry) {
        const Handle<CharacterView> avatar = _view.SpawnAvatar(local);
        // Each avatar must settle before the next step; an id that never entered the set would
        // make the checks below pass without proving anything.
        ASSERT_TRUE(Eventually([&] {
            Frames(1);
            return _view.Views.Settled(*avatar);
        }));
        ids.push_back(avatar->Id());
    }
    EXPECT_FALSE(EntityViews::SettledIds().contains(ids[0])) << "the second map entry replaced the first avatar";
    _view.DropAvatar();
    EXPECT_FALSE(EntityViews::SettledIds().contains(ids[1]));
    Frames(1);
    EXPECT_EQ(Alive("Avatar"), 0u);
}

TEST_F(ZqWorldViewTest, TheWinterIsToldOfEveryCharacterViewThatComesAndGoes) {
    _view.Bind(&_world, nullptr);
    const MapWinter& winter = _view.Map.Environment().Winter();
    const EntityRef slime = Monster(16, 0);
    const EntityRef bat = Monster(17, 2);
    _world.Added.Emit(slime);
    _world.Added.Emit(bat);
    ManualClock ms;
    ZqMover mover{1, [](Bytes) { return true; }};
    LocalPlayer local(mover, ms.AsClock(), {0, 0, 0}, 0);
    _view.SpawnAvatar(local);
    // Two monsters and the avatar. The avatar is tracked although it never passed through the
    // world's Added event.
    EXPECT_EQ(winter.Tracked(), 3u);
    _view.SpawnAvatar(local);
    EXPECT_EQ(winter.Tracked(), 3u) << "a new avatar replaces the old one";

    // The monster table says which monsters fly, and a flier lays no footprints.
    EXPECT_TRUE(_view.ViewOf(bat.get())->Flying());
    EXPECT_FALSE(_view.ViewOf(slime.get())->Flying());

    _world.Removed.Emit(slime);
    EXPECT_EQ(winter.Tracked(), 2u);
    // Takes away the bat, the last monster, but spares the avatar, which has its own way out
    // through DropAvatar.
    _view.ClearObjects();
    EXPECT_EQ(winter.Tracked(), 1u);
    _view.DropAvatar();
    EXPECT_EQ(winter.Tracked(), 0u);
}

TEST_F(ZqWorldViewTest, ViewDistanceSetsFarPlaneFogAndStreaming) {
    _view.ApplyViewDistance(50);
    // The distance is not handed on as it is: 50 gives a far plane and a fog end of 100, while 300
    // gives a fog end of 285, a little short of the distance itself.
    EXPECT_FLOAT_EQ(_view.MainCamera()->Far, 100);
    EXPECT_FLOAT_EQ(_engine.GetGraphics().Lighting.Fog.End, 100);
    EXPECT_FLOAT_EQ(_engine.GetGraphics().Lighting.Fog.Start, 20);
    EXPECT_FLOAT_EQ(_view.Map.StreamDistance, 1500);
    _view.ApplyViewDistance(300);
    EXPECT_FLOAT_EQ(_engine.GetGraphics().Lighting.Fog.End, 285);
    EXPECT_FLOAT_EQ(_view.Map.StreamDistance, 3300);
}

TEST_F(ZqWorldViewTest, AStealthedPlayerStaysHiddenWhileItsModelFadesIn) {
    _view.Bind(&_world, nullptr);
    auto sneak = std::make_shared<WorldEntity>();
    sneak->Serial = 21;
    sneak->Pos = {500, 0, 0};
    sneak->StateFlag = 4;  // stealthed, and far beyond the distance at which stealth is seen through
    _world.Added.Emit(sneak);
    CharacterView* view = _view.ViewOf(sneak.get());
    ZqLoading::Covered = false;
    ASSERT_TRUE(Eventually([&] {
        Frames(1);
        // Run after each frame, so the stealth state is already applied in the turn in which the
        // model turns up.
        _view.UpdateStealth();
        return view->HasModel();
    }));
    EXPECT_EQ(sneak->StealthLook, StealthLook::Hidden);
    EXPECT_EQ(_view.StealthHidden, 1);
    // Both the fade and stealth can keep a renderer off. When the fade ends it may lift only its
    // own hold, and stealth must still keep the body dark.
    Frames(60);  // the fade-in ends meanwhile
    _view.UpdateStealth();
    const Handle<Renderer> body = view->Model()->GetInChildren<Renderer>(Search::All);
    ASSERT_TRUE(body);
    EXPECT_TRUE(body->ForcedOff) << "the end of the fade does not show a hidden character";
    EXPECT_EQ(_view.Picker.PickObject(0, 0), nullptr);
    // Clearing the flag alone changes nothing on screen; the renderer comes back with the next
    // UpdateStealth.
    sneak->StateFlag = 0;
    _view.UpdateStealth();
    EXPECT_FALSE(body->ForcedOff);
    ZqLoading::Covered = true;
}

TEST_F(ZqWorldViewTest, PickingPrefersTheSlimOverTheBulkyAndSkipsTheDead) {
    EXPECT_EQ(ZqPicker::PickRule({}), -1);
    // The pairs are distance and bulk, and the answer is an index. At 14 the slim one is 4 behind
    // the bulky one and wins; at 21 it is 11 behind and loses.
    EXPECT_EQ(ZqPicker::PickRule({{10, 5}, {14, 1}}), 1) << "a slim one just behind a bulky one";
    EXPECT_EQ(ZqPicker::PickRule({{10, 5}, {21, 1}}), 0) << "too far behind";
    // The slimmest within reach wins even over one that is itself slimmer than the nearest: bulk 1
    // at 13 beats 3 at 12 and 5 at 10.
    EXPECT_EQ(ZqPicker::PickRule({{10, 5}, {12, 3}, {13, 1}}), 2);

    // An entity that walks in from beyond the view distance shows up and is picked at the screen's middle.
    EntityViews::ObjectDistance = 300;
    _view.Bind(&_world, nullptr);
    const EntityRef slime = Monster(16, 0, {0, 0, 1000});
    _world.Added.Emit(slime);
    CharacterView* view = _view.ViewOf(slime.get());
    // Frame 10 is a culling frame, and 1000 lies far beyond the limit of 300, so the slime starts
    // out switched off.
    _view.Views.Cull({0, 0, 0}, 10);
    ASSERT_FALSE(view->GetNode().IsActive());
    slime->Pos = {0, 0, 100};
    _view.Views.Cull({0, 0, 0}, 20);
    const NodeHandle eye = _view.MainCamera()->GetNode().GetScene().Create("eye");
    // Eye and target share the height 6, so the ray through the middle of the screen runs level
    // into the slime's body.
    _view.MainCamera()->GetNode().SetPosition(ZqCoords::ToVantor({0, 6, 0}));
    _view.MainCamera()->GetNode().LookAt(ZqCoords::ToVantor({0, 6, 100}));
    Frames(2);
    const Vec2i size = _view.MainCamera()->PixelSize();
    EXPECT_EQ(_view.Picker.PickObject(float(size.x) / 2, float(size.y) / 2), slime);
    Vec3 head;
    EXPECT_TRUE(_view.HeadScreen(slime.get(), head, 2));
    EXPECT_NEAR(head.x, float(size.x) / 2, 1);
    // Holds because screen y grows upwards here.
    EXPECT_GT(head.y, float(size.y) / 2) << "the head is above the middle of the body";
    slime->StealthLook = StealthLook::Hidden;
    EXPECT_EQ(_view.Picker.PickObject(float(size.x) / 2, float(size.y) / 2), nullptr);
    EXPECT_FALSE(_view.HeadScreen(slime.get(), head, 2));
    // A failed query also zeroes the point, so a caller cannot go on drawing at the place of an
    // earlier success.
    EXPECT_EQ(head, Vec3(0));
    slime->StealthLook = StealthLook::Normal;
    _view.MainCamera()->GetNode().LookAt(ZqCoords::ToVantor({0, 6, -100}));
    EXPECT_FALSE(_view.HeadScreen(slime.get(), head, 2)) << "behind the camera";
    EXPECT_FALSE(_view.HeadScreen(nullptr, head, 2)) << "no avatar";
    _view.MainCamera()->GetNode().LookAt(ZqCoords::ToVantor({0, 6, 100}));
    // The camera faces the slime again before this, so being dead is the only thing left that can
    // prevent the pick.
    slime->Dead = true;
    EXPECT_EQ(_view.Picker.PickObject(float(size.x) / 2, float(size.y) / 2), nullptr);
    eye->Destroy();
    EntityViews::ObjectDistance = 0;
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

TEST_F(ZqWorldViewTest, GroundItemsArePickedNearestFirstAndTheFirstOfEqualOnes) {
    const NodeHandle near = _view.CreateGroundItem("sword", 4);
    EXPECT_EQ(near->Name, "Ground item 4 sword");
    EXPECT_EQ(near->Layer(), CharacterView::PickLayer);
    EXPECT_EQ(near->Parent(), _view.WorldRoot);
    // The tag carries the item's height. The camera below looks from height 3, half of this 6, and
    // so aims at the items' middle.
    EXPECT_EQ(near->Get<ZqGroundItemTag>()->Top, 6);
    const NodeHandle twin = _view.CreateGroundItem("shield", 5);
    const NodeHandle far = _view.CreateGroundItem("item", 6);
    // Two items at the very same spot force a tie, and the third stands behind them on the same
    // line of sight.
    near->SetLocalPosition(ZqCoords::ServerToLocal({0, 0, 50}));
    twin->SetLocalPosition(ZqCoords::ServerToLocal({0, 0, 50}));
    far->SetLocalPosition(ZqCoords::ServerToLocal({0, 0, 90}));
    EXPECT_EQ(_view.GroundItems, 3);

    _view.MainCamera()->GetNode().SetPosition(ZqCoords::ToVantor({0, 3, 0}));
    _view.MainCamera()->GetNode().LookAt(ZqCoords::ToVantor({0, 3, 100}));
    Frames(2);
    const Vec2i size = _view.MainCamera()->PixelSize();
    const float x = float(size.x) / 2, y = float(size.y) / 2;
    EXPECT_EQ(_view.Picker.PickGroundItem(x, y), 4) << "of two at the same distance, the one hit first";
    near->Destroy();
    twin->Destroy();
    // The frame lets the destroyed items leave the scene before the next pick, which then reaches
    // the one behind them.
    Frames(1);
    EXPECT_EQ(_view.Picker.PickGroundItem(x, y), 6);
    // The picker answers with the item's number, so "nothing hit" has to be -1 and not 0.
    EXPECT_EQ(_view.Picker.PickGroundItem(0, 0), -1);
    EXPECT_EQ(_view.Picker.PickObject(x, y), nullptr) << "an item is no entity";
}

}  // namespace
}  // namespace zq
