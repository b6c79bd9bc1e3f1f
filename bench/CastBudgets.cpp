#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/CastEntry.h"
#include "App/Features/ItemUseFeature.h"
#include "Budget.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/World/WorldModel.h"
#include "Support/LogCapture.h"
#include "Support/ScopedPlatform.h"

namespace zq {
namespace {

SfDef Skill(int index, bool attack, std::array<uint8_t, 5> targets) {
    SfDef sf{.Type = SfDef::SkillType, .Index = index};
    sf.Active = true;
    sf.Attack = attack;
    sf.Range = 20;
    sf.Race = {1, 1, 1, 1, 1};
    sf.Dst = targets;
    sf.NameEn = "bench skill";
    return sf;
}

/// A controller in a map without a server, with a monster in reach and one far away; requests go nowhere.
struct CastBench {
    CastBench() {
        app.Start();
        app.Session()->Mover.emplace(0, [](Bytes) { return true; });
        app.ReplaceMap({0, 0, 0}, 0);
        Step3Model& step3 = app.Login()->Step3;
        step3.Send = [](const Bytes&) { return true; };
        CombatModel& combat = app.Login()->Combat;
        combat.Send = [](const Bytes&) { return true; };
        combat.Hp = combat.Fp = combat.Sp = 100;
        combat.CombatMode = true;
        WorldModel& model = app.Login()->Model;
        model.OnAppear({.Kind = ObjKind::Monster, .Index = 1, .Serial = 1, .X = 10, .Z = 0});
        near = model.TryGet(ObjKind::Monster, 1);
    }

    ScopedPlatform platform;
    MemoryLog log;
    ZqGameApp app{log, ZqGameConfig{}, ZqGameApp::Options{.Deferred = false}};
    EntityRef near;
};

ZQ_BUDGET("cast") {
    CastBench bench;
    CastEntry& cast = FeatureOf<CastEntry>(*bench.app.OfLogin());
    Step3Model& step3 = bench.app.Login()->Step3;
    CombatModel& combat = bench.app.Login()->Combat;
    const SfDef strike = Skill(1, true, {0, 0, 0, 1, 0});
    bool busy = false;
    combat.MotionBusy = [&busy] { return busy; };

    // One of each road that a press takes without walking: sent at a target in reach, parked behind the blow, and
    // an aim that starts and is ended again.
    const auto decide = [&] {
        combat.Target = bench.near;
        step3.Casting.Pending = nullptr;
        KeepAlive(cast.CastSf(&strike));
        busy = true;
        KeepAlive(cast.CastSf(&strike));
        busy = false;
        cast.ForgetPending();
        combat.Target = nullptr;
        KeepAlive(cast.CastSf(&strike));
        cast.EndAim();
    };
    constexpr int Decisions = 300;
    const double ms = BestCpuMs([&] {
        for (int decision = 0; decision < Decisions; ++decision)
            decide();
    });
    report.AtMost("cast: one decision (checks, aim, parking)", ms / (3 * Decisions), 0.05, "ms");

    // A steady frame of the play topics: nothing waits, nothing is used.
    FrameSchedule& frame = bench.app.App.Frame;
    ItemUseFeature& use = FeatureOf<ItemUseFeature>(*bench.app.OfLogin());
    const auto steady = [&] {
        cast.TickCasts();
        KeepAlive(use.UseBusy());
        KeepAlive(cast.MacroActionIdle());
        KeepAlive(bench.app.App.Queries.Any(Query::CastPending));
    };
    steady();
    report.AtMost("cast: allocations of a steady frame's cast and item-use ticks", double(CountAllocations(steady)), 0,
                  "");
    const auto ticks = [&] { frame.Run(TickRank::Step3, TickRank::RankAura); };
    ticks();
    report.AtMost("cast: allocations of a steady frame's ticks after the avatar moved, no picture",
                  double(CountAllocations(ticks)), 0, "");
}

}  // namespace
}  // namespace zq
