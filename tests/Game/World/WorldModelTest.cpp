/*
 * Checks how the world model turns server messages into stored entities and events. Wire bytes go
 * through ZqWorldFeed::Dispatch, or a test calls the model directly; the fixture's handlers write
 * down the events, and a test takes that list and compares it. The frame clock times out silent
 * entities, the real clock corpses and stuns. Tests hold entity references that they still read
 * after the world has let the entity go. The last test stands apart and covers the effect lists
 * and their static helpers.
 */
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Game/World/WorldModel.h"
#include "Game/World/ZqContLists.h"
#include "Support/Game/GameData.h"
#include "Support/Game/WorldWire.h"

namespace zq {
namespace {

/// A world fed through the real world feed, with the events that it raised written down.
class World : public testing::Test {
protected:
    World() {
        data.Write("monsters.json", R"({"monsters": [{"index": 0, "name": "Slime", "walk": 2, "war": 4},
                                                     {"index": 1, "name": "Rock", "walk": 0}]})");
        subscriptions.push_back(world.Added.Connect([this](const EntityRef& e) { Log("added", e); }));
        subscriptions.push_back(world.Removed.Connect([this](const EntityRef& e) { Log("removed", e); }));
        subscriptions.push_back(world.Died.Connect([this](const EntityRef& e) { Log("died", e); }));
        subscriptions.push_back(world.ShapeOutdated.Connect([this](const EntityRef& e) { Log("shape", e); }));
        // Serial 1 is the avatar, so a player message with that serial stores nothing.
        world.SelfSerial = 1;
    }

    void Feed(ZqOp op, const Bytes& body) { ASSERT_TRUE(ZqWorldFeed::Dispatch(op, body, world)) << op.Type; }
    void Log(std::string_view what, const EntityRef& e) { events.push_back(fmt::format("{} {}", what, e->Serial)); }
    std::vector<std::string> TakeEvents() { return std::exchange(events, {}); }
    /// Lets frames of `dt` seconds pass on both clocks.
    void Run(float seconds, float dt = 0.05f) {
        // Silence is measured on the frame clock and corpses on the real one, both after the
        // clocks have moved. Summing dt in floats can add a frame, so checks keep clear of exact
        // limits.
        for (float t = 0; t < seconds; t += dt) {
            clock.Frame += dt;
            clock.Real += dt;
            world.Tick(dt);
            world.Expire(clock.Frame, WorldModel::ExpireSeconds);
            world.ExpireCorpses(clock.Real);
        }
    }

    GameData data;
    GameClock clock{.Frame = 100, .Real = 50};
    WorldModel world{clock};
    std::vector<std::string> events;
    // Declared last and therefore destroyed first, before the event list that the handlers write
    // to and the world that they listen to.
    std::vector<Subscription> subscriptions;
};

TEST_F(World, AMonsterAppearsWalksDiesAndLeavesAsACorpse) {
    Feed(WorldWire::MonsterCreateOp, WorldWire::MonsterCreate(0, 7, 500, 100, 100));
    const EntityRef slime = world.TryGet(ObjKind::Monster, 500);
    ASSERT_TRUE(slime);
    EXPECT_EQ(slime->Name, "Slime");
    EXPECT_FLOAT_EQ(slime->Speed, 30);
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"added 500"});

    Feed(WorldWire::MonsterMoveOp, WorldWire::MonsterMove(500, 100, 100, 130, 100));
    EXPECT_TRUE(slime->Moving);
    Run(0.5f);
    // At 30 units a second, half a second covers 15 units; the tolerance allows for one frame of
    // 1.5 units more or less.
    EXPECT_NEAR(slime->Pos.x, 115, 1.6f);
    Run(0.6f);
    EXPECT_FALSE(slime->Moving);
    EXPECT_FLOAT_EQ(slime->Pos.x, 130);
    EXPECT_GT(slime->ArrivedAt, 0);

    // Code 0 is a death: the monster stays stored as a corpse for six seconds, so it is still
    // there after 5.9 and gone after 6.1.
    Feed(WorldWire::MonsterDestroyOp, WorldWire::Destroy(7, 500, 0));
    EXPECT_TRUE(slime->Dead);
    EXPECT_TRUE(world.Contains(slime.get()));
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"died 500"});
    Run(5.9f);
    EXPECT_TRUE(TakeEvents().empty());
    Run(0.2f);
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"removed 500"});
    EXPECT_FALSE(world.Contains(slime.get()));
    EXPECT_EQ(world.Kills, 1);
}

TEST_F(World, ACorpseThatAppearsAgainLivesAndASecondRemovalEndsIt) {
    Feed(WorldWire::MonsterCreateOp, WorldWire::MonsterCreate(0, 7, 500, 100, 100));
    Feed(WorldWire::MonsterDestroyOp, WorldWire::Destroy(7, 500, 0));
    // The same serial brings the corpse back to life in place, so no second added event comes.
    Feed(WorldWire::MonsterCreateOp, WorldWire::MonsterCreate(0, 7, 500, 100, 100));
    EXPECT_FALSE(world.TryGet(ObjKind::Monster, 500)->Dead);
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"added 500", "died 500"}));
    Feed(WorldWire::MonsterDestroyOp, WorldWire::Destroy(7, 500, 0));
    // Removing what is already a corpse ends it at once, and the run below shows that its time
    // limit does not announce it again.
    Feed(WorldWire::MonsterDestroyOp, WorldWire::Destroy(7, 500, 0));
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"died 500", "removed 500"}));
    Run(7);
    EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(World, PlayersLeaveAtOnceAndTheAvatarIsNeverStored) {
    Feed(WorldWire::PlayerFixOp, WorldWire::PlayerFix(1, 1, 3, 0, 0));
    EXPECT_EQ(world.Count(), 0);
    // Version 0xFFFF raises no shape event for 9. Version 4 raises one for 10, and repeating the
    // message before any looks have arrived does not raise another.
    Feed(WorldWire::PlayerFixOp, WorldWire::PlayerFix(2, 9, 0xFFFF, 0, 0));
    Feed(WorldWire::PlayerFixOp, WorldWire::PlayerFix(3, 10, 4, 0, 0));
    Feed(WorldWire::PlayerFixOp, WorldWire::PlayerFix(3, 10, 4, 0, 0));
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"added 9", "added 10", "shape 10"}));
    // Flag 32 marks the player dead without a died event. The destroy with code 0, which turns a
    // living monster into a corpse, then removes the player at once.
    Feed(WorldWire::PlayerFixOp, WorldWire::PlayerFix(3, 10, 4, 0, 0, /*flags=*/32));
    EXPECT_TRUE(world.TryGet(ObjKind::Player, 10)->Dead);
    Feed(WorldWire::PlayerDestroyOp, WorldWire::Destroy(3, 10, 0));
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"removed 10"});
}

/// The looks of a player raise its shape version, which rebuilds its body, only when they change what the body is
/// made of: the same looks again, or a new version number alone, leave the body that is being built to come.
TEST_F(World, OnlyLooksThatChangeTheBodyRaiseTheShapeVersion) {
    Feed(WorldWire::PlayerFixOp, WorldWire::PlayerFix(3, 10, 4, 0, 0));
    const EntityRef kai = world.TryGet(ObjKind::Player, 10);
    ASSERT_TRUE(kai);
    ShapeInfo looks{.Index = 3, .Serial = 10, .EquipVer = 4, .RaceSex = 1, .Face = 17, .Hair = 19, .Name = "Kai"};
    looks.Parts.fill({.Index = 0xFFFF, .Level = 0});
    looks.Parts[0] = {.Index = 18, .Level = 0};
    const auto applied = [&](const ShapeInfo& shape) {
        const int before = kai->ShapeVersion;
        world.ApplyShape(shape);
        return kai->ShapeVersion - before;
    };
    EXPECT_EQ(applied(looks), 1) << "the first looks";
    EXPECT_EQ(kai->Hair, 19);
    EXPECT_EQ((*kai->Parts)[0], 18);
    EXPECT_EQ(applied(looks), 0) << "the same looks again";
    ShapeInfo renumbered = looks;
    renumbered.EquipVer = 5;
    EXPECT_EQ(applied(renumbered), 0) << "a new version of the same looks";
    EXPECT_EQ(kai->EquipVer, 5);
    struct Change {
        const char* What;
        std::function<void(ShapeInfo&)> Make;
    };
    const Change changes[] = {
        {"another upper", [](ShapeInfo& s) { s.Parts[0].Index = 81; }},
        {"a level of a part", [](ShapeInfo& s) { s.Parts[0].Level = 3; }},
        {"another hair", [](ShapeInfo& s) { s.Hair = 20; }},
        {"another face", [](ShapeInfo& s) { s.Face = 16; }},
    };
    // Going back to the first looks is a change too, so each case raises the version twice and
    // leaves the player as the next case needs it.
    for (const Change& change : changes) {
        ShapeInfo changed = looks;
        change.Make(changed);
        EXPECT_EQ(applied(changed), 1) << change.What;
        EXPECT_EQ(applied(looks), 1) << change.What << " and back";
    }
    // With RaceSex absent the message describes only the part that PartIndex names. Its hair is
    // left at the default and must not overwrite the 19 already known.
    ShapeInfo onePart{.Index = 3, .Serial = 10, .EquipVer = 6, .RaceSex = ShapeInfo::Absent, .PartIndex = 6};
    onePart.Parts[6] = {.Index = 2, .Level = 0};
    EXPECT_EQ(applied(onePart), 1) << "a weapon taken up";
    EXPECT_EQ(kai->Hair, 19) << "a part's change keeps the hair";
}

// The cases run in order, each starting where the last one left the player, with no tick between
// them. A reported position 30 or more units away is jumped to, while a nearer one leaves the
// player in place to walk. From 0, a report of 29 keeps x and 30 snaps; from 30, a stop at 40 is
// walked to and one at 80 snaps.
TEST_F(World, ReportedMovesWalkOrSnapByDistance) {
    Feed(WorldWire::PlayerFixOp, WorldWire::PlayerFix(2, 9, 0xFFFF, 0, 0));
    const EntityRef player = world.TryGet(ObjKind::Player, 9);
    struct Case {
        ZqOp Op;
        Bytes Body;
        float ExpectX;
        int Snaps;
        bool Moving;
    };
    // Positions on the wire are whole server units.
    const Case cases[] = {
        {WorldWire::PlayerMoveOp, WorldWire::PlayerMove(9, 29, 0, 60, 0), 0, 0, true},
        {WorldWire::PlayerMoveOp, WorldWire::PlayerMove(9, 30, 0, 60, 0), 30, 1, true},
        {WorldWire::PlayerStopOp, WorldWire::PlayerStop(9, 40, 0), 30, 1, true},
        {WorldWire::PlayerStopOp, WorldWire::PlayerStop(9, 30, 0), 30, 1, false},
        {WorldWire::PlayerStopOp, WorldWire::PlayerStop(9, 80, 0), 80, 2, false},
    };
    for (const Case& c : cases) {
        Feed(c.Op, c.Body);
        EXPECT_FLOAT_EQ(player->Pos.x, c.ExpectX) << c.Body.size();
        EXPECT_EQ(world.Snaps, c.Snaps);
        EXPECT_EQ(player->Moving, c.Moving);
    }
    // 70 is only 10 from 80, a distance that an ordinary stop would have walked, yet a break stop
    // puts the player there at once.
    const Bytes breakStop = Wire("b0 d9 w70 w0 w0");
    Feed(WorldWire::BreakStopOp, breakStop);
    EXPECT_FLOAT_EQ(player->Pos.x, 70);
    EXPECT_FALSE(player->Moving);
}

TEST_F(World, SilentEntitiesExpireButStoresAndCorpsesStay) {
    const StorePos store{.StoreIndex = 3, .X = 5};
    world.SetStores({&store, 1});
    Feed(WorldWire::MonsterCreateOp, WorldWire::MonsterCreate(0, 7, 500, 100, 100));
    Feed(WorldWire::MonsterCreateOp, WorldWire::MonsterCreate(0, 8, 501, 100, 100));
    // Dead by flag 32: a dead player is kept although nothing is heard of it for 31 seconds.
    Feed(WorldWire::PlayerFixOp, WorldWire::PlayerFix(3, 10, 0xFFFF, 0, 0, /*flags=*/32));
    Feed(WorldWire::MonsterDestroyOp, WorldWire::Destroy(8, 501, 0));
    EXPECT_EQ(world.TryGet(ObjKind::Npc, 3)->Name, "Unknown NPC");
    TakeEvents();
    Run(10);
    // Hearing of 500 restarts its silence: 15 seconds later it is still stored, 21 seconds later
    // it has expired. 501 goes during these runs as a corpse, which Expired does not count.
    world.OnHeard(ObjKind::Monster, 500);
    Run(15);
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"removed 501"});
    Run(6);
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"removed 500"});
    EXPECT_EQ(world.Expired, 1);
    EXPECT_TRUE(world.TryGet(ObjKind::Npc, 3));
    EXPECT_TRUE(world.TryGet(ObjKind::Player, 10));
}

TEST_F(World, AStoreListThatRepeatsAMerchantKeepsItAndReplacesOnlyWhatChanged) {
    const std::vector<StorePos> first{{.StoreIndex = 3, .X = 5}, {.StoreIndex = 4, .X = 6}, {.StoreIndex = 5, .X = 7}};
    world.SetStores(first);
    const EntityRef three = world.TryGet(ObjKind::Npc, 3);
    TakeEvents();
    world.SetStores(first);
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{}) << "the same list again changes nothing";
    EXPECT_EQ(world.TryGet(ObjKind::Npc, 3).get(), three.get());
    // Store 4 moved, store 5 left, store 6 came.
    world.SetStores(std::vector<StorePos>{{.StoreIndex = 3, .X = 5}, {.StoreIndex = 4, .X = 9}, {.StoreIndex = 6}});
    std::vector<std::string> events = TakeEvents();
    // Sorting leaves the order of the changes open. Store 4 is there twice, because a merchant
    // that moved is removed and added as a new entity, while store 3 keeps its very object.
    std::ranges::sort(events);
    EXPECT_EQ(events, (std::vector<std::string>{"added 4", "added 6", "removed 4", "removed 5"}));
    EXPECT_EQ(world.TryGet(ObjKind::Npc, 3).get(), three.get());
    EXPECT_FLOAT_EQ(world.TryGet(ObjKind::Npc, 4)->Pos.x, 9);
    EXPECT_FALSE(world.TryGet(ObjKind::Npc, 5));
    EXPECT_EQ(world.Count(), 3);
}

TEST_F(World, AnEntityEndedByAHandlerOfAnotherRemovalIsAnnouncedOnce) {
    // The handler of one removal ends another entity and starts a pass of its own.
    Feed(WorldWire::MonsterCreateOp, WorldWire::MonsterCreate(0, 7, 500, 100, 100));
    Feed(WorldWire::MonsterCreateOp, WorldWire::MonsterCreate(0, 8, 501, 100, 100));
    Feed(WorldWire::MonsterCreateOp, WorldWire::MonsterCreate(0, 9, 502, 100, 100));
    bool nested = false;
    subscriptions.push_back(world.Removed.Connect([&](const EntityRef& e) {
        // The removals made below raise Removed again, so the flag lets the body run for the first
        // one alone.
        if (std::exchange(nested, true)) return;
        for (const uint32_t serial : {500u, 501u, 502u}) {
            // The entity whose removal is being announced is spared here, but Clear covers the
            // whole world and must not announce it a second time.
            if (serial != e->Serial) world.OnRemove({.Kind = ObjKind::Monster, .Serial = serial, .Code = 1});
        }
        world.Clear();
    }));
    TakeEvents();
    Run(21);
    std::vector<std::string> events = TakeEvents();
    std::ranges::sort(events);
    EXPECT_EQ(events, (std::vector<std::string>{"removed 500", "removed 501", "removed 502"}));
    EXPECT_EQ(world.Expired, 1);
    EXPECT_EQ(world.Count(), 0);
}

TEST_F(World, TheTickWalksTheStoredEntitiesAndNoOthers) {
    // Every way into and out of the world, also from a handler of another removal, with everything walking east.
    std::vector<EntityRef> seen;
    const auto appear = [&](uint32_t serial) {
        // The target is far enough away that nothing arrives during the test, so whatever walks
        // changes its x on each tick.
        world.OnAppear({.Kind = ObjKind::Monster, .Serial = serial, .Moving = true, .TargetX = 1000});
        seen.push_back(world.TryGet(ObjKind::Monster, serial));
    };
    const auto setStores = [&](const std::vector<StorePos>& stores) {
        std::vector<EntityRef> added;
        // Collects only what this call adds, so a merchant kept from an earlier list is not
        // entered twice.
        const Subscription adding = world.Added.Connect([&](const EntityRef& npc) { added.push_back(npc); });
        world.SetStores(stores);
        for (const EntityRef& npc : added) {
            npc->Moving = true;
            npc->Target.x = 1000;
            npc->Speed = 30;
            seen.push_back(npc);
        }
    };
    const auto expectWalkers = [&](std::string_view step) {
        std::vector<float> before;
        for (const EntityRef& e : seen)
            before.push_back(e->Pos.x);
        world.Tick(0.1f);
        for (size_t i = 0; i < seen.size(); ++i) {
            // Removed entities stay in seen and must stand still, and so must a corpse, which is
            // stored but dead.
            const bool walks = world.Contains(seen[i].get()) && !seen[i]->Dead;
            EXPECT_EQ(seen[i]->Pos.x != before[i], walks) << step << ", entity " << i;
        }
    };
    const auto remove = [&](uint32_t serial, uint8_t code) {
        world.OnRemove({.Kind = ObjKind::Monster, .Serial = serial, .Code = code});
    };

    for (uint32_t serial = 1; serial <= 6; ++serial)
        appear(serial);
    expectWalkers("appeared");
    remove(1, 1);
    remove(6, 1);  // the last one, which took the place of the first
    expectWalkers("removed");
    remove(2, 0);
    expectWalkers("died");
    world.ExpireCorpses(clock.Real + 10);
    expectWalkers("corpse gone");
    bool nested = false;
    subscriptions.push_back(world.Removed.Connect([&](const EntityRef& e) {
        // The serial also matches merchant 3, which is removed later on; the flag keeps the
        // handler to its first match.
        if (e->Serial == 3 && !std::exchange(nested, true)) remove(5, 1);
    }));
    remove(3, 1);
    EXPECT_TRUE(nested);
    expectWalkers("removed by a handler");
    appear(7);
    appear(8);
    // An update time ahead of the clock keeps 8 alive, while 4 and 7, the others left, count as
    // silent for too long and expire.
    seen.back()->LastUpdate = clock.Frame + 100;
    world.Expire(clock.Frame + 50, WorldModel::ExpireSeconds);
    EXPECT_EQ(world.Expired, 2);
    expectWalkers("expired");
    setStores({{.StoreIndex = 3}, {.StoreIndex = 4}, {.StoreIndex = 3}});  // the second of store 3 replaces the first
    expectWalkers("stores");
    setStores({{.StoreIndex = 4}});
    expectWalkers("stores replaced");
    appear(1);
    expectWalkers("appeared again");
    EXPECT_EQ(world.Count(), 3);
    world.Clear();
    appear(9);
    expectWalkers("cleared");
    EXPECT_EQ(std::ranges::distance(world.Entities()), 1);
}

TEST_F(World, HolyStonesAndMonstersOfOneSerialAreTwoEntities) {
    // Holy is part of the identity besides kind and serial, so both are stored, and the removal
    // below, which names it, takes the stone alone.
    world.OnAppear({.Kind = ObjKind::Monster, .Serial = 44, .Holy = 5});
    world.OnAppear({.Kind = ObjKind::Monster, .Serial = 44});
    EXPECT_EQ(world.Count(), 2);
    EXPECT_TRUE(world.FindCombat(CombatKind::HolyStone, 44)->IsHoly());
    EXPECT_FALSE(world.FindCombat(CombatKind::Monster, 44)->IsHoly());
    world.OnRemove({.Kind = ObjKind::Monster, .Serial = 44, .Code = 1, .Holy = 5});
    EXPECT_FALSE(world.FindCombat(CombatKind::HolyStone, 44));
    EXPECT_TRUE(world.FindCombat(CombatKind::Monster, 44));
}

TEST_F(World, StunsAndSpeeds) {
    Feed(WorldWire::PlayerFixOp, WorldWire::PlayerFix(2, 9, 0xFFFF, 0, 0));
    const EntityRef player = world.TryGet(ObjKind::Player, 9);
    EXPECT_TRUE(world.OnStun(ObjKind::Player, 9));
    EXPECT_FLOAT_EQ(player->StunUntil, clock.Real + 1);
    // A stun lasts one second from its message but does not shorten a longer one: an end 3 seconds
    // ahead stays there.
    player->StunUntil = clock.Real + 3;
    world.OnStun(ObjKind::Player, 9);
    EXPECT_FLOAT_EQ(player->StunUntil, clock.Real + 3);
    EXPECT_FALSE(world.OnStun(ObjKind::Player, 1));

    world.ApplySelfState(WorldModel::StateFlagStun);
    EXPECT_TRUE(world.SelfStunned());
    clock.Real += 2.5f;
    EXPECT_FALSE(world.SelfStunned());

    WorldEntity runner{.Kind = ObjKind::Player, .Running = true};
    const float run = WorldModel::DefaultSpeed(runner);
    runner.MoveDir = 1;
    EXPECT_FLOAT_EQ(WorldModel::DefaultSpeed(runner), run * 0.55f);
    runner.AddSpeed = 100;
    EXPECT_FLOAT_EQ(WorldModel::DefaultSpeed(runner), 150);
    WorldEntity rock{.Kind = ObjKind::Monster, .RecIndex = 1};
    EXPECT_FLOAT_EQ(WorldModel::DefaultSpeed(rock), 0);
    WorldEntity missing{.Kind = ObjKind::Monster, .RecIndex = 9};
    EXPECT_FLOAT_EQ(WorldModel::DefaultSpeed(missing), 22.5f);
}

TEST(ContLists, KeepEightPerListAndRenewInPlace) {
    // Even indices go to list 0, odd ones to list 1, and type 3 with index 3 has no list. The
    // resolver is static, so it outlives the lists of this test.
    ZqContAura::ListResolver = [](int type, int index) { return type == 3 && index == 3 ? -1 : index % 2; };
    ZqContLists lists;
    for (int i = 0; i < 9; ++i)
        lists.Add(0, i * 2, i + 1);
    // Nine even indices, 0 to 16, meet a limit of eight, so the first one added, index 0, drops
    // out and 2 moves to the front.
    EXPECT_EQ(lists.List(0).size(), 8u);
    EXPECT_EQ(lists.List(0)[0].Index, 2);
    // Index 4 is already listed: it keeps its place at 1 and becomes the newest through the value
    // 100. The answer is 2 for such a renewal and 0 below, where the resolver gives no list.
    EXPECT_EQ(lists.Add(0, 4, 100), 2);
    EXPECT_EQ(lists.List(0)[1].Index, 4);
    EXPECT_EQ(lists.Newest(0)->Index, 4);
    EXPECT_EQ(lists.Add(3, 3, 5), 0);
    EXPECT_FALSE(lists.AddCode(0xFFFF, 5));
    lists.ApplyAppear(0xFFFF, 200);
    EXPECT_EQ(lists.Count(), 7);
    EXPECT_EQ(ZqContAura::MagicId(1, 5, 0), 0x4F600000u + 5 * 256);
    EXPECT_EQ(ZqContAura::MagicId(0, 291, 0), 0x3F600000u + 291 * 16);
    EXPECT_EQ(ZqContAura::MagicId(3, 23, 22), ZqContAura::NuclearAfterEffect);
    // An equal value keeps what is there and a different one replaces it, while 0 or a set flag
    // clears it.
    EXPECT_EQ(ZqContAura::Decide(5, 5, false), ZqContAura::Step::Keep);
    EXPECT_EQ(ZqContAura::Decide(5, 6, false), ZqContAura::Step::Replace);
    EXPECT_EQ(ZqContAura::Decide(5, 6, true), ZqContAura::Step::Clear);
    EXPECT_EQ(ZqContAura::Decide(5, 0, false), ZqContAura::Step::Clear);
    ZqContAura::ResetForTests();
    EXPECT_EQ(ZqContAura::DataListOf(3, 3), -1);
}

}  // namespace
}  // namespace zq
