/*
 * Holds the work that the game repeats each frame to limits: moving a world of monsters, waiting
 * in an attack and walking the local player. The budgets build their state in memory and move the
 * clocks by hand, so no real time has to pass. The world's tick is timed at two sizes to show how
 * its cost grows, and the steady frames of all three budgets must not allocate.
 */
#include "Budget.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/World/WorldModel.h"
#include "Support/Game/GameData.h"

namespace zq {
namespace {

/// A world of `count` monsters, each walking to a point 500 units away, and the time that one tick of it takes.
double TickMs(int count) {
    const GameClock clock;
    WorldModel world(clock);
    for (int i = 0; i < count; ++i) {
        // Rows of 100, 20 units apart: monster 250 stands at x = 1000, z = 40.
        const auto x = static_cast<float>(i % 100 * 20);
        const auto z = static_cast<float>(i / 100 * 20);
        world.OnAppear({.Kind = ObjKind::Monster,
                        .Serial = static_cast<uint32_t>(i + 1),
                        .X = x,
                        .Z = z,
                        .Moving = true,
                        .TargetX = x + 500,
                        .TargetZ = z});
    }
    // The steps are short, so the monsters cover little of their way while the runs repeat on the
    // same world.
    constexpr int Ticks = 100;
    return BestCpuMs([&] {
               for (int tick = 0; tick < Ticks; ++tick)
                   world.Tick(0.001f);
           }) /
           Ticks;
}

}  // namespace

ZQ_BUDGET("world") {
    const GameData data;
    const double thousand = TickMs(1000);
    report.AtMost("world: tick of 1,000 moving entities", thousand, 0.1, "ms");
    // Four times the entities may cost 4.5 times as much: linear growth passes with a little room,
    // quadratic growth would be near 16 times.
    report.AtMostTimes("world: tick of 4,000 moving entities", TickMs(4000), thousand, 4.5, "ms");

    GameClock clock;
    WorldModel world(clock);
    for (uint32_t i = 1; i <= 1000; ++i) {
        world.OnAppear({.Kind = ObjKind::Monster, .Serial = i, .Moving = true, .TargetX = 1000});
    }
    // The clocks move along with the ticks because both expiry calls go by them; 100 frames make
    // 1.6 seconds.
    const auto frames = [&] {
        for (int frame = 0; frame < 100; ++frame) {
            clock.Frame += 0.016f;
            clock.Real += 0.016f;
            world.Tick(0.016f);
            world.Expire(clock.Frame, WorldModel::ExpireSeconds);
            world.ExpireCorpses(clock.Real);
        }
    };
    report.AtMost("world: allocations in 100 frames", static_cast<double>(CountAllocations(frames)), 0, "");
}

ZQ_BUDGET("attack loop") {
    const GameData data;
    GameClock clock;
    ManualClock session(1000000);
    WorldModel world(clock);
    world.OnAppear({.Kind = ObjKind::Monster, .Serial = 5, .X = 300});
    CombatModel combat(world, clock, session.AsClock());
    // The monster has to appear before it can be looked up and selected, and it is selected before
    // the attack starts.
    combat.Select(world.TryGet(ObjKind::Monster, 5));
    combat.CombatMode = true;
    combat.StartAttack();
    combat.Loop.ApproachLog = false;
    // Out of reach and waiting between blows: the frames that run without sending anything.
    const auto frames = [&] {
        for (int frame = 0; frame < 1000; ++frame) {
            session.Advance(1);
            // The result is kept so that the optimizer cannot drop the call.
            KeepAlive(combat.Tick({0, 0, 0}));
        }
    };
    // An uncounted run of one second on the session clock takes the start of the attack and
    // first-use allocations out of the count.
    frames();
    report.AtMost("attack loop: allocations in 1,000 frames", static_cast<double>(CountAllocations(frames)), 0, "");
}

ZQ_BUDGET("local player") {
    const GameData data;
    ManualClock session(1000000);
    ZqMover mover(1, [](Bytes) { return true; });
    LocalPlayer player(mover, session.AsClock(), {0, 0, 0}, 0);
    // The target is far enough that the player is still walking at the end. The first tick, a full
    // second later, is left uncounted; the 20 counted steps then span just 320 ms.
    player.MoveTo({100000, 0, 0});
    session.Advance(1000);
    player.Tick(0.016f);
    // Walking on between reports: the plain step.
    const auto frames = [&] {
        for (int frame = 0; frame < 20; ++frame) {
            session.Advance(16);
            player.Tick(0.016f);
        }
    };
    report.AtMost("local player: allocations in 20 plain steps", static_cast<double>(CountAllocations(frames)), 0, "");
}

}  // namespace zq
